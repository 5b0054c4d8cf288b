// The framework's small dialogs: properties, DPX file choice, message with details, out of date and error box.
#include "scanner/framework/windows/small_dialogs.h"

#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/icons/icon_set.h"
#include "platform/paths.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/framework/scanner_strings.h"
#include "scanner/framework/windows/scanner_device.h"
#include "framework/ui/translated_text.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimerEvent>

#include <algorithm>

namespace {

// Builds a W at a fixed place and hands it to `parent`, which deletes it with the dialog through
// Qt's parent ownership, so callers keep plain pointers. An `id` of 0 gives the widget no control
// id; use that only for widgets no code has to find again through Control().
template <class W>
W* Add(QWidget* parent, int id, const QRect& geometry)
{
    W* w = new W(parent);
    if (id != 0)
        CQD_Dialog::SetControlId(w, id);
    w->setGeometry(geometry);
    return w;
}

// A caption label. It passes id 0, so it can't be looked up later; a label whose text changes
// after construction is made with Add and an id instead.
QLabel* Text(QWidget* parent, const QString& text, const QRect& geometry)
{
    QLabel* l = Add<QLabel>(parent, 0, geometry);
    l->setText(text);
    return l;
}

// The text is shown as given and isn't registered for translation. It suits "OK" and texts already
// fetched through ScannerString; a catalogue text goes through TranslatedButton.
QPushButton* Button(QWidget* parent, int id, const QString& text, const QRect& geometry)
{
    QPushButton* b = Add<QPushButton>(parent, id, geometry);
    b->setText(text);
    return b;
}

// Must stay equal to the context written out in each QT_TRANSLATE_NOOP below: the macro marks the
// text for the catalogue under its literal, and the lookup at run time uses this constant.
constexpr const char* kContext = "ScannerWindows";

// A button whose text follows the interface language.
QPushButton* TranslatedButton(QWidget* parent, int id, const char* source, const QRect& geometry)
{
    QPushButton* b = Add<QPushButton>(parent, id, geometry);
    QD_SetTranslatedText(b, kContext, source);
    return b;
}

} // namespace

// Scanner properties.

namespace {
// The order here is the order on screen. The ids tie each edit to the texts handed to SetTexts, so
// a row can move without touching the code that fills it.
const std::vector<CQD_DialogScannerProperties::Row> kFrameworkRows = {
    {CQD_DialogScannerProperties::idModel, QT_TRANSLATE_NOOP("ScannerWindows", "Model:")},
    {CQD_DialogScannerProperties::idSerial, QT_TRANSLATE_NOOP("ScannerWindows", "Serial Number:")},
    {CQD_DialogScannerProperties::idDate, QT_TRANSLATE_NOOP("ScannerWindows", "Calibration Date:")},
    {CQD_DialogScannerProperties::idTemperature, QT_TRANSLATE_NOOP("ScannerWindows", "Temperature (°C):")},
    {CQD_DialogScannerProperties::idFirmware, QT_TRANSLATE_NOOP("ScannerWindows", "Firmware:")},
    {CQD_DialogScannerProperties::idApi, QT_TRANSLATE_NOOP("ScannerWindows", "API:")},
    {CQD_DialogScannerProperties::idSoftware, QT_TRANSLATE_NOOP("ScannerWindows", "Software:")},
    {CQD_DialogScannerProperties::idBoard, QT_TRANSLATE_NOOP("ScannerWindows", "Board:")}};
} // namespace

// The standard set of rows; idTemperature names the edit that the timer keeps refreshing.
CQD_DialogScannerProperties::CQD_DialogScannerProperties(CQD_ScannerBase& application, QWidget* parent)
    : CQD_DialogScannerProperties(application, parent, kFrameworkRows, idTemperature)
{
}

