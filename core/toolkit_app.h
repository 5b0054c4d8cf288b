// CQDToolkitApp: the toolkit's single application object, its start-up and shut-down.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <mutex>
#include <optional>
#include <vector>

#include "core/arm_scan_mode.h"
#include "core/laser_queues.h"
#include "core/scan_dump.h"
#include "core/scanner_functions.h"
#include "core/sound_clips.h"
#include "core/toolkit_index.h"
#include "core/xyz_output.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_point.h"

class CArmManager;
class CQD_AxisMachine;
class CQD_Calibration;
class CQD_CmdArmTouchProbe;
class CQD_CmdManager;
class CQD_CmdPositioning;
class CQD_CmdScan;
class CQD_CmdSetup;
class CQD_CameraPoint;
class CQD_GenericSensor;
class CQD_TouchProbes;
struct QD_ProbeRecord;
struct CounterAxisConfig;
struct ToolpathPose;
namespace platform {
class Mutex;
}
namespace arm_api {
struct ArmFunctions;
}

namespace core {
using arm_api::ArmFunctions;
struct ScannerFunctions;
}

using QD_ClientCallback = void (*)(uint8_t code, void* data, int32_t size);

class CQDToolkitApp : private core::ScanHost {
public:
    // The one object of the process, constructed at library load.
    static CQDToolkitApp& instance();

    void InitInstance();

    bool InitQUENDA(void* window, int machineType, const char* calibrationName, char* version,
                    QD_ClientCallback callback, int32_t clientCode, const char* language, unsigned instance);
    bool InitializeQuendaToolkit(void* parentWindow, int32_t clientCode, void* clientWindow);
    void EndQUENDA(int switchOff);
    bool LoadVS(uint8_t instance);
    bool ConnectSensor(bool connect);
    // For a toolkit window's command: connects the sensor and begins digitization with `onError` as
    // the plug-in's error callback; a refusal is logged under `command`'s name.
    bool BeginCommandDigitization(const char* command, scanner_api::ErrorCallback onError);

    // The client callback, when one is stored; the data belongs to the caller.
    void SendClientCallback(uint8_t code, const void* data, int32_t size) const;
    // The scanner's model name for the error texts, or "Unknown".
    std::u16string ScannerModelName();

    bool IsInitialised() const { return m_Initialised; }
    // The client code of the last start-up (0 before any): it selects the client's private registers.
    uint32_t ClientCode() const { return static_cast<uint32_t>(m_ClientCode); }
    uint8_t MachineType() const { return m_MachineType; }
    CQD_GenericSensor* Sensor() const { return m_Sensor.get(); }
    CQD_Calibration* Calibration() const { return m_Calibration; }
    const core::SoundClips& Sounds() const { return m_Sounds; }
    // The scan-distance sound of a line's sensor points (with the ScanningSound setting on, at most one
    // every 100 ms): the clip for their mean depth within the calibration's field.
    void PlayScanningDistanceSound(const std::vector<CQD_CameraPoint>& points);
    // The same for a depth already averaged; call only when the quiet time is over (ScanSoundDue).
    void PlayScanningDistanceSound(double meanDepth);
    bool ScanSoundDue(uint64_t now);
    const std::u16string& HostFolder() const { return m_HostFolder; }

    // Acquisition control.
    bool SetFrequency(uint32_t frequency);
    bool InitAcquisition(uint8_t method, uint32_t frequency, float step, const double* positioning, int32_t decimation);
    bool InitAcquisitionExt(uint8_t method, uint32_t frequency, float step, const uint8_t* record, int32_t decimation);
    bool BeginAcquisition(int32_t start);
    bool EndAcquisition();
    // XYZ output and the client's positions; false or -1 with error 24 before start-up.
    int32_t GetXYZLaserLine(const core::XYZLineBuffers& buffers);
    bool SetMachinePosition(const double* pose, const uint8_t* data);
    bool SetNoMachinePositionAvailable();
    void SetSphereCenter(double x, double y, double z);
    uint32_t Frequency() const { return m_Frequency; }
    core::LaserQueues* Queues() const { return m_Queues.get(); }

