// CQD_Sphere: the sphere primitive with its least-squares and minimum-enclosing-ball fits.
#pragma once

#include "framework/geometry/qd_point.h"

// The point's x, y, z are the centre. A sphere reports and archives as its centre point alone.
class CQD_Sphere : public CQD_Point {
public:
    CQD_Sphere() = default;
    CQD_Sphere(const CQD_Point& centre, double radius_) : CQD_Point(centre), radius(radius_) {}
    CQD_Sphere(const CQD_Sphere& other) = default;
    CQD_Sphere& operator=(const CQD_Sphere& other) = default;
    ~CQD_Sphere() override = default;

    double* GetRadiusPtr() { return &radius; }
    double GetDiameter() const { return 2 * radius; }
    CQD_Point& GetCenter() { return *this; }
    const CQD_Point& GetCenter() const { return *this; }

    // Algebraic fit about the centroid, refined by Gauss-Newton; false (sphere untouched)
    // for fewer than 4 points or a singular normal matrix.
    bool Regression(CQD_PointSpan points, double* sigma = nullptr);
    // The smallest ball holding every point; false (untouched) for no point.
    bool MinimumEnclosingBall(CQD_PointSpan points);
    CQD_Sphere Transformed(const CQD_Matrix& m) const;
    // Packed symmetric 4x4 (upper triangle, row by row) in, packed inverse out.
    static bool InvertNormalMatrix(const double packed[10], double inverse[10]);
    static int PackedIndex4(int i, int j);

    double radius = 0;
};