// Lays the dialog out from the number of rows: row i sits at 10 + 28 * i, and everything below
// hangs on y. With the eight framework rows y is 14 + 28 * 8 = 238, the LED box is at 262, the
// buttons at 292 and the window is 328 high; ten rows give y = 294 and a height of 384. The edits
// stay empty until OnInitDialog.
CQD_DialogScannerProperties::CQD_DialogScannerProperties(CQD_ScannerBase& application, QWidget* parent,
                                                         const std::vector<Row>& rows, int temperatureId)
    : CQD_Dialog(11013, parent, nullptr), m_Application(application), m_TemperatureId(temperatureId)
{
    QD_SetTranslatedText(this, kContext, QT_TRANSLATE_NOOP("ScannerWindows", "Scanner properties"));
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        // A plug-in's own rows not in the catalogue keep their text.
        QD_SetTranslatedText(Text(this, QString(), QRect(10, 10 + 28 * i, 130, 22)), kContext, rows[size_t(i)].label);
        Add<QLineEdit>(this, rows[size_t(i)].id, QRect(144, 10 + 28 * i, 200, 22))->setReadOnly(true);
    }
    const int y = 14 + 28 * n;
    QCheckBox* continuous = Add<QCheckBox>(this, idContinuous, QRect(10, y, 300, 22));
    QD_SetTranslatedText(continuous, kContext, QT_TRANSLATE_NOOP("ScannerWindows", "Allow continuous acquisition mode"));
    // While the box stays hidden the flag still makes the round trip: OnInitDialog checks it from
    // m_AllowContinuous and OnOK reads it back, so the caller gets the value it passed in.
    continuous->hide();
    QCheckBox* led = Add<QCheckBox>(this, idLed, QRect(10, y + 24, 300, 22));
    QD_SetTranslatedText(led, kContext, QT_TRANSLATE_NOOP("ScannerWindows", "Switch the LED on"));
    // Uses clicked, not toggled: setChecked in OnInitDialog doesn't emit clicked, so opening the
    // dialog sends nothing to the scanner and only the user's own click does.
    connect(led, &QCheckBox::clicked, this,
            [this, led] { m_Application.SetBlueLED(uint8_t(led->isChecked() ? 1 : 0)); });
    QPushButton* production = TranslatedButton(this, idProduction, QT_TRANSLATE_NOOP("ScannerWindows", "Production"), QRect(10, y + 54, 100, 26));
    production->hide();
    connect(production, &QPushButton::clicked, this, [this] { m_Application.RunProductionDialog(this); });
    QPushButton* ok = Button(this, idOK, QStringLiteral("OK"), QRect(254, y + 54, 90, 26));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    resize(354, y + 90);
    // Must come after the last child is made, since findChildren lists only those that exist now.
    // The filter lets F12 work whichever field or button has the focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void CQD_DialogScannerProperties::SetProperties(const QString& model, const QString& serial, const QString& date,
                                                const QString& firmware, const QString& software, const QString& api,
                                                const QString& board, bool allowContinuous, bool led,
                                                const QString& temperature)
{
    // Each text is paired with its id, so the order of the parameters need not match the order of
    // the rows.
    SetTexts({{idModel, model},
              {idSerial, serial},
              {idDate, date},
              {idFirmware, firmware},
              {idSoftware, software},
              {idApi, api},
              {idBoard, board},
              {idTemperature, temperature}},
             allowContinuous, led);
}

// Only stores the values; OnInitDialog copies them into the widgets. Call it before the dialog is
// run, or the new values don't show.
void CQD_DialogScannerProperties::SetTexts(std::vector<std::pair<int, QString>> texts, bool allowContinuous, bool led)
{
    m_Texts = std::move(texts);
    m_AllowContinuous = allowContinuous;
    m_Led = led;
}

