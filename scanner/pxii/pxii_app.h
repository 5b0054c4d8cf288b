// CQDPXIIApp: the application object of the QDPXII plug-in, one slot per export, over its device layer.
#pragma once

#include "framework/geometry/qd_string.h"
#include "scanner/framework/include/sensor_parameters.h"
#include "scanner/usbhead/usb_head_application.h"
#include "scanner/framework/sensor_parameters_cache.h"
#include "scanner/framework/tracker_shared_state.h"
#include "scanner/pxii/pxii_ecu.h"

#include <cstdint>
#include <memory>

namespace platform {
class MessageWindow;
}
class PellixWindowDevice;

// Everything runs on the host's thread; records come from the device layer's decode thread
// through message 37900 of the frame window, and from the counter timer.
class CQDPXIIApp : public usbhead::UsbHeadApplication<pxii::CQD_Ecu>, public pxii::PellixHost {
public:
    CQDPXIIApp();
    ~CQDPXIIApp() override;

    bool Install(void* hostWindow) override;
    bool Uninstall(bool unload) override;
    void OnLanguageChange() override { }
    int32_t BeginSensor() override;
    bool EndSensor() override { return CloseEcu(); }
    bool EndAcquisition(void*) override;
    int32_t MaximumAuthorizedFrequency() override { return 0; }
    int32_t SetVideoSetting(const char* name) override { return ApplyVideoSetting(name); }
    int32_t SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t unused) override;
    int32_t GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration) override;
    void SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t integration2, uint8_t threshold2,
                           uint8_t laserPower) override;
    void GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2, uint8_t* threshold2,
                           uint8_t* laserPower) override;
    bool GetSensorParameters(void* parameters) override;
    void SetHardwareFilter(int32_t n) override;
    bool SetExternalTriggerDuration(uint16_t duration) override;
    bool SetAcquisitionDelay(uint16_t delay) override;
    // `switchOff`: the head is switched off when the toolkit ends.
    void SetSensorStateWhenClose(bool switchOff) override;
    bool SetSensorState(bool on) override { return SwitchSensorState(on); }
    bool GetInput(uint8_t* inputs) override;
    void SetLaserPermanent(uint8_t on) override;
    void PropertiesWindow(void* parent) override;
    void RunProductionDialog(QWidget* parent) override;
    bool SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters) override;

    // Message 37900 (OnProfileMessage), on the host's thread.
    void OnLineMessage(uintptr_t wordParam, LaserLineProfile* record) override;

    // The device layer's host.
    bool PostLine(LaserLineProfile* record) override;
    pxii::DecodeSettings LineSettings() override;
    VideoParameters CurrentVideo() override { return CurrentVideoParameters(); }
    void StoreVideoFilters(uint8_t hardwareFilter, double softwareFilter) override;
    std::string UserDefinedFilter() override;
    const TrackerSharedState* Tracker() override { return m_Tracker.IsLoaded() ? &m_Tracker : nullptr; }
    bool StartCounterTimer() override;
    void StopCounterTimer() override;
    void PumpMessages() override;
    bool MessageBoxesEnabled() override;
    void ShowMessage(const char* text) override;

    // The acquisition operations (pxii_app_acquisition.cpp), also the video set-up's.
    bool OpenEcu();
    bool EnsureEcu();
    bool CloseEcu();
    bool RequestContinuousModeCSYN(int32_t frequency, int32_t decimation, bool video);
    bool StartContinuousAcquisition(int32_t frequency, int32_t decimation);
    bool RequestModeRenvoiPositionsMachine();
    bool CheckSensorMatchesCalibration();
    bool IsSingleAcquisitionRunning() const;
    bool IsContinuousAcquisitionRunning() const;
    bool IsVideoAcquisitionRunning() const { return m_VideoRunning && m_pEcu; }
    uint16_t GetEcuSoftVersion() const { return m_EcuSoftVersion; }

    // The framework's windows.
    ScannerDevice* Device() override;
    void StartVideoAcquisition() override { StartOneShotAcquisition(0, 1, true); }

    pxii::Model SensorModel() const;

protected:
    bool BeginCsynMode(int32_t frequency, int32_t decimation) override;
    bool BeginPacedMode(int32_t mode, int32_t frequency, int32_t decimation) override;
    bool BeginOneShotMode(bool externalTrigger, int32_t decimation) override;
    bool BeginPositionMode() override;
    void StopDeviceModes(bool) override { m_pEcu->StopAcquisition(); }
    bool EnsureStartDevice() override { return EnsureEcu(); }
    void StopRunningAcquisition() override;
    void OneShotStarting() override { m_ContinuousRestart = false; }
    bool OpenSensorForSwitch() override;
    bool SwitchSensorPower(bool on) override;
    void SensorSwitchFailed() override;
    void SensorCameOn() override;
    bool AfterSensorOn() override;
    // Reads the CAL file of that name into `calibration`; false when there is none or it cannot be read.
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override;
    // A new device layer for the current calibration's model (tests may shorten its waits).
    virtual std::unique_ptr<pxii::CQD_Ecu> MakeEcu();

private:
    void ApplyVideoPreset();
    void StoreVideoParameters(const VideoParameters& parameters);
    void PaceNextLine();

    std::unique_ptr<PellixWindowDevice> m_WindowDevice; // over m_pEcu, made and deleted with it
    std::unique_ptr<platform::MessageWindow> m_TimerWindow; // timer 1001, on the host's thread
    TrackerSharedState m_Tracker;
    bool m_ContinuousRestart = false; // each handled record launches the next
    uint16_t m_EcuSoftVersion = 0;
    SensorParametersCache m_SensorParameters;
};
