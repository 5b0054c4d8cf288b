// CQD_GL: the OpenGL camera and renderer behind every view: projection, rotation, scale, lights, axes, input.
#pragma once

#include "framework/ui/gl_light.h"
#include "framework/ui/gl_window.h"
#include "framework/ui/dib_image.h"
#include "framework/geometry/qd_matrix.h"
#include "framework/scandata/selection.h"
#include "platform/archive.h"

#include <string>

class QPainter;
class QRect;
class CQD_Box;

class CQD_GL : public platform::Object {
public:
    enum RotationMode { rotateFree = 1, rotateX = 2, rotateY = 4, rotateZ = 8 };
    enum RenderMode { renderWireframe = 1, renderFlat = 2, renderSmooth = 4, renderColourFlat = 8 };
    enum Rendering { onScreen = 0, offScreen = 1 };
    static constexpr float minimumScale = 1e-4f;
    static constexpr float maximumScale = 10000.0f;
    // Window message keys.
    enum Key { keyShift = 16, keyControl = 17, keySpace = 32, keyLeft = 37, keyUp = 38, keyRight = 39, keyDown = 40 };

    // `window` is observed: the view that owns this object and outlives it.
    explicit CQD_GL(CQD_GLWindow* window = nullptr);
    ~CQD_GL() override;
    CQD_GL(const CQD_GL&) = delete;
    CQD_GL& operator=(const CQD_GL&) = delete;
    // The object for the window (null when the window has no GL), with its rendering mode and depth flag.
    static std::unique_ptr<CQD_GL> Create(CQD_GLWindow* window, int rendering, int depth);

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    static const platform::RuntimeClass runtimeClass;
    // The view rotation's own form, then version 1 and scale, x and y translation. Doubtful values
    // loaded are reported and replaced (scale 1, translations 0); another version loads the defaults.
    void Serialize(platform::Archive& archive) override;
    // Takes over the other's camera and flags (not its lights, contexts or capture).
    void CopySettings(const CQD_GL& other);

    // Frame (GL).
    void BeginDraw(bool clear, bool noGradient);
    void EndDraw();
    void ApplyCameraOnly(bool apply);
    void Clear();
    void MakeCurrent();
    // Viewport, orthographic volume of half size `viewSize`, render mode, lights (GL).
    void SetupView(int width, int height, float viewSize, bool resizeImage);
    void OnSize(float viewSize);
    void SetBackgroundColor(uint8_t r, uint8_t g, uint8_t b);
    // The trihedron at the origin with axes of size / 20, labelled X, Y, Z (GL).
    void DrawAxes(double x, double y, double z, double size, bool keepDepth);

    // Camera (no GL).
    void FitBox(const CQD_Box* box);
    QD_PixelRect ProjectBox(const CQD_Box& box) const;
    void SetStandardView(int view);
    // The frame as the last set-up and the model-view member give it.
    QD_ViewFrame CurrentFrame() const;
    // The orthographic projection of the last set-up, as glOrtho builds it.
    void ProjectionMatrix(double m[16]) const;
    // The model-view matrix that BeginDraw loads (translation, view rotation, axis rotation, scale).
    void CameraMatrix(double m[16]) const;

    // Input (no GL): the message's flags (QD_MK_*) and client point.
    void OnKeyDown(int key, int repeatCount);
    void OnKeyUp(int key);
    void OnLButtonDown(unsigned flags, QD_PixelPoint point);
    void OnLButtonDblClk(unsigned flags, QD_PixelPoint point);
    void OnLButtonUp(unsigned flags, QD_PixelPoint point);
    void OnMButtonDown(unsigned flags, QD_PixelPoint point);
    void OnMButtonUp(unsigned flags, QD_PixelPoint point);
    void OnRButtonDown(unsigned flags, QD_PixelPoint point);
    void OnRButtonUp(unsigned flags, QD_PixelPoint point);
    void OnMouseMove(unsigned flags, QD_PixelPoint point);
    void OnMouseWheel(int delta);

