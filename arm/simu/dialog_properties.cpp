// The properties dialog: two edits, OK and Cancel.
#include "arm/simu/dialog_properties.h"

#include "framework/icons/icon_set.h"

#include <cstdlib>

#include <QDialogButtonBox>
#include <QIcon>
#include <QFormLayout>
#include <QLineEdit>

CQD_DialogProperties::CQD_DialogProperties(uint32_t triggerDuration, int32_t delayBetweenLines, QWidget* parent)
    : QDialog(parent), m_TriggerDuration(triggerDuration), m_DelayBetweenLines(delayBetweenLines)
{
    setWindowTitle("Simulation arm parameters");
    setWindowIcon(QD_Icon(QD_IconName::simulator));
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    auto* layout = new QFormLayout(this);
    m_TriggerEdit = new QLineEdit(QString::number(m_TriggerDuration), this);
    m_TriggerEdit->setObjectName(QString::number(IDC_TRIGGER_DURATION));
    m_DelayEdit = new QLineEdit(QString::number(m_DelayBetweenLines), this);
    m_DelayEdit->setObjectName(QString::number(IDC_DELAY));
    layout->addRow(QString::fromUtf8("Trigger duration (\u00b5s)"), m_TriggerEdit);
    layout->addRow("Delay between lines (ms)", m_DelayEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CQD_DialogProperties::accept()
{
    // Decimal integers as the edits read them: no number reads as 0.
    m_TriggerDuration = static_cast<uint32_t>(std::strtoul(m_TriggerEdit->text().toUtf8().constData(), nullptr, 10));
    m_DelayBetweenLines = static_cast<int32_t>(std::strtol(m_DelayEdit->text().toUtf8().constData(), nullptr, 10));
    QDialog::accept();
}
