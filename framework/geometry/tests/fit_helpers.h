// Test helpers for the fits: point sets on known shapes and pointer views of them.
#pragma once

#include "framework/geometry/qd_matrix.h"

#include <cmath>
#include <random>
#include <vector>

inline std::vector<const CQD_Point*> pointers(const std::vector<CQD_Point>& points)
{
    std::vector<const CQD_Point*> out;
    out.reserve(points.size());
    for (const CQD_Point& p : points)
        out.push_back(&p);
    return out;
}

// n points on a sphere, polar angle up to maxPolar (pi for the whole sphere), with normal noise.
inline std::vector<CQD_Point> spherePoints(const CQD_Point& centre, double radius, size_t n, double maxPolar,
                                           double noise, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> e(0, noise > 0 ? noise : 1);
    std::vector<CQD_Point> pts;
    const double cosMax = std::cos(maxPolar);
    for (size_t i = 0; i < n; ++i) {
        const double cz = 1 - u(rng) * (1 - cosMax), phi = 2 * M_PI * u(rng);
        const double sz = std::sqrt(std::max(0.0, 1 - cz * cz));
        const double r = radius + (noise > 0 ? e(rng) : 0);
        pts.push_back(centre + CQD_Point(sz * std::cos(phi), sz * std::sin(phi), cz) * r);
    }
    return pts;
}

// n points on a circle of the plane with the given normal, over an arc of the given angle.
inline std::vector<CQD_Point> circlePoints(const CQD_Point& centre, const CQD_Vector& normal, double radius, size_t n,
                                           double arc, double noise, unsigned seed)
{
    CQD_Matrix frame;
    frame.SetFrameFromVector(normal);
    const CQD_Point ex(frame.m[0], frame.m[1], frame.m[2]), ey(frame.m[4], frame.m[5], frame.m[6]);
    const CQD_Point ez(frame.m[8], frame.m[9], frame.m[10]);
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> e(0, noise > 0 ? noise : 1);
    std::vector<CQD_Point> pts;
    for (size_t i = 0; i < n; ++i) {
        const double t = arc * double(i) / double(n);
        const double r = radius + (noise > 0 ? e(rng) : 0);
        const double h = noise > 0 ? e(rng) : 0;
        pts.push_back(centre + ex * (r * std::cos(t)) + ey * (r * std::sin(t)) + ez * h);
    }
    return pts;
}
