// The sheet: its pages in tabs, and the close request that asks to save and disconnects the devices first.
#include "tracker/app/property_sheet.h"

#include "framework/icons/icon_set.h"
#include "tracker/main_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QIcon>
#include <QTabWidget>
#include <QVBoxLayout>

CQD_PropertySheet::CQD_PropertySheet(const QString& caption, CMainDlg* about) : m_About(about)
{
    setWindowTitle(caption);
    setWindowIcon(QD_Icon(QD_IconName::tracker)); // the program icon (resource 128)
    auto* layout = new QVBoxLayout(this);
    m_Tabs = new QTabWidget(this);
    layout->addWidget(m_Tabs);
    // The sheet has no OK, Cancel, Apply or Help: Close runs the same sequence as the title bar's button.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_Close = new QPushButton(QCoreApplication::translate("Trackmate", "Close"), this);
    m_Close->setAutoDefault(false);
    buttons->addWidget(m_Close);
    layout->addLayout(buttons);
    connect(m_Close, &QPushButton::clicked, this, [this] { close(); });
}

void CQD_PropertySheet::AddPage(QWidget* page, const QString& caption) { m_Tabs->addTab(page, caption); }

void CQD_PropertySheet::closeEvent(QCloseEvent* event)
{
    if (RunCloseSequence(*m_About))
        event->accept();
    else
        event->ignore();
}

void CQD_PropertySheet::reject() { close(); }
