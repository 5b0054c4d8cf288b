// CQD_Circle: a circle in space held as a plane whose normal's length is the radius.
#pragma once

#include "framework/geometry/qd_plane.h"

#include <vector>

class CQD_Circle : public CQD_Plane {
public:
    using CQD_Plane::CQD_Plane;
    CQD_Circle() = default;
    CQD_Circle(const CQD_Circle& other) = default;
    CQD_Circle& operator=(const CQD_Circle& other) = default;
    ~CQD_Circle() override = default;

    double GetRadius() const { return normal.Norm(); }
    const CQD_Point& GetCenter() const { return point; }

    // Algebraic circle in the points' fitted plane; on true the normal is axis times radius.
    bool Regression(CQD_PointSpan points, double* sigma = nullptr);
    // Levenberg-Marquardt refinement of the algebraic circle; the residual is the mean squared
    // radial residual. A null residual pointer is accepted.
    bool GeometricRegression(CQD_PointSpan points, double* residual);
    // 1 when the circle through the three points was built, 0 for coincident or colinear points.
    int FromThreePoints(const CQD_Point& a, const CQD_Point& b, const CQD_Point& c);
    // Points taken in the plane z = 0; on 1 the circle is centre (a, b, 0), normal (0, 0, r).
    int AlgebraicFit(CQD_PointSpan points);
    double RadialResiduals(CQD_PointSpan points, double radius) const;
    CQD_Circle Transform(const CQD_Matrix& m) const;
    void Display() const;
};
