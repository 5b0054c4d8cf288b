// CTrackLookButton: an owner-drawn push button that lights up while the mouse is over it, with bitmaps.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class CTrackLookButton : public QAbstractButton {
public:
    enum Layout { bitmapRight = 0, bitmapLeft = 1, bitmapCentred = 2, bitmapBelow = 3 };
    enum Frame { frameFlat = 0, frameSunken = 1, frameRaised = 2 };

    // `partner` (observed, may be null) is repainted whenever the button changes its look.
    explicit CTrackLookButton(QWidget* partner = nullptr, QWidget* parent = nullptr);

    // Normal, hover and disabled bitmaps; a null pixmap leaves that state to the normal one.
    void LoadBitmaps(const QPixmap& normal, const QPixmap& hover = QPixmap(), const QPixmap& disabled = QPixmap());
    void SetLayout(int layout) { m_layout = layout; }
    // The bitmap the button shows now.
    const QPixmap& CurrentBitmap() const;
    bool IsHovered() const { return m_hover; }
    int FrameState() const { return m_frame; }
    bool IsPressed() const { return m_pressed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void repaintBoth();

    QWidget* m_partner; // observed
    QPixmap m_normal, m_hover_, m_disabled;
    int m_layout = bitmapRight;
    bool m_hover = false;
    bool m_pressed = false;
    int m_frame = frameFlat;
};
