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

inline bool CQD_Mesh::Consistent(uint32_t t, int edge, uint32_t s) const
{
    const CQD_MeshTriangle& T = triangles_[t];
    const uint32_t u = T.vertex[(edge + 1) % 3], w = T.vertex[(edge + 2) % 3];
    const CQD_MeshTriangle& S = triangles_[s];
    int pu = -1, pw = -1;
    for (int k = 0; k < 3; ++k) {
        if (S.vertex[k] == u)
            pu = k;
        if (S.vertex[k] == w)
            pw = k;
    }
    // The shared edge must run the other way in S: w then u.
    return pu >= 0 && pw >= 0 && (pu + 3 - pw) % 3 == 1;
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
