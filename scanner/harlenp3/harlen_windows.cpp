// The Harlen/P3 window device: each window call on the device layer.
#include "scanner/harlenp3/harlen_windows.h"

#include "scanner/harlenp3/harlen_ecu.h"

namespace harlen_p3 {

void HarlenWindowDevice::SetLaserPower(uint8_t index) { m_Ecu.SetLaserPower(index); }
void HarlenWindowDevice::SetThresholds(uint8_t threshold) { m_Ecu.SetThresholds(threshold); }
void HarlenWindowDevice::SetIntegrationTimeIndex(uint8_t index) { m_Ecu.SetIntegrationTimeIndex(index); }
uint8_t HarlenWindowDevice::GetIntegrationTimeIndex() const { return m_Ecu.GetIntegrationTimeIndex(); }
void HarlenWindowDevice::SetHardwareFilter(int32_t filter) { m_Ecu.SetHardwareFilter(filter); }
void HarlenWindowDevice::SetSoftwareFilter(double strength) { m_Ecu.SetSoftwareFilter(strength); }
void HarlenWindowDevice::SetTuning(const VideoParameters& parameters, int32_t index) { m_Ecu.SetTuning(parameters, index); }
uint8_t HarlenWindowDevice::GetLaserPowerIndex() const { return m_Ecu.GetLaserPowerIndex(); }
uint8_t HarlenWindowDevice::GetThreshold() const { return m_Ecu.GetThreshold(); }
void HarlenWindowDevice::EnableHardwareFilter(bool on) { m_Ecu.EnableHardwareFilter(on); }
void HarlenWindowDevice::SetDeadPixels(int count, const int32_t* columns, const int32_t* rows)
{
    m_Ecu.SetDeadPixels(count, columns, rows);
}
bool HarlenWindowDevice::GrabImageToBitmap(const std::u16string& path) { return m_Ecu.GrabImageToBitmap(path); }
void HarlenWindowDevice::GetTemperatures(double& first, double& second) const
{
    first = m_Ecu.GetTemperatures(true, &second);
    if (first <= -1000)
        second = -1000;
}

} // namespace harlen_p3
