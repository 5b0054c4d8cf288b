// CQD_Circle: a circle in space held as a plane whose normal's length is the radius.
#pragma once

#include "framework/geometry/qd_plane.h"

class CQD_Circle : public CQD_Plane {
public:
    using CQD_Plane::CQD_Plane;
    CQD_Circle() = default;
    CQD_Circle(const CQD_Circle& other) = default;
    CQD_Circle& operator=(const CQD_Circle& other) = default;
    ~CQD_Circle() override = default;

    double GetRadius() const { return normal.Norm(); }
    const CQD_Point& GetCenter() const { return point; }
};
