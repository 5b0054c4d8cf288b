// Small double-precision vector helpers on plain arrays, for the mesh's normals and directions.
#pragma once

#include <cmath>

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
