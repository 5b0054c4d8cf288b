// The machine driver's installation progress window.
#include "scanner/pxs/app/dialog_init_machine.h"

#include "platform/qt/message_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

// Shows a modeless window with a label, a fixed text and a bar, which the installing code moves
// with SetProgress while it keeps control of the thread. Closing the window just sets a flag, so
// the installation has to ask ClosedByUser itself.
CQD_DialogInitMachine::CQD_DialogInitMachine(QWidget* owner, int maximum)
    : QDialog(owner), m_Picture(new QLabel(this)), m_Bar(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("Load Machine Driver"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_Picture->setObjectName(QStringLiteral("picture1227"));
    m_Picture->setText(QStringLiteral("Machine"));
    layout->addWidget(m_Picture);
    layout->addWidget(new QLabel(QStringLiteral("Initializing the machine, please wait..."), this));
    m_Bar->setObjectName(QStringLiteral("progress1226"));
    m_Bar->setRange(0, maximum);
    m_Bar->setValue(0);
    layout->addWidget(m_Bar);
}

void CQD_DialogInitMachine::SetProgress(int position)
{
    m_Bar->setValue(position);
    // Without this, a click on the close button would wait until the installing code returned to
    // the event loop.
    platform::pumpMessages();
}

void CQD_DialogInitMachine::ShowSecondBitmap() { m_Picture->setText(QStringLiteral("Axes")); }

int CQD_DialogInitMachine::Position() const { return m_Bar->value(); }

// Accepting the event hides the window but does not delete the object, so its owner can still call
// it afterwards.
void CQD_DialogInitMachine::closeEvent(QCloseEvent* event)
{
    m_Closed = true;
    event->accept();
}
