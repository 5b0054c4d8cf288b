// CQD_Plane: the kernel's plane, with projections, intersections and the least-squares fit.
#pragma once

#include "framework/geometry/qd_point.h"

#include <memory>

class CQD_Plane {
public:
    CQD_Plane() = default;
    CQD_Plane(double x, double y, double z, double nx, double ny, double nz) : point(x, y, z), normal(nx, ny, nz) {}
    CQD_Plane(const CQD_Point& point_, const CQD_Vector& normal_) : point(point_), normal(normal_) {}
    // Point a, normal (b - a) x (c - a) made unit (left null for colinear points).
    CQD_Plane(const CQD_Point& a, const CQD_Point& b, const CQD_Point& c);
    CQD_Plane(const CQD_Plane& other) = default;
    CQD_Plane& operator=(const CQD_Plane& other) = default;
    virtual ~CQD_Plane() = default;

    // The normal as stored; a circle's normal carries its radius as its length.
    virtual const CQD_Vector& GetNormal() const { return normal; }

    // n.P - n.A with the stored normal: the signed distance when it is unit.
    double Evaluate(const CQD_Point& p) const;
    double DistanceToPoint(const CQD_Point& p) const;
    // P - ((P - A).u) u, u the stored normal made unit.
    CQD_Point Projection(const CQD_Point& p) const;
    CQD_Plane& operator*=(const CQD_Matrix& m);
    // a x + b y + c z + d = 0.
    void SetEquation(double a, double b, double c, double d);
    // Distance of parallel planes (normals colinear within t, the zero tolerance when t < 0), else 0.
    double Distance(const CQD_Plane& other, double t = -1) const;
    std::unique_ptr<CQD_Point> IntersectLine(const CQD_Line& line) const;
    // A line of length 10 along the intersection; null for colinear normals.
    std::unique_ptr<CQD_Line> IntersectPlane(const CQD_Plane& other) const;
    std::unique_ptr<CQD_Point> IntersectPlanes(const CQD_Plane& p1, const CQD_Plane& p2) const;
    // Least-squares plane; false for fewer than 3 points or a degenerate set.
    bool Regression(CQD_PointSpan points, double* standardDeviation = nullptr);
    // sqrt(sum d^2 / (n - 1)); 0 for n <= 3.
    double StandardDeviation(CQD_PointSpan points) const;
    void Display() const;

    CQD_Point point;
    CQD_Vector normal;
};
