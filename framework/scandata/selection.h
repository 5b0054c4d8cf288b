// CQD_Selection: a view's selection tool: the frame frozen at the selection and the shape it tests points against.
#pragma once

#include "framework/scandata/draw_poly.h"
#include "framework/scandata/view_projection.h"

#include <memory>

class CQD_Box;

// Button and key flags of a mouse message (the original message flags).
enum : unsigned {
    QD_MK_LBUTTON = 0x0001,
    QD_MK_RBUTTON = 0x0002,
    QD_MK_SHIFT = 0x0004,
    QD_MK_CONTROL = 0x0008,
    QD_MK_MBUTTON = 0x0010,
};

class CQD_Selection {
public:
    enum Mode { modeRectangle = 0, modeClick = 1, modeDoubleClick = 2, modeLasso = 3, modeNone = 4 };
    static constexpr int defaultTolerance = 2;

    // Mode none, identity matrices, tolerance 2, select-inside from the SelectIn setting.
    CQD_Selection();
    CQD_Selection(const CQD_Selection& other);
    CQD_Selection& operator=(const CQD_Selection& other);
    ~CQD_Selection();

    // Each stores the owner, the frame (viewport, projection and model-view of the last frame, client
    // size), the add flag (the Ctrl bit of the flags), the Alt and Ctrl-selection flags, and re-reads
    // SelectIn. `owner` is observed: the view that hands out the selection.
    void SetRectangle(void* owner, const QD_ViewFrame& frame, const QD_PixelRect& rect, unsigned buttonFlags,
                      bool alt, bool ctrlSelection);
    // The pick rectangle is the point plus or minus 2 pixels.
    void SetPoint(void* owner, const QD_ViewFrame& frame, QD_PixelPoint point, bool doubleClick, unsigned buttonFlags,
                  bool alt, bool ctrlSelection);
    void SetPolygon(void* owner, const QD_ViewFrame& frame, const CQD_DrawPoly& polygon, unsigned buttonFlags,
                    bool alt, bool ctrlSelection);

    QD_PixelRect ProjectBox(const CQD_Box& box) const { return QD_ProjectBox(m_frame, box); }
    void GetClientSize(int& width, int& height) const
    {
        width = m_frame.clientWidth;
        height = m_frame.clientHeight;
    }
    QD_PixelRect GetClientRect() const { return {0, 0, m_frame.clientWidth, m_frame.clientHeight}; }
    // By mode: rectangle: inside it when selecting inside, outside it otherwise; picks: inside the
    // pick rectangle; lasso: inside rectangle and region when selecting inside, outside either
    // otherwise; none: false.
    bool Contains(QD_PixelPoint p) const;
    // The point's pixel, then Contains; a point that does not project is not contained.
    bool Contains(double x, double y, double z) const;
    bool ProjectToPixel(double x, double y, double z, QD_PixelPoint& pixel) const
    {
        return QD_ProjectToPixel(m_frame, x, y, z, pixel);
    }
    // Lasso: whether the region meets the rectangle equals select-inside; other modes: true unless
    // all four corners of the selection rectangle lie in the given one.
    bool TestRectangle(const QD_PixelRect& r) const;
    void Dump() const;

    int GetMode() const { return m_mode; }
    bool IsAdding() const { return m_add; }
    // The Alt key held: the operation deselects.
    bool IsRemoving() const { return m_alt; }
    bool IsCtrlSelection() const { return m_ctrlSelection; }
    bool SelectsInside() const { return m_selectInside; }
    int GetTolerance() const { return m_tolerance; }
    const QD_PixelRect& GetRect() const { return m_rect; }
    QD_PixelPoint GetFirstPoint() const { return m_firstPoint; }
    const CQD_DrawPoly& GetPolygon() const { return m_polygon; }
    const QD_ViewFrame& GetFrame() const { return m_frame; }
    void* GetOwner() const { return m_owner; }

private:
    void setCommon(void* owner, const QD_ViewFrame& frame, unsigned buttonFlags, bool alt, bool ctrlSelection);

    QD_ViewFrame m_frame;
    void* m_owner = nullptr;
    bool m_add = false;
    bool m_alt = false;
    CQD_DrawPoly m_polygon;
    int m_mode = modeNone;
    QD_PixelRect m_rect;
    std::unique_ptr<CQD_PolygonRegion> m_region;
    QD_PixelPoint m_firstPoint;
    int m_tolerance = defaultTolerance;
    bool m_selectInside = true;
    bool m_ctrlSelection = false;
};