    // Machine counters, machine files, CMM indices and the arm positioning. A null or empty file
    // name means the current machine or head.
    bool InitMachine(const QD_MachineData* data);
    bool GetPresetAxis(double* axes);
    // Presets the counters to six corrected axis values (taken back through the axis correction in force).
    bool SetPresetAxis(const double* axes);
    bool ReadCMM(const char* machineFile, char* name, int32_t* kind, CounterAxisConfig* config);
    int32_t GetNbCMMIndices(const char* headFile);
    bool ReadCMMIndices(CQDToolkitIndex* records, int32_t* current, const char* headFile);
    bool SaveCMMIndices(const CQDToolkitIndex* records, int32_t count, int32_t current, const char* headFile);
    bool ReadArmPositioning(double* matrix, uint8_t* valid, const char* machineFile);
    bool SaveArmPositioning(const double* matrix, const char* machineFile);
    bool GetPositioningToolpath(double sphereDiameter, int32_t* count, ToolpathPose* poses);
    // Video settings and sensor control. Texts of the host are 8-bit; its name buffers hold 64 bytes.
    bool SetVideoSettings(uint8_t threshold, uint8_t integration, uint8_t laserPower);
    bool GetVideoSettings(uint8_t* threshold, uint8_t* integration, uint8_t* laserPower, char* name);
    bool GetCurrentIntegrationTime(uint8_t* first, uint8_t* second);
    bool GetVideoSettingRecorded(uint8_t* count, char** titles, char* name);
    bool SetVideoSettingByName(const char* name);
    bool GetVideoSettingsProfiles(char16_t* sections);
    bool GetVideoSettingsParameters(QD_VideoParameters* record);
    bool SetVideoSettingsParameters(int32_t index, const QD_VideoParameters* record);
    bool GetIniVideoSettingsParameters(const char* name, QD_VideoParameters* record);
    bool SetIniVideoSettingsParameters(const char* name, const QD_VideoParameters* record);
    bool LoadAndApplyDefaultVideoParameterSettings(QD_VideoParameters* record);
    bool GetDefaultSensorParameters(QD_ModelVideoDefaults* record);
    uint8_t GetHardwareFilter();
    bool SetHardwareFilter(uint8_t filter);
    bool SetLaserPermanent(uint8_t on);
    bool SetBlueLED(uint8_t state);
    bool SetExternalTriggerDuration(uint16_t duration);
    bool SetAcquisitionDelay(uint16_t delay);
    bool GetSensorState(uint8_t* on);
    bool SetSensorState(uint8_t on);
    bool GetSensorType(uint8_t* model, int32_t* serial);
    bool GetInput(uint8_t* inputs);
    bool SetOutput(uint8_t outputs);
    bool GetCalibrationFileList(QD_CalibrationFileList* list);
    bool GetLaserPlaneCorners(double* corners, bool secondCamera);

    // Long computations (smoother, sphere calibration): progress and cancel, from any thread.
    bool Cancel(bool wait);
    double GetProgress();
    bool ResetProgress();
    // Called by a computation: marks it busy with progress 0, reports progress, checks for a cancel
    // (which ends it with progress 1, error 67 and busy cleared), and ends it.
    void BeginComputation();
    void SetProgress(double progress);
    bool CheckCancelRequest();
    void EndComputation();
    // Arrays handed to the host, which frees them with free(); none when memory is short.
    static void* AllocateClientBuffer(size_t bytes);
    static void FreeClientBuffer(void** pointer);
    // The point smoother (a long computation): a new array of the kept, possibly moved points.
    bool Smoother(const double* points, int32_t count, float radius, float duplicateTolerance, bool smooth,
                  bool removeDuplicates, double** out, uint32_t* outCount, uint8_t* kept);
    // The sphere calibration (a long computation): the mounting identified from a host's scan of a
    // reference sphere; the mounting, centre and (with replaceLines) the host's chain change only when
    // the identification succeeds with sigma at most 0.2 mm.
    bool SphereCalibration(QD_ScanStripe** lines, double* centre, double* sigma, double* mounting, bool orientation,
                           int supportDirection, double diameter, double* measuredDiameter, bool replaceLines);
    // Scan files: a chain of stripes to a CWQ file (replaced whole) and back into a new chain.
    bool SaveCWQ(const uint16_t* fileName, const QD_ScanStripe* first, const double* positioning, const uint16_t* name);
    bool LoadCWQ(const uint16_t* fileName, QD_ScanStripe** first, double* positioning, uint16_t* name);
    // Frees a stripe chain the toolkit handed out (each stripe's two arrays, then the stripe).
    static void ClearScan(QD_ScanStripe** head);

