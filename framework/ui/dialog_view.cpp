// CQD_DialogView: routing the control's messages to its GL object and trackball, and the shape trackers.
#include "framework/ui/dialog_view.h"

#include "framework/ui/gl_view.h"
#include "framework/ui/poly_tracker.h"
#include "framework/ui/trackball.h"
#include "framework/geometry/qd_box.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRubberBand>
#include <QWheelEvent>

namespace {

// Hosts a GL object in a Qt widget and translates Qt's mouse and key events into the flags, key
// codes and pixel points that object takes. The GL object, and in 3D the trackball, exist only
// once initializeGL has run, so the handlers test for them. A frame is redrawn in full only when
// the repaint flag is set; otherwise the image already there is shown again. Rectangle and lasso
// selection run a nested event loop that takes the input away from the normal handlers until the
// shape is finished or dropped.
QD_PixelPoint pixelOf(const QPointF& p) { return {int(p.x()), int(p.y())}; }

// Runs a nested loop over the view's mouse and key events until `handle` answers true.
template <class Handler> void trackEvents(QWidget* view, Handler handle)
{
    class Filter : public QObject {
    public:
        Filter(Handler& h, QEventLoop& l) : handle(h), loop(l) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            switch (event->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
                if (handle(event))
                    loop.quit();
                // Swallowing the event keeps the view's own handlers from rotating or zooming
                // during the tracking.
                return true;
            case QEvent::KeyRelease:
                return true;
            // Without this the nested loop would go on waiting for input that a hidden view no
            // longer gets. The event itself passes on, and the caller sees a shape that was not
            // finished.
            case QEvent::Hide:
            case QEvent::Close:
                loop.quit();
                return false;
            default:
                return false;
            }
        }
        Handler& handle;
        QEventLoop& loop;
    };
    QEventLoop loop;
    Filter filter(handle, loop);
    view->installEventFilter(&filter);
    loop.exec();
    // The filter and the loop live on this stack frame, so the view must let go of the filter
    // before returning.
    view->removeEventFilter(&filter);
}

// The lasso's outline over the rendered image.
class LassoOverlay : public QWidget {
public:
    explicit LassoOverlay(QWidget* parent) : QWidget(parent)
    {
        // Mouse events have to fall through to the view, where the event filter waits for them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a background of its own the overlay leaves the rendered image visible around the
        // outline.
        setAttribute(Qt::WA_NoSystemBackground);
        resize(parent->size());
        // A child created after its parent is already visible stays hidden until it is shown.
        show();
    }
    QPolygon polygon;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(QColor(255, 160, 128), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(polygon);
    }
};

} // namespace

// Gives the Windows virtual key code of the keys the view handles, and 0 for others, which
// keyPressEvent takes as a sign to leave the key to Qt.
int QD_WindowsKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_F4:
        return 115;
    default:
        return 0;
    }
}

unsigned QD_MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= QD_MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= QD_MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= QD_MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= QD_MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= QD_MK_CONTROL;
    return flags;
}

CQD_DialogView::CQD_DialogView(bool is3D, QWidget* parent) : QOpenGLWidget(parent), m_is3D(is3D)
{
    // The image stays between frames: adding a stripe draws over it without a full redraw.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setFocusPolicy(Qt::StrongFocus);
    // Moves arrive with no button held as well, so the GL object can follow the cursor.
    setMouseTracking(true);
}

CQD_DialogView::~CQD_DialogView()
{
    // The GL object must go while its context is current, which is possible only before the base
    // class destructor removes the context.
    if (m_gl && context()) {
        makeCurrent();
        m_gl.reset();
        doneCurrent();
    }
}

void CQD_DialogView::initializeGL()
{
    m_gl = CQD_GL::Create(this, CQD_GL::offScreen, m_is3D ? 1 : 0);
    if (m_is3D) {
        // The trackball exists only in 3D; elsewhere a null m_trackBall stands for the 2D case.
        m_trackBall = std::make_unique<CQD_TrackBall>();
        m_gl->SetStandardView(0);
    } else {
        m_gl->SetRenderMode(CQD_GL::renderWireframe);
    }
    m_gl->SetWaitCursorFlag(false);
    m_gl->SetupView(width(), height(), initialViewSize, false);
    if (m_trackBall) {
        m_trackBall->SetWindowSize(width(), height());
        m_trackBall->SetRotation(standardRotation[0], standardRotation[1], standardRotation[2], standardRotation[3]);
    }
}

