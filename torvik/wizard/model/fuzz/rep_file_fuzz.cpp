// Fuzz target: REP files of any bytes parsed; a report that parses keeps its counts within its zones.
#include "platform/message_box.h"
#include "torvik/wizard/model/rep_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Feeds arbitrary bytes to the REP parser and traps when a report it accepts has a zone or point
// count out of range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initialiser installs the handler once per process; answering IDOK keeps message
    // boxes from halting the run.
    static const bool quiet = [] {
        platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return platform::IDOK; });
        return true;
    }();
    (void)quiet;
    torvik::wizard::CalibrationReport report;
    const int r = torvik::wizard::ParseCalibrationReport(std::vector<uint8_t>(data, data + size), report);
    if (r == torvik::wizard::kRepRead && (report.zoneCount < 0 || report.zoneCount > torvik::wizard::kMaxReportZones))
        __builtin_trap();
    // The zone count was checked above, so this index stays inside the array.
    for (int z = 0; r == torvik::wizard::kRepRead && z < report.zoneCount; ++z)
        if ((*report.zones)[size_t(z)].count < 0 || (*report.zones)[size_t(z)].count > torvik::wizard::kZoneCapacity)
            __builtin_trap();
    return 0;
}
