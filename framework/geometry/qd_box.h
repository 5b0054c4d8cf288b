// CQD_Box: the axis-aligned box of stripe, file and view bounds.
#pragma once

#include "framework/geometry/qd_point.h"

#include <vector>

class CQD_Box {
public:
    // Both corners at the origin: a box must be grown from real points, not from an empty box.
    CQD_Box() = default;
    CQD_Box(const CQD_Point& minimum, const CQD_Point& maximum) : p1(minimum), p2(maximum) {}
    CQD_Box(const CQD_Box& other) = default;
    CQD_Box& operator=(const CQD_Box& other) = default;

    void Set(const CQD_Point& minimum, const CQD_Point& maximum);
    CQD_Box operator+(const CQD_Point& p) const { return CQD_Box(p1 + p, p2 + p); }
    CQD_Box operator-(const CQD_Point& p) const { return CQD_Box(p1 - p, p2 - p); }
    CQD_Box Union(const CQD_Box& other) const;
    void AddBox(const CQD_Box& other);
    void Scale(double factor);
    // Both corners moved; the result is not re-sorted.
    void Transform(const CQD_Matrix& matrix);
    void Inflate(double margin);
    // Per coordinate: below the minimum it becomes the minimum, else above the maximum the maximum.
    void Include(const CQD_Point& p) { Grow(p.x, p.y, p.z); }
    void AddPoint(const CQD_Point& p) { Grow(p.x, p.y, p.z); }
    void AddFloatPoint(float x, float y, float z) { Grow(x, y, z); }
    CQD_Point GetCentre() const { return p1.Middle(p2); }
    double Diagonal() const { return p1.Distance(p2); }
    // 8 corners, or 4 when the box is flat in y and a count is asked for.
    std::vector<CQD_Point> GetCorners(int* count) const;
    void Display() const;

    CQD_Point p1; // minimum corner
    CQD_Point p2; // maximum corner

private:
    void Grow(double x, double y, double z)
    {
        if (x < p1.x) p1.x = x; else if (x > p2.x) p2.x = x;
        if (y < p1.y) p1.y = y; else if (y > p2.y) p2.y = y;
        if (z < p1.z) p1.z = z; else if (z > p2.z) p2.z = z;
    }
};
