// CQD_GL: the OpenGL side: frames, projection set-up, render modes, gradient, axes and the capture.
#include "framework/ui/gl_view.h"

#include "framework/ui/dib_drawing.h"
#include "platform/log.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Passes the camera members to OpenGL, draws the background and axes, and reads the finished image
// back. SetupView or OnSize sets the projection first; BeginDraw and EndDraw then bracket each
// frame, and the matrix read back at its end goes into m_modelView. Together with the volume and
// viewport that loadProjection records, this matrix describes the last frame to the selection
// code. The set-up calls also work without a context and then keep only the numbers, while the
// drawing calls need one that is current.
void CQD_GL::MakeCurrent()
{
    if (m_window)
        m_window->MakeCurrent();
}

void CQD_GL::loadCamera()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // GL applies these calls to a vertex in reverse order: scale, axis rotation, view rotation,
    // translation. The model therefore turns about its own origin, and panning is neither scaled
    // nor rotated.
    glTranslatef(m_xTranslation, m_yTranslation, 0.0f);
    glMultMatrixd(m_viewRotation.m);
    if (m_rotationMode == rotateX)
        glRotatef(m_angles[0], 1, 0, 0);
    else if (m_rotationMode == rotateY)
        glRotatef(m_angles[1], 0, 1, 0);
    else if (m_rotationMode == rotateZ)
        glRotatef(m_angles[2], 0, 0, 1);
    glScalef(m_scale, m_scale, m_scale);
}

