// The Eigen peer of the sphere fit benchmark, compiled apart as a user of Eigen would (-O3 -march=native).
#pragma once

#include <cstddef>

namespace eigen_peer {

// An algebraic fit (one linear least-squares solve), then Gauss-Newton on the point-to-surface distances
// with the kernel's stopping rule, each accumulating its normal equations in one streaming pass;
// `xyz` holds n triples. Writes the centre and radius.
// Only plain arrays cross: Eigen's types differ in alignment between the two compilations.
bool fitSphere(const double* xyz, size_t n, double centre[3], double* radius);

} // namespace eigen_peer
