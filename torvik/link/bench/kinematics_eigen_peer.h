// The Eigen peer of the kinematics benchmark: the same joint chains as a user of Eigen would write them.
#pragma once

namespace eigen_peer {

// The Denavit-Hartenberg chain of `frames` frames (d, a, alpha, theta offset per frame, degrees) on the joint
// angles in degrees; the pose is written as 16 doubles in row order. Only plain arrays cross: Eigen's types
// differ in alignment between this unit's flags and the caller's.
void DenavitHartenbergChain(const float* k, int frames, const double* anglesDegrees, double pose[16]);

// The six-parameter chain: per frame Rx(a2) Ry(a1) Rz(a0 + joint) (the angles stored with the frame before),
// then the frame's translation (x, y, z).
void SixParameterChain(const float* k, int frames, const double* anglesDegrees, double pose[16]);

} // namespace eigen_peer
