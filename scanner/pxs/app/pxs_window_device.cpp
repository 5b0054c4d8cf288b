// PxsWindowDevice: the framework windows' device calls sent to the control unit's link.
#include "scanner/pxs/app/pxs_window_device.h"

#include "scanner/framework/include/video_parameters_record.h"
#include "scanner/pxs/app/pxs_app.h"
#include "scanner/pxs/ecu.h"

// As in the other setters here, the link is fetched and used within the one call. A value set
// while there is none is dropped, not kept for the next link.
void PxsWindowDevice::SetLaserPower(uint8_t index)
{
    if (pxs::CQD_Ecu* ecu = m_Application.Ecu())
        ecu->SetLaserPower(index);
}

void PxsWindowDevice::SetThresholds(uint8_t threshold)
{
    if (pxs::CQD_Ecu* ecu = m_Application.Ecu())
        ecu->WriteLut(threshold);
}

void PxsWindowDevice::SetIntegrationTimeIndex(uint8_t index)
{
    // The index is passed on in record units, without halving it here.
    if (pxs::CQD_Ecu* ecu = m_Application.Ecu())
        ecu->SetIntegration(index);
}

uint8_t PxsWindowDevice::GetIntegrationTimeIndex() const
{
    const pxs::CQD_Ecu* ecu = m_Application.Ecu();
    return ecu ? ecu->GetIntegrationIndex() : 0;
}

void PxsWindowDevice::SetHardwareFilter(int32_t filter)
{
    if (pxs::CQD_Ecu* ecu = m_Application.Ecu())
        ecu->SetHardwareFilter(uint8_t(filter));
}

void PxsWindowDevice::SetSoftwareFilter(double strength)
{
    if (pxs::CQD_Ecu* ecu = m_Application.Ecu())
        ecu->SetSoftwareFilter(strength);
}

void PxsWindowDevice::SetTuning(const VideoParameters& parameters, int32_t index)
{
    // The record is handed over as raw bytes, so the memory layout of VideoParameters is part of
    // the contract with SetTuning.
    if (pxs::CQD_Ecu* ecu = m_Application.Ecu())
        ecu->SetTuning(reinterpret_cast<const uint8_t*>(&parameters), index);
}

uint8_t PxsWindowDevice::GetLaserPowerIndex() const
{
    const pxs::CQD_Ecu* ecu = m_Application.Ecu();
    return ecu ? ecu->GetLaserPower() : 0;
}

uint8_t PxsWindowDevice::GetThreshold() const
{
    const pxs::CQD_Ecu* ecu = m_Application.Ecu();
    // A 0 can be a real threshold or the absence of a link; callers cannot tell the two apart from
    // the result.
    return ecu ? ecu->GetLutThreshold() : 0;
}

void PxsWindowDevice::EnableHardwareFilter(bool on)
{
    if (pxs::CQD_Ecu* ecu = m_Application.Ecu())
        ecu->EnableHardwareFilter(on ? 1 : 0);
}

void PxsWindowDevice::SetDeadPixels(int count, const int32_t* columns, const int32_t* rows)
{
    // Goes through the application, not straight to the link as the other calls do.
    m_Application.SendDeadPixels(count, columns, rows);
}