bool CQD_DialogScannerProperties::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    // qobject_cast gives null for a missing control or one that isn't a line edit, so a text whose
    // id has no row is skipped.
    for (const auto& [id, text] : m_Texts)
        if (auto* edit = qobject_cast<QLineEdit*>(Control(id)))
            edit->setText(text);
    static_cast<QCheckBox*>(Control(idContinuous))->setChecked(m_AllowContinuous);
    static_cast<QCheckBox*>(Control(idLed))->setChecked(m_Led);
    // Production mode alone offers the production functions; F12 shows them for a technician.
    Control(idProduction)->setVisible(QD_GetConfigProduction());
    // The first tick comes a full period later; until then the field shows the temperature passed
    // with the other texts.
    m_Timer.start(kTemperaturePeriodMs, this);
    return true;
}

// -1000 marks "no reading" and is preset, so a missing device and a device without sensors end in
// the same text. The first value alone decides: 36.52 and 37 give "36.5°C / 37.0°C". The exact
// comparison holds because -1000 is assigned, not computed.
QString CQD_DialogScannerProperties::TemperatureText()
{
    double first = -1000, second = -1000;
    if (ScannerDevice* device = m_Application.Device())
        device->GetTemperatures(first, second);
    if (first != -1000)
        return QString::asprintf("%.1f\u00b0C / %.1f\u00b0C", first, second);
    return QString::fromStdU16String(ScannerString(kStringNotAvailable));
}

namespace {

// These ids are the derived class's own and partly reuse base numbers for other fields: 11024 is
// the API here but the firmware in the base dialog. Texts for this dialog must be keyed with
// CQD_DialogFirmwareProperties ids.
const std::vector<CQD_DialogScannerProperties::Row> kFirmwareRows = {
    {CQD_DialogFirmwareProperties::idModel, QT_TRANSLATE_NOOP("ScannerWindows", "Model:")},
    {CQD_DialogFirmwareProperties::idSerial, QT_TRANSLATE_NOOP("ScannerWindows", "Serial Number:")},
    {CQD_DialogFirmwareProperties::idDate, QT_TRANSLATE_NOOP("ScannerWindows", "Calibration Date:")},
    {CQD_DialogFirmwareProperties::idEcuFpga, QT_TRANSLATE_NOOP("ScannerWindows", "ECU FPGA Version:")},
    {CQD_DialogFirmwareProperties::idEcuFirmware, QT_TRANSLATE_NOOP("ScannerWindows", "ECU Firmware Version:")},
    {CQD_DialogFirmwareProperties::idSensorFpga, QT_TRANSLATE_NOOP("ScannerWindows", "Sensor FPGA Version:")},
    {CQD_DialogFirmwareProperties::idSensorFirmware, QT_TRANSLATE_NOOP("ScannerWindows", "Sensor Firmware Version:")},
    {CQD_DialogFirmwareProperties::idApi, QT_TRANSLATE_NOOP("ScannerWindows", "API Version:")},
    {CQD_DialogFirmwareProperties::idBoard, QT_TRANSLATE_NOOP("ScannerWindows", "Board Version:")},
    {CQD_DialogFirmwareProperties::idTemperature, QT_TRANSLATE_NOOP("ScannerWindows", "Temperature:")}};

QString NotAvailableText() { return QString::fromStdU16String(ScannerString(kStringNotAvailable)); }

} // namespace

// Here idTemperature is this class's 11042, which hides the base's 11031, so the base timer
// refreshes the right edit.
CQD_DialogFirmwareProperties::CQD_DialogFirmwareProperties(CQD_ScannerBase& application, QWidget* parent,
                                                           const QString& title, std::function<double()> temperature)
    : CQD_DialogScannerProperties(application, parent, kFirmwareRows, idTemperature),
      m_Temperature(std::move(temperature))
{
    setWindowTitle(title);
}

// Hides the base's SetProperties. The temperature goes in last, and OnInitDialog applies the texts
// in order, so it wins over a temperature the caller might have put in the list.
void CQD_DialogFirmwareProperties::SetProperties(std::vector<std::pair<int, QString>> texts, bool allowContinuous,
                                                 bool led)
{
    texts.emplace_back(idTemperature, TemperatureText());
    SetTexts(std::move(texts), allowContinuous, led);
}

