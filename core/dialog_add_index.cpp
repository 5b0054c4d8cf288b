// The new-index dialog: OK only for a usable name and angles, each angle checked again on OK.
#include "core/dialog_add_index.h"

#include "framework/ui/dialog_input.h"
#include "framework/ui/translated_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a small form for a name and three angles and hands the entered values back through public
// members. Each change of a text runs a light test that switches the OK button; pressing OK runs a
// stricter test before anything is stored. The caller reads the members after the dialog was
// accepted, since nothing is written to them before that.
constexpr const char* kContext = "CQD_DialogAddIndex";

constexpr int kTemplate = 2006;
constexpr int kNameEdit = 2032;
constexpr int kAngleEdits[3] = {2034, 2037, 2040};
constexpr const char16_t* kNumberCharacters = u"0123456789.-";

bool numberText(const QString& text) { return UsesOnlyCharacters(CQD_String(text.toStdU16String()), kNumberCharacters); }

} // namespace

// Looks at the characters only, so "1-2" or "1.2.3" still enables OK; OnOK is where such texts are
// examined as numbers. C is not tested because the user cannot type it.
bool CQD_DialogAddIndex::Acceptable(const QString& name, const QString& a, const QString& b)
{
    return !a.isEmpty() && numberText(a) && !b.isEmpty() && numberText(b) && !name.isEmpty() &&
           name.size() <= kNameLength;
}

CQD_DialogAddIndex::CQD_DialogAddIndex(QWidget* parent) : CQD_Dialog(kTemplate, parent, nullptr)
{
    QD_SetTranslatedText(this, kContext, QT_TR_NOOP("Create a new index"));
    auto* layout = new QVBoxLayout(this);
    auto* nameGroup = QD_Translated(new QGroupBox(this), kContext, QT_TR_NOOP("Name"));
    auto* nameLayout = new QVBoxLayout(nameGroup);
    m_Name = new QLineEdit(nameGroup);
    SetControlId(m_Name, kNameEdit);
    nameLayout->addWidget(m_Name);
    layout->addWidget(nameGroup);
    auto* angles = QD_Translated(new QGroupBox(this), kContext, QT_TR_NOOP("Angles"));
    auto* form = new QFormLayout(angles);
    const char* const labels[3] = {"A", "B", "C"};
    for (int k = 0; k < 3; ++k) {
        m_Angles[k] = new QLineEdit(angles);
        SetControlId(m_Angles[k], kAngleEdits[k]);
        form->addRow(QString::fromLatin1(labels[k]), m_Angles[k]);
        connect(m_Angles[k], &QLineEdit::textChanged, this, [this] { updateOk(); });
    }
    // C is not a head angle the user gives.
    m_Angles[2]->setEnabled(false);
    m_Angles[2]->setReadOnly(true);
    layout->addWidget(angles);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    layout->addWidget(buttons);
    connect(m_Name, &QLineEdit::textChanged, this, [this] { updateOk(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Name and angles are still empty here, so OK starts disabled.
    updateOk();
    setFixedSize(sizeHint());
}

void CQD_DialogAddIndex::updateOk()
{
    if (QWidget* ok = Control(1))
        ok->setEnabled(Acceptable(m_Name->text(), m_Angles[0]->text(), m_Angles[1]->text()));
}

// The name limits are tested again so that storing does not rely on the button's state; a name of
// 21 characters returns silently and leaves the dialog open.
void CQD_DialogAddIndex::OnOK()
{
    const QString typed = m_Name->text();
    if (typed.isEmpty() || typed.size() > kNameLength)
        return;
    // The first angle that is no number is named in a box and the dialog stays open.
    for (QLineEdit* edit : m_Angles)
        if (!IsSignedNumberText(edit))
            return;
    // The checks have all passed by now, so a refused OK never leaves a new name beside old
    // angles.
    name = typed;
    float* const values[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k)
        *values[k] = float(ParseDouble(CQD_String(m_Angles[k]->text().toStdU16String())));
    CQD_Dialog::OnOK();
}
