// CQDPXSApp: the application object of the first-generation Pellix plug-in: the control unit brought
// into service, its video settings and sensor state, the acquisition modes and the unit's messages.
#pragma once

#include "framework/geometry/qd_string.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/pxs/app/dialog_pellix_properties.h"
#include "scanner/pxs/ecu_frame.h"
#include "scanner/pxs/ecu_link.h"

#include <QCoreApplication>

#include <cstdint>
#include <memory>
#include <string>

class CQD_CmdDriver;
class PxsWindowDevice;

namespace pxs {
class CQD_Ecu;
struct EcuSettings;
} // namespace pxs

// What GetSensorParameters answers: the 120-byte record the core reads.
struct PxsSensorParameters {
    char modelName[100]; // 8-bit text, cut to 99 bytes
    uint8_t present;
    uint8_t second;
    int32_t usedColumnMin;
    int32_t usedColumnMax;
    int32_t usedLineMin;
    int32_t usedLineMax;
};
static_assert(sizeof(PxsSensorParameters) == 120);

class CQDPXSApp : public CQD_ScannerBase {
    Q_DECLARE_TR_FUNCTIONS(CQDPXSApp)

public:
    // The lowest unit release the plug-in works with.
    static constexpr uint16_t kLowestRelease = 47;

    CQDPXSApp();
    ~CQDPXSApp() override;

    bool Install(void* hostWindow) override;
    bool Uninstall(bool unload) override;
    void OnLanguageChange() override {}
    int32_t BeginSensor() override;
    bool EndSensor() override { return CloseEcu(); }
    bool IsConnected() override;
    bool EndAcquisition(void*) override;
    int32_t MaximumAuthorizedFrequency() override;
    double GetFrequencyMax() override { return 60.0; }
    bool CloseVideoSetup() override;
    bool LockVideoSetup() override { return true; }
    bool UnlockVideoSetup() override { return true; }
    int32_t SetVideoSetting(const char* name) override;
    int32_t SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t unused) override;
    int32_t GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration) override;
    void SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t integration2, uint8_t threshold2,
                           uint8_t laserPower) override;
    void GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2, uint8_t* threshold2,
                           uint8_t* laserPower) override;
    // Machine control through the "ScannerDriver" command; `record` is a CNMachineRecord.
    bool CN_INITIALISE(void* record, void* callback) override;
    bool CN_MODE(int32_t mode) override;
    bool CN_VITESSE(int32_t axis, double speed) override;
    bool CN_DEPLACEMENT(void* target, int32_t execute) override;
    bool CN_POSITION() override;
    void* CN_POSITION_COURANTE() override;
    bool CN_REFERENCE(uint8_t) override;
    bool COUNTER_INITIALISE(CounterAxisConfig* config) override;
    bool COUNTER_PRESET(CounterAxisConfig* config, double* values) override;
    bool COUNTER_CURRENT_READ(double* values) override;
    bool COUNTER_DUMMY(const char* keyword, void*, int32_t* out) override;
    bool BeginTouchProbe(void* callback) override;
    bool EndTouchProbe() override;
    bool GetSensorParameters(void* parameters) override;
    void SetHardwareFilter(int32_t n) override;
    void SetVideoSettingsAQC(const VideoParameters* parameters) override;
    bool RequestAcquisition() override;
    bool SetExternalTriggerDuration(uint16_t duration) override;
    bool SetAcquisitionDelay(uint16_t delay) override;
    void SetSensorStateWhenClose(bool switchOff) override;
    bool SetSensorState(bool on) override { return SwitchSensorState(on); }
    void SubscribeToAcquisitionCSYN(scanner_api::CSYNSubscriber callback) override;
    void UnSubscribeFromAcquisitionCSYN(scanner_api::CSYNSubscriber callback) override;
    void SetNewFrequenciesCallback(void (*callback)()) override { m_NewFrequenciesCallback = callback; }
    bool SetOutput(uint8_t value) override;
    bool GetInput(uint8_t* value) override;
    uint16_t GetSensorState() override;
    void SetBlueLED(uint8_t on) override;
    void SetLaserPermanent(uint8_t on) override;
    // The properties dialog over `parent` (a QWidget*, may be null); OK stores the halo (blue LED)
    // and switches the unit's LED.
    void PropertiesWindow(void* parent) override;
    // The framework's windows drive the unit through this; null without a link.
    ScannerDevice* Device() override;
    // The video set-up's own acquisition (the one-shot video mode) and whether any mode runs.
    void StartVideoAcquisition() override { RequestOneShotMode(0, 1, true); }
    bool AcquisitionRunning() override
    {
        return IsVideoAcquisitionRunning() || IsAcquisitionRunning() || IsTriggeredAcquisitionRunning();
    }
    // The production test over `parent`, modal.
    void RunProductionDialog(QWidget* parent) override;
    bool SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters) override;

    // The frame window's messages, on the host's thread: 37900 (a unit message and its record),
    // 37899 (socket notifications) and 37901 (the link's notifications).
    void OnLineMessage(uintptr_t code, LaserLineProfile* record) override;
    intptr_t OnFrameMessage(uint32_t message, uintptr_t wordParam, intptr_t longParam) override;
    void OnEcuNotification(uintptr_t code, intptr_t value);

    // Connects and brings the unit into service; true when a link exists afterwards.
    bool InitEcu();
    // Sends STOP and deletes the link; false when there was no connected link.
    bool CloseEcu();
    // Health check before a mode starts: a dead link is closed, the user told, a new one offered.
    bool check_status();

    // The unit's modes (the video set-up uses them too).
    bool RequestOneShotMode(uint8_t triggerKind, int32_t decimation, bool video);
    bool RequestContinuousModeCSYN(int32_t divisor, int32_t decimation, bool video);
    bool RequestPacedMode(int32_t frequency, int32_t decimation);
    bool RequestModeRenvoiPositionsMachine();
    void RestartVideoAcquisition();
    bool IsAcquisitionRunning() const;
    bool IsTriggeredAcquisitionRunning() const;
    bool IsVideoAcquisitionRunning() const;

    // Installation of the unit's software (inside InitEcu when the unit asks for it).
    bool FindPecutProgram(std::string* name);
    bool IsAutoexecFromMeshara();
    std::string GetFactoryPecutName();
    void RestoreUnitAutoexec();
    bool InstallUnitSoftware();

    // The waits of the installation: the unit's file answers, its restarts.
    struct InstallTimings {
        uint32_t fetchWaitMs = 1000;
        uint32_t afterStartupFilesMs = 4000;
        uint32_t perFileMs = 1000;
        uint32_t beforeCloseMs = 100;
        uint32_t unitRestartMs = 18000;
        uint32_t driverRestartMs = 5000; // the unit's loop restarting around a driver installation
    };
    void SetInstallTimings(const InstallTimings& timings) { m_InstallTimings = timings; }
    const InstallTimings& Timings() const { return m_InstallTimings; }
    // The unit software update's progress window, as the last update left it (maximum 0: none ran).
    struct UnitProgress {
        int maximum = 0;
        int position = 0;
    };
    const UnitProgress& LastUnitProgress() const { return m_LastUnitProgress; }
    // Lets the thread's messages run until the link's file exchange ended (bounded).
    bool WaitForFileTransfer();

    // The message boxes this object shows: the answer (IDOK, IDRETRY, IDCANCEL...).
    virtual int ShowMessage(const CQD_String& text, unsigned style);

    // Replaces the unit's dead-pixel list (columns and rows, `count` of each; null with 0: none).
    // The unit takes at most pxs::CQD_Ecu::kMaxDeadPixels in its one command: a longer list is
    // refused and logged, and the unit keeps its list. False without a link or when refused.
    bool SendDeadPixels(int count, const int32_t* columns, const int32_t* rows);
    // The calibration's list of imager 1, sent when the sensor comes on.
    bool SendCalibrationDeadPixels();

    // What the properties dialog shows of `calibration`, the unit (its versions are asked from
    // release 36 on) and the settings.
    CQD_DialogPellixProperties::Values PropertiesValues(const CQD_Calibration& calibration);

    // The automatic video settings' flag and Delta the properties dialog shows; kept for the
    // process only (false and 0.0 at start).
    bool AutoVideoSettingsAllowed() const { return m_AutoVideoSettings; }
    double AutoVideoSettingsDelta() const { return m_AutoVideoDelta; }

    double GetEcuRelease() const { return m_UnitRelease; }
    pxs::CQD_Ecu* Ecu() const { return m_Ecu.get(); }