// The high byte is the major number and the low byte the minor, both in decimal: 0x010A gives
// "1.10". With `read` false the value of `version` is ignored.
QString CQD_DialogFirmwareProperties::VersionText(uint16_t version, bool read)
{
    return read ? QString::asprintf("%u.%u", unsigned(version >> 8), unsigned(version & 0xFF)) : NotAvailableText();
}

// The function is tested before the call because calling an empty std::function throws; an empty
// one counts as no reading.
QString CQD_DialogFirmwareProperties::TemperatureText()
{
    const double t = m_Temperature ? m_Temperature() : kNoTemperature;
    return t == kNoTemperature ? NotAvailableText() : QString::asprintf("%.1f\u00b0C", t);
}

// TemperatureText is virtual, so this one tick serves the derived dialog too. It runs on the
// window's thread, and the dialog doesn't respond while the reading lasts.
void CQD_DialogScannerProperties::OnTimer()
{
    if (auto* edit = qobject_cast<QLineEdit*>(Control(m_TemperatureId)))
        edit->setText(TemperatureText());
}

// Handles the temperature timer alone; other timers of the window go on to the base class.
void CQD_DialogScannerProperties::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_Timer.timerId())
        OnTimer();
    else
        CQD_Dialog::timerEvent(event);
}

// Nothing hides the button again while the dialog is open; the next OnInitDialog sets it from the
// production setting.
void CQD_DialogScannerProperties::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12) {
        Control(idProduction)->show();
        return;
    }
    CQD_Dialog::keyPressEvent(event);
}

// The type is tested first, which makes the cast to QKeyEvent valid. Returning true keeps F12 from
// the child, so it is handled once, in keyPressEvent.
bool CQD_DialogScannerProperties::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return CQD_Dialog::eventFilter(watched, event);
}

// The flags are copied from the boxes only here. After a cancel, AllowContinuous() and Led()
// therefore still answer what SetTexts stored.
void CQD_DialogScannerProperties::OnOK()
{
    m_Timer.stop();
    m_AllowContinuous = static_cast<QCheckBox*>(Control(idContinuous))->isChecked();
    m_Led = static_cast<QCheckBox*>(Control(idLed))->isChecked();
    CQD_Dialog::OnOK();
}

// Dead-pixel file selection.

CQD_DialogSelectDeadPixelsFile::CQD_DialogSelectDeadPixelsFile(QWidget* parent) : CQD_Dialog(11015, parent, nullptr)
{
    // Written in French, as the production functions it belongs to: the French catalogue gives its texts.
    QD_SetTranslatedText(this, kContext, QT_TRANSLATE_NOOP("ScannerWindows", "DPX file selection"));
    m_List = Add<QListWidget>(this, idList, QRect(10, 10, 260, 160));
    m_OK = Button(this, idOK, QStringLiteral("OK"), QRect(180, 178, 90, 26));
    QPushButton* cancel =
        TranslatedButton(this, 2, QT_TRANSLATE_NOOP("ScannerWindows", "Cancel"), QRect(84, 178, 90, 26));
    connect(m_OK, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Row 0, "None", is a valid choice and enables OK; only -1, no selection, disables it.
    connect(m_List, &QListWidget::currentRowChanged, this, [this](int row) { m_OK->setEnabled(row >= 0); });
    resize(280, 214);
}

bool CQD_DialogSelectDeadPixelsFile::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    // The list is rebuilt at each opening, so files added since the last one appear.
    m_List->clear();
    m_List->addItem(QCoreApplication::translate("ScannerWindows", "None"));
    const QDir folder(
        QString::fromStdString(platform::nativePath(platform::joinPath(QD_GetHardwarePath(1), u"Calibration"))));
    // A missing folder yields an empty list, which leaves "None" as the sole entry. Sorting is
    // left to the code below, as it goes by creation time.
    QFileInfoList files = folder.entryInfoList({QStringLiteral("*.dpx")}, QDir::Files, QDir::Unsorted);
    // Some file systems record no creation time; the time of the last change then stands in for
    // it.
    const auto created = [](const QFileInfo& f) {
        const QDateTime birth = f.birthTime();
        return birth.isValid() ? birth : f.lastModified();
    };
    // Stable, so files with equal times keep the order in which the folder listed them.
    std::stable_sort(files.begin(), files.end(),
                     [&](const QFileInfo& a, const QFileInfo& b) { return created(a) < created(b); });
    for (const QFileInfo& f : files)
        m_List->addItem(f.fileName());
    m_List->setCurrentRow(-1);
    // Needed beside the line above: when no row was current, setting -1 changes nothing, no signal
    // comes and the button would stay enabled.
    m_OK->setEnabled(false);
    return true;
}

