// SimulatedScan: a host's scan through the toolkit's exports on the two simulators.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace simulated {

class CoreLibrary;
class SimulatedArmLibrary;

using Pose = std::array<double, 16>;
Pose identityPose();

struct ScanOptions {
    std::string calibration = "Fictor-sim.cal";  // the CAL file of the scanner simulator
    // 10 (arm): the host answers every position request with the arm simulator's triggered pose.
    // 9 (a machine whose position comes from the scanner's counters): the core makes the poses.
    int machineType = 10;
    // The high-level start-up (QDHL_InitializeQuendaToolkit on the current machine description, the
    // simulated arm's): the core loads the arm and asks it for every line's pose itself, so the host
    // hears of no position request and takes every queued line. Needs no arm library of the host.
    bool highLevel = false;
    // Low level, arm: every k-th position request is answered with QD_SetNoMachinePositionAvailable
    // (0: none), as a host does for a trigger without a pose; that line must never come out.
    unsigned noPositionEvery = 0;
    unsigned char method = 0;  // scan method flags of QD_InitAcquisition
    unsigned frequency = 200;  // lines per second asked for
    // The arm is the arm simulator, whose poses follow its known curve (false: another arm, whose
    // poses are only checked against those the host gave).
    bool armIsSimulator = true;
    Pose positioning = identityPose();
    std::array<double, 3> sphereCentre{0, 0, 0};
    size_t lines = 100;       // stop once this many lines came out
    uint32_t timeoutMs = 30000;
    // Called about once a second during the acquisition with the lines out so far and the seconds
    // since it began (none: no progress report).
    std::function<void(size_t lines, double seconds)> progress;
};

struct ScannedLine {
    int queued = 0;      // lines queued before this one was taken (QD_GetXYZLaserLine's result)
    int lineNumber = 0;  // the toolkit's line number (1 for the first line of the acquisition)
    int frameId = 0;
    Pose pose{};
    std::vector<double> xyz;  // x, y, z of each point, millimetres
};

struct ScanResult {
    std::string failure;  // empty when every step of the host succeeded
    std::vector<ScannedLine> lines;
    std::map<int, Pose> posesGiven;  // by line number: what the host answered to code 31
    std::set<int> withoutPosition;   // line numbers the host answered with no position
    size_t positionRequests = 0;     // code 31
    size_t notifications = 0;        // code 30
    std::vector<uint32_t> asyncErrors;  // code 255
    double seconds = 0;              // from the start of the acquisition to its end
};

// Runs one scan: QD_InitQUENDA on the current calibration (or QDHL_InitializeQuendaToolkit when
// `options.highLevel`), QD_InitAcquisition, QD_BeginAcquisition, the host's event loop with
// QD_GetXYZLaserLine after every notification (high level: until the queue is empty),
// QD_EndAcquisition, QD_EndQUENDA. `arm` is begun, set to synchronous acquisition and ended around it
// when given. The host's thread needs a Qt application object.
ScanResult runScan(CoreLibrary& core, SimulatedArmLibrary* arm, const ScanOptions& options);

} // namespace simulated
