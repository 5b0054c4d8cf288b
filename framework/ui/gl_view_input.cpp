// CQD_GL: the view's keys and mouse: zoom, pan, rotation modes, rubber-band zoom and the selections.
#include "framework/ui/gl_view.h"

#include "framework/config/config_settings.h"

#include <algorithm>
#include <cmath>

// Turns key and mouse messages into camera changes and selections. A button press stores the point
// that the following moves measure from, and the moves change the translation, the scale or an
// axis angle and set m_moving until a release clears it. Camera changes only alter members and
// call Invalidate; BeginDraw reads them at the next frame. A left press tracks its rubber band or
// lasso to the end inside the handler, then fills m_selection for the window or zooms into the
// band. The handlers use m_window unchecked, so they need a view object that has a window.
void CQD_GL::OnKeyDown(int key, int repeatCount)
{
    switch (key) {
    case keyShift:
        if (!m_shiftSelection) {
            m_shiftSelection = true;
            m_window->SetCursor(QD_ViewCursor::select);
        }
        break;
    case keyControl:
        if (m_moving)
            break;
        // With Shift already down, Control extends the arrow-key steps instead of starting a
        // control selection, so the order in which the keys are pressed matters.
        if (m_shiftSelection) {
            m_extend = true;
        } else if (!m_ctrlSelection) {
            m_ctrlSelection = true;
            m_window->SetCursor(QD_ViewCursor::select);
        }
        break;
    case keySpace:
        cycleRotationMode();
        break;
    case keyLeft:
    case keyUp:
    case keyRight:
    case keyDown:
        if (m_shiftSelection && repeatCount == 1)
            m_window->Arrow(key, m_extend);
        break;
    default:
        break;
    }
}

void CQD_GL::OnKeyUp(int key)
{
    if (key == keyShift) {
        if (m_shiftSelection) {
            m_shiftSelection = false;
            m_window->SetCursor(QD_ViewCursor::arrow);
        }
    } else if (key == keyControl) {
        m_extend = false;
        if (m_ctrlSelection) {
            m_ctrlSelection = false;
            m_window->SetCursor(QD_ViewCursor::arrow);
        }
    }
}

void CQD_GL::cycleRotationMode()
{
    const int axis = m_rotationMode == rotateX ? 0 : m_rotationMode == rotateY ? 1 : m_rotationMode == rotateZ ? 2 : -1;
    // Leaving an axis mode folds its angle into the view rotation. loadCamera applies the angle of
    // the current mode only, so without this step the view would jump back when the mode changes.
    if (axis >= 0) {
        CQD_Matrix rotation;
        rotation.SetRotationXYZ(axis == 0 ? m_angles[0] : 0, axis == 1 ? m_angles[1] : 0, axis == 2 ? m_angles[2] : 0,
                                true);
        m_viewRotation = m_viewRotation * rotation;
    }
    // The modes are single bits, so doubling steps through 1, 2, 4 and 8, and 16 wraps to free
    // rotation. The angles are zeroed only there; until then a folded angle keeps its value
    // without effect.
    m_rotationMode *= 2;
    if (m_rotationMode > rotateZ) {
        m_rotationMode = rotateFree;
        m_angles[0] = m_angles[1] = m_angles[2] = 0;
    }
}

void CQD_GL::pan(QD_PixelPoint from, QD_PixelPoint to)
{
    const float g = unitsPerPixel();
    m_window->SetCursor(QD_ViewCursor::pan);
    // Pixel y grows downwards and view y upwards, hence the opposite signs. A drag from (100, 100)
    // to (110, 90) adds 10 * g to both translations.
    m_xTranslation -= float(from.x - to.x) * g;
    m_yTranslation += float(from.y - to.y) * g;
}

