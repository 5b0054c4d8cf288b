// CQDCorvelApp: the application object of the QDCorvel plug-in, one slot per export, over its device layer.
#pragma once

#include "framework/geometry/qd_string.h"
#include "scanner/corvel/ecu.h"
#include "scanner/framework/include/sensor_parameters.h"
#include "scanner/framework/interface_language.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/framework/sensor_parameters_cache.h"
#include "scanner/framework/tracker_shared_state.h"
#include "scanner/framework/video_setting_slots.h"

#include <cstdint>
#include <memory>

class CorvelWindowDevice;

class CQDCorvelApp : public CQD_ScannerBase, public corvel_plugin::EcuHost {
public:
    CQDCorvelApp();
    ~CQDCorvelApp() override;

    bool Install(void* hostWindow) override;
    bool Uninstall(bool unload) override;
    void OnLanguageChange() override;
    // The interface language the last OnLanguageChange chose from the `Language` setting.
    uint16_t Language() const { return m_Language; }
    int32_t BeginSensor() override;
    bool EndSensor() override { return CloseEcu(); }
    bool IsConnected() override;
    bool EndAcquisition(void*) override;
    int32_t MaximumAuthorizedFrequency() override;
    bool UnlockVideoSetup() override { return UnlockVideoSetupRequestingDropped(); }
    int32_t SetVideoSetting(const char* name) override { return ApplyVideoSetting(name); }
    int32_t SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t unused) override;
    int32_t GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration) override
    {
        return ReadBackVideoSettings(m_pEcu.get(), threshold, laserPower, integration);
    }
    void SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t integration2, uint8_t threshold2,
                           uint8_t laserPower) override;
    void GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2, uint8_t* threshold2,
                           uint8_t* laserPower) override
    {
        ReadBackVideoSettings2(m_pEcu.get(), integration, threshold, integration2, threshold2, laserPower);
    }
    bool COUNTER_PRESET(CounterAxisConfig* config, double* values) override;
    bool COUNTER_READ(void*) override { return true; }
    bool COUNTER_CURRENT_READ(double* values) override;
    bool COUNTER_RESET() override { return true; }
    bool COUNTER_DUMMY(const char* query, void*, int32_t* out) override;
    bool GetSensorParameters(void* parameters) override;
    void SetHardwareFilter(int32_t n) override;
    bool RequestAcquisition() override;
    bool SetExternalTriggerDuration(uint16_t microseconds) override;
    bool SetAcquisitionDelay(uint16_t value) override;
    void SetSensorStateWhenClose(bool close) override;
    bool SetSensorState(bool on) override;
    // A scan the host started: the camera stream of the video set-up is not one (its frames are
    // requested line by line by the window, and a locked window's re-request is kept for them).
    bool SensorScanning() override
    {
        return (m_PluginAcquisition && !m_CameraAcquisition) || m_TriggeredAcquisition;
    }
    // Any acquisition, the camera stream included.
    bool AcquisitionRunning() override { return m_PluginAcquisition || m_TriggeredAcquisition; }
    bool SetOutput(uint8_t) override { return false; }
    bool GetInput(uint8_t*) override { return false; }
    uint16_t GetSensorState() override;
    void SetBlueLED(uint8_t on) override;
    void SetLaserPermanent(uint8_t on) override;
    void PropertiesWindow(void* parent) override;
    bool SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters) override
    {
        return StoreAndTuneVideoParameter(*this, m_pEcu.get(), index, parameters);
    }

    // The framework's windows.
    ScannerDevice* Device() override;
    void StartVideoAcquisition() override { StartAcquisition(0, 1, true); }
    bool StopContinuousAcquisition(bool, bool) override { return EndAcquisition(nullptr); }
    // The production test, modal and without a parent window.
    void RunProductionDialog(QWidget* parent) override;

    void OnLineMessage(uintptr_t wordParam, LaserLineProfile* record) override;

    // The device layer's host.
    bool PostRecord(LaserLineProfile* record) override;
    void PumpMessages() override;
    void StoreVideoParameters(const VideoParameters& parameters) override;
    void SetDecimation(int32_t decimation) override { m_Decimation = decimation; }
    bool MessageBoxesEnabled() override;
    const TrackerSharedState* Tracker() const override { return m_Tracker.IsLoaded() ? &m_Tracker : nullptr; }
    // Logs the text; shows it (owned by the client window) unless message boxes are off. 0 when not shown.
    int32_t DoMessageBox(const std::u16string& text, uint32_t type);
    int32_t ApplicationMessageBox(const std::u16string& text, uint32_t type) override { return DoMessageBox(text, type); }

    bool ConnectSensor();
    bool CloseEcu();
    bool StartAcquisition(int triggerMode, int32_t decimation, bool camera);
    CQD_Ecu* Ecu() const { return m_pEcu.get(); }
    uint16_t FirmwareVersion() const { return m_FirmwareVersion; }

protected:
    bool AcquisitionReady(int32_t mode) override;
    bool BeginCsynMode(int32_t frequency, int32_t decimation) override;
    bool BeginPacedMode(int32_t mode, int32_t frequency, int32_t decimation) override;
    bool BeginOneShotMode(bool externalTrigger, int32_t decimation) override;
    bool BeginPositionMode() override;
    // Reads the CAL file of that name into `calibration`; false when there is none or it cannot be read.
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override;

    void PaceAfterLine() override;

private:
    void StopRunning();
    void WriteDeadPixels();
    void ApplyVideoPreset();
    void PaceNextLine();

    std::unique_ptr<CQD_Ecu> m_pEcu;
    std::unique_ptr<CorvelWindowDevice> m_WindowDevice; // over m_pEcu, remade when the layer is
    const CQD_Ecu* m_WindowDeviceEcu = nullptr; // the layer m_WindowDevice observes; compared only
    uint16_t m_FirmwareVersion = 0;
    bool m_CameraAcquisition = false;
    bool m_PluginAcquisition = false;
    bool m_TriggeredAcquisition = false;
    CQD_String m_Caption;
    uint16_t m_Language = kLanguageEnglish | kSubLanguageDefault << 10;
    TrackerSharedState m_Tracker;
    SensorParametersCache m_SensorParameters;
};
