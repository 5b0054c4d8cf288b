// The level-0 cells of a triangulation that have three or more indexed vertices, named by their
// vertices' coordinates (unindexed vertices carry no name of their own), sorted: two
// triangulations of the same indexed points agree around them when these lists are equal.
#pragma once

#include "core/mesh/tsx_delaunay.h"

#include <algorithm>
#include <array>
#include <vector>

// The cells with at least `indexedAtLeast` indexed vertices (0: every level-0 cell).
inline std::vector<std::array<float, 12>> cellsByCoordinates(const TSX_Delaunay& t, int indexedAtLeast = 0)
{
    std::vector<std::array<float, 12>> cells;
    t.ForEachCell(0, [&](const TSX_Vertex* const (&v)[4]) {
        std::array<std::array<float, 3>, 4> corners;
        int indexed = 0;
        for (int k = 0; k < 4; ++k) {
            indexed += v[k]->index >= 0;
            corners[size_t(k)] = {v[k]->x, v[k]->y, v[k]->z};
        }
        if (indexed < indexedAtLeast)
            return;
        std::sort(corners.begin(), corners.end());
        std::array<float, 12> name;
        for (size_t k = 0; k < 12; ++k)
            name[k] = corners[k / 3][k % 3];
        cells.push_back(name);
    });
    std::sort(cells.begin(), cells.end());
    return cells;
}

inline std::vector<std::array<float, 12>> cellsNearIndexed(const TSX_Delaunay& t)
{
    return cellsByCoordinates(t, 3);
}
