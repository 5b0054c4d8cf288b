// CQD_GLWindow: what the OpenGL view object needs of the window it draws in (the dialog view provides it).
#pragma once

#include "framework/scandata/draw_poly.h"
#include "framework/scandata/view_projection.h"

#include <cstdint>
#include <vector>

class CQD_Selection;

enum class QD_ViewCursor { arrow, rotate, zoomIn, zoomOut, pan, select };

class CQD_GLWindow {
public:
    virtual ~CQD_GLWindow() = default;

    virtual void GetClientSize(int& width, int& height) const = 0;
    // Makes the view's context current on its image; false when it has none yet.
    virtual bool MakeCurrent() = 0;
    // A full repaint at the next chance.
    virtual void Invalidate() = 0;
    // The paint message, sent: the frame is drawn now.
    virtual void Paint() = 0;
    // Shows what was drawn outside a paint (the image built so far stays) without repainting.
    virtual void Present() = 0;
    // The label font's glyph: rows of bits, bottom row first, each row padded to whole bytes; the
    // bitmap's width, height and the pen advance in pixels. False when the window has no font.
    virtual bool LabelGlyph(char, std::vector<uint8_t>&, int&, int&, int&) { return false; }
    virtual void SetCursor(QD_ViewCursor cursor) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual bool IsAltDown() const = 0;
    // The rubber band and the lasso, tracked from `start` until the button is released; true when the
    // shape is larger than 5 x 5 pixels.
    virtual bool TrackRectangle(QD_PixelPoint start, QD_PixelRect& rect) = 0;
    virtual bool TrackLasso(QD_PixelPoint start, CQD_DrawPoly& polygon) = 0;
    // The view's selection operation; false for windows that are not dialog views.
    virtual bool ApplySelection(const CQD_Selection&) { return false; }
    // Arrow keys with the selection flag on: 37 left, 38 up, 39 right, 40 down.
    virtual void Arrow(int, bool) {}
    // The left-button-up message sent after a completed shape.
    virtual void SendLButtonUp(unsigned flags, QD_PixelPoint point) = 0;
};
