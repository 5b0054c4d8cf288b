// UsbHeadWindowDevice: what the Brisel and PellixII device layers answer alike to the framework's windows.
#pragma once

#include "scanner/framework/windows/scanner_device.h"

#include <cstdint>

namespace usbhead {

// The calls both lines' device layers take alike; the thresholds, integration, filter switch, dead
// pixels and grab are each line's (one imager or two). Host thread only.
template <class Ecu>
class UsbHeadWindowDevice : public ScannerDevice {
public:
    // The caller shall guarantee that `ecu` remains valid as long as this object is used.
    explicit UsbHeadWindowDevice(Ecu& ecu) : m_Ecu(ecu) {}

    void SetLaserPower(uint8_t index) override { m_Ecu.SetLaserPower(index, true); }
    void SetHardwareFilter(int32_t filter) override { m_Ecu.SetHardwareFilter(filter); }
    void SetSoftwareFilter(double strength) override { m_Ecu.SetSoftwareFilter(strength); }
    void SetTuning(const VideoParameters& parameters, int32_t index) override { m_Ecu.SetTuning(parameters, index); }
    uint8_t GetLaserPowerIndex() const override { return m_Ecu.GetLaserPowerIndex(); }
    void ReadBackVideoSettings() override { m_Ecu.ReadBackVideoSettings(); }
    // The head's one temperature (both values), -1000 when it gives none.
    void GetTemperatures(double& first, double& second) const override { first = second = m_Ecu.GetTemperature(true); }

protected:
    Ecu& m_Ecu; // the application's device layer
};

} // namespace usbhead
