// The older video-setting exports' arguments on the record, and their read-back from a plug-in's device layer.
#pragma once

#include "scanner/framework/scanner_base.h"
#include "scanner/framework/video_parameters.h"

#include <cstdint>

// SetVideoSettings' arguments over `p`: its integration counts in steps of two indices.
inline VideoParameters WithVideoSettings(VideoParameters p, int32_t threshold, int32_t laserPower, int32_t integration)
{
    p.LUTThreshold = uint8_t(threshold);
    p.LaserPower = uint8_t(laserPower);
    p.IntegrationTime = uint8_t(2 * integration);
    return p;
}

// The same for a two-imager sensor: both imagers take the threshold and the integration.
inline VideoParameters WithVideoSettingsOnBothImagers(VideoParameters p, int32_t threshold, int32_t laserPower,
                                                      int32_t integration)
{
    p = WithVideoSettings(p, threshold, laserPower, integration);
    p.LUTThresholdB = p.LUTThreshold;
    p.IntegrationTimeB = p.IntegrationTime;
    return p;
}

// SetVideoSettings2's first channel and laser power over `p` (a one-channel sensor ignores the second).
inline VideoParameters WithVideoSettings2(VideoParameters p, uint8_t integration, uint8_t threshold, uint8_t laserPower)
{
    p.IntegrationTime = integration;
    p.LUTThreshold = threshold;
    p.LaserPower = laserPower;
    return p;
}

// The device layers below answer ReadBackVideoSettings(), GetThreshold(), GetLaserPowerIndex() and
// GetIntegrationTimeIndex() (an integration index) from what the sensor last reported.

// GetVideoSettings: the sensor's settings read back, integration in steps of two indices (each output
// may be null). 1; 0, with nothing written, without a device.
template <class Device>
int32_t ReadBackVideoSettings(Device* device, int32_t* threshold, int32_t* laserPower, int32_t* integration)
{
    if (!device)
        return 0;
    device->ReadBackVideoSettings();
    if (threshold)
        *threshold = device->GetThreshold();
    if (laserPower)
        *laserPower = device->GetLaserPowerIndex();
    if (integration)
        *integration = device->GetIntegrationTimeIndex() / 2;
    return 1;
}

// GetVideoSettings2 of a one-channel sensor: its channel answers for both (each output may be null);
// nothing written without a device.
template <class Device>
void ReadBackVideoSettings2(Device* device, uint8_t* integration, uint8_t* threshold, uint8_t* integration2,
                            uint8_t* threshold2, uint8_t* laserPower)
{
    if (!device)
        return;
    device->ReadBackVideoSettings();
    // Read once: both channels answer the same reading.
    const uint8_t index = device->GetIntegrationTimeIndex();
    const uint8_t level = device->GetThreshold();
    for (uint8_t* out : {integration, integration2})
        if (out)
            *out = index;
    for (uint8_t* out : {threshold, threshold2})
        if (out)
            *out = level;
    if (laserPower)
        *laserPower = device->GetLaserPowerIndex();
}

// Stores the whole record in `application` and sends it to the device.
template <class Device> void StoreAndTuneVideoRecord(CQD_ScannerBase& application, Device& device, const VideoParameters& p)
{
    application.StoreVideoParameter(kVideoParameterWholeRecord, p);
    device.SetTuning(p, kVideoParameterWholeRecord);
}

// SetVideoSettingsParameters of a plug-in that needs its device: false without one (nothing stored) or
// without a record; else the field an index names (or the whole record) is stored and, when it
// changed, sent to the device; true.
template <class Device>
bool StoreAndTuneVideoParameter(CQD_ScannerBase& application, Device* device, int32_t index,
                                const VideoParameters* parameters)
{
    if (!device || !parameters)
        return false;
    if (application.StoreVideoParameter(index, *parameters))
        device->SetTuning(application.CurrentVideoParameters(), index);
    return true;
}
