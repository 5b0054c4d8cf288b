// Torvik tip calibration: the probe offset from poses touching a reference sphere (or sitting in a conical seat).
//
// Poses are 16 doubles in row order (rotation rows, position in elements 3, 7 and 11).
#pragma once

namespace torvik {

struct ArmRecord;

inline constexpr double kTipCalibrationRefused = -1;

// Finds the correction d of the probe translation (in the last frame) that puts the tip centres
// R_i d + T_i of the `count` poses on one sphere of radius stylusRadius + sphereRadius (one
// point when sphereRadius is 0), by 100 rounds of a Levenberg-Marquardt fit, and adds it to the
// record's probe translation (six-parameter layout). result[0..2] = d; result[3] = the measured
// sphere diameter (0 for a point calibration). Element 15 of each pose receives its residual (mm).
// Returns the RMS residual, or kTipCalibrationRefused (nothing changed) for no poses or a record
// whose probe translation lies outside its kinematic values.
double CalibrateProbeOnSphere(ArmRecord& record, double* poses, int count, double stylusRadius, double sphereRadius,
                              double result[4]);

// The sphere fit on the positions of `count` poses: sphere[3] = radius on entry, kept with
// `fixedRadius`; answers the fit's measure divided by count, or the fit's negative code.
double FitSphereOnPoses(const double* poses, int count, double radius, bool fixedRadius, double sphere[4]);

} // namespace torvik
