// CQD_PolyTracker: the lasso's drawing rules, one event at a time.
#include "framework/ui/poly_tracker.h"

#include <cstdlib>

// Keeps a polygon whose last vertex follows the mouse, and turns mouse and key events into edits
// of it. Start comes first and stores the polygon as it is after the press; the event methods then
// run until one returns done, and Finish settles whether the drawing or the stored state remains.
// m_changed carries that decision from the events to Finish, while m_erase and m_final ask for a
// full repaint until Finish clears them.
CQD_PolyTracker::CQD_PolyTracker(const CQD_DrawPoly& initial) : m_polygon(initial), m_start(initial) {}

void CQD_PolyTracker::startAt(QD_PixelPoint point)
{
    m_lastApplied = point;
    if (m_polygon.GetCount() == 0)
        m_polygon.AddPoint(point);
    else
        m_polygon.SetPoint(m_rubberPosition, point);
    // The rubber-band vertex starts one pixel to the right of the press: on an empty polygon,
    // (10,5) gives the vertices (10,5) and (11,5), with m_rubberPosition 2.
    m_polygon.AddPoint({point.x + 1, point.y});
    m_rubberPosition = m_polygon.GetCount();
}

void CQD_PolyTracker::Start(QD_PixelPoint point)
{
    startAt(point);
    m_start = m_polygon;
}

void CQD_PolyTracker::close()
{
    const int n = m_polygon.GetCount();
    if (n >= 3) {
        const QD_PixelPoint last = m_polygon.GetPoint(n - 1), before = m_polygon.GetPoint(n - 2);
        // Drops a rubber-band vertex that was not moved away: (11,5) after (10,5), or an exact
        // repeat.
        if (last == before || (last.y == before.y && last.x == before.x + 1))
            m_polygon.RemoveLast();
    }
}

CQD_PolyTracker::Step CQD_PolyTracker::OnMouseMove(QD_PixelPoint point, bool leftHeld)
{
    // With a minimum of 3 by 3, a move of (3,2) is ignored and one of (4,0) is applied. The
    // distance counts from the last applied point, so slow movement adds up.
    if (std::abs(point.x - m_lastApplied.x) <= m_minWidth && std::abs(point.y - m_lastApplied.y) <= m_minHeight)
        return Step::go_on;
    const CQD_DrawPoly before = m_polygon;
    if (leftHeld) {
        m_polygon.AddPoint(point);
        m_rubberPosition = m_polygon.GetCount();
    } else {
        m_polygon.SetPoint(m_rubberPosition, point);
    }
    m_lastApplied = point;
    const bool differs = !m_polygon.Equal(before);
    if (differs || m_final)
        m_changed = true;
    if (differs)
        m_erase = false;
    return Step::go_on;
}

CQD_PolyTracker::Step CQD_PolyTracker::OnLButtonDown(QD_PixelPoint point)
{
    if (m_polygon.GetCount() > 0 && point == m_polygon.GetPoint(0)) {
        // A click on the first vertex closes the lasso without its rubber-band vertex.
        m_polygon.RemoveLast();
        // A click on the first vertex right after a first press leaves a single point. Emptying
        // the polygon makes m_changed false, so Finish restores m_start.
        if (m_polygon.GetCount() < 2)
            m_polygon.RemoveAll();
        m_changed = m_polygon.GetCount() > 0 && !m_polygon.Equal(m_start);
        return Step::done;
    }
    startAt(point);
    m_changed = true;
    return Step::go_on;
}

CQD_PolyTracker::Step CQD_PolyTracker::OnLButtonUp()
{
    if (m_polygon.Equal(m_start))
        return Step::done;
    const QD_PixelRect& r = m_polygon.GetRect();
    if (r.Height() < m_minWidth || r.Width() < m_minHeight) {
        m_erase = m_final = true;
        return Step::done;
    }
    return Step::go_on;
}

CQD_PolyTracker::Step CQD_PolyTracker::OnDoubleClickOrRightUp()
{
    close();
    m_final = true;
    return Step::done;
}

CQD_PolyTracker::Step CQD_PolyTracker::OnEscape()
{
    // Escape after a change takes the drawing back to m_start; with nothing changed it ends the
    // tracking as Enter does.
    if (m_changed) {
        m_changed = false;
        m_erase = m_final = true;
        m_polygon = m_start;
    } else {
        close();
        m_final = true;
    }
    return Step::done;
}

CQD_PolyTracker::Step CQD_PolyTracker::OnEnter()
{
    close();
    m_final = true;
    return Step::done;
}

bool CQD_PolyTracker::Finish()
{
    if (!m_changed || m_polygon.GetCount() == 0)
        m_polygon = m_start;
    m_erase = m_final = false;
    return m_changed && m_polygon.GetCount() > 0;
}
