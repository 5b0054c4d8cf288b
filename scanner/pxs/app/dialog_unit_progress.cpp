// The progress windows of the machine driver's installation and of the unit's software update.
#include "scanner/pxs/app/dialog_unit_progress.h"

#include "framework/icons/icon_set.h"
#include "platform/qt/message_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Provides one progress window for two installations, with a Style choosing the caption, text,
// pictures and whether a step runs pending messages. The installing code moves the bar and
// switches to the second picture; closing the window only sets a flag that this code has to query.
// The two derived classes add their style, and the unit's window also stays on top.
constexpr int kProgressBarId = 1226;

constexpr QSize kPictureSize(128, 96);

// The texts are only marked for translation here and are looked up in the constructor, when a
// window is created.
const CQD_DialogUnitProgress::Style kMachineStyle{
    QT_TRANSLATE_NOOP("CQD_DialogUnitProgress", "Load Machine Driver"),
    QT_TRANSLATE_NOOP("CQD_DialogUnitProgress", "Initializing the machine, please wait..."),
    1227,
    QD_IconName::machineDriver,
    QD_IconName::machineDriverDone,
    true};
const CQD_DialogUnitProgress::Style kUnitStyle{
    QT_TRANSLATE_NOOP("CQD_DialogUnitProgress", "Loading E.C.U update"),
    QT_TRANSLATE_NOOP("CQD_DialogUnitProgress", "Updating E.C.U, please wait..."),
    1258,
    QD_IconName::unitUpdate,
    QD_IconName::unitUpdateDone,
    false};

} // namespace

CQD_DialogUnitProgress::CQD_DialogUnitProgress(QWidget* owner, int maximum, const Style& style)
    : QDialog(owner), m_Style(style), m_Picture(new QLabel(this)), m_Bar(new QProgressBar(this))
{
    setWindowTitle(QCoreApplication::translate("CQD_DialogUnitProgress", style.caption));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_Picture->setObjectName(QString::number(style.pictureId));
    m_Picture->setPixmap(QD_Picture(style.firstPicture, kPictureSize));
    m_Picture->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_Picture);
    layout->addWidget(new QLabel(QCoreApplication::translate("CQD_DialogUnitProgress", style.text), this));
    m_Bar->setObjectName(QString::number(kProgressBarId));
    m_Bar->setRange(0, maximum);
    m_Bar->setValue(0);
    layout->addWidget(m_Bar);
}

void CQD_DialogUnitProgress::SetProgress(int position)
{
    m_Bar->setValue(position);
    // Running messages lets the window repaint and a click on its close button arrive during the
    // installation, but it also lets other host code run inside this call. With the unit's style
    // the caller is not re-entered this way.
    if (m_Style.pumpOnProgress)
        platform::pumpMessages();
}

void CQD_DialogUnitProgress::ShowSecondBitmap()
{
    m_Picture->setPixmap(QD_Picture(m_Style.secondPicture, kPictureSize));
    m_ShowsSecond = true;
}

int CQD_DialogUnitProgress::Position() const { return m_Bar->value(); }

int CQD_DialogUnitProgress::Maximum() const { return m_Bar->maximum(); }

// Notes the closing and lets the window hide; the object remains, so later progress calls still
// work.
void CQD_DialogUnitProgress::closeEvent(QCloseEvent* event)
{
    m_Closed = true;
    event->accept();
}

CQD_DialogInitMachine::CQD_DialogInitMachine(QWidget* owner, int maximum)
    : CQD_DialogUnitProgress(owner, maximum, kMachineStyle)
{
}

CQD_DialogInitEcu::CQD_DialogInitEcu(QWidget* owner, int maximum) : CQD_DialogUnitProgress(owner, maximum, kUnitStyle)
{
    // Top-most, set before it is shown.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}
