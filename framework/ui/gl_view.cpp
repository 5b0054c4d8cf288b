// CQD_GL: construction, archive form and the camera: projection, model-view, fit-to-box and standard views.
#include "framework/ui/gl_view.h"

#include "framework/config/config_settings.h"
#include "framework/geometry/qd_box.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>

// Keeps a view's camera and derives its matrices: a parallel projection from the half sizes, and a
// model-view matrix from translation, rotation and scale. FitBox projects a box to pixels through
// the held matrices, turns the rectangle into a new scale and translation, and asks the window to
// repaint. Serialize carries the rotation, scale and translation, and replaces loaded scales and
// translations that are out of range. Client sizes come from the window and count as 0 without
// one, in which case FitBox leaves the camera unchanged.
const platform::RuntimeClass CQD_GL::runtimeClass("CQD_GL", 1, true, &CQD_GL::CreateObject,
                                                  &platform::Object::runtimeClass);

std::unique_ptr<platform::Object> CQD_GL::CreateObject() { return std::make_unique<CQD_GL>(); }

const platform::RuntimeClass* CQD_GL::GetRuntimeClass() const { return &runtimeClass; }

CQD_GL::CQD_GL(CQD_GLWindow* window) : m_window(window), m_gradientCoefficient(QD_GetConfigGlCoefGradient())
{
    // A default CQD_Light has its enabled flag at 0, and Apply would switch it off; Reset turns
    // both lights on.
    m_lights[0].Reset();
    m_lights[1].Reset();
}

CQD_GL::~CQD_GL() = default;

std::unique_ptr<CQD_GL> CQD_GL::Create(CQD_GLWindow* window, int rendering, int depth)
{
    if (!window)
        return nullptr;
    auto gl = std::make_unique<CQD_GL>(window);
    gl->m_rendering = rendering;
    gl->m_depth = depth;
    return gl;
}

// The window, lights, rendering, rotation mode, axis angles, half sizes and viewport are not
// copied and stay this view's own.
void CQD_GL::CopySettings(const CQD_GL& o)
{
    std::copy(o.m_background, o.m_background + 3, m_background);
    m_xTranslation = o.m_xTranslation;
    m_yTranslation = o.m_yTranslation;
    m_scale = o.m_scale;
    m_viewSize = o.m_viewSize;
    m_fitMargin = o.m_fitMargin;
    m_lastPoint = o.m_lastPoint;
    m_lastMiddlePoint = o.m_lastMiddlePoint;
    m_tracking = o.m_tracking;
    m_gradient = o.m_gradient;
    m_gradientCoefficient = o.m_gradientCoefficient;
    m_depth = o.m_depth;
    m_moving = o.m_moving;
    m_waitCursor = o.m_waitCursor;
    m_viewRotation = o.m_viewRotation;
    m_modelView = o.m_modelView;
    m_shiftSelection = o.m_shiftSelection;
    m_ctrlSelection = o.m_ctrlSelection;
    m_extend = o.m_extend;
    m_renderMode = o.m_renderMode;
}

void CQD_GL::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring()) {
        m_viewRotation.Serialize(archive);
        archive.WriteU16(1);
        archive.WriteFloat(m_scale);
        archive.WriteFloat(m_xTranslation);
        archive.WriteFloat(m_yTranslation);
        return;
    }
    // The rotation precedes the version number, so it is read whatever version follows.
    m_viewRotation.Serialize(archive);
    if (archive.ReadU16() == 1) {
        m_scale = archive.ReadFloat();
        m_xTranslation = archive.ReadFloat();
        m_yTranslation = archive.ReadFloat();
    } else {
        m_scale = 1.0f;
        m_xTranslation = m_yTranslation = 0.0f;
    }
    platform::log("CQD_GL::Serialize\n");
    platform::log("\tm_Scaling      = %f\n", double(m_scale));
    platform::log("\tm_xTranslation = %f\n", double(m_xTranslation));
    platform::log("\tm_yTranslation = %f\n", double(m_yTranslation));
    // NaN needs its own test because it compares false with both limits. A bad scale becomes 1
    // here instead of the nearest limit that SetScale would choose.
    if (std::isnan(m_scale) || m_scale > maximumScale || m_scale < minimumScale) {
        platform::log("Erreur : m_Scaling contient une valeur douteuse\n");
        m_scale = 1.0f;
    }
    if (std::isnan(m_xTranslation) || m_xTranslation < -50000.0f || m_xTranslation > 50000.0f) {
        platform::log("Erreur : m_xTranslation contient une valeur douteuse\n");
        m_xTranslation = 0.0f;
    }
    if (std::isnan(m_yTranslation) || m_yTranslation < -50000.0f || m_yTranslation > 50000.0f) {
        platform::log("Erreur : m_yTranslation contient une valeur douteuse\n");
        m_yTranslation = 0.0f;
    }
}

void CQD_GL::SetScale(float scale)
{
    // std::clamp would let NaN through, so it is caught first.
    m_scale = std::isnan(scale) ? 1.0f : std::clamp(scale, minimumScale, maximumScale);
}

void CQD_GL::SetBackgroundColor(uint8_t r, uint8_t g, uint8_t b)
{
    m_background[0] = float(r) / 255.0f;
    m_background[1] = float(g) / 255.0f;
    m_background[2] = float(b) / 255.0f;
}

int CQD_GL::clientWidth() const
{
    int w = 0, h = 0;
    if (m_window)
        m_window->GetClientSize(w, h);
    return w;
}

