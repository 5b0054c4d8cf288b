// The arm simulator's curve and its pose array.
#include "arm/simu/simulated_pose.h"

#include <cmath>

#include "framework/geometry/qd_matrix.h"

namespace simu {

// Positions are closed formulas in t with all angles left at zero, so equal times give equal poses
// whatever was requested before.
PoseComponents currentPoseAt(double t)
{
    PoseComponents p;
    p.x = 0.0;
    p.y = 10.0 * std::sin(t / 500.0);
    p.z = 0.05 * t;
    return p;
}

PoseComponents triggeredPoseAt(double t)
{
    PoseComponents p = currentPoseAt(t);
    p.x = 0.05 * t;
    return p;
}

void writePose(const PoseComponents& p, double pose[16])
{
    CQD_Matrix matrix;
    matrix.EulerToMatrix(p.x, p.y, p.z, p.a, p.b, p.c);
    for (int i = 0; i < 16; ++i)
        pose[i] = matrix.m[i];
    // Set after the copy, so the bottom row is exact whatever the matrix held there.
    pose[3] = pose[7] = pose[11] = 0.0;
    pose[15] = 1.0;
}

} // namespace simu
