// CQDHarlenApp: the application object of the Harlen/P3 scanner plug-in, one operation per export.
#pragma once

#include "framework/geometry/qd_string.h"
#include "scanner/framework/interface_language.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/framework/tracker_shared_state.h"
#include "scanner/harlenp3/harlen_host.h"

#include <QCoreApplication>
#include <QPointer>

#include <cstdint>
#include <memory>

// Runs a scanner head for the framework: calls arrive through the CQD_ScannerBase overrides and
// are carried out on the CQD_Ecu the application object owns. The Begin...Mode overrides lead to
// the public Start and Request methods, which check the connection before they touch the device,
// and PaceAfterLine then asks for further lines in the paced modes. The HarlenHost overrides offer
// calibration, video parameters, message boxes and the line queue through a narrower interface.
// Both sides share the running flags kept by the base class and the device pointer, which may be
// null. The window objects built over the device have to go before it does.
class CHDRDlg;

namespace platform {
class MessageWindow;
}

namespace harlen_p3 {
class CQD_Ecu;
class HarlenWindowDevice;
class HdrHead;

// The record GetSensorParameters fills (136 bytes; the core reads the first 120).
struct SensorParametersRecord {
    // Takes offsets 0 to 99, so the two flag bytes follow at 100 and 101.
    char modelName[100];
    uint8_t present;
    uint8_t second;
    // Spells out the padding that brings geometry to offset 104, a multiple of its 4-byte
    // alignment.
    uint8_t reserved102[2];
    int32_t geometry[4];
    // Starts at 104 + 4 * 4 = 120 and brings the record to 136 bytes.
    uint8_t reserved120[16];
};
// Catches a change of total size only; swapping two fields of equal size would still compile, so
// keep the order as it is.
static_assert(sizeof(SensorParametersRecord) == 136);
} // namespace harlen_p3

class CQDHarlenApp : public CQD_ScannerBase, public harlen_p3::HarlenHost {
    // Gives the class tr() with its own translation context although it is not a QObject.
    Q_DECLARE_TR_FUNCTIONS(CQDHarlenApp)

public:
    CQDHarlenApp();
    // Defined out of line because the unique_ptr members point to types that are only declared
    // here, and deleting them needs the full definitions.
    ~CQDHarlenApp() override;

    // Exports (harlen_app.cpp).
    bool Install(void* hostWindow) override;
    bool Uninstall(bool unload) override;
    void OnLanguageChange() override;
    int32_t BeginSensor() override;
    bool EndSensor() override { return CloseEcu(); }
    bool IsConnected() override;
    int32_t MaximumAuthorizedFrequency() override;
    bool VideoSetup(int32_t show, uint8_t layout, void** dialogWindow, scanner_api::VideoSetupCallback1 callback1,
                    scanner_api::VideoSetupCallback2 callback2, scanner_api::VideoSetupCallback3 callback3) override;
    bool CloseVideoSetup() override;
    bool EnableVideoSetup(bool enable) override;
    bool LockVideoSetup() override;
    bool UnlockVideoSetup() override { return UnlockVideoSetupRequestingDropped(); }
    int32_t SetVideoSetting(const char* name) override;
    int32_t SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t unused) override;
    int32_t GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration) override;
    void SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t integration2, uint8_t threshold2,
                           uint8_t laserPower) override;
    void GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2, uint8_t* threshold2,
                           uint8_t* laserPower) override;
    // Answers true without touching its argument; the axis positions come from
    // COUNTER_CURRENT_READ.
    bool COUNTER_READ(void*) override { return true; }
    bool COUNTER_RESET() override { return true; }
    bool COUNTER_DUMMY(const char* query, void*, int32_t* out) override;
    bool GetSensorParameters(void* parameters) override;
    void SetHardwareFilter(int32_t filter) override;
    void SetVideoSettingsAQC(const VideoParameters* parameters) override;
    bool RequestAcquisition() override;
    bool SetExternalTriggerDuration(uint16_t duration) override;
    bool SetAcquisitionDelay(uint16_t delay) override;
    void SetSensorStateWhenClose(bool state) override;
    bool SetSensorState(bool on) override;
    bool SetOutput(uint8_t output) override;
    bool GetInput(uint8_t* input) override;
    uint16_t GetSensorState() override;
    void SetBlueLED(uint8_t on) override;
    void SetLaserPermanent(uint8_t on) override;
    void PropertiesWindow(void* parent) override;
    bool SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters) override;

    // Acquisition modes, pacing and counters (harlen_app_acquisition.cpp).
    bool EndAcquisition(void*) override;
    bool COUNTER_PRESET(CounterAxisConfig* config, double* values) override;
    bool COUNTER_CURRENT_READ(double* values) override;

    // Takes one of the harlen_p3 kTrigger values; `video` tells whether the run is also flagged as
    // the video window's.
    bool StartAcquisition(int triggerMode, int32_t decimation, bool video);
    bool StartContinuousMode(int32_t frequency, int32_t decimation);
    // BeginCsynMode passes the framework's frequency argument as this divider, so in this mode the
    // number is not a rate in lines per second.
    bool RequestContinuousModeCSYN(int32_t frequencyDivider, int32_t decimation, bool video);
    bool RequestModeRenvoiPositionsMachine();
    void RestartVideoAcquisition();

    // The framework's windows (harlen_app_windows.cpp).
    ScannerDevice* Device() override;
    // Drops the result of StartAcquisition, so a start the device refuses shows only through the
    // error callback.
    void StartVideoAcquisition() override;
    bool HasHdrDialog() override;
    // Creates the head and the dialog on first use and reuses them later. The head is set again at
    // each showing because ForgetDeviceWindows clears it on a dialog that may live on.
    void ShowHdrDialog(QWidget* parent) override;
    // Null until the dialog is first shown, and again once its parent window has destroyed it.
    CHDRDlg* HdrDialog() const;

    // Connection.
    bool ConnectSensor();
    bool CloseEcu();
    // The start methods use m_Ecu without a null test right after this answers true, so true must
    // imply that the device object exists.
    bool CheckConnection();
    // The framework's ApplicationMessageBox and the host's ShowMessage both end here, so a change
    // in behaviour reaches both.
    int32_t DoMessageBox(const std::u16string& text, uint32_t type);
    int32_t ApplicationMessageBox(const std::u16string& text, uint32_t type) override { return DoMessageBox(text, type); }

    // The interface language the last OnLanguageChange chose from the `Language` setting.
    uint16_t Language() const { return m_Language; }
    // Tells whether the framework has begun an acquisition; the device's own state is
    // Ecu()->IsAcquiring(), and the two can differ.
    bool IsAcquiring() const { return m_AcquisitionBegun; }
    bool IsOneShotActive() const;
    bool IsContinuousActive() const;
    bool IsVideoActive() const;
    bool HasCSYNSubscribers() const { return CsynSubscriberCount() > 0; }
    // Lends the pointer without giving up ownership; it may be null, and it must not be deleted or
    // kept past the life of m_Ecu.
    harlen_p3::CQD_Ecu* Ecu() const { return m_Ecu.get(); }

    // HarlenHost.
    CQD_Calibration& SensorCalibration() override { return Calibration(); }
    // Returned by value, so changing the result does not alter the parameters held here.
    VideoParameters CurrentVideo() const override { return CurrentVideoParameters(); }
    void StoreVideoFilters(int32_t hardwareFilter, double softwareFilter) override;
    int32_t ShowMessage(const std::u16string& text, uint32_t type) override { return DoMessageBox(text, type); }
    bool MessageBoxesAllowed() const override;
    bool PostLine(LaserLineProfile* record) override;
    // The base class qualifier is needed here and in the next two overrides: an unqualified call
    // would find the override itself and recurse without end.
    int PendingLines() const override { return CQD_ScannerBase::PendingLines(); }
    void AddPendingLine() override { CQD_ScannerBase::AddPendingLine(); }
    void ClearPendingLines() override { CQD_ScannerBase::ClearPendingLines(); }
    // A reference to the live member, not a snapshot: later changes to m_Tracker show through it.
    const TrackerSharedState& Tracker() const override { return m_Tracker; }

