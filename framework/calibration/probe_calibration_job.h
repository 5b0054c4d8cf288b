// ProbeCalibrationJob: a touch probe's tip from recorded arm positions, on a reference sphere or by pivoting.
#pragma once

#include <array>
#include <vector>

// Filled with its diameters and positions (X, Y, Z in mm, A, B, C in radians, Z-X-Z, of the flange), then
// one method runs on it. The result fields are written only by a method that produces a result.
struct ProbeCalibrationJob {
    double firstDiameter = 0;  // the reference sphere's term; 0: no calibration on a sphere
    std::vector<std::array<double, 6>> positions;
    double secondDiameter = 0;  // the ball's term: the ball centre moves on a sphere of the sum
    bool sphereRunning = false;
    bool compacityRunning = false;
    double tipX = 0, tipY = 0, tipZ = 0;  // ball centre in the flange frame
    double deviation = 0;                 // sigma (sphere) or final compacity (pivoting), mm
    int removed = 0;                      // positions the sphere method discarded
    double ballSphereDiameter = 0;        // the sphere method's diameter of the ball centres' sphere, mm
    double flangeSigma = 0;               // pivoting: the deviation of the flange origins from their sphere, mm

    // The sphere method: consumes the positions; removes the farthest ball centre while the fit is poor.
    // True when a result was stored (false for a zero first diameter, fewer than six positions left, or
    // no first solution). Six positions fit any tip and centre exactly (six unknowns): a result found
    // after removals down to six is only as good as the positions left.
    bool CalibrateOnSphere();
    // The pivoting (compacity) method: keeps in `positions` the positions it kept, moved so the fitted
    // sphere centre is their origin. True when a result was stored, which is always, except when no sphere
    // passes through the flange origins: a calibration judged "BAD" (in the log) stores its result too.
    bool CalibrateByCompacity();
};
