// Point clouds shared by the mesh tests.
#pragma once

#include "framework/geometry/qd_point.h"

#include <cmath>
#include <random>
#include <vector>

namespace mesh_fixtures {

// n points uniformly at random on a sphere about the origin.
inline std::vector<_S_fPoint> sphere(int n, double radius, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> g;
    std::vector<_S_fPoint> points(static_cast<size_t>(n));
    for (_S_fPoint& p : points) {
        const double x = g(rng), y = g(rng), z = g(rng);
        const double s = radius / std::sqrt(x * x + y * y + z * z);
        p = {float(x * s), float(y * s), float(z * s)};
    }
    return points;
}

} // namespace mesh_fixtures