// The list is empty until OnInitDialog fills it, and item(0) would then be null. The other entries
// are file names and aren't translated.
void CQD_DialogSelectDeadPixelsFile::RetranslateUi()
{
    if (m_List->count() > 0)
        m_List->item(0)->setText(QCoreApplication::translate("ScannerWindows", "None"));
}

// Row 0 and no row both give an empty name. From row 1 on, the text is the bare file name without
// its folder.
void CQD_DialogSelectDeadPixelsFile::OnOK()
{
    const int row = m_List->currentRow();
    m_Chosen = row > 0 ? m_List->item(row)->text() : QString();
    CQD_Dialog::OnOK();
}

// Message with details.

CQD_DialogMsgDetail::CQD_DialogMsgDetail(QWidget* parent, bool saveMode)
    : CQD_Dialog(183, parent, nullptr), m_SaveMode(saveMode)
{
    QD_SetTranslatedText(this, kContext, QT_TRANSLATE_NOOP("ScannerWindows", "Calibration"));
    QLabel* icon = Add<QLabel>(this, idIcon, QRect(10, 10, 32, 32));
    QD_SetPicture(icon, QD_IconName::information, QSize(32, 32));
    QLineEdit* message = Add<QLineEdit>(this, idMessage, QRect(50, 10, 330, 24));
    message->setReadOnly(true);
    // The same limit to which SetMessage cuts the text; change both together.
    message->setMaxLength(256);
    QPushButton* ok = Button(this, idOK, QStringLiteral("OK"), QRect(290, 44, 90, 26));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    QPushButton* details = Button(this, idDetails, QString::fromStdU16String(ScannerString(kStringDetailsCollapsed)),
                                  QRect(50, 44, 110, 26));
    connect(details, &QPushButton::clicked, this, [this] { OnDetails(); });
    Add<QTextEdit>(this, idDetail, QRect(10, 90, 370, 100))->setReadOnly(true);
    resize(390, 200);
}

bool CQD_DialogMsgDetail::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    // Taken before the window is collapsed, since OnDetails restores the full height from it.
    m_FullRect = QRect(pos(), size());
    m_Expanded = false;
    // With the constructor's height of 200 this gives 80: the buttons end at 70 and stay visible,
    // while the detail, which starts at 90, falls outside. OnDetails divides by the same 2.5 when
    // it collapses the window.
    resize(m_FullRect.width(), int(m_FullRect.height() / 2.5));
    // The collapsed window cuts the detail off: hidden, it takes no focus there either.
    Control(idDetail)->setVisible(false);
    auto* ok = static_cast<QPushButton*>(Control(idOK));
    // Only the caption changes; the button still closes the dialog through OnOK.
    if (m_SaveMode)
        ok->setText(QString::fromStdU16String(ScannerString(kStringSave)));
    ok->setEnabled(m_OKEnabled);
    static_cast<QLineEdit*>(Control(idMessage))->setText(m_Message);
    static_cast<QTextEdit*>(Control(idDetail))->setPlainText(m_Detail);
    return true;
}

