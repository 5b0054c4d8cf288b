// Window geometry of a view frame: pixel rectangles, the frame's matrices and the projection of points to pixels.
#pragma once

#include <cstdint>

class CQD_Box;

// A pixel point, y downwards from the top of the client area.
struct QD_PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const QD_PixelPoint&) const = default;
};

// A pixel rectangle, y downwards. Left and top edges belong to it, right and bottom do not.
struct QD_PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(QD_PixelPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // Shares at least one pixel with the other rectangle (empty rectangles share none).
    bool Intersects(const QD_PixelRect& o) const
    {
        return !IsEmpty() && !o.IsEmpty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    void Normalize();
    void Inflate(int d)
    {
        left -= d;
        top -= d;
        right += d;
        bottom += d;
    }
    bool operator==(const QD_PixelRect&) const = default;
};

// What a projection needs of one frame: the viewport (as GL_VIEWPORT gives it), the projection
// and model-view matrices (column-major, as gluProject takes them) and the client size of the view.
struct QD_ViewFrame {
    int viewport[4] = {0, 0, 0, 0};
    double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int clientWidth = 0;
    int clientHeight = 0;
};

// gluProject's arithmetic: model-view, then projection, divided by w, mapped to the viewport.
// False (outputs untouched) when w is 0.
bool QD_ProjectToWindow(const double modelView[16], const double projection[16], const int viewport[4], double x,
                        double y, double z, double& wx, double& wy, double& wz);
// The inverse (gluUnProject's arithmetic); false when the matrix product is singular.
bool QD_UnprojectFromWindow(const double modelView[16], const double projection[16], const int viewport[4],
                            double wx, double wy, double wz, double& x, double& y, double& z);

// The nearer integer, a tie going up; values beyond the int range are held at its ends, NaN gives 0.
int QD_RoundHalfUp(double v);

// The pixel of a point: window x rounded, y turned downwards with the client height and rounded.
// False when the point does not project (w = 0) or does not give a finite position.
bool QD_ProjectToPixel(const QD_ViewFrame& frame, double x, double y, double z, QD_PixelPoint& pixel);

// The rectangle enclosing the projected corners of the box (4 for a box flat in y, else 8), each
// bound taken to the nearer integer, normalised; an empty result is inflated by 1 pixel each side.
QD_PixelRect QD_ProjectBox(const QD_ViewFrame& frame, const CQD_Box& box);
