// The Harlen/P3 device as the framework's windows see it (video set-up, production test).
#pragma once

#include "scanner/framework/windows/ecu_window_device.h"

namespace harlen_p3 {

class CQD_Ecu;

class HarlenWindowDevice
    : public EcuWindowDevice<CQD_Ecu, window_device::kHardwareFilterSwitch | window_device::kDeadPixels |
                                          window_device::kGrab> {
public:
    using EcuWindowDevice::EcuWindowDevice;

    // The device layer's two readings; -1000 both when the first is missing.
    void GetTemperatures(double& first, double& second) const override;
};

} // namespace harlen_p3