int CQD_GL::clientHeight() const
{
    int w = 0, h = 0;
    if (m_window)
        m_window->GetClientSize(w, h);
    return h;
}

// The matrix is column by column, with x and y running from -1 to 1 across the half sizes. The
// planes lie evenly about 0, so m[14] is 0 and z = 50000 maps to -0.5. A half size of 0 gives
// factor 1 to avoid a division by zero.
void CQD_GL::ProjectionMatrix(double m[16]) const
{
    const double nearPlane = -100000.0, farPlane = 100000.0;
    std::fill(m, m + 16, 0.0);
    m[0] = m_halfWidth != 0 ? 1.0 / m_halfWidth : 1.0;
    m[5] = m_halfHeight != 0 ? 1.0 / m_halfHeight : 1.0;
    m[10] = -2.0 / (farPlane - nearPlane);
    m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m[15] = 1.0;
}

void CQD_GL::CameraMatrix(double out[16]) const
{
    CQD_Matrix t;
    t.m[12] = m_xTranslation;
    t.m[13] = m_yTranslation;
    CQD_Matrix axis;
    if (m_rotationMode == rotateX)
        axis.SetRotationXYZ(m_angles[0], 0, 0, true);
    else if (m_rotationMode == rotateY)
        axis.SetRotationXYZ(0, m_angles[1], 0, true);
    else if (m_rotationMode == rotateZ)
        axis.SetRotationXYZ(0, 0, m_angles[2], true);
    CQD_Matrix s;
    s.m[0] = s.m[5] = s.m[10] = m_scale;
    // A point is scaled first, then turned, then moved, so the translation is not multiplied by
    // the scale. FitBox's formulas rely on this order. At most one axis angle takes part, picked
    // by the rotation mode.
    const CQD_Matrix m = t * m_viewRotation * axis * s;
    std::copy(m.m, m.m + 16, out);
}

QD_ViewFrame CQD_GL::CurrentFrame() const
{
    QD_ViewFrame frame;
    frame.viewport[2] = m_viewportWidth;
    frame.viewport[3] = m_viewportHeight;
    ProjectionMatrix(frame.projection);
    // This is the held matrix, not a fresh CameraMatrix, so a projection shows the camera as it
    // was when m_modelView was last set.
    std::copy(m_modelView.m, m_modelView.m + 16, frame.modelView);
    if (m_window)
        m_window->GetClientSize(frame.clientWidth, frame.clientHeight);
    return frame;
}

QD_PixelRect CQD_GL::ProjectBox(const CQD_Box& box) const { return QD_ProjectBox(CurrentFrame(), box); }

float CQD_GL::unitsPerPixel() const
{
    const int m = std::min(clientWidth(), clientHeight());
    // The shorter client side spans twice the view size: view size 100 in 800 x 400 pixels gives
    // 200 / 400 = 0.5 units a pixel.
    return m > 0 ? 2.0f * m_viewSize / float(m) : 0.0f;
}

void CQD_GL::FitBox(const CQD_Box* box)
{
    if (!box)
        return;
    MakeCurrent();
    const QD_PixelRect r = ProjectBox(*box);
    const int cw = clientWidth(), ch = clientHeight();
    if (cw <= 0 || ch <= 0)
        return;
    // The side that fills more of the window decides. With margin 1, a box 100 wide and 200 high
    // in 800 x 400 pixels gives b = 0.125 and a = 0.5, so k = 0.5 and the scale doubles.
    const double a = double(r.Height()) * m_fitMargin / ch, b = double(r.Width()) * m_fitMargin / cw;
    double k = std::fabs(a) > std::fabs(b) ? a : b;
    // A box that projects to no size is only centred, at the present scale.
    if (k == 0)
        k = 1;
    SetScale(float(m_scale / k));
    const double g = unitsPerPixel();
    // The offset of the rectangle's centre is taken out in view units, then divided by k to match
    // the new scale. A centre at 600 in a width of 800, with g = 0.5, k = 0.5 and no translation,
    // gives -200. The y line has the opposite sign because pixel y counts downwards.
    m_xTranslation = float((m_xTranslation - ((r.left + r.right) / 2.0 - cw / 2.0) * g) / k);
    m_yTranslation = float((((r.top + r.bottom) / 2.0 - ch / 2.0) * g + m_yTranslation) / k);
    if (m_window)
        m_window->Paint();
}

void CQD_GL::SetStandardView(int view)
{
    // Leftover axis angles would turn the standard view further in CameraMatrix. An unknown view
    // number still clears them but keeps the rotation; scale and translation are never touched.
    m_angles[0] = m_angles[1] = m_angles[2] = 0;
    switch (view) {
    case 0:
        // These angles are in radians, about 45, -35.26 and -150 degrees; the other views pass
        // degrees, as the last argument tells.
        m_viewRotation.SetRotationXYZ(0.7853981633974483, -std::asin(1.0 / std::sqrt(3.0)), -2.6179938779914944,
                                      false);
        break;
    case 1:
        m_viewRotation.SetRotationXYZ(0, 0, 0, true);
        break;
    case 2:
        m_viewRotation.SetRotationXYZ(180, 0, 0, true);
        break;
    case 3:
        m_viewRotation.SetRotationXYZ(0, 90, 0, true);
        break;
    case 4:
        m_viewRotation.SetRotationXYZ(0, -90, 0, true);
        break;
    case 5:
        m_viewRotation.SetRotationXYZ(-90, 0, 0, true);
        break;
    case 6:
        m_viewRotation.SetRotationXYZ(90, 0, 0, true);
        break;
    default:
        break;
    }
}