void CQD_DialogView::resizeGL(int w, int h)
{
    // The image is new at a new size: it is drawn whole, in the volume it had.
    if (m_gl)
        m_gl->SetupView(w, h, m_gl->GetViewSize(), true);
    if (m_trackBall)
        m_trackBall->SetWindowSize(w, h);
    m_repaint = true;
}

void CQD_DialogView::paintGL()
{
    // Qt calls this for any update. Returning early leaves the kept image as it is, which is how
    // Present shows stripes added since the last full frame.
    if (!m_repaint || !m_gl)
        return;
    // Cleared before OnPaint, so that a request made during the drawing is kept for the next
    // frame.
    m_repaint = false;
    ++m_fullFrames;
    OnPaint();
}

void CQD_DialogView::GetClientSize(int& w, int& h) const
{
    w = width();
    h = height();
}

bool CQD_DialogView::MakeCurrent()
{
    // There is no context until Qt has initialised the widget, so callers must be ready for false.
    if (!context())
        return false;
    makeCurrent();
    return true;
}

void CQD_DialogView::Invalidate()
{
    m_repaint = true;
    // Only queues the redraw, so several calls before the next frame cost one; Paint draws at
    // once.
    update();
}

void CQD_DialogView::Paint()
{
    m_repaint = true;
    repaint();
}

// Leaves m_repaint alone: with no redraw pending, the current image is shown without calling
// OnPaint.
void CQD_DialogView::Present() { update(); }

void CQD_DialogView::SetCursor(QD_ViewCursor cursor)
{
    switch (cursor) {
    case QD_ViewCursor::arrow:
        setCursor(Qt::ArrowCursor);
        break;
    case QD_ViewCursor::rotate:
        setCursor(Qt::ClosedHandCursor);
        break;
    case QD_ViewCursor::zoomIn:
        setCursor(Qt::SizeVerCursor);
        break;
    case QD_ViewCursor::zoomOut:
        setCursor(Qt::SplitVCursor);
        break;
    case QD_ViewCursor::pan:
        setCursor(Qt::SizeAllCursor);
        break;
    case QD_ViewCursor::select:
        setCursor(Qt::CrossCursor);
        break;
    }
}

void CQD_DialogView::BeginWaitCursor()
{
    // Calls may nest: only the first pushes the cursor, and only the matching last one restores
    // it.
    if (m_waitDepth++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQD_DialogView::EndWaitCursor()
{
    // A surplus call is ignored, so it cannot remove an override cursor set elsewhere.
    if (m_waitDepth > 0 && --m_waitDepth == 0)
        QApplication::restoreOverrideCursor();
}

// Asks for the present state of the keys, not the one at the last event.
bool CQD_DialogView::IsAltDown() const { return (QApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0; }

bool CQD_DialogView::TrackRectangle(QD_PixelPoint start, QD_PixelRect& rect)
{
    // This small box is what the caller finds in `rect` if the tracking is cancelled.
    rect = {start.x, start.y, start.x + 5, start.y + 5};
    QRubberBand band(QRubberBand::Rectangle, this);
    band.setGeometry(start.x, start.y, 1, 1);
    band.show();
    bool accepted = false;
    QD_PixelPoint end = start;
    trackEvents(this, [&](QEvent* event) {
        // Escape ends the loop with `accepted` still false; other keys are ignored.
        if (event->type() == QEvent::KeyPress)
            return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        auto* mouse = static_cast<QMouseEvent*>(event);
        end = pixelOf(mouse->position());
        // Normalised, because the drag may run up or to the left of the start.
        band.setGeometry(QRect(QPoint(start.x, start.y), QPoint(end.x, end.y)).normalized());
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            accepted = true;
            return true;
        }
        return false;
    });
    if (!accepted)
        return false;
    QD_PixelRect r{start.x, start.y, end.x, end.y};
    r.Normalize();
    rect = r;
    // The dragged box is already in `rect` here; false only says that it is not more than 5 pixels
    // in both directions, as after a mere click.
    return r.Width() > 5 && r.Height() > 5;
}

bool CQD_DialogView::TrackLasso(QD_PixelPoint start, CQD_DrawPoly& polygon)
{
    // The polygon starts as a small box at the start point and stays so if the tracker reports no
    // change.
    polygon = CQD_DrawPoly(QD_PixelRect{start.x, start.y, start.x + 5, start.y + 5});
    CQD_PolyTracker tracker(polygon);
    tracker.SetMinimumSize(5, 5);
    tracker.Start(start);
    LassoOverlay overlay(this);
    auto show = [&] {
        QPolygon outline;
        for (const QD_PixelPoint& p : tracker.Polygon().Points())
            outline << QPoint(p.x, p.y);
        // While the tracker asks for a repaint the overlay gets an empty polygon, which wipes the
        // old outline.
        overlay.polygon = tracker.NeedsRepaint() ? QPolygon() : outline;
        overlay.update();
    };
    show();
    trackEvents(this, [&](QEvent* event) {
        // Events that match no branch, such as other keys or a right press, keep this value and
        // the tracking goes on.
        CQD_PolyTracker::Step step = CQD_PolyTracker::Step::go_on;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape)
                step = tracker.OnEscape();
            else if (key == Qt::Key_Return || key == Qt::Key_Enter)
                step = tracker.OnEnter();
        } else {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QD_PixelPoint p = pixelOf(mouse->position());
            // A move has no button of its own, so the held buttons are asked; press and release
            // are told apart by the button that caused them.
            if (event->type() == QEvent::MouseMove)
                step = tracker.OnMouseMove(p, (mouse->buttons() & Qt::LeftButton) != 0);
            else if (event->type() == QEvent::MouseButtonDblClick)
                step = tracker.OnDoubleClickOrRightUp();
            else if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
                step = tracker.OnLButtonDown(p);
            else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
                step = tracker.OnLButtonUp();
            else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton)
                step = tracker.OnDoubleClickOrRightUp();
        }
        show();
        return step == CQD_PolyTracker::Step::done;
    });
    const bool changed = tracker.Finish();
    if (!changed)
        return false;
    polygon = tracker.Polygon();
    const QD_PixelRect& r = polygon.GetRect();
    return r.Width() > 5 && r.Height() > 5;
}

