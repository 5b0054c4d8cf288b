// CQD_Line: the kernel's infinite line, with intersections, distances and the least-squares fit.
#pragma once

#include "framework/geometry/qd_point.h"

#include <memory>

class CQD_Line {
public:
    CQD_Line() = default;
    CQD_Line(const CQD_Line& other) = default;
    CQD_Line& operator=(const CQD_Line& other) = default;
    // Origin a, direction b - a, length |b - a|.
    CQD_Line(const CQD_Point& a, const CQD_Point& b);
    CQD_Line(const CQD_Point& origin_, const CQD_Vector& direction_, double length_)
        : origin(origin_), direction(direction_), length(length_)
    {
    }
    // Two (x, y) points in the plane z = 0.
    CQD_Line(const double p[2], const double q[2]);
    virtual ~CQD_Line() = default;

    CQD_Line& operator*=(const CQD_Matrix& m);
    bool NormalizeDirection() { return direction.Normalize(); }

    double Distance(const CQD_Line& other) const;
    // The origin's distance when the line is parallel to the plane, else 0.
    double DistanceToPlane(const CQD_Plane& plane) const;
    // The point of the other line nearest to this one; null for parallel lines.
    std::unique_ptr<CQD_Point> IntersectLine(const CQD_Line& other) const;
    // Null when the line is parallel to the plane.
    std::unique_ptr<CQD_Point> IntersectPlane(const CQD_Plane& plane) const;
    // Least-squares line; false for fewer than 2 points or a zero extent.
    bool Regression(CQD_PointSpan points, double* standardDeviation = nullptr);
    // Principal direction of a 2-D set from its means and second moments.
    static bool PrincipalAngle2D(double meanX, double meanY, double meanXY, double meanXX, double meanYY,
                                 double& angle, double& sine, double& cosine);
    bool Bisector(const CQD_Line& l1, const CQD_Line& l2);
    bool PerpendicularBisector(const CQD_Point& a, const CQD_Point& b, const CQD_Plane& plane);

    CQD_Point origin;
    CQD_Vector direction;
    double length = 0;
};
