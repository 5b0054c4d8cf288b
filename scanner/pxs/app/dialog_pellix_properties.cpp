// The first-generation Pellix properties dialog: its template, the values shown and the settings read back.
#include "scanner/pxs/app/dialog_pellix_properties.h"

#include "framework/config/config_settings.h"
#include "platform/message_box.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/framework/scanner_strings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Builds the properties dialog in code and moves its values between m_Values and the controls,
// which are looked up by id. The constructor creates the controls, OnInitDialog fills them from
// the values set beforehand, and OnOK writes the settings back once the Delta has proved to be a
// number. Leaving with Cancel does not touch the stored values. The version and identity fields
// are read-only and are not read back.
const char* const kAvailable = QT_TRANSLATE_NOOP("CQD_DialogPellixProperties", "Available"); // string 11
// OnOK puts the typed text in place of "%s" by plain string replacement, so a translation must
// keep that marker.
const char* const kNotANumber =
    QT_TRANSLATE_NOOP("CQD_DialogPellixProperties", "%s is not a valid number"); // string 14

// Creates a control as a child of its parent, which then owns and deletes it. An id of 0 means the
// control gets none, as for group boxes and plain labels, so it cannot be found through Control().
template <class W>
W* Add(QWidget* parent, int id, const QRect& geometry)
{
    W* w = new W(parent);
    if (id != 0)
        CQD_Dialog::SetControlId(w, id);
    w->setGeometry(geometry);
    return w;
}

// Expects the untranslated text, marked with QT_TR_NOOP at the call, and translates it here.
QCheckBox* Check(QWidget* parent, int id, const char* text, const QRect& geometry)
{
    QCheckBox* c = Add<QCheckBox>(parent, id, geometry);
    c->setText(CQD_DialogPellixProperties::tr(text));
    return c;
}

} // namespace

