// CQD_Mesh: the edge helpers that the repair passes call for every triangle, inline in each pass that uses them.
#pragma once

#include "core/mesh/cqd_mesh.h"

inline uint32_t CQD_Mesh::Opposite(uint32_t s, uint32_t u, uint32_t w) const
{
    for (uint32_t v : triangles_[s].vertex)
        if (v != u && v != w)
            return v;
    return kNone;
}

// Whether triangle s (its corners) holds the edge opposite corner `edge` of t the
// other way round: w then u where t runs u then w.
inline bool CQD_ConsistentCorners(const uint32_t (&t)[3], int edge, const uint32_t (&s)[3])
{
    const uint32_t u = t[(edge + 1) % 3], w = t[(edge + 2) % 3];
    int pu = -1, pw = -1;
    for (int k = 0; k < 3; ++k) {
        if (s[k] == u)
            pu = k;
        if (s[k] == w)
            pw = k;
    }
    return pu >= 0 && pw >= 0 && (pu + 3 - pw) % 3 == 1;
}

inline bool CQD_Mesh::Consistent(uint32_t t, int edge, uint32_t s) const
{
    return CQD_ConsistentCorners(triangles_[t].vertex, edge, triangles_[s].vertex);
}

inline int CQD_Mesh::NonManifoldEdges(uint32_t t) const
{
    int n = 0;
    for (const CQD_IdList& e : triangles_[t].edge)
        n += e.size() > 1;
    return n;
}

inline int CQD_Mesh::BoundaryEdges(uint32_t t) const
{
    int n = 0;
    for (const CQD_IdList& e : triangles_[t].edge)
        n += e.empty();
    return n;
}
