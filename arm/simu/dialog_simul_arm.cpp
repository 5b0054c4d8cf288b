// The button window: four pictures of the set (none, left, middle, right pressed) and the mode text.
#include "arm/simu/dialog_simul_arm.h"

#include <algorithm>

#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include "arm/simu/button_states.h"
#include "framework/icons/icon_set.h"

namespace {

// Three areas of kButtonWidth: 3 * 77 = 231. A change to one of the two numbers needs the other,
// or clicks no longer match the picture.
constexpr int kPictureWidth = 231;
constexpr int kPictureHeight = 55;

// The bitmap of the window with button `pressed` (0 to 2) down, or none (-1): bitmaps 5005 to 5008.
QPixmap buttonPicture(int pressed)
{
    static constexpr QD_IconName kPictures[4] = {QD_IconName::armButtonsNone, QD_IconName::armButtonsLeft,
                                                 QD_IconName::armButtonsMiddle, QD_IconName::armButtonsRight};
    // Shifted by one because entry 0 is the picture without a pressed button: -1 gives entry 0,
    // and 2 gives entry 3. Values outside 0 to 2 also fall back to entry 0.
    return QD_Picture(kPictures[pressed >= 0 && pressed <= 2 ? pressed + 1 : 0], QSize(kPictureWidth, kPictureHeight));
}

} // namespace

// The window floats above the others and does not take the keyboard focus, so the host's window
// stays active while the arm's buttons are clicked.
CQD_DialogSimulArm::CQD_DialogSimulArm(simu::ButtonStates* buttons, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus), m_Buttons(buttons)
{
    setWindowTitle(QCoreApplication::translate("CQD_DialogSimulArm", "Simulation Arm Buttons"));
    setWindowIcon(QD_Icon(QD_IconName::simulator));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    // Without margins the picture begins at client x 0, which ButtonAt relies on.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_Picture = new QLabel(this);
    m_Picture->setObjectName(QString::number(IDC_PICTURE));
    m_Picture->setFixedSize(kPictureWidth, kPictureHeight);
    // The window reads the clicks itself, at client coordinates.
    m_Picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_Mode = new QLineEdit(this);
    m_Mode->setObjectName(QString::number(IDC_MODE));
    m_Mode->setReadOnly(true);
    m_Mode->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_Picture);
    layout->addWidget(m_Mode);
    ShowPicture(-1);
    move(400, 300);
}

// Whole-number division: 0 to 76 gives 0, 77 to 153 gives 1, and 154 upwards gives 2. The clamp
// also covers positions outside the picture.
int CQD_DialogSimulArm::ButtonAt(int x) { return std::clamp(x / kButtonWidth, 0, 2); }

void CQD_DialogSimulArm::SetModeText(const QString& text) { m_Mode->setText(text); }

QString CQD_DialogSimulArm::ModeText() const { return m_Mode->text(); }

void CQD_DialogSimulArm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int index = ButtonAt(event->position().toPoint().x());
    // Relaxed order is enough, because each flag stands alone and no other data is published with
    // it.
    m_Buttons->pressed[index].store(1, std::memory_order_relaxed);
    ShowPicture(index);
}

void CQD_DialogSimulArm::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Releases all three wherever the pointer is now, so a press that was dragged onto another
    // area leaves no button stuck.
    m_Buttons->releaseAll();
    ShowPicture(-1);
}

void CQD_DialogSimulArm::ShowPicture(int pressed)
{
    m_Shown = pressed;
    m_Picture->setPixmap(buttonPicture(pressed));
}
