// CQD_DrawPoly and its even-odd pixel region.
#include "framework/scandata/draw_poly.h"

#include <algorithm>
#include <cstdint>

namespace {

// ceil(n / d) for d > 0.
int64_t ceilDiv(int64_t n, int64_t d)
{
    // Integer division truncates toward zero, which is already the ceiling for a negative
    // quotient, so only a positive n with a remainder is raised: 7 / 2 gives 4, -7 / 2 gives -3.
    const int64_t q = n / d;
    return (n % d != 0 && n > 0) ? q + 1 : q;
}

} // namespace

// Scan-converts the outline row by row: every edge that crosses the row's centre line gives one
// crossing, and the sorted crossings are taken in pairs as spans. The outline closes itself from
// the last vertex to the first. Fewer than three vertices leave no rows.
CQD_PolygonRegion::CQD_PolygonRegion(const std::vector<QD_PixelPoint>& v)
{
    if (v.size() < 3)
        return;
    int minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (const QD_PixelPoint& p : v) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    m_bounds = {minX, minY, maxX, maxY};
    // The row at maxY is left out because its centre lies below the lowest vertex, so an outline
    // of zero height has no rows.
    m_rows.resize(size_t(std::max(0, maxY - minY)));
    std::vector<int64_t> crossings;
    for (int y = minY; y < maxY; ++y) {
        // The row's centre line y + 1/2, doubled to stay in integers.
        const int64_t cy2 = 2 * int64_t(y) + 1;
        crossings.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            const QD_PixelPoint a = v[i], b = v[(i + 1) % v.size()];
            const int64_t ay2 = 2 * int64_t(a.y), by2 = 2 * int64_t(b.y);
            // cy2 is odd and the doubled vertex heights are even, so a centre line never passes
            // exactly through a vertex. Horizontal edges are skipped, and a closed outline gives
            // an even number of crossings per row.
            if ((ay2 > cy2) == (by2 > cy2))
                continue;
            // Crossing x = a.x + (cy - a.y)(b.x - a.x)/(b.y - a.y); the first pixel whose centre
            // lies at or right of it is ceil(x - 1/2) = ceil(N / D).
            int64_t d = 2 * (int64_t(b.y) - a.y);
            // Edge (0,0)-(4,2) in row 0: cy2 = 1, d = 4, n = 0 + 1 * 4 - 2 = 2, so the bound is
            // ceil(2 / 4) = 1. The edge crosses at x = 1.0, and pixel 1 is the first with its
            // centre (1.5) beyond it.
            int64_t n = 2 * int64_t(a.x) * (int64_t(b.y) - a.y) + (cy2 - ay2) * (int64_t(b.x) - a.x) -
                        (int64_t(b.y) - a.y);
            // ceilDiv needs a positive divisor, and an edge running towards smaller y gives a
            // negative one; negating both keeps the quotient.
            if (d < 0) {
                d = -d;
                n = -n;
            }
            crossings.push_back(ceilDiv(n, d));
        }
        std::sort(crossings.begin(), crossings.end());
        std::vector<int>& spans = m_rows[size_t(y - minY)];
        // Crossings that round to the same pixel enclose no pixel centre, so the empty pair is
        // dropped.
        for (size_t k = 0; k + 1 < crossings.size(); k += 2)
            if (crossings[k] < crossings[k + 1]) {
                spans.push_back(int(crossings[k]));
                spans.push_back(int(crossings[k + 1]));
            }
    }
}

const std::vector<int>* CQD_PolygonRegion::row(int y) const
{
    if (y < m_bounds.top || y >= m_bounds.bottom)
        return nullptr;
    return &m_rows[size_t(y - m_bounds.top)];
}

bool CQD_PolygonRegion::Contains(QD_PixelPoint p) const
{
    const std::vector<int>* spans = row(p.y);
    if (!spans || spans->empty())
        return false;
    // The number of span bounds at or left of x is odd inside a span.
    const auto it = std::upper_bound(spans->begin(), spans->end(), p.x);
    // With spans {2, 5}, x = 2 has one bound at or left of it and is inside, while x = 5 has two
    // and is outside. Touching spans {1, 3, 3, 5} also work: x = 3 counts three.
    return ((it - spans->begin()) & 1) != 0;
}