void CQD_GL::OnMouseMove(unsigned flags, QD_PixelPoint point)
{
    if (flags & QD_MK_RBUTTON) {
        bool applied = false;
        if (flags & QD_MK_SHIFT) {
            // Zooming by drag is additive: 50 pixels upwards turn a scale of 2 into 2.5, whereas
            // the wheel multiplies.
            const float d = float(m_lastPoint.y - point.y) / 100.0f;
            m_window->SetCursor(d > 0 ? QD_ViewCursor::zoomIn : QD_ViewCursor::zoomOut);
            SetScale(m_scale + d);
            m_moving = applied = true;
        } else if (flags & QD_MK_LBUTTON) {
            pan(m_lastPoint, point);
            m_moving = applied = true;
        } else if (m_depth) {
            m_moving = applied = true;
            // In free rotation the owner's trackball has turned the view already.
            if (m_rotationMode == rotateX)
                m_angles[0] += float(m_lastPoint.y - point.y);
            else if (m_rotationMode == rotateY)
                m_angles[1] += float(m_lastPoint.y - point.y);
            else if (m_rotationMode == rotateZ)
                m_angles[2] += float(m_lastPoint.y - point.y);
        }
        // The point advances even when nothing was applied, so pressing Shift or the left button
        // in mid-drag continues from here without a jump.
        m_lastPoint = point;
        if (applied)
            m_window->Invalidate();
        return;
    }
    const bool selecting = m_shiftSelection || m_ctrlSelection;
    const bool leftWithModifier = (flags & QD_MK_LBUTTON) && (flags & (QD_MK_SHIFT | QD_MK_CONTROL));
    if ((flags & QD_MK_MBUTTON) && !selecting && !leftWithModifier) {
        pan(m_lastMiddlePoint, point);
        m_lastMiddlePoint = point;
        m_moving = true;
        m_window->Invalidate();
    } else if ((flags & QD_MK_LBUTTON) && (flags & QD_MK_SHIFT) && !selecting) {
        // The message's flags stand in for a key press that OnKeyDown did not receive.
        m_shiftSelection = true;
        m_window->SetCursor(QD_ViewCursor::select);
    } else if ((flags & QD_MK_LBUTTON) && (flags & QD_MK_CONTROL) && !selecting) {
        m_ctrlSelection = true;
        m_window->SetCursor(QD_ViewCursor::select);
    } else if (selecting) {
        m_window->SetCursor(QD_ViewCursor::select);
    }
}

void CQD_GL::OnMouseWheel(int delta)
{
    if (QD_GetConfigInvertZoom())
        delta = -delta;
    // Only the sign of delta counts: each message is one step of 1.2. At a limit the scale is
    // pinned, so 9000 goes to 10000 and not to 10800.
    if (delta >= 1) {
        if (m_scale * 1.2f > maximumScale) {
            m_scale = maximumScale;
        } else {
            m_scale *= 1.2f;
            m_window->SetCursor(QD_ViewCursor::zoomIn);
        }
    } else {
        if (m_scale / 1.2f < minimumScale) {
            m_scale = minimumScale;
        } else {
            m_scale /= 1.2f;
            m_window->SetCursor(QD_ViewCursor::zoomOut);
        }
    }
    m_window->Invalidate();
}

void CQD_GL::OnRButtonDown(unsigned, QD_PixelPoint point)
{
    m_lastPoint = point;
    m_window->SetCursor(QD_ViewCursor::rotate);
}

void CQD_GL::OnRButtonUp(unsigned, QD_PixelPoint)
{
    // BeginDraw shows the wait cursor only when the view is not moving, so the flag is cleared
    // before the final repaint. A click without a drag repaints nothing.
    if (m_moving) {
        m_moving = false;
        m_window->Invalidate();
    }
}

void CQD_GL::OnMButtonDown(unsigned, QD_PixelPoint point)
{
    m_lastMiddlePoint = point;
    m_window->SetCursor(QD_ViewCursor::pan);
}

void CQD_GL::OnMButtonUp(unsigned flags, QD_PixelPoint point) { OnRButtonUp(flags, point); }

void CQD_GL::OnLButtonUp(unsigned flags, QD_PixelPoint)
{
    if (flags & QD_MK_SHIFT)
        m_window->SetCursor(QD_ViewCursor::select);
    if (m_moving) {
        m_moving = false;
        m_window->Invalidate();
    }
    if (flags & QD_MK_RBUTTON)
        m_window->SetCursor(QD_ViewCursor::rotate);
}