void CQD_GL::BeginDraw(bool clear, bool noGradient)
{
    MakeCurrent();
    if (clear) {
        glClearColor(m_background[0], m_background[1], m_background[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | (m_depth ? GL_DEPTH_BUFFER_BIT : 0));
        if (m_gradient && !noGradient)
            drawGradient();
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    loadCamera();
    if (!m_moving && m_waitCursor && m_window) {
        m_window->BeginWaitCursor();
        // Remembered so that EndDraw ends exactly the wait cursor begun here, even if m_moving
        // changes during the frame.
        m_waitCursorBegun = true;
    }
}

void CQD_GL::EndDraw()
{
    // This must come before the pop, which brings back the matrix from before BeginDraw.
    glGetDoublev(GL_MODELVIEW_MATRIX, m_modelView.m);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glFlush();
    if (m_waitCursorBegun && m_window) {
        m_window->EndWaitCursor();
        m_waitCursorBegun = false;
    }
}

void CQD_GL::ApplyCameraOnly(bool apply)
{
    if (!apply)
        return;
    MakeCurrent();
    // Nothing is pushed here, so the camera replaces the current model-view matrix and stays
    // loaded after the call.
    loadCamera();
    glGetDoublev(GL_MODELVIEW_MATRIX, m_modelView.m);
}

void CQD_GL::Clear()
{
    MakeCurrent();
    glClearColor(m_background[0], m_background[1], m_background[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | (m_depth ? GL_DEPTH_BUFFER_BIT : 0));
    if (m_gradient)
        drawGradient();
    if (m_window)
        m_window->Invalidate();
}

void CQD_GL::applyRenderMode(bool withColourFlat)
{
    if (m_renderMode & renderWireframe) {
        glShadeModel(GL_FLAT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_LIGHTING);
        glDisable(GL_NORMALIZE);
        return;
    }
    // Wireframe has already won over the other bits. OnSize passes false, so a mode of colour flat
    // alone leaves the GL state as SetupView made it.
    const bool colourFlat = withColourFlat && (m_renderMode & renderColourFlat);
    if (!colourFlat && !(m_renderMode & (renderFlat | renderSmooth)))
        return;
    // The tracked parameters are chosen before tracking is enabled, because enabling it copies the
    // current colour into them at once.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (colourFlat) {
        glShadeModel(GL_FLAT);
        glDisable(GL_LIGHTING);
        glDisable(GL_NORMALIZE);
    } else {
        glShadeModel((m_renderMode & renderFlat) ? GL_FLAT : GL_SMOOTH);
        glEnable(GL_LIGHTING);
        // The camera's glScalef also changes the length of the normals; without renormalising, the
        // brightness would vary with the zoom.
        glEnable(GL_NORMALIZE);
    }
}

void CQD_GL::loadProjection(int width, int height, double halfWidth, double halfHeight, bool current)
{
    m_halfWidth = halfWidth;
    m_halfHeight = halfHeight;
    m_viewportWidth = width;
    m_viewportHeight = height;
    if (!current)
        return;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The depth range is in view units, after scaling: at a scale of 1000, model parts up to 100
    // units from the origin still fit.
    glOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, -100000.0, 100000.0);
    glMatrixMode(GL_MODELVIEW);
}

void CQD_GL::SetupView(int width, int height, float viewSize, bool)
{
    // The widget's image follows its size by itself: the resize flag has nothing left to do.
    // Without a context only the camera is kept; the next set-up passes it to GL.
    const bool current = m_window && m_window->MakeCurrent();
    // A height of 0 falls back to the width to avoid the division. A width of 0 makes the aspect
    // 0, which the test before the division below catches.
    m_aspect = height != 0 ? float(width) / float(height) : float(width);
    m_width = width;
    m_height = height;
    m_viewSize = viewSize;
    if (current) {
        if (m_depth) {
            glEnable(GL_DEPTH_TEST);
            glClearDepth(1.0);
        }
        applyRenderMode(true);
        m_lights[0].Apply(0, true, viewSize);
        m_lights[1].Apply(1, true, viewSize);
    }
    const double size = viewSize, aspect = m_aspect;
    // The view size goes to the shorter side, so it stays visible in either shape. With size 20,
    // an 800 x 400 view gets half sizes 40 x 20 and a 400 x 800 view 20 x 40.
    if (width < height)
        loadProjection(width, height, size, aspect != 0 ? size / aspect : size, current);
    else
        loadProjection(width, height, size * aspect, size, current);
}

void CQD_GL::OnSize(float viewSize)
{
    const int w = clientWidth(), h = clientHeight();
    // An empty window returns before any member changes, so the last usable volume and viewport
    // stay in force.
    if (w <= 0 || h <= 0)
        return;
    const bool current = m_window->MakeCurrent();
    m_viewSize = viewSize;
    if (current) {
        applyRenderMode(false);
        m_lights[0].Apply(0, true, viewSize);
        m_lights[1].Apply(1, true, viewSize);
    }
    const double size = viewSize, aspect = double(w) / double(h);
    if (h < w)
        loadProjection(w, h, size * aspect, size, current);
    else
        loadProjection(w, h, size, size / aspect, current);
}

void CQD_GL::drawGradient()
{
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // With both matrices at identity, the corners at -1 and 1 fill the viewport whatever the
    // camera is. Matrices are not part of the pushed attributes and need their own push and pop.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const float c = m_gradientCoefficient;
    float low[3], high[3];
    for (int i = 0; i < 3; ++i) {
        // Clamped to the colour range: with a coefficient of 0.25, a component of 1.0 runs from
        // 0.75 at the bottom to 1.0 at the top.
        low[i] = std::max(0.0f, m_background[i] - c);
        high[i] = std::min(1.0f, m_background[i] + c);
    }
    glBegin(GL_QUADS);
    glColor3fv(low);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glColor3fv(m_background);
    glVertex2f(1, 0);
    glVertex2f(-1, 0);
    glVertex2f(-1, 0);
    glVertex2f(1, 0);
    glColor3fv(high);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glClear(GL_DEPTH_BUFFER_BIT);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // The matrix mode is not among the saved attributes, so it is set back by hand.
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

namespace {

struct Projected {
    double x = 0, y = 0, z = 0;
};

} // namespace

void CQD_GL::DrawAxes(double x, double y, double z, double size, bool keepDepth)
{
    glPushAttrib(GL_LINE_BIT | GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT | GL_ENABLE_BIT |
                 GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_LINE_STIPPLE);
    glLineWidth(1.0f);
    if (!keepDepth)
        glClear(GL_DEPTH_BUFFER_BIT);
    double modelView[16], projection[16];
    int viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double length = size / 20.0;
    const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int highlighted = m_rotationMode == rotateX ? 0 : m_rotationMode == rotateY ? 1 : m_rotationMode == rotateZ ? 2 : -1;
    Projected origin, ends[3];
    gluProject(x, y, z, modelView, projection, viewport, &origin.x, &origin.y, &origin.z);
    for (int a = 0; a < 3; ++a) {
        // Solid when the axis points towards the viewer.
        const double towards = keepDepth ? modelView[2 + 4 * a] : -projection[2 + 4 * a];
        // In a column-major matrix, element 2 + 4 * a is the z that axis a contributes. Eye z
        // grows towards the viewer but projected depth grows away, hence the minus in the second
        // case.
        glLineStipple(1, towards > 0 ? 0xFFFF : 0xAAAA);
        if (a == highlighted)
            glColor3f(1, 1, 1);
        else
            glColor3fv(colours[a]);
        const double e[3] = {x + (a == 0 ? length : 0), y + (a == 1 ? length : 0), z + (a == 2 ? length : 0)};
        glBegin(GL_LINES);
        glVertex3d(x, y, z);
        glVertex3d(e[0], e[1], e[2]);
        glEnd();
        gluProject(e[0], e[1], e[2], modelView, projection, viewport, &ends[a].x, &ends[a].y, &ends[a].z);
    }
    // Label directions; an axis seen end-on takes the direction opposite the other two.
    double dir[3][2];
    for (int a = 0; a < 3; ++a) {
        dir[a][0] = ends[a].x - origin.x;
        dir[a][1] = ends[a].y - origin.y;
    }
    auto unit = [](const double* d, double* u) {
        const double n = std::hypot(d[0], d[1]);
        u[0] = n > 0 ? d[0] / n : 0;
        u[1] = n > 0 ? d[1] / n : 0;
    };
    for (int a = 0; a < 3; ++a) {
        // Less than one pixel on screen counts as end-on. If the other two point along (1, 0) and
        // (0, 1), the label goes towards (-1, -1).
        if (std::hypot(dir[a][0], dir[a][1]) > 1)
            continue;
        double u1[2], u2[2];
        unit(dir[(a + 1) % 3], u1);
        unit(dir[(a + 2) % 3], u2);
        dir[a][0] = -(u1[0] + u2[0]);
        dir[a][1] = -(u1[1] + u2[1]);
    }
    glDisable(GL_LINE_STIPPLE);
    const char letters[3] = {'X', 'Y', 'Z'};
    for (int a = 0; a < 3; ++a) {
        double u[2];
        unit(dir[a], u);
        // The label sits 9 pixels beyond the axis end. The raster position is the glyph's lower
        // left corner, so half a small glyph is taken off: an end at (100, 100) pointing right
        // gives (104.5, 94.5).
        const double lx = ends[a].x + 9 * u[0] - 4.5, ly = ends[a].y + 9 * u[1] - 5.5;
        double ox, oy, oz;
        // glRasterPos sends its point through the matrices, so the window position is converted
        // back first. If the matrices cannot be inverted, the label is left out.
        if (!gluUnProject(lx, ly, ends[a].z, modelView, projection, viewport, &ox, &oy, &oz))
            continue;
        // The colour must be set before glRasterPos, which fixes the colour used by the bitmap.
        glColor3fv(colours[a]);
        glRasterPos3d(ox, oy, oz);
        std::vector<uint8_t> bits;
        int w = 0, h = 0, advance = 0;
        if (m_window && m_window->LabelGlyph(letters[a], bits, w, h, advance)) {
            // The glyph rows are padded to whole bytes only; GL's default alignment of 4 would
            // misread them.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glBitmap(w, h, 0, 0, float(advance), 0, bits.data());
        }
    }
    glPopAttrib();
}

bool CQD_GL::Capture()
{
    // The old image goes first, so a failed capture leaves an empty one and not a stale picture.
    FreeCapture();
    const int w = clientWidth(), h = clientHeight();
    if (w <= 0 || h <= 0 || !m_window || !m_window->MakeCurrent())
        return false;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    m_capture = QD_PackedDib::FromBottomUpRgba(rgba.data(), w, h);
    return !m_capture.IsEmpty();
}

int CQD_GL::DrawCapturedImage(QPainter& target, const QRect& destination, const QRect& source) const
{
    return QD_DrawCapturedImage(target, m_capture, destination, source);
}

int CQD_GL::DrawCapturedImageFitted(QPainter& target) const { return QD_DrawCapturedImageFitted(target, m_capture); }

bool CQD_GL::SaveBitmap(const std::u16string& path)
{
    // The file is written only after a successful capture. The image is released either way,
    // including one that an earlier Capture call had left.
    const bool ok = Capture() && QD_WriteBitmapFile(path, m_capture);
    FreeCapture();
    return ok;
}
