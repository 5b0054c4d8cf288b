// CQD_DialogSimulArm: the small top-most window whose three mouse-pressed areas are the arm's buttons.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace simu {
struct ButtonStates;
}

class CQD_DialogSimulArm : public QWidget {
public:
    enum { IDD = 5003, IDC_PICTURE = 5026, IDC_MODE = 5027 };
    // Width of one button's area in the picture, in pixels.
    static constexpr int kButtonWidth = 77;

    // `buttons` is observed, not owned: it outlives the window.
    explicit CQD_DialogSimulArm(simu::ButtonStates* buttons, QWidget* parent = nullptr);

    void SetModeText(const QString& text);
    QString ModeText() const;
    // The button shown pressed in the picture, -1 for none.
    int PictureShown() const { return m_Shown; }

    // Index of the button under client x: min(x / 77, 2).
    static int ButtonAt(int x);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowPicture(int pressed);

    simu::ButtonStates* m_Buttons;
    QLabel* m_Picture;
    QLineEdit* m_Mode;
    int m_Shown = -1;
};