protected:
    bool BeginCsynMode(int32_t frequency, int32_t decimation) override;
    bool BeginPacedMode(int32_t mode, int32_t frequency, int32_t decimation) override;
    bool BeginOneShotMode(bool externalTrigger, int32_t decimation) override;
    bool BeginPositionMode() override;
    void StopDeviceModes(bool) override;
    bool OpenSensorForSwitch() override;
    bool SwitchSensorPower(bool on) override;
    void SensorSwitched(bool on) override;
    void SensorCameOn() override;
    void RestartVideoAfterSwitch() override { RestartVideoAcquisition(); }
    // The link's socket windows; tests may give in-memory ones.
    virtual pxs::SocketWindowFactory SocketWindows();
    // Where the unit's software is carried: beside the plug-in file, in a folder named like it.
    virtual std::string UnitSoftwareFolder() const;

private:
    class Frame;

    pxs::EcuSettings LinkSettings() const;
    bool SettleSensorAndSettings();
    void SendIdleSettings();
    void SendAllVideoParameters();
    void ApplyLastVideoSetup();
    void StoreVideoParameters(const VideoParameters& parameters);
    void StopRunningMode();
    void ClearModeFlags();
    CQD_CmdDriver* DriverCommand();
    void OnProfile(uintptr_t code, LaserLineProfile* record);
    void PaceAfterProfile();
    void CallErrorCallback(int32_t code);
    std::unique_ptr<pxs::CQD_Ecu> NewLink();
    std::string FetchUnitFirstLine(const std::string& remoteName);
    // Closes the link, waits, and connects a new one (asking to retry when `askOnFailure`).
    void ReconnectAfter(uint32_t waitMs, bool askOnFailure);

    std::unique_ptr<Frame> m_EcuFrame;
    std::unique_ptr<pxs::CQD_Ecu> m_Ecu;
    std::unique_ptr<PxsWindowDevice> m_WindowDevice;
    double m_AutoVideoDelta = 0.0;
    bool m_AutoVideoSettings = false;
    InstallTimings m_InstallTimings;
    UnitProgress m_LastUnitProgress;
    void (*m_NewFrequenciesCallback)() = nullptr;
    CQD_String m_CachedSensorName;
    PxsSensorParameters m_CachedSensorParameters{};
    uint16_t m_UnitRelease = 0;
    bool m_CalibrationCheckDone = false;
};