    // Window functions and high-level tasks.
    struct PositioningOptions {
        uint8_t visible = 0;
        uint32_t frequency = 0;
        double sphereDiameter = 0;
        uint8_t allowAddDelete = 0;
        uint8_t displayOnOffButtons = 0;
        uint8_t automatic = 0;
        uint8_t supportDirection = 255; // 0 to 6 is stored as the setting; 255 keeps it
        void** window = nullptr;        // receives the window's handle (may be null)
        uint8_t* playEnabled = nullptr; // receives whether Scan can be pressed (may be null)
    };
    bool OpenPositioningWindow(void* host, uint8_t method, const QD_PublicIndex* records, uint8_t count,
                               const PositioningOptions& options);
    bool OpenPositioningWindowExt(void* host, uint8_t method, const CQDToolkitIndex* records, uint8_t count,
                                  const PositioningOptions& options);
    bool StartScannerAcquisitionInPositioning();
    // `option` non-zero shows the window; `window`, when not null, receives its handle.
    bool OpenScanWindow(const QD_PublicIndex* records, uint8_t count, uint8_t option, void** window);
    bool OpenScanWindowExt(const CQDToolkitIndex* records, uint8_t count, uint8_t option, void** window);
    bool IsScanWindowOpened() const;
    // Stripe `stripe` of the scan window: its valid points (at most `capacity`) and its matrix times the
    // index matrix in use.
    bool GetLaserLine(int32_t stripe, uint32_t* count, double* points, size_t capacity, double* matrix);
    bool LockScan();
    bool UnlockScan();
    // Record `index`'s matrix (16 doubles) and quality values; nothing for an index beyond the records.
    void GetCalibrationMatrix(uint8_t index, double* matrix, double* quality[3]) const;
    bool OpenVideoSettingWindow(bool visible, uint8_t mode, void** window);
    bool CloseVideoSettingWindow();
    bool IsVideoSettingWindowOpened();
    bool LockVideoSetting();
    bool UnlockVideoSetting();
    bool OpenDrawingParametersWindow();
    bool OpenScannerPropertiesWindow(void* argument);
    bool SetApplicationHwnd(void* window);
    int32_t PreTranslateMessage(void* message);
    void OptionsTask(int reinitialise);
    void PositioningTask();
    void ScanTask(QD_ScanEventCallback callback);
    void VideoSetupTask();
    bool ScanLocked() const { return m_ScanLocked; }

    // Touch probes through the probe-calibration window (host's thread). Open hands over the host's
    // probes (replacing the list) and opens the window; begin, add and delete positions, end (which
    // computes, stores the result into the selected probe and closes the window), then read any probe.
    bool ProbeOpenCalibrationWindow(const QD_ProbeRecord* probes, uint8_t count, uint8_t show, double sphereDiameter,
                                    uint8_t probeManagement, void** window);
    bool ProbeCalibrationBegin(uint8_t type);
    bool ProbeAddPosition(const double* position, uint8_t sound);
    bool ProbeDelLastPosition(uint8_t sound);
    bool ProbeCalibrationEnd();
    bool ProbeGetCalibration(uint8_t index, QD_ProbeRecord* record);
    // The probe list, null before the first window was opened.
    CQD_TouchProbes* TouchProbes() const { return m_TouchProbes.get(); }
    CQD_CmdArmTouchProbe* ArmTouchProbeCommand() const { return m_CmdArmTouchProbe.get(); }

