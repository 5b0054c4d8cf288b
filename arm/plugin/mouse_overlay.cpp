// The overlay pictures (green or red square, the pointer or the Tab and Enter keys, two captions) and their showing.
#include "arm/plugin/mouse_overlay.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace quendaarm {
namespace {

// Side of the square overlay in pixels; the drawing coordinates below are laid out for this size.
constexpr int kSize = 256;

class OverlayPicture : public QWidget {
public:
    OverlayPicture(bool enabled, bool keys) : m_Enabled(enabled), m_Keys(keys)
    {
        // The overlay must not take the focus, because clicks and keys are meant for the window
        // the user is working in.
        setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFixedSize(kSize, kSize);
        // The centre minus half the size gives the top left corner: a 1920 x 1080 screen at the
        // origin has its centre at (959, 539), so the picture starts at (831, 411).
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - QPoint(kSize / 2, kSize / 2));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), m_Enabled ? QColor(0, 150, 60) : QColor(190, 30, 30));
        p.setPen(Qt::white);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(22);
        p.setFont(font);
        p.drawText(QRect(0, 12, kSize, 30), Qt::AlignCenter, m_Keys ? "KEYS CONTROL" : "MOUSE CONTROL");
        p.drawText(QRect(0, kSize - 42, kSize, 30), Qt::AlignCenter, m_Enabled ? "ENABLED" : "DISABLED");
        p.setBrush(Qt::white);
        if (m_Keys) {
            p.drawRoundedRect(QRect(40, 90, 80, 60), 8, 8);
            p.drawRoundedRect(QRect(136, 90, 80, 80), 8, 8);
            p.setPen(Qt::black);
            p.drawText(QRect(40, 90, 80, 60), Qt::AlignCenter, "Tab");
            p.drawText(QRect(136, 90, 80, 80), Qt::AlignCenter, "Enter");
        } else {
            const QPoint arrow[] = {{110, 70}, {110, 180}, {135, 155}, {152, 192}, {168, 184}, {151, 148}, {185, 148}};
            p.drawPolygon(arrow, int(std::size(arrow)));
        }
    }

private:
    bool m_Enabled, m_Keys;
};

} // namespace

// Creates widgets and a timer, so it needs a QApplication and has to run on its thread; the timer
// fires only while events are processed there.
MouseOverlay::MouseOverlay(std::function<int()> selection) : m_Selection(std::move(selection))
{
    // The order matches the selection numbers less one: mouse enabled, mouse disabled, keys
    // enabled, keys disabled.
    m_Windows[0] = std::make_unique<OverlayPicture>(true, false);
    m_Windows[1] = std::make_unique<OverlayPicture>(false, false);
    m_Windows[2] = std::make_unique<OverlayPicture>(true, true);
    m_Windows[3] = std::make_unique<OverlayPicture>(false, true);
    connect(&m_Timer, &QTimer::timeout, this, [this] { look(); });
    m_Timer.start(5);
}

// Defined here because destroying the windows needs the complete QWidget type, which the header
// only declares.
MouseOverlay::~MouseOverlay() = default;

// Any selection outside 1 to 4 gives null, which look() relies on to recognise unknown values.
QWidget* MouseOverlay::window(int selection) const
{
    return selection >= 1 && selection <= 4 ? m_Windows[size_t(selection - 1)].get() : nullptr;
}

void MouseOverlay::look()
{
    const int selection = m_Selection();
    // An unchanged selection ends here, so most timer ticks cost one comparison.
    if (selection == m_Shown)
        return;
    if (selection == -1) {
        for (auto& w : m_Windows)
            w->hide();
    } else if (QWidget* w = window(selection)) {
        // The other pictures are hidden first, so at most one is visible even when the selection
        // jumps straight from 1 to 2.
        for (auto& other : m_Windows)
            if (other.get() != w)
                other->hide();
        w->show();
        w->raise();
        w->update();
    } else {
        return; // other values are ignored
    }
    m_Shown = selection;
}

} // namespace quendaarm
