// The drawing-parameters dialog: three digits-only edits, the background colour, and the bounds applied on OK.
#include "core/dialog_drawing_parameters.h"

#include "framework/ui/dialog.h"
#include "framework/ui/translated_text.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lets the user edit four drawing values and hands them back bounded. The constructor fills three
// edits from the values it is given and keeps the background colour in a separate member, which
// chooseBackground changes without touching m_Values. On OK, accept passes the typed texts and
// that colour through BoundedDrawingParameters and replaces m_Values; Cancel leaves the given
// values in place. The colour chooser is held once for the whole process, so a replacement set
// through SetColourChooser applies to every dialog.
constexpr const char* kContext = "CDialogDrawingParameters";

constexpr int kMaxPointsEdit = 1061;
constexpr int kOnePointInEdit = 1063;
constexpr int kOneStripeInEdit = 1065;
constexpr int kBackgroundButton = 1071;

CDialogDrawingParameters::ColourChooser& chooser()
{
    // A local static is built on first use and starts empty; an empty chooser is what sends
    // chooseBackground to the platform's colour dialog.
    static CDialogDrawingParameters::ColourChooser c;
    return c;
}

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. toReference is the
// inverse and drops alpha.
QColor fromReference(uint32_t c) { return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff)); }

uint32_t toReference(const QColor& c)
{
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

// The integer at the start of a digits-only text ("%d"); 0 when there is none, saturated when too long.
int64_t leadingInteger(const QString& text)
{
    int64_t value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Capping at every digit keeps the int64_t from overflowing however long the text is:
        // 4294967295 * 10 + 9 still fits, and "99999999999" ends as 4294967295.
        value = std::min<int64_t>(value * 10 + (c.unicode() - u'0'), int64_t(UINT32_MAX));
    }
    return value;
}

// An empty text reads as 0 and becomes 1, so N is never zero; "250" becomes 100.
int32_t oneIn(const QString& text) { return int32_t(std::clamp<int64_t>(leadingInteger(text), 1, 100)); }

QLineEdit* digitsEdit(QWidget* parent, int id, uint32_t value)
{
    auto* edit = new QLineEdit(QString::number(value), parent);
    // The pattern also matches an empty text, so an edit can be left blank on OK and
    // leadingInteger then yields 0. The edit owns the validator.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    CQD_Dialog::SetControlId(edit, id);
    return edit;
}

} // namespace

DrawingParameters BoundedDrawingParameters(const QString& maxPoints, const QString& onePointIn,
                                           const QString& oneStripeIn, uint32_t background)
{
    DrawingParameters p;
    // "250" gives 1000 and "5000" stays 5000; the cast loses nothing because leadingInteger caps
    // at UINT32_MAX.
    p.maxPoints = uint32_t(std::max<int64_t>(leadingInteger(maxPoints), CDialogDrawingParameters::kFewestMaxPoints));
    p.onePointIn = oneIn(onePointIn);
    p.oneStripeIn = oneIn(oneStripeIn);
    p.background = background;
    return p;
}

void CDialogDrawingParameters::SetColourChooser(ColourChooser c) { chooser() = std::move(c); }

CDialogDrawingParameters::CDialogDrawingParameters(QWidget* parent, const DrawingParameters& values)
    : QDialog(parent), m_Values(values), m_Background(values.background)
{
    QD_SetTranslatedText(this, kContext, QT_TR_NOOP("Drawing parameters"));
    auto* layout = new QVBoxLayout(this);
    auto* moving = QD_Translated(new QGroupBox(this), kContext, QT_TR_NOOP(" Moving filter "));
    auto* form = new QFormLayout(moving);
    m_MaxPoints = digitsEdit(moving, kMaxPointsEdit, uint32_t(values.maxPoints));
    m_OnePointIn = digitsEdit(moving, kOnePointInEdit, uint32_t(values.onePointIn));
    m_OneStripeIn = digitsEdit(moving, kOneStripeInEdit, uint32_t(values.oneStripeIn));
    form->addRow(QD_Translated(new QLabel(this), kContext, QT_TR_NOOP("Maximum points :")), m_MaxPoints);
    form->addRow(QD_Translated(new QLabel(this), kContext, QT_TR_NOOP("Draw 1/N points :")), m_OnePointIn);
    form->addRow(QD_Translated(new QLabel(this), kContext, QT_TR_NOOP("Draw 1/N stripes :")), m_OneStripeIn);
    layout->addWidget(moving);
    auto* colours = QD_Translated(new QGroupBox(this), kContext, QT_TR_NOOP(" Colors "));
    auto* colourLayout = new QVBoxLayout(colours);
    auto* background = QD_Translated(new QPushButton(colours), kContext, QT_TR_NOOP("Background color..."));
    CQD_Dialog::SetControlId(background, kBackgroundButton);
    colourLayout->addWidget(background);
    layout->addWidget(colours);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    CQD_Dialog::SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    CQD_Dialog::SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    layout->addWidget(buttons);
    connect(background, &QPushButton::clicked, this, [this] { chooseBackground(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

void CDialogDrawingParameters::chooseBackground()
{
    // The chooser works on a copy, so whatever it writes is dropped when it answers false.
    uint32_t colour = m_Background;
    if (chooser()) {
        if (chooser()(colour))
            m_Background = colour;
        return;
    }
    const QColor chosen = QColorDialog::getColor(fromReference(colour), nullptr);
    if (chosen.isValid())
        m_Background = toReference(chosen);
}

void CDialogDrawingParameters::accept()
{
    // m_Values must be complete before QDialog::accept, which ends exec() and lets the caller read
    // Values().
    m_Values = BoundedDrawingParameters(m_MaxPoints->text(), m_OnePointIn->text(), m_OneStripeIn->text(), m_Background);
    QDialog::accept();
}
