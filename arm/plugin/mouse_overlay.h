// The four mouse-control overlays: borderless pictures centred on the screen, shown as the state machine selects.
#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QWidget;

namespace quendaarm {

// Lives on the application's thread and looks at the selection every 5 ms (the original's
// user-interface thread): 1 to 4 shows that overlay on top without activating it, -1 hides them.
class MouseOverlay : public QObject {
public:
    explicit MouseOverlay(std::function<int()> selection);
    ~MouseOverlay() override;

    // The overlay now shown (1 to 4), or -1.
    int shown() const { return m_Shown; }
    QWidget* window(int selection) const;
    void look(); // one look at the selection (the timer's step)

private:
    std::function<int()> m_Selection;
    std::array<std::unique_ptr<QWidget>, 4> m_Windows;
    QTimer m_Timer;
    int m_Shown = -1;
};

} // namespace quendaarm
