// CQD_Line: the kernel's infinite line, with intersections, distances and the least-squares fit.
#pragma once

#include "framework/geometry/qd_point.h"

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
    virtual ~CQD_Line() = default;

    CQD_Point origin;
    CQD_Vector direction;
    double length = 0;
};