protected:
    bool BeginCsynMode(int32_t frequency, int32_t decimation) override;
    bool BeginPacedMode(int32_t mode, int32_t frequency, int32_t decimation) override;
    bool BeginOneShotMode(bool externalTrigger, int32_t decimation) override;
    bool BeginPositionMode() override;
    bool DeviceAnswersStop() override;
    void StopDeviceModes(bool) override;
    void StopLeftovers() override;
    // After each handled line: the software pacing of continuous modes 1 and 2.
    void PaceAfterLine() override;
    // Reads the CAL file of that name into `calibration` (tests replace the folder through the settings).
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override;

private:
    void StopRunningMode();
    void ApplyLastVideoSetup();
    void StoreVideoParameters(const VideoParameters& parameters);
    void SendDeadPixels();
    void StartTemperatureTimer();
    void KillTemperatureTimer();
    void ReportDeviceFailure();
    // Before the device object goes: the windows' objects over it.
    void ForgetDeviceWindows();

    // Declared ahead of the two objects built over it, since members are destroyed in reverse
    // order. When the device is replaced during the application's life, that order does not help
    // and ForgetDeviceWindows has to run first.
    std::unique_ptr<harlen_p3::CQD_Ecu> m_Ecu;
    // Built by Device() at the first request that finds a device.
    std::unique_ptr<harlen_p3::HarlenWindowDevice> m_WindowDevice; // over m_Ecu, deleted before it
    std::unique_ptr<harlen_p3::HdrHead> m_HdrHead;                 // over m_Ecu's head, deleted before it
    // A QPointer turns null by itself when the owning window deletes the dialog, which is how
    // ShowHdrDialog knows to create a new one.
    QPointer<CHDRDlg> m_HdrDialog; // owned by the video set-up window that showed it
    TrackerSharedState m_Tracker;
    std::unique_ptr<platform::MessageWindow> m_TimerWindow; // the 4 s temperature timer
    CQD_String m_Title;
    // Packed like a Windows LANGID, with the sublanguage above the ten bits of the primary
    // language; the shift is applied before the `|`.
    uint16_t m_Language = kLanguageEnglish | kSubLanguageDefault << 10;
    uint16_t m_FirmwareVersion = 0;
    bool m_RecalibrationWarned = false;
    bool m_TemperatureTimer = false;
    CQD_String m_SensorName;
    // The braces zero the whole record, so modelName starts as an empty, terminated string.
    harlen_p3::SensorParametersRecord m_SensorParameters{};
};