void CQD_DialogView::Arrow(int key, bool extend)
{
    switch (key) {
    case CQD_GL::keyUp:
        ArrowUp(extend);
        break;
    case CQD_GL::keyDown:
        ArrowDown(extend);
        break;
    case CQD_GL::keyLeft:
        ArrowLeft(extend);
        break;
    case CQD_GL::keyRight:
        ArrowRight(extend);
        break;
    default:
        break;
    }
}

void CQD_DialogView::SendLButtonUp(unsigned flags, QD_PixelPoint point)
{
    // The left flag is cleared because a real release no longer lists the released button among
    // those held.
    if (m_gl)
        m_gl->OnLButtonUp(flags & ~unsigned(QD_MK_LBUTTON), point);
}

bool CQD_DialogView::LabelGlyph(char c, std::vector<uint8_t>& bits, int& w, int& h, int& advance)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(18);
    const QFontMetrics metrics(font);
    const QString text(QChar::fromLatin1(c));
    w = metrics.horizontalAdvance(text);
    h = metrics.height();
    advance = w;
    // The sizes are already set when this fails, but `bits` is left untouched.
    if (w <= 0 || h <= 0)
        return false;
    QImage image(w, h, QImage::Format_Grayscale8);
    // A new QImage has undefined content, so it must be blackened before white text is drawn.
    image.fill(0);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(0, metrics.ascent(), text);
    }
    // Rows are padded to whole bytes: a width of 10 gives (10 + 7) / 8 = 2.
    const int rowBytes = (w + 7) / 8;
    bits.assign(size_t(rowBytes) * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        // Rows go bottom up, as in OpenGL bitmaps: y = 0 takes the last image row.
        const uchar* line = image.constScanLine(h - 1 - y);
        // The leftmost pixel is the highest bit: x = 9 sets 0x40 in byte 1. The threshold of 128
        // turns smoothed edges into plain on or off.
        for (int x = 0; x < w; ++x)
            if (line[x] >= 128)
                bits[size_t(y) * size_t(rowBytes) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    }
    return true;
}

void CQD_DialogView::mousePressEvent(QMouseEvent* event)
{
    if (!m_gl)
        return;
    const unsigned flags = QD_MouseFlags(event->buttons(), event->modifiers());
    const QD_PixelPoint p = pixelOf(event->position());
    setFocus();
    if (event->button() == Qt::LeftButton) {
        m_gl->OnLButtonDown(flags, p);
    } else if (event->button() == Qt::MiddleButton) {
        m_gl->OnMButtonDown(flags, p);
    } else if (event->button() == Qt::RightButton) {
        // The next drag is measured from this press and not from where an earlier one ended.
        if (m_trackBall && !(flags & QD_MK_LBUTTON))
            m_trackBall->SetLastPoint(p.x, p.y);
        m_gl->OnRButtonDown(flags, p);
    }
}

