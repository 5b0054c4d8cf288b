// The shared part of the test scanner plug-ins: the call log, the declined capabilities, the capability names.
#pragma once

#include <cstdlib>
#include <string>

#define EXPORT extern "C" __attribute__((visibility("default")))

// One copy per plug-in, shared by its sources (hidden, like everything the plug-in does not export).
inline std::string& callLog()
{
    static std::string log;
    return log;
}

inline void record(const std::string& call) { callLog() += call + ";"; }

// Capabilities this variant declines, as a comma-separated list given by the build.
#ifndef TEST_UNSUPPORTED
#define TEST_UNSUPPORTED ""
#endif

// Besides the build's list, a test may decline capabilities at run time (QUENDA_TEST_DECLINED).
inline bool declined(const char* name)
{
    const char* atRunTime = std::getenv("QUENDA_TEST_DECLINED");
    const std::string list = std::string(",") + TEST_UNSUPPORTED + "," + (atRunTime ? atRunTime : "") + ",";
    return list.find(std::string(",") + name + ",") != std::string::npos;
}

inline const char* const kCapabilities[] = {
    "HasDriver", "HasCounter", "HasTouchProbe", "GetSensorParameters", "HardwareFilter", "VideoSettingsAQC",
    "SynchronousAcquisition", "SetExternalTriggerDuration", "SetAcquisitionDelay", "SwitchOffSensor",
    "CSYNAcquisition", "SetNewFrequencies", "HasOutput", "SensorState", "ShowScanningDistance",
    "LaserPermanent", "PropertiesWindow", "TimeStamp", "Busy", "AsynchronousAcquisition", "Decimation",
};
