// The Harlen/P3 device as the framework's windows see it (video set-up, production test).
#pragma once

#include "scanner/framework/windows/scanner_device.h"

namespace harlen_p3 {

class CQD_Ecu;

class HarlenWindowDevice : public ScannerDevice {
public:
    // The caller shall guarantee that `ecu` remains valid as long as this object is used.
    explicit HarlenWindowDevice(CQD_Ecu& ecu) : m_Ecu(ecu) {}

    void SetLaserPower(uint8_t index) override;
    void SetThresholds(uint8_t threshold) override;
    void SetIntegrationTimeIndex(uint8_t index) override;
    uint8_t GetIntegrationTimeIndex() const override;
    void SetHardwareFilter(int32_t filter) override;
    void SetSoftwareFilter(double strength) override;
    void SetTuning(const VideoParameters& parameters, int32_t index) override;
    uint8_t GetLaserPowerIndex() const override;
    uint8_t GetThreshold() const override;
    void EnableHardwareFilter(bool on) override;
    void SetDeadPixels(int count, const int32_t* columns, const int32_t* rows) override;
    bool GrabImageToBitmap(const std::u16string& path) override;
    void GetTemperatures(double& first, double& second) const override;

private:
    CQD_Ecu& m_Ecu; // the application's device layer
};

} // namespace harlen_p3
