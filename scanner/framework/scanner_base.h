// CQD_ScannerBase: the application base of every scanner plug-in, one virtual operation per export.
#pragma once

#include "framework/ui/command_manager.h"
#include "framework/calibration/calibration.h"
#include "scanner/framework/include/scanner_messages.h"
#include "scanner/framework/include/scanner_plugin_api.h"
#include "scanner/framework/process_priority.h"
#include "scanner/framework/video_parameters.h"

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CMainFrame;
class CQD_CmdVideoSetup;
class CQD_ScanCalibrationAdapter;
class CQD_VideoSetupDialogBase;
class SensorParametersCache;
struct CalibrationDate;
class QWidget;
class ScannerDevice;
struct LaserLineProfile;

// One object per plug-in library, constructed when the library loads; the exports call it.
class CQD_ScannerBase {
public:
    CQD_ScannerBase();
    virtual ~CQD_ScannerBase();
    CQD_ScannerBase(const CQD_ScannerBase&) = delete;
    CQD_ScannerBase& operator=(const CQD_ScannerBase&) = delete;

    // The library's application object, or null outside its lifetime.
    static CQD_ScannerBase* Application();

    // Host glue: what every plug-in does, so the base does it.
    virtual intptr_t DispatchMessageToDLL(uint32_t message, uintptr_t wordParam, intptr_t longParam);
    virtual int32_t FilterDllMsg(void* message);
    virtual void ProcessDllIdle();
    virtual bool Install(void* hostWindow) = 0;
    virtual bool Uninstall(bool unload) = 0;
    // Message boxes are owned by the host's client window once it gave one.
    virtual void SetClientHwnd(void* window) { m_ClientWindow = window; }
    // Keeps the instance number; with m_InstanceSelectsRegistry it selects the registry's instance too.
    virtual void SetInstance(uint8_t instance);
    virtual void* Setup(void* displaySettings) { return KeepDisplaySettings(displaySettings); }
    // Whether `capability` is one of the line's m_Capabilities.
    virtual bool IsSupported(const char* capability);
    virtual void OnLanguageChange() = 0;
    virtual int32_t BeginSensor() = 0;
    virtual bool EndSensor() = 0;
    virtual bool IsConnected() = 0;
    // The calibration's stripe width.
    virtual double GetWidthStripe() { return m_Calibration.m_VideoDefaults.StripeWidth; }
    // Keeps the error callback and its two contexts until EndDigitization.
    virtual bool BeginDigitization(scanner_api::ErrorCallback callback, void* context1, void* context2);
    virtual bool EndDigitization();
    // The frame every line's modes share (scanner_base_acquisition.cpp): the banner of its
    // m_AcquisitionRules, m_AcquisitionBegun set, the host's rate and decimation kept, the callback
    // dropped; nothing more unless AcquisitionReady. Then the mode's start, which the plug-in fills:
    // 0 BeginCsynMode, 1 and 2 BeginPacedMode, 3 and 4 BeginOneShotMode (without and with the
    // external trigger), 5 BeginPositionMode; any other mode starts nothing and succeeds. The
    // callback is kept when the start succeeded. With the rules' modeFlags the base sets m_Scanning and
    // m_ContinuousRunning after modes 0, 3, 4 and 5.
    virtual bool BeginAcquisition(scanner_api::LineCallback callback, int32_t mode, int32_t filter, int32_t decimation);
    virtual bool EndAcquisition(void*) = 0;
    virtual int32_t MaximumAuthorizedFrequency() = 0;
    virtual double GetFrequencyMax() { return 0.0; }
    virtual void SetBusy(bool) {}
    virtual bool IsBusy() { return false; }
    // The standard video set-up run (RunVideoSetup).
    virtual bool VideoSetup(int32_t show, uint8_t layout, void** dialogWindow, scanner_api::VideoSetupCallback1 callback1,
                            scanner_api::VideoSetupCallback2 callback2, scanner_api::VideoSetupCallback3 callback3);
    // Closes the video set-up command's window when there is one; true.
    virtual bool CloseVideoSetup();
    // The video set-up command's window: enabled or not, shown or not.
    virtual bool EnableVideoSetup(bool enable);
    virtual bool IsVideoSetupVisible();
    // While locked, lines reach neither the window nor the host (see OnLineMessage); true.
    virtual bool LockVideoSetup();
    virtual bool UnlockVideoSetup();
    // The presets of "VideoSettings.ini".
    virtual int32_t NumberOfVideoSetting() { return CountVideoPresets(); }
    virtual int32_t SetVideoSetting(const char* name) = 0;
    virtual int32_t SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t unused) = 0;
    virtual int32_t GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration) = 0;
    virtual void SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t integration2, uint8_t threshold2,
                                   uint8_t laserPower) = 0;
    virtual void GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2,
                                   uint8_t* threshold2, uint8_t* laserPower) = 0;
    virtual bool FillTitleOfVideoSetting(char** titles) { return FillVideoPresetTitles(titles); }
    // Attaches the plug-in's calibration to the host's RWQ scan file (`CQD_RWQFile`), which observes
    // it and may keep it until the plug-in is unloaded; false for a null holder.
    virtual bool StoreCalibration(void* scanFileHolder);
    // The one-line bodies below answering true are the interface's defaults for what a line has nothing to
    // do for (no counters, no touch probe, no trigger output...); every plug-in that declares the
    // capability overrides its function.
    virtual bool UpdateCalibration(void*) { return true; }
    virtual CQD_Calibration* GetCalibration() { return &m_Calibration; }
    virtual bool CN_INITIALISE(void*, void*) { return true; }
    virtual bool CN_MODE(int32_t) { return true; }
    virtual bool CN_VITESSE(int32_t, double) { return true; }
    virtual bool CN_DEPLACEMENT(void*, int32_t) { return true; }
    virtual bool CN_POSITION() { return true; }
    virtual void* CN_POSITION_COURANTE();
    virtual bool CN_REFERENCE(uint8_t) { return true; }
    // Keeps a copy of the configuration: the frame window converts each line's counts with it.
    virtual bool COUNTER_INITIALISE(CounterAxisConfig* config);
    virtual bool COUNTER_PRESET(CounterAxisConfig*, double*) { return true; }
    virtual bool COUNTER_READ(void*) { return true; }
    virtual bool COUNTER_CURRENT_READ(double*) { return true; }
    virtual bool COUNTER_RESET() { return true; }
    virtual bool COUNTER_DUMMY(const char*, void*, int32_t*) { return true; }
    virtual bool BeginTouchProbe(void*) { return true; }
    virtual bool EndTouchProbe() { return true; }
    virtual bool GetSensorParameters(void*) { return true; }
    virtual void SetHardwareFilter(int32_t) {}
    // The current record.
    virtual void GetVideoSettingsAQC(VideoParameters* parameters);
    virtual void SetVideoSettingsAQC(const VideoParameters*) {}
    virtual bool RequestAcquisition() { return true; }
    virtual bool SetExternalTriggerDuration(uint16_t) { return true; }
    virtual bool SetAcquisitionDelay(uint16_t) { return true; }
    virtual void SetSensorStateWhenClose(bool) {}
    virtual bool SetSensorState(bool) { return true; }
    virtual bool SensorScanning() { return m_Scanning; }
    virtual bool SensorSwitchOffByUser() { return m_SwitchedOffByUser; }
    // With the rules' csynByPositionMode, SubscribeCsynToPositions and UnsubscribeCsynFromPositions;
    // else nothing.
    virtual void SubscribeToAcquisitionCSYN(scanner_api::CSYNSubscriber callback);
    virtual void UnSubscribeFromAcquisitionCSYN(scanner_api::CSYNSubscriber callback);
    virtual void SetNewFrequenciesCallback(void (*callback)()) { m_NewFrequenciesCallback = callback; }
    virtual bool SetOutput(uint8_t) { return true; }
    virtual bool GetInput(uint8_t*) { return true; }
    virtual uint16_t GetSensorState() { return 0; }
    virtual void SetBlueLED(uint8_t) {}
    virtual void SetLaserPermanent(uint8_t) {}
    virtual void PropertiesWindow(void*) {}
    virtual int32_t GetTimeStamp() { return 0; }
    // Stores one field of the current record; true when it changed. Once the plug-in has filled the
    // record, the calibration's active filters follow it.
    virtual bool SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters);
    virtual bool GetVideoSettingsParameters(VideoParameters* parameters);

    // The non-virtual video-parameter services.
    void SetDefaultVideoParameterSettings(VideoParameters* parameters) const;
    bool GetIniVideoParameterSettings(const char16_t* path, const char16_t* section, VideoParameters* parameters) const;
    bool SetIniVideoParameterSettings(const char16_t* path, const char16_t* section,
                                      const VideoParameters* parameters) const;

    // What the framework's windows (video set-up, production test, properties) need of the plug-in.
    // The device object they drive, owned by the plug-in; null while the sensor is not connected.
    virtual ScannerDevice* Device() { return nullptr; }
    // Whether a video, one-shot or continuous acquisition runs (by default, whether a running flag is set).
    virtual bool AcquisitionRunning() { return AnyModeRunning(); }
    // Starts the video set-up's own acquisition (none runs).
    virtual void StartVideoAcquisition() {}
    // Stops the running acquisition; the closing video set-up passes true, true. The frame of the
    // lines that keep the running flags (scanner_base_acquisition.cpp, m_AcquisitionRules and the
    // stop hooks): nothing running, the device not answering (DeviceAnswersStop) or the sensor
    // switched off by the user: StopLeftovers, ClearModes, the rules' idleStopAnswer. Only the video
    // running, or `adjusting`: the video stopped (StopDeviceModes(false)) and ClearModes, else
    // StopOtherMode; true. Otherwise the host's mode stopped (StopDeviceModes(true)), the one-shot
    // and continuous flags cleared, ModesStopped, and with `restartVideo` while the video set-up
    // shows, RestartVideoAfterStop; true.
    virtual bool StopContinuousAcquisition(bool adjusting, bool restartVideo);
    // The production dialog, modal over `parent`.
    virtual void RunProductionDialog(QWidget* parent);
    // A plug-in's own HDR exposure dialog, which the video set-up offers with its "HDR" button; none by default.
    virtual bool HasHdrDialog() { return false; }
    virtual void ShowHdrDialog(QWidget*) {}
    // The model offers automatic exposure.
    bool SupportsAutoSettings() const { return m_Calibration.m_VideoDefaults.AutomaticVideoSetupAvailable; }
    // Stores one field of the current record (27: the whole record) with the base's store, which
    // keeps the calibration's active filters in step, and sends nothing to the device: the windows'
    // only way to change the record.
    bool StoreVideoParameter(int index, const VideoParameters& parameters)
    {
        return CQD_ScannerBase::SetVideoSettingsParameters(index, &parameters);
    }
    // The host's video set-up callbacks (each may be null) and the new-frequencies callback.
    scanner_api::VideoSetupCallback1 FunctionKeyCallback() const { return m_VideoCallback1; }
    scanner_api::VideoSetupCallback2 CloseCallback() const { return m_VideoCallback2; }
    scanner_api::VideoSetupCallback3 WindowMovedCallback() const { return m_VideoCallback3; }
    void NotifyNewFrequencies()
    {
        if (m_NewFrequenciesCallback)
            m_NewFrequenciesCallback();
    }
    size_t CsynSubscriberCount() const { return m_Subscribers.size(); }
    // The priority class a paced acquisition gives back, and the class it set last.
    uint32_t SavedPriorityClass() const { return m_Priority.Saved(); }
    uint32_t CurrentPriorityClass() const { return m_Priority.Current(); }

    // Frame window messages, on the host's thread.
    virtual void OnLineMessage(uintptr_t wordParam, LaserLineProfile* record);
    virtual void OnCommandMessage();
    // Any other message of the frame window (a plug-in's own socket and link notifications).
    virtual intptr_t OnFrameMessage(uint32_t, uintptr_t, intptr_t) { return 0; }
    // Whether the frame may close now (no command busy).
    bool CanCloseFrame() const { return m_CommandManager.AllCommandsReady(); }
    // The frame window was closed by its host.
    void CloseFrame() { DestroyFrame(); }

    // The application's message-box rule, which the framework's own reports (the calibration readers'
    // unknown sensor type) go through: shown only inside the scanning application with the Tolvane
    // setting off, owned by the host window; 0 when nothing was shown. A plug-in with its own
    // DoMessageBox (caption, owner) answers through it.
    virtual int32_t ApplicationMessageBox(const std::u16string& text, uint32_t type);

    static bool HostIsScanningApplication() { return s_HostIsScanningApplication; }
    static void SetHostIsScanningApplication(bool value) { s_HostIsScanningApplication = value; }

    // Any thread. Hands a record to the frame window; when the window is gone or the plug-in
    // does not run, the record is freed at once and false is answered.
    bool PostLine(LaserLineProfile* record);
    // After a failed frame: a null record reaches the core, while acquisition runs.
    void PostFailedFrame();
    int PendingLines() const { return m_PendingLines.load(); }
    void AddPendingLine() { ++m_PendingLines; }
    void ClearPendingLines() { m_PendingLines = 0; }

    CQD_CmdManager& CommandManager() { return m_CommandManager; }
    CQD_Calibration& Calibration() { return m_Calibration; }
    const VideoParameters& CurrentVideoParameters() const { return m_VideoParameters; }
    const CounterAxisConfig& CounterConfig() const { return m_CounterConfig; }
    QWidget* MainWindow() const { return m_MainWindow; }
    // The owner of a dialog a host asked for over `window`: that widget when it is one of this
    // process's (the host's pointer is compared, never taken on trust), else the host window.
    QWidget* OwnerWindow(const void* window) const;
    uintptr_t FrameHandle() const { return m_FrameHandle.load(); }
    void SetPendingCommand(const CQD_String& text) { m_PendingCommand = text; }

