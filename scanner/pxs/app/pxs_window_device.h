// PxsWindowDevice: the control unit's link as the framework's windows see a plug-in's device.
#pragma once

#include "scanner/framework/windows/scanner_device.h"

class CQDPXSApp;

// Asks the application for its link at every call: the link goes whenever the unit is closed or
// reconnected. With no link every call does nothing and the getters answer 0. Host thread only.
class PxsWindowDevice : public ScannerDevice {
public:
    // The caller shall guarantee that `application` remains valid as long as this object exists.
    explicit PxsWindowDevice(CQDPXSApp& application) : m_Application(application) {}

    void SetLaserPower(uint8_t index) override;
    // Writes the unit's LUT built from the threshold.
    void SetThresholds(uint8_t threshold) override;
    // `index` is the record's integration value (twice the unit's).
    void SetIntegrationTimeIndex(uint8_t index) override;
    uint8_t GetIntegrationTimeIndex() const override;
    void SetHardwareFilter(int32_t filter) override;
    void SetSoftwareFilter(double strength) override;
    void SetTuning(const VideoParameters& parameters, int32_t index) override;
    uint8_t GetLaserPowerIndex() const override;
    uint8_t GetThreshold() const override;
    void EnableHardwareFilter(bool on) override;
    // Lists longer than the unit's one command holds are refused (logged), nothing sent.
    void SetDeadPixels(int count, const int32_t* columns, const int32_t* rows) override;

private:
    CQDPXSApp& m_Application; // the plug-in's application object
};
