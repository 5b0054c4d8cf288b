// A sensor-sized calibration for whole-line tests and benchmarks: a grid of projective cells over a large image.
#pragma once

#include "framework/calibration/cal_alloc.h"
#include "framework/calibration/calibration.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace calibration_test {

struct GridShape {
    int lines = 2048, columns = 1280, grid = 8;
    double vShift = 0;        // moves the whole field along V (a second imager sees the line a little apart)
    double cellSpread = 0;    // how much each cell's map differs from its neighbours'
};

// The cells of a grid x grid calibration; node i of the (grid + 1)^2 nodes sits at image line
// (i % (grid + 1)) and column (i / (grid + 1)) of the node lattice.
inline std::unique_ptr<CQD_Calibration> MakeGridCalibration(int imager, const GridShape& g = {},
                                                            const char16_t* model = u"Corvel CV120")
{
    const int cells = g.grid * g.grid, side = g.grid + 1;
    std::vector<uint8_t> map(size_t(g.lines) * size_t(g.columns));
    for (int c = 0; c < g.columns; ++c)
        for (int l = 0; l < g.lines; ++l)
            map[size_t(c) * size_t(g.lines) + size_t(l)] =
                uint8_t(1 + (l * g.grid / g.lines) * g.grid + c * g.grid / g.columns);
    std::vector<double> as, bs, s, t;
    std::vector<int32_t> idx;
    std::vector<Noeud> nodes;
    for (int q = 0; q < cells; ++q) {
        const double k = g.cellSpread * double((q * 7) % 5 - 2);
        const double a[8] = {-50 + 0.01 * k, 0.05, 0.001 * (1 + 0.1 * k), 100 + g.vShift + 0.02 * k, 0.001,
                             0.08 * (1 + 0.01 * k), 1e-5, 2e-5 * (1 + 0.1 * k)};
        const double b[4] = {0.1 + 0.01 * k, 1e-5, -1e-5, 1e-9};
        as.insert(as.end(), a, a + 8);
        bs.insert(bs.end(), b, b + 4);
        const int l = q / g.grid, c = q % g.grid;
        const int corner[4] = {(c + 1) * side + l, (c + 1) * side + l + 1, c * side + l + 1, c * side + l};
        double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
        for (int n = 0; n < 4; ++n) {
            idx.push_back(corner[n]);
            Noeud node;
            node.L = double(corner[n] % side) * (g.lines - 1) / g.grid;
            node.C = double(corner[n] / side) * (g.columns - 1) / g.grid;
            const double d = 1 + a[6] * node.L + a[7] * node.C;
            node.UVW = CQD_Point((a[0] + a[1] * node.L + a[2] * node.C) / d,
                                 (a[3] + a[4] * node.L + a[5] * node.C) / d, 0);
            uMin = std::min(uMin, node.UVW.x), uMax = std::max(uMax, node.UVW.x);
            vMin = std::min(vMin, node.UVW.y), vMax = std::max(vMax, node.UVW.y);
            nodes.push_back(node);
        }
        // Cell-local coordinates running from 0 to 1 across the cell's U and V.
        const double sForm[4] = {-uMin / (uMax - uMin), 0, 1 / (uMax - uMin), 0};
        const double tForm[4] = {-vMin / (vMax - vMin), 0, 0, 1 / (vMax - vMin)};
        s.insert(s.end(), sForm, sForm + 4);
        t.insert(t.end(), tForm, tForm + 4);
    }
    return std::make_unique<CQD_Calibration>(CQD_String(model), 42, 0u, imager, 20.0, 0, g.lines - 1, 0,
                                             g.columns - 1, cells, side * side, map.data(), as.data(), bs.data(),
                                             nodes.data(), idx.data(), s.data(), t.data(), 1, 1, 2024, 1, 1, 2024,
                                             1, 1, 2024, CQD_Point(), CQD_Matrix(), uint8_t(0));
}

// A two-imager calibration: imager 2 sees the field shifted by `vShift` along V.
inline std::unique_ptr<CQD_Calibration> MakeTwoImagerGrid(GridShape g = {}, double vShift = 0.003)
{
    auto c = MakeGridCalibration(1, g);
    g.vShift += vShift;
    auto second = MakeGridCalibration(2, g);
    std::swap(c->m_Imageur2, second->m_Imageur2);
    c->m_HasImageur2 = true;
    c->m_BiCamera = true;
    return c;
}

// A hot calibration at `temperature2` on every present imager: each cell's map scaled a little.
inline void AddHotCalibration(CQD_Calibration& c, double temperature2)
{
    for (Imageur* im : {&c.m_Imageur1, &c.m_Imageur2}) {
        if (!im->Quadri1 || im->NbQuadri <= 0)
            continue;
        im->Quadri2 = CalAllocArray<Quadri>(im->NbQuadri);
        std::memcpy(static_cast<void*>(im->Quadri2), im->Quadri1, sizeof(Quadri) * size_t(im->NbQuadri));
        for (int q = 0; q < im->NbQuadri; ++q) {
            Quadri& cell = im->Quadri2[q];
            cell.a1 *= 1.0004, cell.a4 *= 1.0003, cell.a6 *= 0.9998, cell.b1 += 0.002;
        }
        im->Temperature2 = temperature2;
    }
    c.m_MeanTemperature1 = c.m_Imageur1.Temperature1;
    c.m_MeanTemperature2 = temperature2 + (c.m_HasImageur2 ? 1 : 0);
    c.m_BiTemperature = true;
}

// A float correction map over the whole field with a hole of "no data" entries, and a pivot.
inline void AddFloatMap(CQD_Calibration& c)
{
    c.m_MapFloat = static_cast<float*>(CalAlloc(sizeof(float) * 1000 * 1000));
    for (int i = 0; i < 1000 * 1000; ++i)
        c.m_MapFloat[i] = 0.001f * float(i % 7);
    for (int row = 400; row < 420; ++row)
        for (int column = 0; column < 1000; column += 3)
            c.m_MapFloat[row * 1000 + column] = 3.4028234663852886e+38f;
    c.m_MapU0 = -60;
    c.m_MapV0 = 90;
    c.m_MapUScale = 1000.0 / 130;
    c.m_MapVScale = 1000.0 / 130;
    c.m_PivotA = 1e-4;
    c.m_PivotB = 0.002;
}

} // namespace calibration_test
