// The program's settings ("QuendaTrackmate.ini" beside it) and the tracker devices they choose.
#pragma once

#include "tracker/api_tracker_dlg.h"

#include <string>
#include <vector>

// [Tracker] Address: the tracker's own network address; Simulated=1 drives the simulated
// tracker instead of the device libraries, with the reflectors [Simulated tracker] Reflector1 to
// Reflector4 ("x y z" in mm; four fixed reflectors when none is given).
struct TrackmateSettings {
    std::u16string trackerAddress = u"192.168.0.10";
    bool simulatedTracker = false;
    std::vector<tracker::TrackerVector3> simulatedReflectors;
    // Where the device libraries are loaded from: the program's own folder.
    std::u16string deviceFolder;
};

std::u16string trackmateSettingsPath();
TrackmateSettings ReadTrackmateSettings(const std::u16string& path);

// The device library of a model ("APIInterface.so", "OTII_APIInterface.so").
std::u16string trackerDeviceLibraryName(int32_t model);
// Makes devices from the device libraries of `deviceFolder` (loaded by their full path, at each
// connect, and unloaded with their device), or simulated ones when the settings say so.
TrackerDeviceFactory trackerDeviceFactory(const TrackmateSettings& settings);
