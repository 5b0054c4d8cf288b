// Small hand-built calibrations for the calibration tests.
#pragma once

#include "framework/calibration/calibration.h"

#include <memory>
#include <vector>

namespace calibration_test {

// One cell's projective map and out-of-plane term.
struct CellMap {
    double a[8];
    double b[4];

    // The map written out independently of the calibration code.
    void Evaluate(double L, double C, double& U, double& V, double& W) const
    {
        const double d = 1 + a[6] * L + a[7] * C;
        U = (a[0] + a[1] * L + a[2] * C) / d;
        V = (a[3] + a[4] * L + a[5] * C) / d;
        W = b[0] + b[1] * L + b[2] * C + b[3] * double(float(float(L) * float(C)));
    }
};

// U = C, V = L: the laser plane is the image itself (convenient for hand-made lines).
inline CellMap IdentityMap()
{
    return CellMap{{0, 0, 1, 0, 1, 0, 0, 0}, {0, 0, 0, 0}};
}

// A real projective map with a tilted out-of-plane term.
inline CellMap ProjectiveMap()
{
    return CellMap{{-50, 0.01, 0.5, 100, 0.6, 0.02, 1e-4, 2e-5}, {0.3, 1e-3, -2e-3, 1e-6}};
}

struct Range {
    int lMin, lMax, cMin, cMax;
};

// A one-imager, one-cell calibration whose pixel map is cell 1 everywhere and whose four nodes are
// the map's image corners (so the corners, the field and the inverse map follow from `map`).
// The cell-local (s, t) run linearly from the corner nodes' U and V.
inline std::unique_ptr<CQD_Calibration> MakeSingleCell(const CellMap& map, Range r,
                                                        const char16_t* model = u"Fictor SIM", int imager = 1)
{
    const int lines = r.lMax - r.lMin + 1, columns = r.cMax - r.cMin + 1;
    std::vector<uint8_t> pixels(size_t(lines) * size_t(columns), 1);
    // Nodes 0..3 of a 2 x 2 grid: (near, U low), (near, U high), (far, U low), (far, U high).
    const double nodeL[4] = {double(r.lMin), double(r.lMin), double(r.lMax), double(r.lMax)};
    const double nodeC[4] = {double(r.cMin), double(r.cMax), double(r.cMin), double(r.cMax)};
    Noeud grid[4];
    for (int i = 0; i < 4; ++i) {
        double U, V, W;
        map.Evaluate(nodeL[i], nodeC[i], U, V, W);
        grid[i].UVW = CQD_Point(U, V, W);
        grid[i].L = nodeL[i];
        grid[i].C = nodeC[i];
    }
    // References in weight order: (s 0, t 1), (1, 1), (1, 0), (0, 0).
    const int32_t idx[4] = {2, 3, 1, 0};
    Noeud nodes[4];
    for (int k = 0; k < 4; ++k)
        nodes[k] = grid[idx[k]];
    const double u0 = grid[0].UVW.x, u1 = grid[1].UVW.x, v0 = grid[0].UVW.y, v1 = grid[2].UVW.y;
    const double s[4] = {-u0 / (u1 - u0), 0, 1 / (u1 - u0), 0};
    const double t[4] = {-v0 / (v1 - v0), 0, 0, 1 / (v1 - v0)};
    return std::make_unique<CQD_Calibration>(CQD_String(model), 123, 0u, imager, 20.0, r.lMin, r.lMax, r.cMin,
                                             r.cMax, 1, 4, pixels.data(), map.a, map.b, nodes, idx, s, t, 1, 2,
                                             2020, 3, 4, 2021, 5, 6, 2022, CQD_Point(0, 0, 0), CQD_Matrix(),
                                             uint8_t(0));
}

} // namespace calibration_test