bool CQD_PolygonRegion::Intersects(const QD_PixelRect& r) const
{
    if (r.IsEmpty())
        return false;
    // Clamping to the bounds keeps the row index valid; the rectangle's right and bottom are
    // exclusive here, like the span ends.
    for (int y = std::max(r.top, m_bounds.top); y < std::min(r.bottom, m_bounds.bottom); ++y) {
        const std::vector<int>& spans = m_rows[size_t(y - m_bounds.top)];
        for (size_t k = 0; k + 1 < spans.size(); k += 2)
            if (spans[k] < r.right && r.left < spans[k + 1])
                return true;
    }
    return false;
}

CQD_DrawPoly::CQD_DrawPoly(const CQD_DrawPoly& other) : m_rect(other.m_rect)
{
    for (const QD_PixelPoint& p : other.m_points)
        AddPoint(p);
    // AddPoint recomputes the rectangle from the points, so the source's own, which SetRect may
    // have set differently, is put back last.
    m_rect = other.m_rect;
}

CQD_DrawPoly& CQD_DrawPoly::operator=(const CQD_DrawPoly& other)
{
    if (this != &other) {
        m_points = other.m_points;
        m_capacity = other.m_points.empty() ? 0 : other.m_capacity;
        m_rect = other.m_rect;
    }
    return *this;
}

void CQD_DrawPoly::AddPoint(QD_PixelPoint p)
{
    if (!m_points.empty() && m_points.back() == p)
        return;
    // The capacity is counted here rather than taken from the vector: the 17th point raises it
    // from 16 to 32.
    if (int(m_points.size()) == m_capacity) {
        m_capacity += growStep;
        m_points.reserve(size_t(m_capacity));
    }
    m_points.push_back(p);
    RecomputeRect();
}

void CQD_DrawPoly::SetPoint(int position, QD_PixelPoint p)
{
    if (position < 1 || position > int(m_points.size()) || m_points[size_t(position - 1)] == p)
        return;
    m_points[size_t(position - 1)] = p;
    RecomputeRect();
}

QD_PixelPoint CQD_DrawPoly::GetPoint(int index) const
{
    if (index < 0 || index >= int(m_points.size()))
        return {};
    return m_points[size_t(index)];
}

void CQD_DrawPoly::RemoveLast()
{
    if (!m_points.empty()) {
        // Removing the only point leaves the old rectangle in place, since RecomputeRect changes
        // nothing without points.
        m_points.pop_back();
        RecomputeRect();
    }
}

void CQD_DrawPoly::RemoveAll()
{
    // The rectangle is kept; the next AddPoint recomputes it.
    m_points.clear();
    m_capacity = 0;
}

bool CQD_DrawPoly::RecomputeRect()
{
    if (m_points.empty())
        return false;
    QD_PixelRect r{m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y};
    for (const QD_PixelPoint& p : m_points) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y);
        r.bottom = std::max(r.bottom, p.y);
    }
    if (r == m_rect)
        return false;
    m_rect = r;
    return true;
}

bool CQD_DrawPoly::Equal(const CQD_DrawPoly& other) const
{
    return m_rect == other.m_rect && m_points == other.m_points;
}

std::unique_ptr<CQD_PolygonRegion> CQD_DrawPoly::CreateRegion() const
{
    if (m_points.empty())
        return nullptr;
    return std::make_unique<CQD_PolygonRegion>(m_points);
}

bool CQD_DrawPoly::Contains(QD_PixelPoint p) const
{
    // The whole polygon is scan-converted on each call; to test many pixels, keep one region from
    // CreateRegion.
    return !m_points.empty() && CQD_PolygonRegion(m_points).Contains(p);
}

bool CQD_DrawPoly::Intersects(const QD_PixelRect& r) const
{
    return !m_points.empty() && CQD_PolygonRegion(m_points).Intersects(r);
}