CQD_DialogPellixProperties::CQD_DialogPellixProperties(CQD_ScannerBase& application, QWidget* parent)
    : CQD_Dialog(11013, parent, nullptr), m_Application(application)
{
    setWindowTitle(tr("Scanner properties"));
    QGroupBox* properties = Add<QGroupBox>(this, 0, QRect(8, 6, 384, 226));
    properties->setTitle(tr(" Properties "));
    const struct {
        int id;
        const char* label;
    } rows[7] = {{idModel, QT_TR_NOOP("Model :")},
                 {idSerial, QT_TR_NOOP("Serial number :")},
                 {idDate, QT_TR_NOOP("Calibration date :")},
                 {idRelease, QT_TR_NOOP("ECU firmware version (Pecut) :")},
                 {idBitstream, QT_TR_NOOP("ECU firmware version (Pellix.bit) :")},
                 {idFirmware, QT_TR_NOOP("Scanner firmware version :")},
                 {idWParameter, QT_TR_NOOP("w parameter :")}};
    // Rows are 28 pixels apart: the last, i = 6, starts at 188 and ends at 210, inside the group's
    // height of 226. A further row would need a taller group and would push the controls below it
    // down.
    for (int i = 0; i < 7; ++i) {
        Add<QLabel>(properties, 0, QRect(10, 20 + 28 * i, 210, 22))->setText(tr(rows[i].label));
        Add<QLineEdit>(properties, rows[i].id, QRect(224, 20 + 28 * i, 150, 22))->setReadOnly(true);
    }
    QTextEdit* warning = Add<QTextEdit>(this, idWarning, QRect(8, 238, 384, 54));
    warning->setReadOnly(true);

    QGroupBox* parameters = Add<QGroupBox>(this, 0, QRect(8, 298, 384, 108));
    parameters->setTitle(tr(" Parameters "));
    Check(parameters, idHalo, QT_TR_NOOP("Display halo (working distance)"), QRect(10, 20, 360, 22));
    QCheckBox* automatic =
        Check(parameters, idAutoVideoSettings, QT_TR_NOOP("Allow automatic video settings"), QRect(10, 46, 360, 22));
    connect(automatic, &QCheckBox::clicked, this, [this] { OnAutoVideoSettings(); });
    Add<QLabel>(parameters, idDeltaLabel, QRect(30, 74, 70, 22))->setText(tr("Delta :"));
    Add<QLineEdit>(parameters, idDelta, QRect(104, 74, 70, 22));
    // The template keeps it hidden (under the Delta): continuous acquisition is a setting of the installation.
    Check(parameters, idContinuous, QT_TR_NOOP("Allow continuous acquisition mode"), QRect(10, 74, 360, 22))->hide();

    QPushButton* cancel = Add<QPushButton>(this, idCancel, QRect(8, 414, 90, 26));
    cancel->setText(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    QPushButton* production = Add<QPushButton>(this, idProduction, QRect(155, 414, 90, 26));
    production->setText(tr("Production"));
    // Stays hidden until OnInitDialog shows it according to the production configuration.
    production->hide();
    connect(production, &QPushButton::clicked, this, [this] { OnProduction(); });
    QPushButton* ok = Add<QPushButton>(this, idOK, QRect(302, 414, 90, 26));
    ok->setText(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    resize(400, 448);
    // Top-most; set before the dialog is shown (changing the flags of a shown window hides it).
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// Copies m_Values into the controls. The casts rely on the constructor having created each id with
// that control type, so a change of type there has to be made here too.
bool CQD_DialogPellixProperties::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    const std::pair<int, const QString*> texts[6] = {
        {idModel, &m_Values.model},       {idSerial, &m_Values.serial},       {idDate, &m_Values.date},
        {idRelease, &m_Values.release}, {idBitstream, &m_Values.bitstream}, {idFirmware, &m_Values.firmware}};
    for (const auto& [id, text] : texts)
        static_cast<QLineEdit*>(Control(id))->setText(*text);
    // Shows a word instead of a number: any non-zero flag gives "Available", and zero gives the
    // scanner's own "not available" string.
    static_cast<QLineEdit*>(Control(idWParameter))
        ->setText(m_Values.wFlag != 0 ? tr(kAvailable) : QString::fromStdU16String(ScannerString(kStringNotAvailable)));
    static_cast<QTextEdit*>(Control(idWarning))->setPlainText(m_Values.warning);
    if (DateInRed()) {
        QPalette palette = Control(idDate)->palette();
        palette.setColor(QPalette::Text, QColor(255, 0, 0));
        Control(idDate)->setPalette(palette);
    }
    static_cast<QCheckBox*>(Control(idHalo))->setChecked(m_Values.halo);
    static_cast<QCheckBox*>(Control(idAutoVideoSettings))->setChecked(m_Values.autoVideoSettings);
    // Six decimals are shown, so 0.5 appears as 0.500000 and 0.1234567 as 0.123457. OnOK reads
    // this text back, so further digits are lost even if the user changes nothing.
    static_cast<QLineEdit*>(Control(idDelta))->setText(QString::asprintf("%f", m_Values.delta));
    // setChecked does not emit clicked, so the Delta edit's enabled state has to be set by hand
    // here.
    OnAutoVideoSettings();
    static_cast<QCheckBox*>(Control(idContinuous))->setChecked(m_Values.continuous);
    Control(idProduction)->setVisible(QD_GetConfigProduction());
    return true;
}

bool CQD_DialogPellixProperties::DateInRed() const { return !m_Values.warning.isEmpty(); }

void CQD_DialogPellixProperties::OnAutoVideoSettings()
{
    Control(idDelta)->setEnabled(static_cast<QCheckBox*>(Control(idAutoVideoSettings))->isChecked());
}

void CQD_DialogPellixProperties::OnProduction() { m_Application.RunProductionDialog(this); }

// Checks the Delta before storing anything, so a refused entry leaves all of m_Values as it was.
void CQD_DialogPellixProperties::OnOK()
{
    const QString text = static_cast<QLineEdit*>(Control(idDelta))->text();
    bool number = false;
    // Surrounding blanks are dropped and the C locale applies: " 2.5 " gives 2.5, while "2,5" and
    // an empty edit are refused. The check also runs when the edit is disabled.
    const double delta = text.trimmed().toDouble(&number);
    if (!number) {
        const QString message = tr(kNotANumber).replace(QStringLiteral("%s"), text);
        platform::messageBox(this, message.toStdString(), std::string_view(), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    m_Values.halo = static_cast<QCheckBox*>(Control(idHalo))->isChecked();
    m_Values.autoVideoSettings = static_cast<QCheckBox*>(Control(idAutoVideoSettings))->isChecked();
    m_Values.delta = delta;
    // This check box is hidden, so the value normally comes back as it was passed in.
    m_Values.continuous = static_cast<QCheckBox*>(Control(idContinuous))->isChecked();
    CQD_Dialog::OnOK();
}
