// CQD_DrawPoly: the lasso polygon in pixels, and CQD_PolygonRegion, its even-odd pixel region.
#pragma once

#include "framework/scandata/view_projection.h"

#include <memory>
#include <vector>

// The pixels whose centres lie inside a polygon by the even-odd rule, kept as one sorted list of
// half-open spans per pixel row (a centre on an edge belongs to the span that the edge starts).
class CQD_PolygonRegion {
public:
    explicit CQD_PolygonRegion(const std::vector<QD_PixelPoint>& vertices);

    bool Contains(QD_PixelPoint p) const;
    // Shares at least one pixel with the rectangle.
    bool Intersects(const QD_PixelRect& r) const;
    const QD_PixelRect& Bounds() const { return m_bounds; }

private:
    const std::vector<int>* row(int y) const;

    QD_PixelRect m_bounds;          // rows m_bounds.top .. m_bounds.bottom - 1
    std::vector<std::vector<int>> m_rows; // per row: start, end, start, end ... (end exclusive)
};

class CQD_DrawPoly {
public:
    static constexpr int growStep = 16;

    CQD_DrawPoly() = default;
    // The rectangle only, no points: a source to copy from.
    explicit CQD_DrawPoly(const QD_PixelRect& rect) : m_rect(rect) {}
    CQD_DrawPoly(const CQD_DrawPoly& other);
    CQD_DrawPoly& operator=(const CQD_DrawPoly& other);
    virtual ~CQD_DrawPoly() = default;

    // A point equal to the last one is ignored; the array grows 16 entries at a time.
    void AddPoint(QD_PixelPoint p);
    // Position counted from 1; replaced when it differs.
    void SetPoint(int position, QD_PixelPoint p);
    // (0, 0) beyond the count.
    QD_PixelPoint GetPoint(int index) const;
    int GetCount() const { return int(m_points.size()); }
    int GetCapacity() const { return m_capacity; }
    void RemoveLast();
    void RemoveAll();
    // Min and max of the points, normalised; true when the stored rectangle changed.
    bool RecomputeRect();
    const QD_PixelRect& GetRect() const { return m_rect; }
    void SetRect(const QD_PixelRect& rect) { m_rect = rect; }
    const std::vector<QD_PixelPoint>& Points() const { return m_points; }
    bool Equal(const CQD_DrawPoly& other) const;
    // Null when there are no points.
    std::unique_ptr<CQD_PolygonRegion> CreateRegion() const;
    bool Contains(QD_PixelPoint p) const;
    bool Intersects(const QD_PixelRect& r) const;

    // The outline's pen: inside frame, width 1, colour (255, 160, 128).
    static constexpr unsigned penColor = 0x0080A0FF;

private:
    QD_PixelRect m_rect;
    std::vector<QD_PixelPoint> m_points;
    int m_capacity = 0;
};
