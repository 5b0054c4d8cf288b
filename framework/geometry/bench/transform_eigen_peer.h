// The Eigen peer of the transform benchmark, compiled apart as a user of Eigen would (-O3 -march=native).
#pragma once

#include <cstddef>

// Only plain arrays cross: Eigen's types differ in alignment between the two compilations.
namespace eigen_peer {

// `pose`: the 4x4 matrix in column-major order (element r + 4c), bottom row 0 0 0 1.
// Points as x, y, z triples (24 bytes each), in place, as std::vector<Eigen::Vector3d> holds them.
void transformVectors(const double pose[16], double* xyz, size_t n);
// Out of place through Eigen::Matrix3Xd views of the triples: one expression for rotation and translation.
void transformMatrix3Xd(const double pose[16], const double* in, double* out, size_t n);
// Points inside records of `stride` bytes (our camera points), through Eigen::Map, in place.
void transformStrided(const double pose[16], double* firstX, size_t stride, size_t n);
// Float triples widened to double, moved, narrowed.
void transformFloats(const double pose[16], float* xyz, size_t n);

} // namespace eigen_peer