void CQD_DialogView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_gl)
        return;
    const unsigned flags = QD_MouseFlags(event->buttons(), event->modifiers());
    const QD_PixelPoint p = pixelOf(event->position());
    if (event->button() == Qt::LeftButton) {
        m_gl->OnLButtonUp(flags, p);
        // With the left button down the moves bypassed the trackball. The right button is still
        // held, so rotation resumes from this point without a jump.
        if ((flags & QD_MK_RBUTTON) && m_trackBall)
            m_trackBall->SetLastPoint(p.x, p.y);
    } else if (event->button() == Qt::MiddleButton) {
        m_rightDrags = 0;
        m_gl->OnMButtonUp(flags, p);
    } else if (event->button() == Qt::RightButton) {
        m_rightDrags = 0;
        m_gl->OnRButtonUp(flags, p);
    }
}

void CQD_DialogView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_gl || event->button() != Qt::LeftButton)
        return;
    setFocus();
    const unsigned flags = QD_MouseFlags(event->buttons(), event->modifiers());
    m_gl->OnLButtonDblClk(flags, pixelOf(event->position()));
    // A plain double click also fits the view to the box, if one is set; Shift leaves the view as
    // it is.
    if (!(flags & QD_MK_SHIFT) && m_viewBox)
        m_gl->FitBox(m_viewBox.get());
}

void CQD_DialogView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_gl)
        return;
    const unsigned flags = QD_MouseFlags(event->buttons(), event->modifiers());
    const QD_PixelPoint p = pixelOf(event->position());
    if (flags & QD_MK_RBUTTON) {
        // The trackball turns the view only in free rotation with neither the left button nor
        // Shift held; Control is handed on to it.
        if (!(flags & (QD_MK_LBUTTON | QD_MK_SHIFT)) && m_trackBall && m_gl->GetRotationMode() == CQD_GL::rotateFree)
            m_trackBall->Drag(p.x, p.y, m_gl->ViewRotation().m, (flags & QD_MK_CONTROL) != 0);
        // The first move with the right button down is only counted and the second disarms the
        // menu, so a slight jerk during a right click does not cost the user the menu.
        if (m_rightDrags >= 1)
            m_menuArmed = false;
        else
            ++m_rightDrags;
    }
    m_gl->OnMouseMove(flags, p);
}

void CQD_DialogView::wheelEvent(QWheelEvent* event)
{
    if (m_gl && event->angleDelta().y() != 0)
        m_gl->OnMouseWheel(event->angleDelta().y());
    // Accepted even when nothing was zoomed, so the wheel does not also scroll a parent widget.
    event->accept();
}

void CQD_DialogView::OnKeyDown(int key, int repeatCount)
{
    if (m_gl)
        m_gl->OnKeyDown(key, repeatCount);
}

void CQD_DialogView::keyPressEvent(QKeyEvent* event)
{
    const int key = QD_WindowsKey(event->key());
    if (key == 0) {
        QOpenGLWidget::keyPressEvent(event);
        return;
    }
    // A held key is reported with a count of 2, whatever the number of repeats so far.
    OnKeyDown(key, event->isAutoRepeat() ? 2 : 1);
}

void CQD_DialogView::keyReleaseEvent(QKeyEvent* event)
{
    // While a key is held Qt can send repeated releases; only the real one may reach the GL
    // object.
    if (event->isAutoRepeat() || !m_gl)
        return;
    const int key = QD_WindowsKey(event->key());
    m_gl->OnKeyUp(key);
    // Right drags with Shift held bypass the trackball, so its last point is stale and is set near
    // the cursor, in the view's own coordinates.
    if (key == CQD_GL::keyShift && m_trackBall) {
        const QPoint p = mapFromGlobal(QCursor::pos());
        m_trackBall->SetLastPoint(p.x() - 2, p.y() - 2);
    }
}

void CQD_DialogView::contextMenuEvent(QContextMenuEvent* event)
{
    // The point (-1, -1) tells the handler that the menu came from the keyboard and has no cursor
    // position, as in Windows.
    OnContextMenu(event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos());
}