    // What the toolkit's own windows and commands use of the application.
    CQD_CmdSetup& SetupCommand() { return *m_CmdSetup; }
    CQD_CmdPositioning* PositioningCommand() const { return m_CmdPositioning.get(); }
    CQD_CmdScan* ScanCommand() const { return m_CmdScan.get(); }
    // The scan window's settings: a frequency below 2 keeps the one in force; the method flags of its Play.
    void SetScanSettings(int32_t frequency, int32_t decimation);
    void SetScanMethod(uint8_t method) { m_Method = method; }
    int32_t Decimation() const { return m_Decimation; }
    bool IsPositioningWindowOpened() const;
    bool ClosePositioningWindow();
    void StopScan();
    void* ParentWindow() const { return m_ParentWindow; }
    uint8_t ScanMethod() const { return m_Method; }
    void SetAcquisitionRunning(bool running);
    bool HasClientCallback() const { return m_ClientCallback != nullptr; }
    // A counter machine's pose from a record's six axis values.
    bool PoseFromAxes(const double axes[6], CQD_Matrix& pose) { return poseFromAxes(axes, pose); }
    // The next line passes the step filter of the XYZ output.
    void MarkFirstLine() { m_Output.firstLine = true; }
    // The queues, the XYZ output and the scan-distance sound take the settings in force for an acquisition.
    void ApplyAcquisitionSettings();
    void PresetCountersAtBegin();
    // The arm of the high-level path, when it is loaded and ready; none at low level.
    const arm_api::ArmFunctions* HighLevelArm() const;

    // Named queries of the toolkit itself: "ToolkitVersion" (a text of at most 20 bytes).
    bool GetParameter(const char* key, void* value);
    bool MachineReadFromFile() const { return m_MachineReadFromFile; }
    const CQD_Matrix& ArmPositioning() const { return m_ArmPositioning; }

    // The index records; the XYZ output uses record 0.
    core::IndexRecords& Indices() { return m_Indices; }

    // The accepted machine types.
    static bool IsAcceptedMachineType(int type);

    ~CQDToolkitApp();
    CQDToolkitApp(const CQDToolkitApp&) = delete;
    CQDToolkitApp& operator=(const CQDToolkitApp&) = delete;

private:
    // A window a high-level task opened: a child of the toolkit's window, shown and raised.
    void ShowTaskWindow(void* window);
    CQDToolkitApp();
    bool SupportsCapability(const char* name) const;
    bool RefuseWithoutCounter() const;
    // True (with error 25 and the log line) unless the plug-in has the capability and the slot the call needs.
    bool RefuseUnsupported(const char* capability, bool slotBound = true) const;
    // The loaded plug-in's functions; none (error 24) before a start-up loaded one.
    const core::ScannerFunctions* LoadedPlugin() const;
    // The loaded plug-in when the host gave the arguments a call needs; error 27 otherwise.
    const core::ScannerFunctions* PluginForArguments(bool given) const;
    // The sensor installed (and connected when asked), the counters initialised and supported, values given;
    // otherwise the error is set.
    bool CountersReachable(bool connect, const double* axes);
    static void CallbackSensor(LaserLineProfile* record);
    static void OnPluginError(int32_t code);
    // The high-level path's own client callback: it drives the arm and answers the lines' position requests.
    static void OnToolkitEvent(uint8_t code, void* data, int32_t size);
    void writeCalibrationIfDue();
    // Positions reach the probe window while it is open or a calibration runs; otherwise the log line.
    bool ProbePositionsAccepted() const;
    // One step of the sphere calibration: progress = steps so far over the steps expected (at least).
    void SphereCalibrationTick();
    bool OpenPositioning(void* host, uint8_t method, const CQDToolkitIndex* records, uint8_t count,
                         const PositioningOptions& options, bool extendedMode);
    // The index records of the high-level tasks: the arm's, the current head's, or none.
    std::vector<CQDToolkitIndex> HighLevelIndices();
    static void VideoSetupRelay11();
    static void VideoSetupRelay15(int32_t value);
    static void VideoSetupRelay17(const void* block);
    void OpenScanDump();
    // The matrix of head index `index` becomes the index matrix in use, when the current head has it.
    void useHeadIndexMatrix(uint32_t index);

    // What the queues ask of the toolkit.
    void sendClient(uint8_t code, const void* data, int32_t size) override { SendClientCallback(code, data, size); }
    bool hasClient() const override { return m_ClientCallback != nullptr; }
    void setPluginBusy(bool busy) override;
    void requestAcquisition() override;
    bool poseFromAxes(const double axes[6], CQD_Matrix& pose) override;
    void pumpMessages() override;
    bool handOverPose() override;

