// CQD_Cone: the kernel's finite cone or cylinder, with the cylinder and cone fits of point lists.
#pragma once

#include "framework/geometry/qd_line.h"

class CQD_ListPoint;

// The nearer of floor(x) and ceil(x); ceil(x) when both are equally near.
int RoundToNearest(double x);

class CQD_Cone : public CQD_Line {
public:
    CQD_Cone() = default;
    CQD_Cone(const CQD_Cone& other) = default;
    CQD_Cone& operator=(const CQD_Cone& other) = default;
    CQD_Cone(double x, double y, double z, double dx, double dy, double dz, double largeDiameter,
             double smallDiameter, double length, bool isCone);
    CQD_Cone(const CQD_Line& line, double largeDiameter, double smallDiameter, bool isCone);
    CQD_Cone(CQD_Point first, CQD_Point second, double largeDiameter, double smallDiameter, double length,
             bool isCone);
    CQD_Cone(CQD_Point point, CQD_Vector direction, double largeDiameter, double smallDiameter, double length,
             bool isCone);
    ~CQD_Cone() override = default;

    // The point moved by the transform, the direction rotated only.
    CQD_Cone operator*(const CQD_Matrix& m) const;

    // Least-squares cylinder; false for a null list, fewer than three points, a degenerate cloud
    // or a fit that did not converge.
    bool CylindricRegression(const CQD_ListPoint* list, double* sigma);
    // Sampled-quadric cone; false for a null list or when no cone could be estimated.
    // The sigma is the RMS distance of the points to the estimated cone.
    bool ConicRegression(const CQD_ListPoint* list, double* sigma);

    bool cylinder = false;
    double largeDiameter = 0;
    double smallDiameter = 0;
};
