// Small double-precision vector helpers on plain arrays, for the mesh's normals and directions.
#pragma once

#include <cmath>

// The order of points (anything with x, y, z) by their coordinates, x first: what
// the meshing steps fall back on where they must choose, so that the choice
// follows from the geometry and not from how records happen to be numbered.
template <class P>
bool CQD_CoordinatesBefore(const P& a, const P& b)
{
    if (a.x != b.x)
        return a.x < b.x;
    if (a.y != b.y)
        return a.y < b.y;
    return a.z < b.z;
}

inline void CQD_Cross(const double (&a)[3], const double (&b)[3], double (&out)[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

inline double CQD_Dot(const double (&a)[3], const double (&b)[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// False, and unchanged, for a null or non-finite vector.
inline bool CQD_Normalize(double (&v)[3])
{
    const double n = std::sqrt(CQD_Dot(v, v));
    if (n == 0 || !std::isfinite(n))
        return false;
    for (double& c : v)
        c /= n;
    return true;
}

// Whether CQD_Dot(a, b) < 0 once a (when normalizeA) and b (when normalizeB) are
// made unit by CQD_Normalize, each of them then being non-null and finite. Scaling
// keeps the sign, so the product as it stands decides it, unless that lies within
// rounding of 0 (a few units in the last place of its terms' sum, far below the
// bound), where the unit vectors are formed and their product taken: the answer
// is always that of the unit vectors.
inline bool CQD_UnitDotNegative(const double (&a)[3], bool normalizeA, const double (&b)[3], bool normalizeB)
{
    const double raw = CQD_Dot(a, b);
    const double scale = std::fabs(a[0] * b[0]) + std::fabs(a[1] * b[1]) + std::fabs(a[2] * b[2]);
    if (std::fabs(raw) > 1e-12 * scale)
        return raw < 0;
    double x[3] = {a[0], a[1], a[2]}, y[3] = {b[0], b[1], b[2]};
    if (normalizeA)
        CQD_Normalize(x);
    if (normalizeB)
        CQD_Normalize(y);
    return CQD_Dot(x, y) < 0;
}
