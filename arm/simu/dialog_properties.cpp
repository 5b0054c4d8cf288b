// The properties dialog: two edits, OK and Cancel.
#include "arm/simu/dialog_properties.h"

#include "framework/icons/icon_set.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

// The members start with the caller's values and change only in accept(). After Cancel they still
// hold what was passed in, so the caller needs to look at them only when the dialog was accepted.
CQD_DialogProperties::CQD_DialogProperties(uint32_t triggerDuration, int32_t delayBetweenLines, QWidget* parent)
    : QDialog(parent), m_TriggerDuration(triggerDuration), m_DelayBetweenLines(delayBetweenLines)
{
    setWindowTitle(QCoreApplication::translate("CQD_DialogProperties", "Simulation arm parameters"));
    setWindowIcon(QD_Icon(QD_IconName::simulator));
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    auto* layout = new QFormLayout(this);
    m_TriggerEdit = new QLineEdit(QString::number(m_TriggerDuration), this);
    // Object names are the control numbers as text, here "5025", so an edit can be found by its
    // number with findChild.
    m_TriggerEdit->setObjectName(QString::number(IDC_TRIGGER_DURATION));
    m_DelayEdit = new QLineEdit(QString::number(m_DelayBetweenLines), this);
    m_DelayEdit->setObjectName(QString::number(IDC_DELAY));
    layout->addRow(QCoreApplication::translate("CQD_DialogProperties", "Trigger duration (µs)"), m_TriggerEdit);
    layout->addRow(QCoreApplication::translate("CQD_DialogProperties", "Delay between lines (ms)"), m_DelayEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Qt's own catalogue is not shipped: the standard buttons take the interface's words.
    buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("CQD_DialogProperties", "Cancel"));
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Parsing stops at the first character that is no digit, so "12abc" gives 12. There is no range
// check and no error box: the dialog closes with whatever was read.
void CQD_DialogProperties::accept()
{
    // Decimal integers as the edits read them: no number reads as 0.
    m_TriggerDuration = static_cast<uint32_t>(std::strtoul(m_TriggerEdit->text().toUtf8().constData(), nullptr, 10));
    // Signed, so a negative delay can be entered. The simulator treats it as no delay when it
    // delivers a position.
    m_DelayBetweenLines = static_cast<int32_t>(std::strtol(m_DelayEdit->text().toUtf8().constData(), nullptr, 10));
    QDialog::accept();
}
