// CommandState: what the opcodes keep between requests (scan method, fit points, smoothed points, sphere lines).
#pragma once

#include "server/core_exports.h"
#include "server/xyz_line_record.h"

#include <cstdint>
#include <list>
#include <vector>

namespace server {

// One laser line held for the sphere calibration, with the points it owns.
struct HeldSphereLine {
    QD_ScanStripe record{};
    std::vector<double> points;
};

struct CommandState {
    CommandState() = default;
    ~CommandState() { releaseProcessed(); }
    CommandState(const CommandState&) = delete;
    CommandState& operator=(const CommandState&) = delete;

    // Window handles travel as opaque numbers: the toolkit's windows are numbered 1, 2, ... in the
    // order they first appear, never by their address.
    uint64_t windowToken(void* window);

    // The one buffer XYZ lines are fetched into, for opcode 33 and pushed lines alike.
    XyzLineRecord lineRecord;

    // Bit 3 (value 8) of the current scan method makes the server push every XYZ line.
    uint8_t scanMethod = 0;

    // The fit input buffer: `fitDeclared` points announced by opcode 70, `fitFilled` received.
    std::vector<double> fitPoints;
    uint32_t fitDeclared = 0;
    uint32_t fitFilled = 0;

    // The smoother's output, allocated by the toolkit from the process heap and freed there.
    double* processed = nullptr;
    uint32_t processedCount = 0;
    uint32_t processedSent = 0;
    void releaseProcessed();

    // The sphere calibration's parameters and lines (newest at the front).
    double spherePose[16] = {};
    uint8_t sphereFiveAxisType = 0;
    uint32_t sphereSupportDirection = 0;
    double sphereDiameter = 0;
    std::list<HeldSphereLine> sphereLines;

    // Links the held lines newest first and answers the list head (null when there is none).
    QD_ScanStripe* linkSphereLines();

private:
    std::vector<void*> windows_;
};

} // namespace server
