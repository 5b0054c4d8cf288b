// ScanCheck: a simulated scan's lines against the stripes, poses and calibration they must come from.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace simulated {

struct ScanOptions;
struct ScanResult;

struct ScanCheck {
    size_t lines = 0;
    size_t points = 0;
    size_t misnumbered = 0;      // lines not numbered 1, 2, 3 ... in order, less those answered without
                                 // a position (lost, repeated, or one that should have been dropped)
    size_t withoutGivenPose = 0; // arm: lines whose pose the host never gave
    size_t wrongPose = 0;        // arm: lines under another pose than the one given for them
    size_t unanswered = 0;       // arm: position requests whose line never came out
    // arm: lines whose pose is not the arm simulator's triggered pose at a time after the previous
    // line's: (0.05 t, 10 sin(t / 500), 0.05 t) mm, no rotation
    size_t offTheArmsCurve = 0;
    size_t wrongPointCount = 0;  // lines with another number of points than the generated stripe
    double largestDeviation = 0; // mm, over every point: from Pose x M0 x p + S

    // Every line came out once, with its pose and every point where it belongs (to 1e-9 mm).
    bool passed() const;
};

// Checks every line against the stripe the simulator generated for it (evaluated here from its
// formulas), the calibration's map in closed form, the pose it came with and the scan's
// positioning matrix and sphere centre; on an arm, the pose against the one the host gave for it
// (low level) and against the arm simulator's curve.
ScanCheck checkScan(const ScanResult& scan, const ScanOptions& options);

// The sensor-frame points (millimetres) that line `lineNumber` (from 1) must hold, in their order.
using LineReference = std::function<std::vector<std::array<double, 3>>(int lineNumber)>;
// The same checks against another source of lines: the Harlen/P3 head's stripes (harlenLines).
ScanCheck checkScan(const ScanResult& scan, const ScanOptions& options, const LineReference& reference);
// Line n of a scan on the simulated Harlen/P3 devices: the stripe of launch n through the calibration's
// map (the first line of an acquisition has no points).
LineReference harlenLines();
// Line n of a scan on the simulated Brisel unit: the stripe of trigger n through the calibration's map
// (imager A's points; imager B sees none).
LineReference briselLines();

} // namespace simulated
