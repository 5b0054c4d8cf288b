// CTrackLookButton: hover, press and focus looks, the bitmap and text layouts, and the click on release.
#include "framework/ui/track_look_button.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

CTrackLookButton::CTrackLookButton(QWidget* partner, QWidget* parent) : QAbstractButton(parent), m_partner(partner)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void CTrackLookButton::LoadBitmaps(const QPixmap& normal, const QPixmap& hover, const QPixmap& disabled)
{
    m_normal = normal;
    m_hover_ = hover;
    m_disabled = disabled;
    update();
}

// The disabled bitmap is tried first, then the hover one. Focus counts like hover, so a button
// reached with the Tab key lights up without the mouse. A missing bitmap falls through to the next
// test and finally to the normal one.
const QPixmap& CTrackLookButton::CurrentBitmap() const
{
    if (!isEnabled() && !m_disabled.isNull())
        return m_disabled;
    if ((hasFocus() || m_hover) && !m_hover_.isNull())
        return m_hover_;
    return m_normal;
}

// The button is painted at once, while the partner's repaint is only queued for the event loop.
void CTrackLookButton::repaintBoth()
{
    repaint();
    if (m_partner)
        m_partner->update();
}

void CTrackLookButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect r = rect();
    const QPalette& pal = palette();
    const QColor light = pal.color(QPalette::Light), shadow = pal.color(QPalette::Dark);
    if (m_frame == frameSunken) {
        painter.setPen(shadow);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(light);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    } else if (m_frame == frameRaised) {
        painter.setPen(light);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(shadow);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    // The shift comes after the frame lines are drawn, so the frame stays put and only bitmap and
    // text move by one pixel.
    if (m_pressed && isEnabled())
        r.translate(1, 1);
    const QPixmap& bitmap = CurrentBitmap();
    const QString label = text();
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(label);
    QPoint at = r.topLeft();
    QRect textRect = r;
    switch (m_layout) {
    case bitmapRight:
        // With a text 40 pixels wide and r.left() at 0, the bitmap starts at x 45 and the text's
        // right edge is set to 40. A bitmap 16 high in a button 24 high starts 4 pixels from the
        // top.
        at = QPoint(r.left() + textWidth + 5, r.top() + (r.height() - bitmap.height()) / 2);
        textRect.setRight(at.x() - 5);
        break;
    case bitmapLeft:
        at = QPoint(r.left(), r.top() + (r.height() - bitmap.height()) / 2);
        // The text starts 5 pixels after the bitmap. A null pixmap has width 0, so the text then
        // still begins 5 pixels in.
        textRect.setLeft(r.left() + bitmap.width() + 5);
        break;
    case bitmapCentred:
        at = QPoint(r.left() + (r.width() - bitmap.width()) / 2, r.top());
        break;
    case bitmapBelow:
        at = QPoint(r.left() + (r.width() - bitmap.width()) / 2, r.top() + metrics.height() + 5);
        break;
    // SetLayout takes any int; another value puts both bitmap and text at the top left.
    default:
        break;
    }
    if (!bitmap.isNull())
        painter.drawPixmap(at, bitmap);
    int flags = Qt::TextSingleLine;
    if (m_layout == bitmapRight || m_layout == bitmapLeft)
        flags |= Qt::AlignVCenter;
    else if (m_layout == bitmapCentred)
        flags |= Qt::AlignBottom | Qt::AlignHCenter;
    else if (m_layout == bitmapBelow)
        flags |= Qt::AlignHCenter;
    // A disabled label is drawn twice, light and one pixel down and right, then dark on top, which
    // gives the engraved look.
    if (!isEnabled()) {
        painter.setPen(light);
        painter.drawText(textRect.translated(1, 1), flags, label);
        painter.setPen(shadow);
    } else {
        painter.setPen(hasFocus() ? QColor(0, 0, 255) : pal.color(QPalette::WindowText));
    }
    painter.drawText(textRect, flags, label);
}

void CTrackLookButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    // The button state is asked from the application because the press may have begun outside this
    // widget; entering with the left button held shows the sunken frame.
    m_pressed = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    m_frame = m_pressed ? frameSunken : frameRaised;
    repaintBoth();
    QAbstractButton::enterEvent(event);
}

void CTrackLookButton::leaveEvent(QEvent* event)
{
    m_pressed = false;
    m_hover = false;
    // The frame goes flat even if the focus stays, but CurrentBitmap still answers the hover
    // bitmap while the button has the focus.
    m_frame = frameFlat;
    repaintBoth();
    QAbstractButton::leaveEvent(event);
}

// The base class handler is not called, so its own pressed state is not used; the click comes from
// mouseReleaseEvent.
void CTrackLookButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Must be set before setFocus(), because focusInEvent reads it to choose the sunken frame and
    // does the repaint. That is why the branch without focus returns at once.
    m_pressed = true;
    m_hover = false;
    if (!hasFocus()) {
        setFocus();
        return;
    }
    m_frame = frameSunken;
    repaintBoth();
}

void CTrackLookButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    if (!hasFocus()) {
        setFocus();
        return;
    }
    m_frame = frameSunken;
    // repaint() paints synchronously, so the sunken frame is on screen before the state turns
    // flat. The picture stays sunken until the next paint, although FrameState() already answers
    // flat.
    repaint();
    m_frame = frameFlat;
}

// The pressed flag is cleared before setFocus() so that focusInEvent picks the raised frame.
// click() comes last, after the look is settled, since slots connected to it run inside the call
// and no member is touched afterwards.
void CTrackLookButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    m_hover = true;
    if (hasFocus()) {
        m_frame = frameRaised;
        repaint();
    } else {
        setFocus();
    }
    // The click goes to the parent whether or not the press started here.
    click();
}

// Focus from the keyboard gives the same raised look as the mouse; a press that is taking the
// focus gives the sunken one.
void CTrackLookButton::focusInEvent(QFocusEvent* event)
{
    m_hover = true;
    m_frame = m_pressed ? frameSunken : frameRaised;
    repaint();
    QAbstractButton::focusInEvent(event);
}

void CTrackLookButton::focusOutEvent(QFocusEvent* event)
{
    m_frame = frameFlat;
    // Hover is cleared even when the mouse is still over the button; the next enter, release or
    // focus event sets it again.
    m_hover = false;
    repaint();
    QAbstractButton::focusOutEvent(event);
}
