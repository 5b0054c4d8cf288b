// CQD_Plane constructions, projections, intersections and the least-squares plane.
#include "framework/geometry/qd_plane.h"

CQD_Point CQD_Plane::Projection(const CQD_Point& p) const
{
    const CQD_Vector u = normal.Unit();
    return p - u * CQD_Vector(point, p).ScalarProduct(u);
}