void CQD_GL::pickAt(QD_PixelPoint point, bool doubleClick, unsigned flags, bool ctrlSelection)
{
    MakeCurrent();
    // The frame comes from the matrix read back at the last draw, so the pick refers to the
    // picture on screen and not to camera changes still waiting for a repaint.
    m_selection.SetPoint(m_window, CurrentFrame(), point, doubleClick, flags, m_window->IsAltDown(), ctrlSelection);
    applySelection();
}

void CQD_GL::applySelection()
{
    m_window->BeginWaitCursor();
    if (m_window->ApplySelection(m_selection))
        m_window->Invalidate();
    m_window->EndWaitCursor();
}

void CQD_GL::OnLButtonDown(unsigned flags, QD_PixelPoint point)
{
    // A left press during a right drag switches to panning. m_lastPoint must keep the right drag's
    // point, or the pan would lose the movement since then.
    if (flags & QD_MK_RBUTTON) {
        m_window->SetCursor(QD_ViewCursor::pan);
        return;
    }
    m_lastPoint = point;
    const bool selecting = (flags & (QD_MK_SHIFT | QD_MK_CONTROL)) != 0;
    enum { none, rectangle, lasso } shape = rectangle;
    if (selecting) {
        m_shiftSelection = (flags & QD_MK_SHIFT) != 0;
        m_ctrlSelection = !m_shiftSelection;
        m_window->SetCursor(QD_ViewCursor::select);
        const int mode = QD_GetConfigSelectMode();
        // Any mode other than 0 and 3 tracks no shape, so the press goes straight to the point
        // pick at the end.
        shape = mode == 0 ? rectangle : mode == 3 ? lasso : none;
    }
    QD_PixelRect rect;
    CQD_DrawPoly polygon;
    m_tracking = true;
    const bool completed = shape == rectangle ? m_window->TrackRectangle(point, rect)
                           : shape == lasso   ? m_window->TrackLasso(point, polygon)
                                              : false;
    m_tracking = false;
    if (completed) {
        if (selecting) {
            MakeCurrent();
            const bool alt = m_window->IsAltDown();
            if (shape == rectangle)
                m_selection.SetRectangle(m_window, CurrentFrame(), rect, flags, alt, m_ctrlSelection);
            else
                m_selection.SetPolygon(m_window, CurrentFrame(), polygon, flags, alt, m_ctrlSelection);
            applySelection();
        } else {
            // Zoom into the rubber band; the scale keeps its limits on this path too.
            const int cw = clientWidth(), ch = clientHeight();
            if (cw > 0 && ch > 0) {
                // The larger ratio makes the whole band fit. In an 800 x 600 client area a 200 x
                // 100 band gives max(0.25, 0.167) = 0.25, so the scale grows fourfold. A band
                // without extent would give 0, and k = 1 then only recentres.
                double k = std::max(double(rect.Width()) / cw, double(rect.Height()) / ch);
                if (k == 0)
                    k = 1;
                SetScale(float(m_scale / k));
                const double g = unitsPerPixel();
                // loadCamera applies the translation outside the scale, so the band's centre is
                // first brought to the middle and the rest then grows by 1 / k. With that band at
                // x 0 to 200 and no translation, the centre lies 300 pixels left of the middle,
                // which gives 300 * g / 0.25 = 1200 * g.
                m_xTranslation = float((m_xTranslation - g * ((rect.left + rect.right) / 2.0 - cw / 2.0)) / k);
                m_yTranslation = float((g * ((rect.top + rect.bottom) / 2.0 - ch / 2.0) + m_yTranslation) / k);
                m_window->Invalidate();
            }
        }
        m_window->SendLButtonUp(flags, point);
        return;
    }
    if (m_shiftSelection)
        pickAt(point, false, flags, false);
    else if (m_ctrlSelection)
        pickAt(point, false, flags, true);
}

void CQD_GL::OnLButtonDblClk(unsigned flags, QD_PixelPoint point)
{
    if (((flags & QD_MK_SHIFT) && m_shiftSelection) || ((flags & QD_MK_CONTROL) && m_ctrlSelection))
        pickAt(point, true, flags, m_ctrlSelection);
}