    // Image export: the rendered image read back (GL), and its BMP file.
    bool Capture();
    const QD_PackedDib& GetCapture() const { return m_capture; }
    void FreeCapture() { m_capture = QD_PackedDib(); }
    bool SaveBitmap(const std::u16string& path);
    // The capture drawn onto another device (printer, PDF, image); see framework/ui/dib_drawing.h.
    int DrawCapturedImage(QPainter& target, const QRect& destination, const QRect& source) const;
    int DrawCapturedImageFitted(QPainter& target) const;

    // State.
    CQD_Matrix& ViewRotation() { return m_viewRotation; }
    const CQD_Matrix& ModelView() const { return m_modelView; }
    float GetScale() const { return m_scale; }
    void SetScale(float scale);
    float GetXTranslation() const { return m_xTranslation; }
    float GetYTranslation() const { return m_yTranslation; }
    void SetTranslation(float x, float y)
    {
        m_xTranslation = x;
        m_yTranslation = y;
    }
    float GetAngle(int axis) const { return m_angles[axis]; }
    int GetRotationMode() const { return m_rotationMode; }
    bool IsMoving() const { return m_moving; }
    void SetMoving(bool moving) { m_moving = moving; }
    int GetDepth() const { return m_depth; }
    float GetViewSize() const { return m_viewSize; }
    void SetRenderMode(int mode) { m_renderMode = mode; }
    int GetRenderMode() const { return m_renderMode; }
    void SetGradient(bool on) { m_gradient = on; }
    void SetWaitCursorFlag(bool on) { m_waitCursor = on; }
    bool GetShiftSelection() const { return m_shiftSelection; }
    bool GetCtrlSelection() const { return m_ctrlSelection; }
    bool GetExtend() const { return m_extend; }
    const CQD_Selection& GetSelection() const { return m_selection; }
    const float* Background() const { return m_background; }
    CQD_Light& Light(int i) { return m_lights[i]; }
    void SetFitMargin(float margin) { m_fitMargin = margin; }

private:
    void pan(QD_PixelPoint from, QD_PixelPoint to);
    float unitsPerPixel() const;
    void cycleRotationMode();
    void applySelection();
    void pickAt(QD_PixelPoint point, bool doubleClick, unsigned flags, bool ctrlSelection);
    void drawGradient();
    void applyRenderMode(bool withColourFlat);
    void loadCamera();
    void loadProjection(int width, int height, double halfWidth, double halfHeight, bool current);
    int clientWidth() const;
    int clientHeight() const;

    CQD_Matrix m_viewRotation;
    CQD_Matrix m_modelView;
    float m_xTranslation = 0;
    float m_yTranslation = 0;
    float m_angles[3] = {0, 0, 0};
    float m_scale = 1.0f;
    bool m_moving = false;
    int m_rotationMode = rotateFree;
    CQD_GLWindow* m_window = nullptr; // observed: the view that owns this object
    int m_rendering = offScreen;
    float m_background[3] = {170.0f / 255.0f, 240.0f / 255.0f, 1.0f};
    float m_viewSize = 20.0f;
    int m_width = 0;
    int m_height = 0;
    float m_aspect = 1.0f;
    // The volume and viewport last given to GL (by SetupView or OnSize).
    double m_halfWidth = 20.0;
    double m_halfHeight = 20.0;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    float m_fitMargin = 1.2f;
    CQD_Light m_lights[2];
    bool m_gradient = false;
    float m_gradientCoefficient = 0.25f;
    int m_depth = 0;
    bool m_waitCursor = true;
    bool m_waitCursorBegun = false;
    QD_PixelPoint m_lastPoint;
    QD_PixelPoint m_lastMiddlePoint;
    bool m_tracking = false;
    bool m_shiftSelection = false;
    bool m_ctrlSelection = false;
    bool m_extend = false;
    CQD_Selection m_selection;
    int m_renderMode = renderFlat;
    QD_PackedDib m_capture;
};