protected:
    // Start-up (scanner_base_startup.cpp). Opens the plug-in's trace log `logFile` in the hardware
    // folder and, given a scanner name, writes the running banner with the date and time.
    void OpenPluginLog(const char16_t* logFile, const char16_t* scannerName);
    // Adds the "ScannerVideoSetup" command, its window made by `factory`, and keeps it.
    void AddVideoSetupCommand(std::function<CQD_VideoSetupDialogBase*(CQD_CmdVideoSetup&, QWidget*)> factory);
    // Reads the CAL file of that name into `calibration`; false when there is none or it cannot be
    // read. By default a file that cannot be read is reported in a message box.
    virtual bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name);
    // The current sensor's calibration read into the plug-in's; false when there is none or it cannot be read.
    bool ReadCurrentCalibration();
    // ReadCurrentCalibration, then the video record's filters over it (ApplyVideoParametersToCalibration).
    bool LoadCurrentCalibration();
    // GetSensorParameters through `cache`, the calibration read with ReadSensorCalibration (logged
    // under `plugin`; `isModel` tells the line's models).
    bool GetCachedSensorParameters(SensorParametersCache& cache, void* out, const char16_t* plugin,
                                   bool (*isModel)(int32_t));
    // SetVideoSetting of a line that takes any name (one the file does not hold gives the model's
    // defaults): the chosen record sent whole to the device when there is one, the calibration's field
    // limits recomputed. 1 for a null name, else 0.
    int32_t ApplyVideoSetting(const char* name);
    // Logs the recalibration warning when `date` is set and more than a year old.
    static void LogIfRecalibrationDue(const CalibrationDate& date);
    // Creates the hidden frame window on the calling thread (the host's); false for a null host window.
    bool CreateFrame(void* hostWindow);
    void DestroyFrame();
    // The display-settings record kept by Setup: a record whose first field is 136, else the previous one.
    void* KeepDisplaySettings(void* displaySettings);
    // The standard video set-up run: show flag, layout and callbacks kept, the command run, its window out.
    bool RunVideoSetup(int32_t show, uint8_t layout, void** dialogWindow, scanner_api::VideoSetupCallback1 callback1,
                       scanner_api::VideoSetupCallback2 callback2, scanner_api::VideoSetupCallback3 callback3);
    // Unlocks the video set-up; when a line was dropped while it was locked and no scan runs, the
    // next line is requested, so the window does not wait for one that never comes. True.
    bool UnlockVideoSetupRequestingDropped();
    // Runs `change` with the video set-up locked while its window is shown, so no line reaches the
    // window half-changed.
    template <class Change> void WhileVideoSetupLocked(Change&& change)
    {
        const bool visible = IsVideoSetupVisible();
        if (visible)
            LockVideoSetup();
        change();
        if (visible)
            UnlockVideoSetup();
    }
    // The record a preset names: its section of "VideoSettings.ini"; the model's defaults for
    // "<Default>" and for a name the file does not hold.
    VideoParameters PresetVideoParameters(const std::u16string& preset) const;
    // The preset a sensor starts with: the last one chosen; "<Default>", remembered, in place of
    // "<Custom>" or of a name the file no longer holds.
    std::u16string StartupVideoPreset() const;
    // SetVideoSetting's choice: remembers the preset and, unless it is "<Custom>" (the record stays
    // as it is), stores the whole record it names, which is answered.
    std::optional<VideoParameters> ChooseVideoPreset(const std::u16string& preset);
    // The presets of "VideoSettings.ini"; none without a video set-up command.
    int32_t CountVideoPresets();
    bool FillVideoPresetTitles(char** titles);
    // CSYN subscribers with reference counts: Subscribe answers whether the list was empty,
    // Unsubscribe whether it removed the last one.
    bool SubscribeCsyn(scanner_api::CSYNSubscriber subscriber);
    bool UnsubscribeCsyn(scanner_api::CSYNSubscriber subscriber);
    // The subscriptions of a line whose encoder records come from the machine-position mode (5): the
    // first subscriber (unless the video set-up shows) and a null one while others are held begin
    // digitization again in mode 5; the last one gone ends it (unless the video set-up shows).
    void SubscribeCsynToPositions(scanner_api::CSYNSubscriber subscriber);
    void UnsubscribeCsynFromPositions(scanner_api::CSYNSubscriber subscriber);
    // Gives the line's axis values and flag to every CSYN subscriber, in the order they came.
    void NotifyCsynSubscribers(const LaserLineProfile& line);
    // EndAcquisition of a plug-in whose host scan ends like the others: logged under `plugin`'s name,
    // the callback dropped, the running mode stopped (StopContinuousAcquisition(false, true)), then
    // m_Scanning and m_AcquisitionBegun cleared, then `resetFlags`, the priority given back. True.
    bool EndHostAcquisition(const char16_t* plugin, const std::function<void()>& resetFlags = [] {});
    // What a line's BeginAcquisition and StopContinuousAcquisition do besides its modes; the plug-in
    // sets it when it is made.
    enum class OtherModes { Started, AnsweredAtOnce };
    enum class RunningAfterBegin { Kept, SetWhenStarted, ClearedWhenNot };
    struct AcquisitionRules {
        const char16_t* plugin = u""; // "<plugin>::BeginAcquisition", "<plugin INFO> stop ..."
        const char16_t* rule = u"******************************************"; // the banner's frame
        const char16_t* rateRefusal = u"BeginAcquisition: frequency %d refused\n"; // RateRefused's log
        // A mode outside 0 to 5: nothing started (result true, the frame as for the others), or the
        // callback kept and true answered at once, without the closing frame.
        OtherModes otherModes = OtherModes::Started;
        bool negativeModesPaced = false; // a mode below 0 goes to BeginPacedMode
        bool traceOneShotModes = true;   // modes 3 and 4 logged before their start
        RunningAfterBegin running = RunningAfterBegin::Kept; // what the mode's result does to m_Running
        bool csynByPositionMode = false; // CSYN subscribers are served by the machine-position mode
        // The host's modes set the flags: after mode 0 a host scan and no continuous acquisition, after
        // 3 and 4 a host scan, continuous for 4, after 5 no continuous acquisition.
        bool modeFlags = false;
        bool csynRateChecked = false; // mode 0 refused (nothing set) without a positive rate, like 1 and 2
        // StopContinuousAcquisition: its opening trace line shows the restart argument; its answer
        // when nothing runs or the device does not answer.
        bool traceStopRestart = true;
        bool idleStopAnswer = false;
    };
    // Whether BeginAcquisition goes on to the mode (default: digitization has begun).
    virtual bool AcquisitionReady(int32_t) { return m_DigitizationBegun; }
    // The line's mode starts (see BeginAcquisition); each answers whether it started. None by default.
    virtual bool BeginCsynMode(int32_t, int32_t) { return false; }
    virtual bool BeginPacedMode(int32_t, int32_t, int32_t) { return false; }
    virtual bool BeginOneShotMode(bool, int32_t) { return false; }
    virtual bool BeginPositionMode() { return false; }
    // A paced mode waits 1000 / frequency ms between lines: without a positive rate it is refused,
    // logged with the rules' text. True when refused.
    bool RateRefused(int32_t frequency) const;
    // SetSensorState of a line that switches its head's power (scanner_base_sensor.cpp): switching
    // off, the shown video set-up's acquisition stopped and its controls disabled; then the device
    // opened (OpenSensorForSwitch) and its power switched (SwitchSensorPower). A refused switch
    // counts as switched off by the user (SensorSwitchFailed tells it); else the flag follows `on`
    // and SensorSwitched runs. Switched on: SensorCameOn, the video set-up's acquisition restarted
    // and its controls enabled while it shows, and AfterSensorOn answers.
    struct SensorSwitchRules {
        bool stopRestartsVideo = true;     // StopContinuousAcquisition's second argument
        bool disableHiddenControls = true; // switching off disables the controls of a hidden window too
        bool visibleAfterSwitch = true;    // whether the window shows is asked again after SensorCameOn
    };
    bool SwitchSensorState(bool on);
    virtual bool OpenSensorForSwitch() { return IsConnected(); }
    virtual bool SwitchSensorPower(bool) { return false; }
    virtual void SensorSwitchFailed() {}
    virtual void SensorSwitched(bool) {}
    virtual void SensorCameOn() {}
    // Default: the video set-up's own acquisition unless one runs.
    virtual void RestartVideoAfterSwitch();
    virtual bool AfterSensorOn() { return true; }
    // The stop hooks: whether the device answers (default IsConnected), a mode outside the flags runs
    // (none by default), the device's stop of the video (false) or of the host's mode (true), what may
    // still run when no flag says so, the flags' clearing (default ClearRunningFlags), a mode outside
    // the flags stopped, what follows the host mode's stop, and the video's restart (default
    // StartVideoAcquisition).
    virtual bool DeviceAnswersStop() { return IsConnected(); }
    virtual bool OtherModeRunning() { return false; }
    virtual void StopDeviceModes(bool) {}
    virtual void StopLeftovers() {}
    virtual void ClearModes() { ClearRunningFlags(); }
    virtual void StopOtherMode() {}
    virtual void ModesStopped() {}
    virtual void RestartVideoAfterStop() { StartVideoAcquisition(); }
    // Frame pacing of the plug-in after a handled line.
    virtual void PaceAfterLine() {}
    // The model limits of the video parameters (the highest integration index is the model's).
    VideoModel CurrentVideoModel() const { return VideoModel{m_Calibration.m_VideoDefaults, m_MaxIntegrationIndex}; }
    // After the plug-in (re)loaded its calibration, whose model INI switched every filter on: the
    // filled record's filter settings again. A record not yet filled leaves the model's.
    void ApplyVideoParametersToCalibration();

    CQD_CmdVideoSetup* m_VideoSetupCommand = nullptr; // observed; owned by the command manager
    AcquisitionRules m_AcquisitionRules;
    SensorSwitchRules m_SensorSwitchRules;
    bool m_AcquisitionBegun = false; // set by BeginAcquisition; the plug-in's EndAcquisition clears it
    bool m_Scanning = false;         // a host scan was asked for: the mode starts set it, the end clears it
    scanner_api::LineCallback m_LineCallback = nullptr;
    scanner_api::ErrorCallback m_ErrorCallback = nullptr;
    void* m_ErrorContext1 = nullptr;
    void* m_ErrorContext2 = nullptr;
    bool m_DigitizationBegun = false;
    scanner_api::VideoSetupCallback1 m_VideoCallback1 = nullptr;
    scanner_api::VideoSetupCallback2 m_VideoCallback2 = nullptr;
    scanner_api::VideoSetupCallback3 m_VideoCallback3 = nullptr;
    void (*m_NewFrequenciesCallback)() = nullptr;
    std::atomic<bool> m_Running{false}; // acquisition runs: posted records are wanted
    bool m_VideoSetupLocked = false;
    bool m_SwitchedOffByUser = false; // the sensor was switched off through SetSensorState
    // The running flags of the line's modes: the video set-up's own acquisition, a one-shot (also the
    // CSYN and machine-position modes), a continuous (paced or externally triggered) one.
    bool m_VideoRunning = false;
    bool m_OneShotRunning = false;
    bool m_ContinuousRunning = false;
    bool AnyModeRunning() const { return m_VideoRunning || m_OneShotRunning || m_ContinuousRunning; }
    void ClearRunningFlags() { m_VideoRunning = m_OneShotRunning = m_ContinuousRunning = false; }
    void* m_ClientWindow = nullptr;   // the host's client window, observed
    ProcessPriority m_Priority;       // raised by a paced acquisition, given back at its end
    // What the host asked for last: BeginAcquisition's line rate (where the line keeps it) and
    // decimation, the trigger's duration (microseconds) and delay, SetInstance's number.
    int32_t m_Frequency = 0;
    int32_t m_Decimation = 1;
    uint16_t m_TriggerDuration = 200;
    uint16_t m_AcquisitionDelay = 0;
    uint8_t m_Instance = 0;
    // Set by the line when it is made: the capability names IsSupported answers, and whether the
    // instance number selects the registry's instance.
    std::span<const char* const> m_Capabilities;
    bool m_InstanceSelectsRegistry = false;
    bool m_RestartAfterUnlock = false;
    uint8_t m_MaxIntegrationIndex = 14;

private:
    struct Subscription {
        scanner_api::CSYNSubscriber callback;
        uint8_t count;
    };

    CQD_CmdManager m_CommandManager;
    CQD_Calibration m_Calibration;
    // What StoreCalibration attaches to a host's scan file: it observes m_Calibration and lives as
    // long as the application.
    std::unique_ptr<CQD_ScanCalibrationAdapter> m_ScanCalibration;
    VideoParameters m_VideoParameters{};
    bool m_VideoParametersFilled = false; // a whole record other than zeros was stored
    CounterAxisConfig m_CounterConfig{};
    std::vector<Subscription> m_Subscribers;
    std::unique_ptr<CMainFrame> m_Frame;
    std::atomic<uintptr_t> m_FrameHandle{0}; // read by posting threads
    QWidget* m_MainWindow = nullptr; // the host window: owns the plug-in's dialogs
    void* m_DisplaySettings = nullptr; // the host's record, observed
    CQD_String m_PendingCommand;
    std::atomic<int> m_PendingLines{0};
    static bool s_HostIsScanningApplication;
};
