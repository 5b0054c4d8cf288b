// The capability names of IsSupported, in the order the core asks them.
#pragma once

#include <cstddef>

inline constexpr const char* kCapabilityNames[] = {
    "HasDriver",        "HasCounter",           "HasTouchProbe",        "GetSensorParameters",
    "HardwareFilter",   "VideoSettingsAQC",     "SynchronousAcquisition", "SetExternalTriggerDuration",
    "SetAcquisitionDelay", "SwitchOffSensor",   "CSYNAcquisition",      "SetNewFrequencies",
    "HasOutput",        "SensorState",          "ShowScanningDistance", "LaserPermanent",
    "PropertiesWindow", "TimeStamp",            "Busy",                 "AsynchronousAcquisition",
    "Decimation",
};
inline constexpr size_t kCapabilityCount = sizeof(kCapabilityNames) / sizeof(kCapabilityNames[0]);

// Exact, case-sensitive: true only for a name of `names`; a null name is no name.
bool IsCapabilityIn(const char* name, const char* const* names, size_t count);

// A scanner line's IsSupported: "AsynchronousAcquisition" answers the sensor setting
// ContinuousModeAvailable, any other name whether it is one of `names` (as IsCapabilityIn).
bool IsSensorCapability(const char* name, const char* const* names, size_t count);
template <size_t N> bool IsSensorCapability(const char* name, const char* const (&names)[N])
{
    return IsSensorCapability(name, names, N);
}