void CQD_DialogMsgDetail::OnDetails()
{
    m_Expanded = !m_Expanded;
    auto* details = static_cast<QPushButton*>(Control(idDetails));
    // Read before the resize so that the move at the end can put the window back exactly here.
    const QPoint corner = pos();
    // The width the texts gave the window when it was first shown.
    if (m_Expanded) {
        resize(width(), m_FullRect.height());
        details->setText(QString::fromStdU16String(ScannerString(kStringDetailsExpanded)));
    } else {
        resize(width(), int(m_FullRect.height() / 2.5));
        details->setText(QString::fromStdU16String(ScannerString(kStringDetailsCollapsed)));
    }
    Control(idDetail)->setVisible(m_Expanded);
    move(corner);
}

// Calibration out of date.

CQD_DialogCalibrationOutOfDate::CQD_DialogCalibrationOutOfDate(QWidget* parent) : CQD_Dialog(11026, parent, nullptr)
{
    QD_SetTranslatedText(this, kContext, QT_TRANSLATE_NOOP("ScannerWindows", "Warning"));
    QLabel* message = Add<QLabel>(this, idMessage, QRect(10, 10, 380, 120));
    message->setWordWrap(true);
    QPushButton* ok = Button(this, idOK, QStringLiteral("OK"), QRect(300, 140, 90, 26));
    QPushButton* later = TranslatedButton(this, idLater, QT_TRANSLATE_NOOP("ScannerWindows", "Remind me later"), QRect(170, 140, 120, 26));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(later, &QPushButton::clicked, this, [this] { OnCancel(); });
    resize(400, 176);
}

// The date replaces the "%s" as plain text, not through printf: a format "until %s" with "01/02"
// gives "until 01/02", and one without "%s" comes back unchanged.
QString CQD_DialogCalibrationOutOfDate::Message(bool expired, const QString& date)
{
    const std::u16string format = ScannerString(expired ? kStringCalibrationExpired : kStringCalibrationValidUntil);
    return QString::fromStdU16String(format).replace(QStringLiteral("%s"), date);
}

// The message is copied into the label here, so SetMessage has to be called before the dialog is
// run.
bool CQD_DialogCalibrationOutOfDate::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    static_cast<QLabel*>(Control(idMessage))->setText(m_Message);
    return true;
}

// Error box.

CQD_DialogError::CQD_DialogError(QWidget* parent) : CQD_Dialog(11012, parent, nullptr)
{
    QD_SetTranslatedText(this, kContext, QT_TRANSLATE_NOOP("ScannerWindows", "Scanner error"));
    Add<QLabel>(this, idMessage, QRect(10, 10, 300, 40))->setWordWrap(true);
    m_Progress = Add<QProgressBar>(this, idProgress, QRect(10, 56, 300, 20));
    m_Progress->setTextVisible(false);
    resize(320, 86);
}

bool CQD_DialogError::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    static_cast<QLabel*>(Control(idMessage))->setText(m_Message);
    // One step for each 10 ms tick: 3000 ms gives 300 steps. The division drops the remainder, and
    // a duration under 10 ms gives the range 0 to 0, which Qt draws as a busy indicator.
    // SetDuration must come before the dialog opens.
    m_Progress->setRange(0, m_Duration / 10);
    m_Progress->setValue(0);
    m_Timer.start(10, this);
    return true;
}

// Counts ticks, not elapsed time, so the bar runs late when the event loop is busy. At the maximum
// it stays full; the timer goes on and the dialog stays open.
void CQD_DialogError::OnTimer()
{
    if (m_Progress->value() < m_Progress->maximum())
        m_Progress->setValue(m_Progress->value() + 1);
}

void CQD_DialogError::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_Timer.timerId())
        OnTimer();
    else
        CQD_Dialog::timerEvent(event);
}
