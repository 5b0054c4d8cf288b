// The camera view of the video set-up: its box, field centre and the two displays.
#include "scanner/framework/windows/dialog_view_camera.h"

#include "framework/ui/gl_view.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_list_point.h"
#include "scanner/framework/include/video_parameters_record.h"

#include <QCoreApplication>
#include <QMenu>

#include <GL/gl.h>

#include <cmath>

namespace {

// Attached to the menu entry as data; OnContextMenu recognises the choice by the action itself.
constexpr int kFitAllCommand = 32771;

CQD_Point Mid(const CQD_Point& a, const CQD_Point& b)
{
    return CQD_Point((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}
CQD_Point Along(const CQD_Point& m, double k, const CQD_Point& d)
{
    return CQD_Point(m.x + k * d.x, m.y + k * d.y, m.z + k * d.z);
}
CQD_Point Diff(const CQD_Point& a, const CQD_Point& b) { return CQD_Point(a.x - b.x, a.y - b.y, a.z - b.z); }

// Emits two vertices only, so it has to be called between glBegin(GL_LINES) and glEnd.
void Line(double x1, double y1, double x2, double y2)
{
    glVertex2d(x1, y1);
    glVertex2d(x2, y2);
}

void Line(const CQD_Point& a, const CQD_Point& b)
{
    glVertex2d(a.x, a.y);
    glVertex2d(b.x, b.y);
}

// glRotated's matrix (column-major) for `angle` degrees about (x, y, z), times `m` on the right.
void Rotate(double m[16], double angle, double x, double y, double z)
{
    // The axis is brought to unit length first, so it must not be the zero vector.
    const double n = std::sqrt(x * x + y * y + z * z);
    x /= n, y /= n, z /= n;
    const double a = angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a), t = 1 - c;
    const double r[16] = {x * x * t + c,
                          y * x * t + z * s,
                          x * z * t - y * s,
                          0,
                          x * y * t - z * s,
                          y * y * t + c,
                          y * z * t + x * s,
                          0,
                          x * z * t + y * s,
                          y * z * t - x * s,
                          z * z * t + c,
                          0,
                          0,
                          0,
                          0,
                          1};
    // A separate result is needed because every column of the product still reads the old m.
    // Multiplying on the right means a point is rotated first and then goes through what m held
    // before.
    double out[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * r[col * 4 + k];
            out[col * 4 + row] = sum;
        }
    for (int i = 0; i < 16; ++i)
        m[i] = out[i];
}

} // namespace

// The members named after lines hold the range along x and those named after columns the range
// along y, whichever way the style lays out the image. SetSensorWindow builds its box on the same
// footing.
CQD_DialogViewCamera::CQD_DialogViewCamera(const VideoParameters& video, const CameraViewStyle& style, QWidget* parent)
    : CQD_DialogView(false, parent), m_Video(video), m_Style(style), m_Production(QD_GetConfigProduction())
{
    m_LastLine = style.columnsAlongX ? style.columns : style.lines;
    m_LastColumn = style.columnsAlongX ? style.lines : style.columns;
    const int alongX = style.columnsAlongX ? style.columns : style.lines;
    const int alongY = style.columnsAlongX ? style.lines : style.columns;
    const int before = style.boxMarginBefore, after = style.boxMarginAfter;
    // Only the production display can have its box now, from the image size with pixels counted
    // from 1. The normal display has none until a calibration arrives, so users of the box check
    // for null.
    if (m_Production)
        m_viewBox = std::make_unique<CQD_Box>(CQD_Point(1 - before, 1 - before, 0),
                                              CQD_Point(alongX + after, alongY + after, 0));
}

// Defined here, where CQD_Box is a complete type, as the unique_ptr needs to delete it.
CQD_DialogViewCamera::~CQD_DialogViewCamera() = default;

// Takes the upright rectangle round the four corners of the laser plane and widens it by 2 percent
// on each side: x from 0 to 100 becomes -2 to 102. Without a calibration the previous box stays.
void CQD_DialogViewCamera::BoxFromCalibration()
{
    if (!m_Calibration)
        return;
    CQD_Point corners[4];
    m_Calibration->GetLaserPlaneCorners(corners);
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const CQD_Point& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    const double dx = x1 - x0, dy = y1 - y0;
    m_viewBox = std::make_unique<CQD_Box>(CQD_Point(x0 - 0.02 * dx, y0 - 0.02 * dy, 0),
                                          CQD_Point(x1 + 0.02 * dx, y1 + 0.02 * dy, 0));
}

// Sets title, calibration, box and view size in one go under the paint lock, since OnPaint reads
// them under the same lock. The calibration is kept as a pointer and must outlive its use by the
// view.
void CQD_DialogViewCamera::SetSensorWindow(int firstLine, int lastLine, int firstColumn, int lastColumn,
                                           const CQD_String& title, CQD_Calibration* calibration)
{
    std::lock_guard<std::recursive_mutex> guard(m_PaintLock);
    m_Title = title;
    m_ProductionTitle =
        QString::fromStdU16String(title).compare(QStringLiteral("Production"), Qt::CaseInsensitive) == 0;
    m_Calibration = calibration;
    if (m_Production) {
        m_FirstLine = firstLine, m_LastLine = lastLine, m_FirstColumn = firstColumn, m_LastColumn = lastColumn;
        const int before = m_Style.boxMarginBefore, after = m_Style.boxMarginAfter;
        m_viewBox = std::make_unique<CQD_Box>(CQD_Point(firstLine - before, firstColumn - before, 0),
                                              CQD_Point(lastLine + after, lastColumn + after, 0));
        // The divisor for the "Production" title applies only when positive, otherwise the general
        // one does. A larger divisor gives a smaller view: a diagonal of 1000 divided by 2 gives
        // 500.
        const double divisor = m_ProductionTitle && m_Style.productionTitleDivisor > 0 ? m_Style.productionTitleDivisor
                                                                                       : m_Style.windowDivisor;
        m_ViewSize = float(m_viewBox->Diagonal() / divisor);
    } else {
        BoxFromCalibration();
        // Without a box or a positive factor the earlier view size is kept.
        if (const double factor = CalibrationViewFactor(); m_viewBox && factor > 0)
            m_ViewSize = float(m_viewBox->Diagonal() * factor);
    }
    FindFieldCentre();
    // If the context cannot be made current, the size is not lost: OnPaint compares it with the
    // view's and applies it then.
    if (CQD_GL* gl = GetGL(); gl && m_ViewSize > 0 && MakeCurrent())
        gl->OnSize(m_ViewSize);
    Invalidate();
}

// Searches every used pixel for the column where x is nearest zero and the line where y is nearest
// zero. The two are sought independently and may come from different pixels. Without a calibration
// for the current imager the old centre stays.
void CQD_DialogViewCamera::FindFieldCentre()
{
    if (!m_Calibration || !(m_Imager == 2 ? m_Calibration->m_HasImageur2 : m_Calibration->m_HasImageur1))
        return;
    // Marks that no pixel has been accepted yet; the starting values of 0 could never be beaten by
    // a square.
    bool first = true;
    double bestX = 0, bestY = 0;
    const int c0 = m_Calibration->GetUsedColumnMin(m_Imager), c1 = m_Calibration->GetUsedColumnMax(m_Imager);
    const int l0 = m_Calibration->GetUsedLineMin(m_Imager), l1 = m_Calibration->GetUsedLineMax(m_Imager);
    for (int c = c0; c <= c1; ++c)
        for (int l = l0; l <= l1; ++l) {
            const CQD_CameraPoint p = m_Calibration->PixelToXYZ(float(l), float(c), m_Imager, 25.0);
            // A result of zero in both x and y counts as no position. Taken as a real one, it
            // would win both searches at once.
            if (p.x == 0 && p.y == 0)
                continue;
            // Squares compare distance without sign: -0.1 beats 0.3, as 0.01 is less than 0.09. Of
            // equal pixels the first one stays.
            if (first || p.x * p.x < bestX) {
                bestX = p.x * p.x;
                m_CentreColumn = float(c);
            }
            if (first || p.y * p.y < bestY) {
                bestY = p.y * p.y;
                m_CentreLine = float(l);
            }
            first = false;
        }
}

void CQD_DialogViewCamera::SetPoints(const _S_point_lc* points, size_t count, bool production)
{
    {
        // The points are copied under the lock, so the caller's array is not needed afterwards.
        // The block ends before painting, and OnPaint takes the lock itself.
        std::lock_guard<std::recursive_mutex> guard(m_PaintLock);
        if (points)
            m_Points.assign(points, points + count);
        else
            m_Points.clear();
        m_Production = production;
    }
    // Drawn now into the view's image, then shown: no full repaint is waited for.
    PaintNow();
    Present();
}

void CQD_DialogViewCamera::SetPoints(const CQD_ListLC* points, bool production)
{
    // The size is checked before the first element is addressed. A null or empty list clears the
    // points, and the typed null there picks the pointer overload.
    if (points && points->GetSize() > 0)
        SetPoints(&(*points)[0], points->GetSize(), production);
    else
        SetPoints(static_cast<const _S_point_lc*>(nullptr), 0, production);
}

void CQD_DialogViewCamera::FitAll()
{
    if (CQD_GL* gl = GetGL(); gl && m_viewBox)
        gl->FitBox(m_viewBox.get());
}

void CQD_DialogViewCamera::OnKeyDown(int key, int repeatCount)
{
    if (key == 115) { // F4
        FitAll();
        return;
    }
    CQD_DialogView::OnKeyDown(key, repeatCount);
}

void CQD_DialogViewCamera::OnContextMenu(QPoint point)
{
    QMenu menu(this);
    QAction* fit = menu.addAction(QCoreApplication::translate("CQD_DialogViewCamera", "Fit all\tF4"));
    fit->setData(kFitAllCommand);
    // A negative x opens the menu at the view's top left corner. Closing the menu without a choice
    // returns null, which does not match the entry.
    if (menu.exec(point.x() < 0 ? mapToGlobal(QPoint(0, 0)) : point) == fit)
        FitAll();
}

// Builds a column-major matrix that brings the centre of the box to the origin, for either
// display. Without a box it stays the identity.
void CQD_DialogViewCamera::DisplayTransform(double m[16]) const
{
    // Every fifth element, 0, 5, 10 and 15, lies on the diagonal.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1 : 0;
    if (!m_viewBox)
        return;
    if (m_Production) {
        ImageTransform(m);
        return;
    }
    m[0] = m[5] = m[10] = MillimetreScale();
    // The axis (180, 0, 1) is only about 0.3 degrees away from x, so this half turn leaves x
    // almost unchanged and reverses y and z.
    Rotate(m, 180, 180, 0, 1);
    const CQD_Point c = m_viewBox->GetCentre();
    // Same as multiplying by a translation of minus the centre on the right: the turned and scaled
    // centre is taken off the last column, so it lands on the origin.
    for (int row = 0; row < 3; ++row)
        m[12 + row] -= m[row] * c.x + m[4 + row] * c.y + m[8 + row] * c.z;
}

// Expects the identity in m and an existing box; DisplayTransform sees to both before calling.
void CQD_DialogViewCamera::ImageTransform(double m[16]) const
{
    m[0] = ImageStretchX();
    m[5] = MirrorsImageY() ? -1 : 1;
    // The turn acts on a point before the stretch and the mirroring. With a stretch of 1, the
    // point (3, 2) goes to (-3, 2) when y is mirrored and to (-3, -2) when it is not, before
    // centring.
    Rotate(m, 180, 0, 0, 1);
    const CQD_Point c = m_viewBox->GetCentre();
    for (int row = 0; row < 3; ++row)
        m[12 + row] -= m[row] * c.x + m[4 + row] * c.y + m[8 + row] * c.z;
}

void CQD_DialogViewCamera::OnPaint()
{
    CQD_GL* gl = GetGL();
    // Nothing is drawn here while the view is being moved.
    if (!gl || gl->IsMoving())
        return;
    std::lock_guard<std::recursive_mutex> guard(m_PaintLock);
    // Catches up on a size that was set while the context was not available.
    if (m_ViewSize > 0 && gl->GetViewSize() != m_ViewSize)
        gl->OnSize(m_ViewSize);
    gl->SetGradient(false);
    gl->SetBackgroundColor(0, 0, 0);
    gl->SetFitMargin(1);
    gl->BeginDraw(true, false);
    // The state changed below is put back by glPopAttrib before EndDraw, so it does not leak into
    // the view's other drawing.
    glPushAttrib(GL_VIEWPORT_BIT | GL_ACCUM_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT | GL_LINE_BIT |
                 GL_POINT_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    // Without the depth test whatever is drawn later lies on top, which is why the points come
    // after the grid.
    glDisable(GL_DEPTH_TEST);
    double m[16];
    DisplayTransform(m);
    glMultMatrixd(m);
    if (m_Production)
        DrawProduction();
    else
        DrawNormal();
    glPopAttrib();
    gl->EndDraw();
}

// Joins neighbouring calibration nodes, at their pixel positions for the image or at their laser
// plane positions otherwise. Both callers have checked that there is a calibration.
void CQD_DialogViewCamera::DrawGrid(bool image)
{
    const Imageur& im = m_Imager == 2 ? m_Calibration->m_Imageur2 : m_Calibration->m_Imageur1;
    const int n = im.NbNodes;
    if (n <= 0 || !im.Nodes1) {
        if (FillsPlaneWithoutGrid())
            DrawPlaneQuadrilateral(image);
        return;
    }
    // The nodes are taken as rows of a square grid, and the root is rounded to the nearest whole
    // number: 81 nodes and 80 nodes both give a side of 9.
    const int side = int(std::sqrt(double(n)) + 0.4999);
    const bool swap = m_Style.columnsAlongX;
    const auto at = [&](int i) {
        const Noeud& node = im.Nodes1[i];
        if (!image)
            return CQD_Point(node.UVW.x, node.UVW.y, 0);
        return swap ? CQD_Point(node.C, node.L, 0) : CQD_Point(node.L, node.C, 0);
    };
    glColor3d(0.4, 0.4, 0.4);
    glBegin(GL_LINES);
    const bool outline = GridOutlineOnly();
    // Rounded up, so an incomplete last row still counts: 80 nodes with a side of 9 make 9 rows.
    const int rows = (n + side - 1) / side;
    for (int i = 0; i < n; ++i) {
        const int row = i / side, column = i % side;
        // The remainder test keeps the end of one row from being joined to the start of the next,
        // such as node 8 to node 9 with a side of 9. The second test stops at the last node. In
        // outline mode only the first and last rows are joined this way.
        if ((i + 1) % side != 0 && i + 1 < n && (!outline || row == 0 || row == rows - 1))
            Line(at(i), at(i + 1));
        // Joins each node to the one below it; in outline mode only along the first and last
        // columns.
        if (i + side < n && (!outline || column == 0 || column == side - 1))
            Line(at(i), at(i + side));
    }
    glEnd();
}

void CQD_DialogViewCamera::DrawPlaneQuadrilateral(bool image)
{
    CQD_Point corners[4];
    float lines[4] = {}, columns[4] = {};
    // One call fills the corners both as plane points and as lines and columns, so index i means
    // the same corner in either display.
    m_Calibration->GetLaserPlaneCorners(corners, lines, columns);
    // Either winding: the display's half turn shows the plane from behind.
    glPushAttrib(GL_POLYGON_BIT | GL_ENABLE_BIT);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3d(0.25, 0.25, 0.25);
    glBegin(GL_POLYGON);
    for (int i = 0; i < 4; ++i) {
        if (image)
            ImageVertex(lines[i], columns[i]);
        else
            glVertex2d(corners[i].x, corners[i].y);
    }
    glEnd();
    glPopAttrib();
}

void CQD_DialogViewCamera::DrawOriginCross()
{
    glColor3d(0.8, 0.8, 0.8);
    glBegin(GL_LINES);
    const double h = OriginCrossHalfHeight();
    // The horizontal arm is twice as long as the vertical one: a half height of 5 reaches from -5
    // to 5 in y and from -10 to 10 in x.
    Line(0, h, 0, -h);
    Line(2 * h, 0, -2 * h, 0);
    glEnd();
}

void CQD_DialogViewCamera::DrawImageCross()
{
    // The centre found by FindFieldCentre is swapped with the style in the same way as ImageVertex
    // swaps the points; otherwise the cross would miss them.
    const double x = m_Style.columnsAlongX ? m_CentreColumn : m_CentreLine;
    const double y = m_Style.columnsAlongX ? m_CentreLine : m_CentreColumn;
    glColor3d(0.8, 0.8, 0.8);
    glBegin(GL_LINES);
    const int alongY = m_Style.crossReachY, alongX = m_Style.crossReachX;
    Line(x, y + alongY, x, y - alongY);
    Line(x + alongX, y, x - alongX, y);
    glEnd();
}

void CQD_DialogViewCamera::DrawProduction()
{
    if (m_ProductionTitle || !m_Calibration) {
        DrawImageFrame();
    } else {
        DrawGrid(true);
        DrawImageCross();
    }
    glPointSize(1);
    glColor3d(1, 0, 0);
    glBegin(GL_POINTS);
    // Dropping points needs a calibration to ask, and it does not apply under the "Production"
    // title, where the plain frame is shown.
    const bool skip = SkipsUncalibratedImagePoints() && m_Calibration && !m_ProductionTitle;
    for (const _S_point_lc& p : m_Points) {
        if (skip) {
            const CQD_CameraPoint c = m_Calibration->PixelToXYZ(p.line, p.column, m_Imager, 25.0);
            // All three coordinates at zero mean the calibration gives no position for this pixel.
            if (c.x == 0 && c.y == 0 && c.z == 0)
                continue;
        }
        ImageVertex(p.line, p.column);
    }
    glEnd();
}

void CQD_DialogViewCamera::DrawImageFrame()
{
    // L along X, C along Y.
    const double L = m_Style.columnsAlongX ? m_Style.columns : m_Style.lines;
    const double C = m_Style.columnsAlongX ? m_Style.lines : m_Style.columns;
    glColor3d(0.4, 0.4, 0.4);
    glBegin(GL_LINES);
    // The frame starts at 1, not 0, as does the image box set in the constructor.
    Line(1, 1, 1, C);
    Line(L, 1, L, C);
    Line(1, 1, L, 1);
    Line(1, C, L, C);
    glEnd();
}

// The one place where points get their image axes; the node positions in DrawGrid and the box must
// follow the same swap.
void CQD_DialogViewCamera::ImageVertex(double line, double column) const
{
    if (m_Style.columnsAlongX)
        glVertex2d(column, line);
    else
        glVertex2d(line, column);
}

// Draws in laser plane coordinates: first the grid, then the limits of depth and width with the
// origin cross, and the converted points last. After the first return a calibration is certain to
// exist.
void CQD_DialogViewCamera::DrawNormal()
{
    if (m_ProductionTitle || !m_Calibration) {
        if (FramesImageWithoutCalibration())
            DrawImageFrame();
        return;
    }
    DrawGrid(false);
    if (m_Video.DepthOfFieldOn || m_Video.WidthOfFieldOn) {
        const Imageur& im = m_Calibration->m_Imageur1;
        const int n = im.NbNodes, side = int(std::sqrt(double(n)) + 0.4999);
        CQD_Point v[4];
        m_Calibration->GetLaserPlaneCorners(v);
        if (im.Nodes1 && n > 0 && side > 0) {
            const auto node = [&](int i) { return CQD_Point(im.Nodes1[i].UVW.x, im.Nodes1[i].UVW.y, 0); };
            // Takes the grid's own corners in order round its edge: with 81 nodes these are 0, 8,
            // 80 and 72. Without nodes the corners of the laser plane serve instead.
            v[0] = node(0), v[1] = node(side - 1), v[2] = node(n - 1), v[3] = node(n - side);
        }
        glColor3d(0.4, 0.1, 0.1);
        glBegin(GL_LINES);
        if (m_Video.DepthOfFieldOn) {
            const double d = m_Video.DepthOfField, l = DepthBandReach();
            // Both are fractions of a side measured from its middle, 0.5 being the edge. A depth
            // of 60 with a reach of 50 gives a = 0.3 and b = (30 + 50) / 200 = 0.4. With a depth
            // of 100 both lines lie on the edge, whatever the reach.
            const double a = d / 200, b = (d * l / 100 + 100 - l) / 200;
            const CQD_Point m14 = Mid(v[0], v[3]), m23 = Mid(v[1], v[2]);
            const CQD_Point d14 = Diff(v[0], v[3]), d23 = Diff(v[1], v[2]);
            Line(Along(m14, b, d14), Along(m23, b, d23));
            Line(Along(m14, -a, d14), Along(m23, -a, d23));
        }
        if (m_Video.WidthOfFieldOn) {
            // A width of 50 percent puts the lines a quarter of the side away from its middle, on
            // either hand.
            const double w = m_Video.WidthOfField / 200.0;
            const CQD_Point m12 = Mid(v[0], v[1]), m43 = Mid(v[2], v[3]);
            // The second difference is taken from v[3] to v[2] so that both run the same way;
            // otherwise the two lines would cross.
            const CQD_Point d12 = Diff(v[0], v[1]), d43 = Diff(v[3], v[2]);
            Line(Along(m12, w, d12), Along(m43, w, d43));
            Line(Along(m12, -w, d12), Along(m43, -w, d43));
        }
        glEnd();
        // The cross opens its own glBegin, so it has to wait for glEnd. This call and the one
        // below exclude each other, so it is drawn once at most.
        if (!OriginCrossAlways())
            DrawOriginCross();
    }
    if (OriginCrossAlways())
        DrawOriginCross();
    if (m_Points.empty())
        return;
    CQD_ConvertedLine converted;
    const _S_point_lc* points = m_Points.data();
    const size_t count = m_Points.size();
    // The points go into the argument group of the imager that is shown, and the other group is
    // passed as empty.
    if (m_Imager == 2)
        m_Calibration->ConvertLaserLine(nullptr, 0, nullptr, points, count, nullptr, 25.0, false, false, converted);
    else
        m_Calibration->ConvertLaserLine(points, count, nullptr, nullptr, 0, nullptr, 25.0, false, false, converted);
    glPointSize(m_Style.pointSize);
    glBegin(GL_POINTS);
    // Colours are three bytes a point, so 200 points need 600. If there are fewer, every point
    // takes the single colour from PointColour, which also keeps the loop from reading past the
    // end.
    const bool coloured = !m_Style.redPoints && converted.colours.size() >= converted.points.size() * 3;
    double fallback[3];
    PointColour(fallback);
    for (size_t i = 0; i < converted.points.size(); ++i) {
        if (m_Style.redPoints)
            glColor3d(1, 0, 0);
        else if (coloured)
            glColor3ub(converted.colours[3 * i], converted.colours[3 * i + 1], converted.colours[3 * i + 2]);
        else
            glColor3d(fallback[0], fallback[1], fallback[2]);
        glVertex2d(converted.points[i].x, converted.points[i].y);
    }
    glEnd();
}
