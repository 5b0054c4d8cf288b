// CQDBXSApp: the application object of the two-imager Brisel plug-in QDBXS, one slot per export, over its device layer.
#pragma once

#include "framework/geometry/qd_string.h"
#include "scanner/bxs/brisel_host.h"
#include "scanner/framework/include/sensor_parameters.h"
#include "scanner/usbhead/usb_head_application.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace bxs {
class CQD_Ecu;
}
class BriselWindowDevice;

// What GetSensorParameters fills: the common head, then the used area of imager 2.
struct BxsSensorParameters {
    SensorParameters head; // `second`: the calibration's two-camera flag
    int32_t usedColumnMin2, usedColumnMax2, usedLineMin2, usedLineMax2;
};
static_assert(sizeof(BxsSensorParameters) == 136);

class CQDBXSApp : public usbhead::UsbHeadApplication<bxs::CQD_Ecu>, public bxs::BriselHost {
public:
    // The calibration's sensor type of the Brisel line.
    static constexpr int32_t kBriselSensorType = 4;

    CQDBXSApp();
    ~CQDBXSApp() override;

    bool Install(void* hostWindow) override;
    bool Uninstall(bool unload) override;
    void OnLanguageChange() override { m_Caption = u"Message"; }
    int32_t BeginSensor() override;
    bool EndSensor() override { return CloseEcu(); }
    // Modes 0 (CSYN), 1 and 2 (paced by the line handler; `frequency` at least 1), 3 (one shot),
    // 4 (externally triggered one shot), 5 (encoder records every 50 ms); above 5 only the callback
    // is kept. False without BeginDigitization, or when the mode did not start (no callback kept).
    bool EndAcquisition(void*) override;
    int32_t MaximumAuthorizedFrequency() override;
    int32_t SetVideoSetting(const char* name) override;
    int32_t SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t unused) override;
    int32_t GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration) override;
    void SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t integration2, uint8_t threshold2,
                           uint8_t laserPower) override;
    void GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2, uint8_t* threshold2,
                           uint8_t* laserPower) override;
    bool UpdateCalibration(void*) override;
    // Fills a BxsSensorParameters (136 bytes).
    bool GetSensorParameters(void* parameters) override;
    void SetHardwareFilter(int32_t n) override;
    void SetVideoSettingsAQC(const VideoParameters* parameters) override;
    bool SetExternalTriggerDuration(uint16_t width) override;
    bool SetAcquisitionDelay(uint16_t value) override;
    void SetSensorStateWhenClose(bool switchOff) override;
    bool SetSensorState(bool on) override { return SwitchSensorState(on); }
    bool SensorScanning() override { return m_AcquisitionBegun; }
    void SubscribeToAcquisitionCSYN(scanner_api::CSYNSubscriber callback) override;
    void UnSubscribeFromAcquisitionCSYN(scanner_api::CSYNSubscriber callback) override;
    bool GetInput(uint8_t* value) override;
    void SetLaserPermanent(uint8_t on) override;
    bool SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters) override;
    // The scanner properties dialog, modal over `parent` when it is one of this application's
    // widgets (else over the host window); connects first when needed.
    void PropertiesWindow(void* parent) override;

    // Message 37900, on the host's thread.
    void OnLineMessage(uintptr_t wordParam, LaserLineProfile* record) override;

    // The device layer's host (bxs::BriselHost).
    void PostLine(LaserLineProfile* record) override { CQD_ScannerBase::PostLine(record); }
    bxs::DecodeSettings LineSettings() override;
    VideoParameters CurrentVideo() override { return CurrentVideoParameters(); }
    double AqcTarget() override { return Calibration().m_VideoDefaults.AutomaticVideoSetupExposure; }

    // The device as the framework's windows drive it; null while not connected.
    ScannerDevice* Device() override;
    // The two-imager production test (CBriselProdDialog), modal over `parent`.
    void RunProductionDialog(QWidget* parent) override;
    void StartVideoAcquisition() override;
    bool IsAcquisitionRunning();
    bool IsVideoSetupModeRunning();
    bool IsVideoWindowAcquisitionRunning() const { return m_pEcu && m_VideoRunning; }
    bool HasCaptureSubscribers() const { return CsynSubscriberCount() > 0; }

    bool ConnectSensor();
    bool CloseEcu();
    // Before every start: a device that does not answer is closed, the user told, a new one
    // connected (Retry asked while it still does not answer). Whether a device answers.
    bool check_status();
    bool LoadDeadPixels();
    // Logs the text; shows it (owned by the client window, else the host's) only in the maker's
    // scanning application with the Tolvane option off. 0 when not shown.
    int32_t DoMessageBox(const std::u16string& text, uint32_t type);
    int32_t ApplicationMessageBox(const std::u16string& text, uint32_t type) override { return DoMessageBox(text, type); }

    bool PacedMode() const { return m_PacedMode; }
    // Replaceable so that tests drive the pacing without waiting.
    std::function<void(uint32_t ms)> sleepMs;

protected:
    bool AcquisitionReady(int32_t mode) override;
    bool BeginCsynMode(int32_t frequency, int32_t decimation) override;
    bool BeginPacedMode(int32_t mode, int32_t frequency, int32_t decimation) override;
    bool BeginOneShotMode(bool externalTrigger, int32_t decimation) override;
    bool BeginPositionMode() override;
    bool OtherModeRunning() override;
    bool EnsureStartDevice() override { return check_status(); }
    void StopRunningAcquisition() override;
    void OneShotStarting() override { m_PacedMode = false; }
    void StopDeviceModes(bool hostMode) override;
    void StopLeftovers() override;
    void ClearModes() override { ClearAcquisitionFlags(); }
    void StopOtherMode() override;
    void ModesStopped() override;
    bool OpenSensorForSwitch() override;
    bool SwitchSensorPower(bool on) override;
    void SensorSwitchFailed() override;
    void SensorCameOn() override;
    bool AfterSensorOn() override { return LoadDeadPixels(); }
    // Reads the CAL file of that name into `calibration`; false when there is none or it cannot be read.
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override;
    // A new device layer (tests replace its waits).
    virtual std::unique_ptr<bxs::CQD_Ecu> MakeEcu();
    void PaceAfterLine() override;

private:
    void ApplyVideoPreset();
    void StoreVideoParameters(const VideoParameters& parameters)
    {
        StoreVideoParameter(kVideoParameterWholeRecord, parameters);
    }
    // Stores the record and sends it all (selector 27); the device's result (0 without a device).
    int32_t ApplyVideoParameters(const VideoParameters& parameters);
    void ClearAcquisitionFlags();
    void TakeDeviceVideoSettings();
    void DropEcu();

    std::unique_ptr<BriselWindowDevice> m_WindowDevice; // over m_pEcu, made and deleted with it
    CQD_String m_Caption;
    CQD_String m_CachedSensor;
    BxsSensorParameters m_CachedParameters{};
    uint16_t m_EcuSoftVersion = 0;
    bool m_PacedMode = false;
};
