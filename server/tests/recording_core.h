// A recording stand-in for the toolkit: every export the server calls, noting its arguments and answering set values.
#pragma once

#include "server/core_exports.h"

#include <cstdint>
#include <string>
#include <vector>

namespace server_test {

struct Call {
    std::string name;       // the export's name without its prefix
    std::string arguments;  // its scalar arguments as text, "a=1 b=2"
};

struct SphereLineSeen {
    uint32_t total, first, second;
    uint8_t flag;
    std::vector<double> points;
    double pose0;
};

// What the stand-in noted and what it answers; reset by `resetRecording()`.
struct Recording {
    std::vector<Call> calls;
    bool result = true;      // what every boolean export answers
    uint32_t nextError = 0;  // the next QD_GetLastErrorCode answer (then 0)
    uint32_t errorAfterCall = 0;  // set as nextError by QD_GetCalibrationMatrix while it runs

    // Output data.
    int queued = 1;
    std::vector<double> firstPoints, secondPoints;  // x, y, z each
    double pose[16] = {};
    int lineNumber = 0, frameId = 0;
    int indexRecords = 2;  // QD_GetCalibrationMatrix's count
    std::vector<std::string> videoNames;
    std::string currentVideo;
    std::vector<double> smoothed;
    int toolpathCount = 0;
    void* window = reinterpret_cast<void*>(0x1234);
    std::string version = "20.2.0";

    // Inputs seen.
    std::vector<uint8_t> record;         // the last record block passed in (index, probe, machine)
    std::vector<double> points;          // the last point array passed to a fit
    std::vector<SphereLineSeen> sphereLines;
    void* callbackSeen = nullptr;
};

Recording& recording();
void resetRecording();
// A table with every slot bound to the stand-in.
server::CoreExports recordingCore();
// The last call's name, or "" when none.
std::string lastCall();

} // namespace server_test
