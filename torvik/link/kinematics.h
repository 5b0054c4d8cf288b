// The Torvik joint-chain model: joint counts to the probe pose, in the four- and the six-parameter form.
//
// Poses are 16 doubles in row order (rotation rows, translation in elements 3, 7 and 11).
#pragma once

#include <array>

namespace torvik {

struct ArmRecord;

inline constexpr int kJointValues = 9;
inline constexpr double kDegreesPerRadian = 57.29577951308;
// ComputePosition results.
inline constexpr int kPoseOk = 0;
inline constexpr int kPoseNoTab = -2;
inline constexpr int kPoseTooManyCounts = -3; // more counts than the nine joint values

// Hamilton product p x q of quaternions stored (w, x, y, z).
void QuaternionMultiply(const double p[4], const double q[4], double out[4]);
// out = a x b, row-major 4 x 4 (out may not alias a or b).
void MatrixMultiply4(const double a[16], const double b[16], double out[16]);

// The thermal correction of a working copy of the kinematic values (the record is never changed).
void ApplyThermalCorrection(const ArmRecord& record, const std::array<double, 3>& temperatures, float kinematics[60]);

// The chain of `record` on nine joint values (counts after offset and sign) and three temperatures.
// `kinematics` is a working copy of the record's 60 values.
void ArmForwardKinematics(const ArmRecord& record, float kinematics[60], const double joints[kJointValues],
                          const std::array<double, 3>& temperatures, double pose[16]);

// Kinematics on caller counts through the shared joint values; count must be 0 .. 9.
int ComputePosition(int count, const int counts[], double pose[16]);
int GetJointAnglesRad(double angles[8]);
int IsArmModelFlipped();
// Base, segment 1, segment 2 and probe lengths of the model.
std::array<double, 4> ModelLengths(const ArmRecord& record);
int VedeCinematica(int unitFlags, double result[10]);
int VedeCinematica2(int unitFlag, int* jointCount, double* angles, double* lengths, int* flags);

// The approach direction of the last pose (the six-parameter chain with `approachDirection`).
std::array<double, 3> ApproachDirection();
void ResetApproachHistory();
// Moves the pose's position by `radius` along the approach direction: the line through the
// positions stored since the last call (two or more), pointing towards the last position read,
// else the running direction. The stored positions are then forgotten.
void CompensateProbeRadius(double pose[16], double radius);

} // namespace torvik
