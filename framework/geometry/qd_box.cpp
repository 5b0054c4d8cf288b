// CQD_Box unions, transforms and corners.
#include "framework/geometry/qd_box.h"
#include "platform/log.h"

#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_precision.h"

#include <algorithm>
#include <cstdio>

// Keeps an axis-aligned box as two points and derives its unions, moves and corners from them. The
// methods work on p1 and p2 coordinate by coordinate and do not sort them, so the callers of Set
// and Transform must see to it that p1 stays the minimum.
void CQD_Box::Set(const CQD_Point& minimum, const CQD_Point& maximum)
{
    p1 = minimum;
    p2 = maximum;
}

CQD_Box CQD_Box::Union(const CQD_Box& other) const
{
    CQD_Box box(*this);
    box.AddBox(other);
    return box;
}

void CQD_Box::AddBox(const CQD_Box& other)
{
    // Each axis is merged on its own, so a gap between the boxes is filled: 0..2 with 5..6 gives
    // 0..6.
    p1.x = std::min(p1.x, other.p1.x);
    p1.y = std::min(p1.y, other.p1.y);
    p1.z = std::min(p1.z, other.p1.z);
    p2.x = std::max(p2.x, other.p2.x);
    p2.y = std::max(p2.y, other.p2.y);
    p2.z = std::max(p2.z, other.p2.z);
}

void CQD_Box::Scale(double factor)
{
    // Scaling is about the origin, not the centre: 1..3 by 2 becomes 2..6.
    p1 *= factor;
    p2 *= factor;
}

void CQD_Box::Transform(const CQD_Matrix& matrix)
{
    matrix.Apply(p1);
    matrix.Apply(p2);
}

void CQD_Box::Inflate(double margin)
{
    p1 -= CQD_Point(margin, margin, margin);
    p2 += CQD_Point(margin, margin, margin);
}

std::vector<CQD_Point> CQD_Box::GetCorners(int* count) const
{
    const CQD_Point c = GetCentre();
    // Absolute half extents give the same corners even when Transform has swapped the ends of an
    // axis.
    const double hx = std::fabs(p2.x - p1.x) / 2, hy = std::fabs(p2.y - p1.y) / 2, hz = std::fabs(p2.z - p1.z) / 2;
    std::vector<CQD_Point> corners;
    if (CQD_Precision::IsZero(hy) && count) {
        corners = {CQD_Point(c.x + hx, c.y, c.z + hz), CQD_Point(c.x - hx, c.y, c.z + hz),
                   CQD_Point(c.x - hx, c.y, c.z - hz), CQD_Point(c.x + hx, c.y, c.z - hz)};
        *count = 4;
        return corners;
    }
    // Corner i + 4 is corner i mirrored in y; the first four keep the flat case's x, z order.
    static const int signs[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, 1, -1},  {1, 1, -1},
                                    {1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}};
    for (const auto& s : signs)
        corners.emplace_back(c.x + s[0] * hx, c.y + s[1] * hy, c.z + s[2] * hz);
    if (count)
        *count = 8;
    return corners;
}

void CQD_Box::Display() const
{
    platform::log("CQD_Box\n");
    platform::log("    p1.x = %f    p1.y = %f    p1.z = %f\n", p1.x, p1.y, p1.z);
    platform::log("    p2.x = %f    p2.y = %f    p2.z = %f\n", p2.x, p2.y, p2.z);
}
