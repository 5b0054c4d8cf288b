// The Brisel plug-in's windows: its two-imager device as the framework's windows see it, and its properties window.
#pragma once

#include "scanner/framework/windows/scanner_device.h"

namespace bxs {
class CQD_Ecu;
}
class CQDBXSApp;
class CQD_ScannerBase;
class QWidget;

// The device layer behind the framework's windows. The framework's windows set one value for the
// sensor: the Brisel device gives it to both imagers (the link of the two integration times), and
// answers imager A's where it is asked for one. The Brisel video set-up drives each imager through
// the device layer itself. All calls on the host's thread.
class BriselWindowDevice : public ScannerDevice {
public:
    // The caller shall guarantee that `ecu` remains valid as long as this object is used.
    explicit BriselWindowDevice(bxs::CQD_Ecu& ecu) : m_Ecu(ecu) { }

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
    void ReadBackVideoSettings() override;
    // Imager A's raw image (the framework's test examines one imager).
    bool GrabImageToBitmap(const std::u16string& path) override;
    // The head's one temperature (both values), -1000 when it gives none.
    void GetTemperatures(double& first, double& second) const override;

private:
    bxs::CQD_Ecu& m_Ecu; // the application's device layer
};


// The scanner properties ("Brisel properties", the framework's firmware properties): calibration date,
// the control unit's and the head's FPGA and firmware versions, the device library's and the board's,
// the strict temperature every 2 s; the LED and the continuous-mode permission stored on OK. Modal
// over `parent`.
void RunBriselProperties(CQDBXSApp& application, QWidget* parent);
