// CQD_Plane: the kernel's plane, with projections, intersections and the least-squares fit.
#pragma once

#include "framework/geometry/qd_point.h"

class CQD_Plane {
public:
    CQD_Plane() = default;
    CQD_Plane(double x, double y, double z, double nx, double ny, double nz) : point(x, y, z), normal(nx, ny, nz) {}
    CQD_Plane(const CQD_Point& point_, const CQD_Vector& normal_) : point(point_), normal(normal_) {}
    CQD_Plane(const CQD_Plane& other) = default;
    CQD_Plane& operator=(const CQD_Plane& other) = default;
    virtual ~CQD_Plane() = default;

    // The normal as stored; a circle's normal carries its radius as its length.
    virtual const CQD_Vector& GetNormal() const { return normal; }
    // P - ((P - A).u) u, u the stored normal made unit.
    CQD_Point Projection(const CQD_Point& p) const;

    CQD_Point point;
    CQD_Vector normal;
};
