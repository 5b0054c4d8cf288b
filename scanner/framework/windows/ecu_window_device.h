// EcuWindowDevice: a plug-in's device layer as the framework's windows see it, each call forwarded under its own name.
#pragma once

#include "scanner/framework/windows/scanner_device.h"

#include <cstdint>
#include <string>

// The optional calls a device layer answers itself, under the framework's names and arguments; the
// others keep ScannerDevice's defaults (or the line's own adapter overrides them).
namespace window_device {
inline constexpr unsigned kHardwareFilterSwitch = 1; // EnableHardwareFilter(on)
inline constexpr unsigned kReadBack = 2;             // ReadBackVideoSettings()
inline constexpr unsigned kDeadPixels = 4;           // SetDeadPixels(count, columns, rows)
inline constexpr unsigned kGrab = 8;                 // GrabImageToBitmap(path)
} // namespace window_device

// For a device layer whose video calls carry the framework's names and arguments. Host thread only.
template <class Ecu, unsigned Extras = 0>
class EcuWindowDevice : public ScannerDevice {
public:
    // The caller shall guarantee that `ecu` remains valid as long as this object is used.
    explicit EcuWindowDevice(Ecu& ecu) : m_Ecu(ecu) {}

    void SetLaserPower(uint8_t index) override { m_Ecu.SetLaserPower(index); }
    void SetThresholds(uint8_t threshold) override { m_Ecu.SetThresholds(threshold); }
    void SetIntegrationTimeIndex(uint8_t index) override { m_Ecu.SetIntegrationTimeIndex(index); }
    uint8_t GetIntegrationTimeIndex() const override { return m_Ecu.GetIntegrationTimeIndex(); }
    void SetHardwareFilter(int32_t filter) override { m_Ecu.SetHardwareFilter(filter); }
    void SetSoftwareFilter(double strength) override { m_Ecu.SetSoftwareFilter(strength); }
    void SetTuning(const VideoParameters& parameters, int32_t index) override { m_Ecu.SetTuning(parameters, index); }
    uint8_t GetLaserPowerIndex() const override { return m_Ecu.GetLaserPowerIndex(); }
    uint8_t GetThreshold() const override { return m_Ecu.GetThreshold(); }
    void EnableHardwareFilter(bool on) override
    {
        if constexpr ((Extras & window_device::kHardwareFilterSwitch) != 0)
            m_Ecu.EnableHardwareFilter(on);
        else
            ScannerDevice::EnableHardwareFilter(on);
    }
    void ReadBackVideoSettings() override
    {
        if constexpr ((Extras & window_device::kReadBack) != 0)
            m_Ecu.ReadBackVideoSettings();
    }
    void SetDeadPixels(int count, const int32_t* columns, const int32_t* rows) override
    {
        if constexpr ((Extras & window_device::kDeadPixels) != 0)
            m_Ecu.SetDeadPixels(count, columns, rows);
        else
            ScannerDevice::SetDeadPixels(count, columns, rows);
    }
    bool GrabImageToBitmap(const std::u16string& path) override
    {
        if constexpr ((Extras & window_device::kGrab) != 0)
            return m_Ecu.GrabImageToBitmap(path);
        else
            return ScannerDevice::GrabImageToBitmap(path);
    }

protected:
    Ecu& m_Ecu; // the application's device layer
};