    std::unique_ptr<CQD_CmdManager> m_CmdManager;
    std::unique_ptr<CQD_CmdSetup> m_CmdSetup;
    void* m_ParentWindow = nullptr;
    void* m_NotificationWindow = nullptr;
    void* m_ClientWindow = nullptr;
    bool m_Initialised = false;
    bool m_Installed = false;
    bool m_CountersInitialised = false;
    bool m_ScanInitialised = false;
    bool m_HighLevelInitialised = false;
    bool m_ExtendedPositioning = false;
    bool m_AcquisitionRunning = false;
    bool m_ArmMode = false;
    uint8_t m_MachineType = 0;
    QD_ClientCallback m_ClientCallback = nullptr;
    int32_t m_ClientCode = 0;
    CQD_Point m_SphereCentre;
    uint32_t m_InitTime = 0;
    CQD_Calibration* m_Calibration = nullptr; // the plug-in's
    std::unique_ptr<CQD_GenericSensor> m_Sensor;
    std::unique_ptr<CArmManager> m_Arm;
    core::ArmScanMode m_ArmScan; // the arm's mode around a scan the host runs itself
    std::unique_ptr<CQD_CmdPositioning> m_CmdPositioning;
    std::unique_ptr<CQD_CmdScan> m_CmdScan;
    std::unique_ptr<CQD_CmdArmTouchProbe> m_CmdArmTouchProbe;
    // The probe list the host hands over with the probe-calibration window; it outlives the window.
    std::unique_ptr<CQD_TouchProbes> m_TouchProbes;
    uint8_t m_ProbeCalibrationType = 0; // 0 none, 1 on a sphere, 2 by compacity
    std::unique_ptr<platform::Mutex> m_PositionMutex;
    std::unique_ptr<platform::Mutex> m_VideoMutex;
    std::unique_ptr<core::LaserQueues> m_Queues;
    core::XYZOutput m_Output;
    core::ScanDump m_ScanDump;
    uint8_t m_Method = 0;
    uint32_t m_Frequency = 0;
    int32_t m_Decimation = 1;
    bool m_PluginBusySupported = false;
    bool m_LineInProgress = false;
    std::mutex m_ToolkitLock;
    uint8_t m_ExtendedRecord[208] = {};
    core::IndexRecords m_Indices;
    bool m_MachineReadFromFile = false;
    CQD_Matrix m_ArmPositioning; // identity until an arm positioning is read
    // The counts the host was given, by file: its arrays are sized by them.
    std::map<std::u16string, int32_t> m_ReportedIndexCounts;
    std::map<std::u16string, int32_t> m_ReportedToolpathCounts;
    std::u16string m_HostFolder;
    core::SoundClips m_Sounds;
    core::ScanDistanceSound m_ScanSound;
    bool m_ScanningSoundOn = false; // the ScanningSound setting, read when an acquisition's settings apply
    bool m_ScanLocked = false;
    bool m_ScanLockedWhileRunning = false;
    bool m_VideoSetupLocked = false;
    QD_ScanEventCallback m_HighLevelScanCallback = nullptr;
    // The head index matrix the high-level scan chose at the end of its digitisation (identity at load).
    CQD_Matrix m_IndexMatrixInUse;
    // The long computation's state, under its own lock: polled from other threads.
    std::mutex m_ComputationLock;
    bool m_ComputationBusy = false;
    bool m_CancelRequest = false;
    double m_Progress = -1.0;
    int m_TickCount = 0; // the sphere calibration's steps, under the computation lock
    int m_TickTotal = 1;
};

namespace core {
inline constexpr const char* kToolkitVersion = "v20.2.0";
// Creates the Qt application object when the host has none (the plug-ins' frame windows need it).
void ensureQtApplication();
// The machine axes of the process, used by the counter paths.
CQD_AxisMachine& theAxisMachine();
// The text of a code in the thread's language, naming the connected scanner in codes 13 and 29.
std::u16string errorTextForApp(uint32_t code);
}
