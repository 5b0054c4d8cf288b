// CQD_PolyTracker: the lasso's state while the user draws it: free-hand vertices, the rubber-band vertex, closing.
#pragma once

#include "framework/scandata/draw_poly.h"

class CQD_PolyTracker {
public:
    enum class Step { go_on, done };

    // The tracked polygon starts as a copy of `initial`.
    explicit CQD_PolyTracker(const CQD_DrawPoly& initial);
    virtual ~CQD_PolyTracker() = default;

    void SetMinimumSize(int width, int height)
    {
        m_minWidth = width;
        m_minHeight = height;
    }
    // The press that starts tracking.
    void Start(QD_PixelPoint point);
    // The events of the tracking loop; `done` ends it.
    Step OnMouseMove(QD_PixelPoint point, bool leftHeld);
    Step OnLButtonDown(QD_PixelPoint point);
    Step OnLButtonUp();
    Step OnDoubleClickOrRightUp();
    Step OnEscape();
    Step OnEnter();
    // After `done`: whether the user produced a polygon other than the start one (it is restored otherwise).
    bool Finish();

    const CQD_DrawPoly& Polygon() const { return m_polygon; }
    // Set whenever the outline must be wiped by a full repaint rather than drawn over.
    bool NeedsRepaint() const { return m_erase || m_final; }

private:
    void startAt(QD_PixelPoint point);
    void close();

    CQD_DrawPoly m_polygon;
    CQD_DrawPoly m_start;
    int m_minWidth = 0;
    int m_minHeight = 0;
    bool m_erase = false;
    bool m_final = false;
    bool m_changed = false;
    bool m_closedOnFirst = false;
    QD_PixelPoint m_lastApplied;
    int m_rubberPosition = 0; // 1-based position of the rubber-band vertex
};
