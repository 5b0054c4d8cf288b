// The arm simulator's curve: where the simulated probe is at simulated time t (ms).
#pragma once

namespace simu {

struct PoseComponents {
    double x = 0, y = 0, z = 0; // mm
    double a = 0, b = 0, c = 0; // Z-X-Z Euler angles, degrees
};

// Current pose: (0, 10 sin(t / 500), 0.05 t).
PoseComponents currentPoseAt(double t);
// Triggered pose: (0.05 t, 10 sin(t / 500), 0.05 t).
PoseComponents triggeredPoseAt(double t);

// Writes the 16-double column-major pose of the arm contract: rotation from the angles,
// translation in elements 12 to 14, elements 3, 7, 11 zero, element 15 one.
void writePose(const PoseComponents& p, double pose[16]);

} // namespace simu
