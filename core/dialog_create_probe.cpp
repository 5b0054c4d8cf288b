// The new-probe dialog: the diameter and name checks in order, then the probe added as the current one.
#include "core/dialog_create_probe.h"

#include "core/touch_probes.h"
#include "framework/ui/translated_text.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Asks for a name, a diameter and some flags, and adds a probe built from them to the caller's
// list. Pressing OK gathers the texts, puts them through one ordered set of checks, and either
// shows the first objection and stays open or adds the probe, makes it current and closes. The
// list is borrowed, not owned: its pointer must stay valid as long as the dialog can be accepted.
constexpr const char* kContext = "CQD_DialogCreateProbe";

// The calibration window treats this same sigma as a mark and shows it as "?", so the two values
// must stay equal.
constexpr double kNotCalibrated = 1000000.0; // a factory-calibrated probe's sigma
constexpr int kDiameterTextLength = 100;

// Both the check and the storing read the field through this one function, so the value that was
// checked is the value stored; text past the first 100 characters is ignored by both.
double diameterValue(const QString& text)
{
    // A text that is no number reads as 0.
    return platform::parseDouble(text.left(kDiameterTextLength).toStdString());
}

} // namespace

CQD_DialogCreateProbe::CQD_DialogCreateProbe(CQD_TouchProbes* probes, QWidget* parent)
    : CQD_Dialog(kTemplate, parent, nullptr), m_Probes(probes)
{
    QD_SetTranslatedText(this, kContext, QT_TR_NOOP("Create Probe"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_Name = new QLineEdit(QStringLiteral("Probe"), this);
    SetControlId(m_Name, controlName);
    m_Diameter = new QLineEdit(this);
    SetControlId(m_Diameter, controlDiameter);
    form->addRow(QD_Translated(new QLabel(this), kContext, QT_TR_NOOP("Name:")), m_Name);
    form->addRow(QD_Translated(new QLabel(this), kContext, QT_TR_NOOP("Diameter (mm):")), m_Diameter);
    layout->addLayout(form);
    m_Auto = QD_Translated(new QCheckBox(this), kContext, QT_TR_NOOP("Auto"));
    SetControlId(m_Auto, controlAuto);
    m_Factory = QD_Translated(new QCheckBox(this), kContext, QT_TR_NOOP("Factory calibrated"));
    SetControlId(m_Factory, controlFactory);
    m_Trigger = QD_Translated(new QCheckBox(this), kContext, QT_TR_NOOP("Trigger"));
    SetControlId(m_Trigger, controlTrigger);
    // The box is hidden but still read in OnOK, where it gives false as long as nothing ticks it.
    m_Trigger->setVisible(false);
    layout->addWidget(m_Auto);
    layout->addWidget(m_Factory);
    layout->addWidget(m_Trigger);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* create = QD_Translated(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), kContext, QT_TR_NOOP("Create"));
    create->setDefault(true);
    SetControlId(create, 1);
    SetControlId(buttons->addButton(QDialogButtonBox::Cancel), 2);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

QString CQD_DialogCreateProbe::Refusal(const CQD_TouchProbes& probes, const QString& name, const QString& diameter)
{
    if (diameter.isEmpty())
        return tr("Please enter a diameter for the probe.");
    const double value = diameterValue(diameter);
    // NaN would slip through both comparisons, hence the finite test. Zero is allowed, since OnOK
    // turns it into Auto.
    if (!std::isfinite(value) || value < 0 || value > kLargestDiameter)
        return tr("Please enter a valid diameter for the probe.");
    if (name.isEmpty())
        return tr("Please enter a name for the probe.");
    if (name.size() > kNameLength)
        return tr("The name of the probe must not be longer than %1 characters.").arg(kNameLength);
    // Names must be unique because the calibration window looks its probes up by name.
    if (probes.Find(name.toStdU16String()))
        return tr("A probe with that name already exists.\nPlease enter another name for the probe.");
    return {};
}

void CQD_DialogCreateProbe::OnOK()
{
    if (!m_Probes)
        return;
    const QString name = m_Name->text();
    const QString refusal = Refusal(*m_Probes, name, m_Diameter->text());
    if (!refusal.isEmpty()) {
        platform::messageBox(this, std::u16string_view(refusal.toStdU16String()), std::u16string_view(u""),
                             platform::MB_OK);
        return;
    }
    const double diameter = diameterValue(m_Diameter->text());
    CQD_TouchProbe probe;
    // A diameter that is not positive means Auto, as in the probe record.
    probe.Set(name.toStdU16String(), 0, 0, 0, m_Factory->isChecked() ? kNotCalibrated : 0, std::fabs(diameter),
              m_Trigger->isChecked(), m_Auto->isChecked() || diameter <= 0);
    m_Probes->Add(&probe);
    // Selecting goes by name, so the probe has to be in the list first.
    m_Probes->SetCurrentProbe(probe.Name);
    CQD_Dialog::OnOK();
}
