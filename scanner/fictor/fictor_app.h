// CQDFictorApp: the application object of the scanner simulator plug-in, one slot per export.
#pragma once

#include "framework/geometry/qd_string.h"
#include "scanner/framework/include/sensor_parameters.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/framework/sensor_parameters_cache.h"

#include <cstdint>
#include <memory>

// Puts a simulated sensor behind the scanner framework's interface: a slot either answers by
// itself or works on the device layer held in m_Ecu. BeginSensor comes first and needs a readable
// calibration; BeginDigitization must follow before BeginAcquisition is accepted. The framework
// starts a mode through the protected Begin hooks, finished lines come back as messages to
// OnLineMessage, and EndAcquisition then EndSensor take the session down.
class CQD_Ecu;
class FictorWindowDevice;

class CQDFictorApp : public CQD_ScannerBase {
public:
    CQDFictorApp();
    ~CQDFictorApp() override;

    bool Install(void* hostWindow) override;
    bool Uninstall(bool unload) override;
    void OnLanguageChange() override;
    int32_t BeginSensor() override;
    bool EndSensor() override { return CloseEcu(); }
    bool IsConnected() override;
    bool EndAcquisition(void*) override;
    int32_t MaximumAuthorizedFrequency() override;
    // Returns 0 once the named preset is in force; a null or unknown name gives another value and
    // leaves the current record unchanged.
    int32_t SetVideoSetting(const char* name) override;
    // The integration here is half the device's index: 3 sets index 6, and GetVideoSettings reads
    // 3 back. The laser power goes into the current record only; the device keeps its own.
    int32_t SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t unused) override;
    int32_t GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration) override;
    void SetVideoSettings2(uint8_t integration, uint8_t threshold, uint8_t integration2, uint8_t threshold2,
                           uint8_t laserPower) override;
    void GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2, uint8_t* threshold2,
                           uint8_t* laserPower) override;
    bool COUNTER_PRESET(CounterAxisConfig* config, double* values) override;
    bool COUNTER_CURRENT_READ(double* values) override;
    bool COUNTER_DUMMY(const char* query, void*, int32_t* out) override;
    // Repeated calls answer from m_SensorParameters without another calibration read, until the
    // current sensor changes. A calibration of another model is refused.
    bool GetSensorParameters(void* parameters) override;
    void SetHardwareFilter(int32_t n) override;
    void SetVideoSettingsAQC(const VideoParameters* parameters) override;
    // In the request modes the start already asks for the first line, so three calls after it give
    // four lines in all. False before a mode runs and after EndAcquisition.
    bool RequestAcquisition() override;
    bool SetExternalTriggerDuration(uint16_t microseconds) override;
    bool SetAcquisitionDelay(uint16_t value) override;
    void SetSensorStateWhenClose(bool) override {}
    bool SetSensorState(bool on) override;
    bool SetOutput(uint8_t) override { return false; }
    bool GetInput(uint8_t*) override { return false; }
    uint16_t GetSensorState() override;
    void SetBlueLED(uint8_t) override {}
    void SetLaserPermanent(uint8_t value) override;
    void PropertiesWindow(void* parent) override;
    bool SetVideoSettingsParameters(int32_t index, const VideoParameters* parameters) override;

    // Message 37900 from the device layer, on the host's thread.
    void OnLineMessage(uintptr_t wordParam, LaserLineProfile* record) override;

    // Internal mode operations (also used by the video set-up window).
    bool StartOneShot(int triggerMode, int32_t decimation, bool video);
    bool RequestContinuousModeCSYN(int32_t frequency, int32_t decimation);
    bool StartContinuousTriggered(int32_t frequency, int32_t decimation, int32_t subMode);
    bool RequestModeRenvoiPositionsMachine();
    void RestartVideo();

    // The framework's windows.
    ScannerDevice* Device() override;
    void StartVideoAcquisition() override { RestartVideo(); }
    bool CloseEcu();

    // Null while no sensor is started, for instance after BeginSensor found no calibration.
    CQD_Ecu* Ecu() const { return m_Ecu.get(); }

protected:
    bool BeginCsynMode(int32_t frequency, int32_t decimation) override;
    bool BeginPacedMode(int32_t mode, int32_t frequency, int32_t decimation) override;
    bool BeginOneShotMode(bool externalTrigger, int32_t decimation) override;
    bool BeginPositionMode() override;
    void StopDeviceModes(bool) override { StopDevice(); }
    void StopLeftovers() override { StopDevice(); }
    void RestartVideoAfterStop() override { StartOneShot(0, 1, true); }

private:
    bool StartSensor();
    void StopDevice();
    void OnProfileMessage(LaserLineProfile* record);
    void PaceNextLine();
    void ApplyVideoPreset();
    void StoreVideoParameters(const VideoParameters& parameters);

    std::unique_ptr<CQD_Ecu> m_Ecu;
    // Must stay declared after m_Ecu: members are destroyed in reverse order, so the wrapper goes
    // before the device it refers to.
    std::unique_ptr<FictorWindowDevice> m_WindowDevice; // over m_Ecu, made and deleted with it
    CQD_String m_ApplicationTitle;
    SensorParametersCache m_SensorParameters;
    bool m_CalibrationAgeWarned = false;
    bool m_LaserPowerGiven = false;
};
