// CQD_DialogView: the OpenGL view control of the toolkit's dialogs: its GL object, trackball, input and box.
#pragma once

#include "framework/ui/gl_window.h"

#include <QOpenGLWidget>

#include <memory>

class CQD_Box;
class CQD_GL;
class CQD_TrackBall;

class CQD_DialogView : public QOpenGLWidget, public CQD_GLWindow {
public:
    // The trackball's rotation that matches the 3D standard view.
    static constexpr double standardRotation[4] = {0.165155, 0.436452, 0.828071, 0.310697};
    static constexpr float initialViewSize = 200.0f;

    explicit CQD_DialogView(bool is3D, QWidget* parent = nullptr);
    ~CQD_DialogView() override;

    // Null until the view has a GL context (it never has one when the platform gives none).
    CQD_GL* GetGL() const { return m_gl.get(); }
    CQD_TrackBall* GetTrackBall() const { return m_trackBall.get(); }
    CQD_Box* GetViewBox() const { return m_viewBox.get(); }
    bool Is3D() const { return m_is3D; }
    // The number of full frames painted so far (for tests and benchmarks).
    int FullFrames() const { return m_fullFrames; }
    // Draws the whole frame at once, outside the widget's paint (benchmarks).
    void PaintNow()
    {
        if (m_gl && MakeCurrent())
            OnPaint();
    }

    // The view's selection operation and arrows; the base does nothing.
    bool ApplySelection(const CQD_Selection&) override { return false; }
    virtual void ArrowUp(bool) {}
    virtual void ArrowDown(bool) {}
    virtual void ArrowLeft(bool) {}
    virtual void ArrowRight(bool) {}

    // CQD_GLWindow.
    void GetClientSize(int& width, int& height) const override;
    bool MakeCurrent() override;
    void Invalidate() override;
    void Paint() override;
    void Present() override;
    void SetCursor(QD_ViewCursor cursor) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool IsAltDown() const override;
    bool TrackRectangle(QD_PixelPoint start, QD_PixelRect& rect) override;
    bool TrackLasso(QD_PixelPoint start, CQD_DrawPoly& polygon) override;
    void Arrow(int key, bool extend) override;
    void SendLButtonUp(unsigned flags, QD_PixelPoint point) override;
    bool LabelGlyph(char c, std::vector<uint8_t>& bits, int& width, int& height, int& advance) override;

protected:
    // Draws the whole frame; the base draws nothing (the image stays as it was).
    virtual void OnPaint() {}
    virtual void OnKeyDown(int key, int repeatCount);
    virtual void OnContextMenu(QPoint) {}

    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    std::unique_ptr<CQD_Box> m_viewBox;
    bool m_menuArmed = false;
    uint16_t m_rightDrags = 0;

private:
    bool m_is3D;
    std::unique_ptr<CQD_GL> m_gl;
    std::unique_ptr<CQD_TrackBall> m_trackBall;
    bool m_repaint = true;
    int m_fullFrames = 0;
    int m_waitDepth = 0;
};

// The window message key of a Qt key (Shift 16, Ctrl 17, Space 32, arrows 37..40, Delete 46, F4 115), or 0.
int QD_WindowsKey(int qtKey);
// The QD_MK_* flags of the buttons and modifiers.
unsigned QD_MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
