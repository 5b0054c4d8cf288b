// TorvikWIZARD's main dialog: connection, reset, polling, logs, menus.
#include "torvik/wizard/app/main_dialog.h"

#include "framework/icons/icon_set.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/kinematics.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/probe_profiles.h"
#include "torvik/link/reference_frame.h"
#include "torvik/link/tab_loader.h"
#include "torvik/link/torvik_settings.h"
#include "torvik/wizard/app/qt_text.h"
#include "torvik/wizard/app/wizard_dialogs.h"
#include "torvik/wizard/app/wizard_prompts.h"
#include "torvik/wizard/model/acquisition.h"
#include "torvik/wizard/model/connection_steps.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cmath>
#include <iterator>

namespace torvik::wizard {

namespace {

constexpr int kPollMs = 100;
// Counted in ticks of kPollMs. Tick reads the boards when the counter exceeds this value, so every
// 101st tick, roughly each ten seconds.
constexpr int kBoardRefreshTicks = 100;
constexpr char16_t kWizardProfile[] = u"QuendaArm WIZARD";
constexpr char16_t kNoValue[] = u" - - -";
// Used for the joint display only: 1.5708 rad is shown as 90.000.
constexpr double kDegreesPerRadian = 57.29577951308;
// The button, probe, link, option and joint-limit icons.
constexpr QSize kMarkSize(20, 20);

// Command ids of the menus.
constexpr int kCmdTabChoice = 32773;
constexpr int kCmdTabInfo = 32779;
constexpr int kCmdCalibrationFolder = 32778;
constexpr int kCmdConnection = 32775;
constexpr int kCmdProbes = 32803;
constexpr int kCmdPointAcquisition = 32796;
constexpr int kCmdBallBar = 32799;
constexpr int kCmdReference = 32784;
constexpr int kCmdCancelReference = 32785;
constexpr int kCmdOptions = 32783;
constexpr int kCmdStylusLength = 32786;
constexpr int kCmdStylusWizard = 32801;
constexpr int kCmdReportViewer = 32900; // ours: the viewer had no command
// English, Italian, French, German, then ours: Japanese, Russian, Chinese.
constexpr int kLanguageCommands[kLanguageCount] = {32795, 32794, 32798, 32797, 32804, 32805, 32806};
constexpr int kCmdAbout = 57664;
constexpr int kCmdHelpIndex = 57666;

// The captions of the arm's information and their texts.
constexpr std::pair<int, int> kArmInfoCaptions[] = {
    {1094, kTextArmInfo},      {1095, kTextSerialNumber}, {1096, kTextFirmware},          {1097, kTextBaseBoard},
    {1098, kTextSegment1Board}, {1099, kTextSegment2Board}, {1100, kTextBoard},          {1101, kTextVoltage},
    {1102, kTextTemperature},  {1104, kTextPowerSupply},  {kIdBatteryCaption, kTextBattery}};

// Where the TAB files are kept.
std::u16string calibrationFolder()
{
    return platform::joinPath(platform::dataHomeFolder(), u"Quenda Technologies/Calibration");
}

QString fmt(const std::string& text)
{
    return QString::fromStdString(text);
}

// Returns the id of the pressed button, so a question is compared with platform::IDYES.
int box(QWidget* owner, const QString& text, const QString& caption, unsigned flags)
{
    return platform::messageBox(owner, fromQString(text), fromQString(caption), flags);
}

} // namespace

// Owns the connection to the arm and shows its state. OnConnect loads the TAB, resets the arm and
// starts a timer; Tick reads one pose and hands it to the show functions; OnDisconnect or a read
// error undoes this. Widgets are kept by number in `controls_` and menu actions in `commands_`.
// The order here matters: texts are registered first, build() creates empty controls, and
// RelabelForLanguage fills them.
CTorvikWIZARDDlg::CTorvikWIZARDDlg(QWidget* parent) : QDialog(parent)
{
    registerWizardTexts();
    setWindowTitle(QStringLiteral("QuendaArm WIZARD")); // the product's name in every language
    setWindowIcon(QD_Icon(QD_IconName::arm)); // also the tray icon's
    build();
    RelabelForLanguage();
    tabPath_ = ProfileReadString(u"TAB", u"Name", u"", kWizardProfile);
    if (tabPath_.empty()) {
        box(this, langText(kTextChooseTab), windowTitle(), platform::MB_ICONERROR);
        OnTabChoice();
    }
    label(kIdTabPath)->setText(toQString(tabPath_));
    const std::u16string port = ProfileReadString(u"Serial port", u"Name", u"COM1", kWizardProfile);
    // The stored name counts from one and the index from zero: "COM3" gives "3" and then 2. A name
    // of three characters or fewer falls back to 0, COM1.
    portIndex_ = port.size() > 3 ? platform::parseLong32(platform::toUtf8(port.substr(3))) - 1 : 0;
    // Has to follow the port index, since ShowLinkKind prints the COM number from it.
    loadTab();
    logs_.batteryDelay = ProfileReadInt(u"BatteryLog", u"Enable", -1, kWizardProfile);
    // -1 marks a store without the key. Writing 0 back creates the entry, so that it can be found
    // and edited there.
    if (logs_.batteryDelay < 0) {
        logs_.batteryDelay = 0;
        ProfileWriteInt(u"BatteryLog", u"Enable", 0, kWizardProfile);
    }
    const ArmStatus& s = *GetArmStatus();
    if (s.osMajor < 6)
        AddLogLine(u"! XP not supported for QuendaArm Wi-Fi connection...");
    else if (s.wlanAvailable == 0)
        AddLogLine(u"! Wi-Fi card not detected...");
    autodetect_ = makeAutodetectDialog(this);
}

CTorvikWIZARDDlg::~CTorvikWIZARDDlg() = default;

// Finds or creates: the first call with an id makes the label, with `text`, and later calls return
// it and ignore `text`. The cast is unchecked, and `controls_` also holds buttons and the log
// list, so their ids must not be passed here; use control() for them.
QLabel* CTorvikWIZARDDlg::label(int id, const QString& text)
{
    auto it = controls_.find(id);
    if (it != controls_.end())
        return static_cast<QLabel*>(it->second);
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::number(id));
    controls_[id] = l;
    return l;
}

// Only records the control. The text itself is set by RelabelForLanguage, at start and at each
// change of language. The pointer `source` is kept, so it has to be a literal or live as long as
// the dialog.
QWidget* CTorvikWIZARDDlg::translatedText(QWidget* control, const char* source, bool toolTip)
{
    translated_.push_back({control, nullptr, source, toolTip});
    return control;
}

QAction* CTorvikWIZARDDlg::translatedText(QAction* action, const char* source)
{
    translated_.push_back({nullptr, action, source, false});
    return action;
}

// Unlike label(), never creates anything: an unknown id gives null.
QWidget* CTorvikWIZARDDlg::control(int id) const
{
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// An unknown id and a control that is not a label both give an empty string.
QString CTorvikWIZARDDlg::text(int id) const
{
    auto* l = qobject_cast<QLabel*>(control(id));
    return l ? l->text() : QString();
}

// All parts must be built before RelabelForLanguage runs, because it uses the entries of
// `commands_` and the controls without testing for null.
void CTorvikWIZARDDlg::build()
{
    auto* layout = new QGridLayout(this);
    auto* menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    buildMenus(menus);
    buildArmDisplay(layout);
    buildButtons(layout);
    buildInfo(layout);
}

void CTorvikWIZARDDlg::buildMenus(QMenuBar* menus)
{
    // Registers each action under its command id, by which other methods enable and rename it.
    // Most titles are empty here and come from RelabelForLanguage.
    auto command = [&](QMenu* menu, int id, const QString& title, auto run) {
        QAction* a = menu->addAction(title);
        a->setData(id);
        connect(a, &QAction::triggered, this, run);
        commands_[id] = a;
    };
    QMenu* tab = menus->addMenu(QString());
    command(tab, kCmdTabChoice, QString(), [this] { OnTabChoice(); });
    command(tab, kCmdCalibrationFolder, QString(), [] { wizardPrompts().openFolder(toQString(calibrationFolder())); });
    tab->addSeparator();
    command(tab, kCmdTabInfo, QString(), [this] { OnTabInfo(); });
    QMenu* connection = menus->addMenu(QString());
    command(connection, kCmdConnection, QString(), [this] {
        // The TAB decides what the command does: a packet-connected arm is looked for among the
        // devices, any other gets the serial port chooser.
        if (GetActiveArmRecord().connection == kConnectionPacket) {
            EnumerateArmDevices(true);
            return;
        }
        if (auto chosen = runPortChoice(this, tabPath_, portIndex_)) {
            // OK without a selected row arrives as -1 and is raised to 0, so COM1 is used. An
            // index of 2 is stored as "COM3", the form the constructor parses.
            portIndex_ = std::max(0, *chosen);
            const std::u16string name = platform::fromUtf8(platform::formatC("COM%i", portIndex_ + 1));
            label(kIdLink)->setText(toQString(name));
            ProfileWriteString(u"Serial port", u"Name", name, kWizardProfile);
        }
    });
    QMenu* calibration = menus->addMenu(QString());
    command(calibration, kCmdProbes, QString(), [this] { OnProbesManagement(); });
    command(calibration, kCmdPointAcquisition, QString(), [this] { OnPointAcquisition(); });
    command(calibration, kCmdBallBar, QString(), [this] { OnBallBarAcquisition(); });
    command(calibration, kCmdStylusLength, QString(), [this] { OnStylusLength(); });
    // Must follow the command() call above it, which puts the action into `commands_`.
    translatedText(commands_[kCmdStylusLength], QT_TRANSLATE_NOOP("TorvikWizard", "Stylus length..."));
    command(calibration, kCmdStylusWizard, QString(), [this] { OnStylusWizard(); });
    translatedText(commands_[kCmdStylusWizard], QT_TRANSLATE_NOOP("TorvikWizard", "Stylus calibration..."));
    command(calibration, kCmdReportViewer, QString(), [this] { OnReportViewer(); });
    translatedText(commands_[kCmdReportViewer], QT_TRANSLATE_NOOP("TorvikWizard", "REP file..."));
    QMenu* tools = menus->addMenu(QString());
    command(tools, kCmdReference, QString(), [this] {
        // Polling pauses so that no tick reads the arm while the frame is being set. The mark then
        // follows the status, not the command, and stays hidden if no frame became active.
        withPollingStopped([] { RuotaTerna(1); });
        label(1074)->setVisible(GetArmStatus()->referenceFrameActive != 0);
    });
    command(tools, kCmdCancelReference, QString(), [this] {
        RuotaTerna(0);
        label(1074)->hide();
    });
    command(tools, kCmdOptions, QString(), [] {});
    QMenu* help = menus->addMenu(QStringLiteral("?"));
    // Each language under its own name, the same in every language.
    const char* languages[kLanguageCount] = {"English", "Italiano", "Français", "Deutsch", "日本語", "Русский", "中文"};
    command(help, kCmdHelpIndex, QString(), [] {});
    // No help file ships with the wizard: the item stays, greyed, where users look for it.
    commands_[kCmdHelpIndex]->setEnabled(false);
    help->addSeparator();
    command(help, kCmdAbout, QString(), [this] { runAboutBox(this); });
    help->addSeparator();
    // The loop index is the language code itself: it selects the menu id, the name and the
    // argument of OnLanguage, so both tables must keep the order of the codes. It is captured by
    // value because the loop variable is gone when the action fires.
    for (int code = 0; code < kLanguageCount; ++code)
        command(help, kLanguageCommands[code], QString::fromUtf8(languages[code]), [this, code] { OnLanguage(code); });

}

// Position, joints and their limit warnings.
void CTorvikWIZARDDlg::buildArmDisplay(QGridLayout* layout)
{
    auto* position = new QGroupBox(this);
    auto* pl = new QGridLayout(position);
    for (int i = 0; i < 3; ++i)
        pl->addWidget(label(kIdX + i), 0, i);
    // Eight joints in two rows of four: joint 5 goes to row 2, column 1. The limit marks 1022 to
    // 1029 share one row below, in joint order.
    for (int j = 0; j < 8; ++j) {
        pl->addWidget(label(kIdFirstJoint + j), 1 + j / 4, j % 4);
        QD_SetPicture(label(1022 + j, QStringLiteral("X")), QD_IconName::jointLimit, kMarkSize); // joint-limit warnings
        label(1022 + j)->hide();
        pl->addWidget(label(1022 + j), 3, j);
    }
    layout->addWidget(position, 0, 0, 1, 3);

}

void CTorvikWIZARDDlg::buildButtons(QGridLayout* layout)
{
    rest_ = new QRadioButton(this);
    rest_->setObjectName(QString::number(kIdRest));
    mark_ = new QRadioButton(this);
    mark_->setObjectName(QString::number(kIdMark));
    connect_ = new QPushButton(this);
    connect_->setObjectName(QString::number(kIdConnect));
    disconnect_ = new QPushButton(this);
    disconnect_->setObjectName(QString::number(kIdDisconnect));
    auto* toggle = new QPushButton(this);
    translatedText(toggle, QT_TRANSLATE_NOOP("TorvikWizard", "Encoder / Angle"));
    toggle->setObjectName(QStringLiteral("1063"));
    // Registered beside the labels so that control() finds them by id.
    controls_[kIdRest] = rest_;
    controls_[kIdMark] = mark_;
    controls_[kIdConnect] = connect_;
    controls_[kIdDisconnect] = disconnect_;
    connect(connect_, &QPushButton::clicked, this, [this] { OnConnect(); });
    connect(disconnect_, &QPushButton::clicked, this, [this] { OnDisconnect(); });
    // Only flips the flag; the joints change their unit when showArmState next runs.
    connect(toggle, &QPushButton::clicked, this, [this] { degrees_ = !degrees_; });
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{rest_, mark_, connect_, disconnect_, toggle})
        buttons->addWidget(w);
    layout->addLayout(buttons, 1, 0, 1, 3);

}

// The TAB, probe, link, board and battery values, the marks, the event log and the timer.
void CTorvikWIZARDDlg::buildInfo(QGridLayout* layout)
{
    // Each row of values beside the caption that says what they are: before a connection the values
    // read " -", which means nothing without it.
    auto* info = new QGridLayout;
    auto caption = [this](const char* source) { return translatedText(new QLabel(this), source); };
    // `row` is advanced by the last widget of each line, so a new line has to keep one `row++` or
    // the following widgets land on top of it.
    int row = 0;
    info->addWidget(label(1015), row, 0, 1, 3);
    info->addWidget(label(1019), row++, 3);
    info->addWidget(label(1049), row, 0);
    info->addWidget(label(1042), row, 1);
    info->addWidget(label(1041), row, 2);
    info->addWidget(new QLabel(QStringLiteral("ms"), this), row++, 3);
    info->addWidget(caption(QT_TRANSLATE_NOOP("TorvikWizard", "Probe:")), row, 0);
    info->addWidget(label(1020), row, 1);
    info->addWidget(label(1050), row, 2);
    info->addWidget(label(1046), row++, 3);
    info->addWidget(caption(QT_TRANSLATE_NOOP("TorvikWizard", "Probe detection:")), row, 0);
    info->addWidget(label(1060), row++, 1);
    // The arm's information: its heading, the serial and firmware, the boards' columns.
    QFont heading = label(1094)->font();
    heading.setBold(true);
    label(1094)->setFont(heading);
    info->addWidget(label(1094), row++, 0, 1, 4);
    info->addWidget(label(1095), row, 0);
    info->addWidget(label(1089), row++, 1, 1, 3);
    info->addWidget(label(1096), row, 0);
    info->addWidget(label(1090), row++, 1, 1, 3);
    info->addWidget(label(1100), row, 0);
    info->addWidget(label(1097), row, 1);
    info->addWidget(label(1098), row, 2);
    info->addWidget(label(1099), row++, 3);
    info->addWidget(label(1101), row, 0);
    // Column 1 + b is board b in all three rows: 0 the base, 1 and 2 the segments. The ids run
    // with it: voltages from 1083, temperatures from 1086, bus states from 1091.
    for (int b = 0; b < 3; ++b)
        info->addWidget(label(1083 + b), row, 1 + b);
    ++row;
    info->addWidget(label(1102), row, 0);
    for (int b = 0; b < 3; ++b)
        info->addWidget(label(1086 + b), row, 1 + b);
    ++row;
    info->addWidget(caption(QT_TRANSLATE_NOOP("TorvikWizard", "Bus:")), row, 0);
    for (int b = 0; b < 3; ++b)
        info->addWidget(label(1091 + b), row, 1 + b);
    ++row;
    info->addWidget(label(1104), row, 0);
    info->addWidget(label(1103), row, 1);
    info->addWidget(label(1056), row++, 2, 1, 2);
    info->addWidget(label(1009), row, 0, 1, 2);
    QD_SetPicture(label(1074, QStringLiteral("REF")), QD_IconName::referenceFrame, kMarkSize);
    info->addWidget(label(1074), row++, 2);
    // In the layout: outside it the mark would be drawn over the menu bar.
    info->addWidget(label(1021, QStringLiteral("x64")), row++, 0);
    // Button, probe-kind, link and option icons; each one's short name stays as its tool tip.
    auto* marks = new QHBoxLayout;
    const struct {
        int id;
        QD_IconName picture;
        const char* name;
    } markIcons[] = {
        {1003, QD_IconName::buttonTrigger, QT_TRANSLATE_NOOP("TorvikWizard", "trigger")},
        {1013, QD_IconName::button1Blue, "1"},
        {1037, QD_IconName::button1Green, "1"},
        {1053, QD_IconName::button1Red, "1"},
        {1014, QD_IconName::button2Yellow, "2"},
        {1054, QD_IconName::button2White, "2"},
        {1018, QD_IconName::button3Green, "3"},
        {1047, QD_IconName::triggerInput, QT_TRANSLATE_NOOP("TorvikWizard", "input")},
        {1058, QD_IconName::probeNone, QT_TRANSLATE_NOOP("TorvikWizard", "no probe")},
        {1059, QD_IconName::probeTriggered, QT_TRANSLATE_NOOP("TorvikWizard", "triggered")},
        {1061, QD_IconName::probeScanner, QT_TRANSLATE_NOOP("TorvikWizard", "scanner")},
        {1062, QD_IconName::probeHard, QT_TRANSLATE_NOOP("TorvikWizard", "probe")},
        {1031, QD_IconName::bluetooth, "BT"},
        {1032, QD_IconName::wifiNoAdapter, "WiFi?"},
        {1033, QD_IconName::temperature, QT_TRANSLATE_NOOP("TorvikWizard", "temp")},
        {1034, QD_IconName::battery, QT_TRANSLATE_NOOP("TorvikWizard", "battery")},
        {1035, QD_IconName::wifi, "WiFi"},
        {1073, QD_IconName::trackerTransform, QT_TRANSLATE_NOOP("TorvikWizard", "tracker")}};
    // The first label() call creates the mark with its name, the later ones find it by id.
    // Registering it as a tool tip makes a change of language leave the picture alone. All marks
    // start hidden and are shown by the link, probe and button code.
    for (const auto& mark : markIcons) {
        QD_SetPicture(label(mark.id, QString::fromLatin1(mark.name)), mark.picture, kMarkSize);
        translatedText(label(mark.id), mark.name, true);
        marks->addWidget(label(mark.id));
        label(mark.id)->hide();
    }
    marks->addStretch();
    info->addLayout(marks, row++, 0, 1, 4);
    auto* extremes = new QGridLayout;
    // Pairs of maximum and minimum, one pair per grid row: entry 6, 1105, lands in row 3, column
    // 0, with 1106 beside it. The minimum's id is the maximum's plus one, which showExtremes
    // relies on.
    const int extremeIds[] = {1113, 1114, 1115, 1116, 1117, 1118, 1105, 1106, 1109, 1110, 1111, 1112, 1107, 1108};
    for (size_t i = 0; i < std::size(extremeIds); ++i)
        extremes->addWidget(label(extremeIds[i]), int(i / 2), int(i % 2));
    info->addLayout(extremes, row++, 0, 1, 4);
    battery_ = new QProgressBar(this);
    battery_->setObjectName(QStringLiteral("1038"));
    info->addWidget(label(kIdBatteryCaption), row, 0);
    info->addWidget(battery_, row++, 1, 1, 3);
    layout->addLayout(info, 2, 0, 1, 2);

    logList_ = new QListWidget(this);
    logList_->setObjectName(QString::number(kIdLog));
    controls_[kIdLog] = logList_;
    layout->addWidget(logList_, 2, 2);

    // Created stopped; startPolling runs it once an arm is connected.
    timer_ = new QTimer(this);
    timer_->setInterval(kPollMs);
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
}

// Sets every text again from the current language. It ends in ResetArmDisplay, which enables
// Connect and clears the values, so it must not run while an arm is connected; enterConnectedState
// disables the language commands for that reason.
void CTorvikWIZARDDlg::RelabelForLanguage()
{
    auto menus = findChild<QMenuBar*>()->actions();
    // Title i belongs to menu i in the order buildMenus added them. The fifth menu, "?", has no
    // entry and keeps its text.
    const int titles[] = {2100, 2102, 2448, 2103};
    for (int i = 0; i < 4 && i < menus.size(); ++i)
        menus[i]->setText(langText(titles[i]));
    commands_[kCmdTabChoice]->setText(langText(2104));
    commands_[kCmdCalibrationFolder]->setText(langText(kTextOpenCalibrationFolder));
    commands_[kCmdTabInfo]->setText(langText(2105));
    commands_[kCmdConnection]->setText(langText(GetActiveArmRecord().connection == kConnectionPacket ? 2109 : 2108));
    commands_[kCmdProbes]->setText(langText(kTextProbesManagement));
    commands_[kCmdPointAcquisition]->setText(langText(kTextPointAcquisition));
    commands_[kCmdBallBar]->setText(langText(kTextBallBarAcquisition));
    commands_[kCmdReference]->setText(langText(2110));
    commands_[kCmdCancelReference]->setText(langText(2111));
    commands_[kCmdOptions]->setText(langText(2449));
    commands_[kCmdHelpIndex]->setText(langText(kTextHelpTopics));
    commands_[kCmdAbout]->setText(langText(kTextAboutCaption));
    rest_->setText(langText(kTextRest));
    mark_->setText(langText(kTextMark));
    connect_->setText(langText(kTextConnect));
    disconnect_->setText(langText(kTextClose));
    label(1049)->setText(langText(kTextCommunication) + QStringLiteral(":"));
    label(1050)->setText(langText(kTextProbeDiameter));
    label(1009)->setText(langText(kTextCodeVersion) + QStringLiteral(" ") + QString::number(LeggeVersione()));
    for (const auto& [id, text] : kArmInfoCaptions)
        label(id)->setText(langText(text));
    // Actions are handled first, then tool tips, and only then the control's type. The tool tip
    // test has to precede the label test: the marks are labels too, and setText would replace
    // their picture.
    for (const TranslatedText& t : translated_) {
        const QString text = QCoreApplication::translate("TorvikWizard", t.source);
        if (t.action)
            t.action->setText(text);
        else if (t.toolTip)
            t.control->setToolTip(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(t.control))
            button->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(t.control))
            l->setText(text);
    }
    AddLogLine(LoadLangString(2003));
    ResetArmDisplay();
}

// The language must be switched before the relabelling, which looks its texts up in the current
// one. The stored code is also the one the acquisition dialog puts into its report.
void CTorvikWIZARDDlg::OnLanguage(int code)
{
    SetLanguageOffset(code);
    ProfileWriteInt(u"Language", u"Code", code, kArmStore);
    RelabelForLanguage();
}

// Returns the dialog to its unconnected state and so mirrors enterConnectedState: whatever that
// enables or shows has to be undone here. It does not touch `connected_`, the port or the timer;
// the callers see to those.
void CTorvikWIZARDDlg::ResetArmDisplay()
{
    connect_->setEnabled(true);
    rest_->setEnabled(true);
    mark_->setEnabled(true);
    disconnect_->setEnabled(false);
    for (int i = 0; i < 3; ++i)
        label(kIdX + i)->setText(toQString(kNoValue));
    for (int j = 0; j < 8; ++j) {
        label(kIdFirstJoint + j)->setText(toQString(kNoValue));
        label(1022 + j)->hide();
    }
    for (int id : {1041, 1046, 1089, 1090, 1091, 1092, 1093, 1083, 1084, 1085, 1086, 1087, 1088, 1103, 1020, 1060})
        label(id)->setText(QStringLiteral(" -"));
    for (int id : {1003, 1013, 1014, 1018, 1037, 1047, 1053, 1054, 1058, 1059, 1061, 1062, 1073, 1031, 1032, 1033,
                   1034, 1035})
        label(id)->hide();
    // Each pair is maximum, then minimum. The start values mark an empty range, so extremes of an
    // earlier connection do not carry over.
    extremes_.fill({kRangeStartMaximum, kRangeStartMinimum});
    for (int id : {1113, 1114, 1115, 1116, 1117, 1118, 1105, 1106, 1109, 1110, 1111, 1112, 1107, 1108})
        label(id)->clear();
    label(1056)->clear();
    battery_->hide();
    label(kIdBatteryCaption)->hide();
    battery_->setValue(0);
    for (int id : {kCmdTabChoice, kCmdConnection})
        commands_[id]->setEnabled(true);
    for (int id : kLanguageCommands)
        commands_[id]->setEnabled(true);
    for (int id : {kCmdReference, kCmdCancelReference, kCmdProbes, kCmdPointAcquisition, kCmdBallBar, kCmdOptions})
        commands_[id]->setEnabled(false);
    label(1074)->hide();
    // Deleting null does nothing, so this also works when no icon was made. The pointer is cleared
    // because the display can be reset several times in a row.
    delete tray_;
    tray_ = nullptr;
}

// Shows the link the TAB describes, before anything is connected; OnConnect later replaces the
// label with the kind actually in use.
void CTorvikWIZARDDlg::ShowLinkKind()
{
    const ArmRecord& active = GetActiveArmRecord();
    if (active.connection == kConnectionPacket)
        label(kIdLink)->setText(active.wirelessType > 0 ? QStringLiteral("USB/WiFi") : QStringLiteral("USB"));
    else
        label(kIdLink)->setText(QStringLiteral("COM%1").arg(portIndex_ + 1));
    commands_[kCmdConnection]->setText(langText(active.connection == kConnectionPacket ? 2109 : 2108));
    label(1033)->setVisible(active.temperatureCompensation && active.useArmTemperatures == 1);
    label(1034)->setVisible(active.batteryType > 0);
    label(1031)->setVisible(active.wirelessType == kWirelessBluetooth);
    // A Wi-Fi arm gets exactly one of two icons, the normal one or the one for a computer without
    // an adapter.
    label(1035)->setVisible(active.wirelessType == kWirelessWifi && GetArmStatus()->wlanAvailable);
    label(1032)->setVisible(active.wirelessType == kWirelessWifi && !GetArmStatus()->wlanAvailable);
    label(1060)->setText(GetFactoryArmRecord().probeAutodetect ? QCoreApplication::translate("TorvikWizard", "AUTODETECT") : QStringLiteral(" -"));
}

// Only a value of 1 selects the marks; any other selects rest. Both radio buttons have the dialog
// as parent, so checking one clears the other.
void CTorvikWIZARDDlg::ShowResetType()
{
    (GetActiveArmRecord().markReset == 1 ? mark_ : rest_)->setChecked(true);
}

// Reads the TAB into the active record and shows what follows from it. The tag is taken as exactly
// three characters, without relying on a terminator; a TAB that did not load shows "-".
void CTorvikWIZARDDlg::loadTab()
{
    const int r = LeggeParametri2(tabPath_);
    label(kIdTag)->setText(r == 0 ? QString::fromLatin1(GetActiveArmRecord().tag, 3) : QStringLiteral("-"));
    ShowResetType();
    ShowLinkKind();
}

// `log_` forms the line and the list shows its newest entry on top. Both start from the same end,
// so the oldest rows are the ones cut at the bottom once there are more than kMaxLines.
void CTorvikWIZARDDlg::AddLogLine(std::u16string_view text)
{
    log_.add(text);
    logList_->insertItem(0, toQString(log_.lines().front()));
    while (logList_->count() > int(EventLog::kMaxLines))
        delete logList_->takeItem(logList_->count() - 1);
    logList_->setCurrentRow(0);
}

void CTorvikWIZARDDlg::ShowCurrentProbe()
{
    const ArmStatus& s = *GetArmStatus();
    // TABs up to version 40 leave the probe name as it is.
    if (s.tabVersion <= 40)
        return;
    // 0 is the factory calibration and kNoProbeMounted has to be caught before the lookup. Other
    // numbers count from one while the profiles count from zero: probe 3 is profile 2. A profile
    // that is not found leaves the old name.
    if (s.currentProbe == 0)
        label(kIdProbeName)->setText(langText(kTextFactoryCalibration));
    else if (s.currentProbe == kNoProbeMounted)
        label(kIdProbeName)->setText(QCoreApplication::translate("TorvikWizard", "_detecting"));
    else if (const ArmRecord* p = GetProbeProfileRecord(s.currentProbe - 1))
        label(kIdProbeName)->setText(toQString(p->probeName));
}

// Cancelling changes nothing. A chosen path is stored before it is loaded, so it is remembered
// even if the TAB turns out to be unreadable.
void CTorvikWIZARDDlg::OnTabChoice()
{
    const QString folder = toQString(calibrationFolder());
    const auto chosen = wizardPrompts().openFile(this, QString(), folder, QCoreApplication::translate("TorvikWizard", "Tab Files (*.tab)"));
    if (!chosen)
        return;
    tabPath_ = fromQString(*chosen);
    ProfileWriteString(u"TAB", u"Name", tabPath_, kWizardProfile);
    label(kIdTabPath)->setText(*chosen);
    loadTab();
}

void CTorvikWIZARDDlg::OnTabInfo()
{
    // While connected the loaded TAB is in use by the polling, so it is shown as it stands and not
    // read again.
    if (!connected_ && LeggeParametri2(tabPath_) < 0) {
        box(this, langText(kTextTabNotCorrect), windowTitle(), platform::MB_ICONERROR);
        return;
    }
    runTabInfo(this);
}

// An older TAB layout is offered for conversion; false ends the whole command.
bool CTorvikWIZARDDlg::convertOldTab()
{
    if (GetArmStatus()->tabVersion >= kCurrentTabVersion)
        return true;
    const QString question = langText(kTextTabPreviousToDll) + QStringLiteral("\n\n") + langText(kTextUpdateTabQuestion);
    // Declining is no failure: any answer but Yes goes on with the old TAB, as does cancelling the
    // file choice below.
    if (box(this, question, windowTitle(), platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
        platform::IDYES)
        return true;
    const auto path = wizardPrompts().saveFile(this, QString(), toQString(convertedTabName(GetActiveArmRecord())),
                                               QCoreApplication::translate("TorvikWizard", "Tab Files (*.tab)"), QStringLiteral("tab"));
    if (!path)
        return true;
    const int r = convertLoadedTab(fromQString(*path));
    if (r == kConversionCannotCreate) {
        box(this, QCoreApplication::translate("TorvikWizard", "_error in TAB file saving"), windowTitle(), platform::MB_ICONERROR);
        return false;
    }
    // The converted file becomes the dialog's TAB and is remembered for the next start; the user's
    // old file is not selected again.
    tabPath_ = fromQString(*path);
    ProfileWriteString(u"TAB", u"Name", tabPath_, kWizardProfile);
    label(kIdTabPath)->setText(*path);
    label(kIdTag)->setText(QString::fromLatin1(GetActiveArmRecord().tag, 3));
    return true;
}

// Connect: the TAB, the reset, then the connected state, its logs and the link shown.
void CTorvikWIZARDDlg::OnConnect()
{
    // A failed reset has already told the user why, and the dialog stays unconnected.
    if (!resetArm())
        return;
    showArmIdentity();
    startPolling();
    AddLogLine(LoadLangString(kTextArmConnect));
    enterConnectedState();
    openLogs();
    GetArmStatus()->maxReadTime = 0;
    const char* kinds[] = {"COM", "USB", "BT", "WiFi", "SIMU"};
    // The kind is an index into the table, 3 giving "WiFi"; the range test turns an unknown number
    // into "?" and keeps the access inside the array.
    const int kind = GetArmStatus()->linkKind;
    label(kIdLink)->setText(kind >= 0 && kind < 5 ? QString::fromLatin1(kinds[kind]) : QStringLiteral("?"));
    label(1073)->setVisible(GetArmStatus()->trackerTransformEnabled != 0);
}

// The port, the TAB (converted when older and the user agrees), the reset by the chosen type.
bool CTorvikWIZARDDlg::resetArm()
{
    // The port is named first, then the TAB is read, and the reset comes last because it works
    // with the TAB's values.
    AprePorta(platform::formatC("COM%i", portIndex_ + 1).c_str());
    if (LeggeParametri2(tabPath_) < 0) {
        box(this, langText(kTextTabNotCorrect), windowTitle(), platform::MB_ICONERROR);
        AddLogLine(LoadLangString(kTextTabNotCorrect));
        return false;
    }
    if (!convertOldTab())
        return false;
    // Full reset unless rest is chosen. For rest the user is told first, and the reset waits until
    // the box is closed.
    int type = kResetFull;
    if (rest_->isChecked()) {
        box(this, langText(kTextExecuteReset) + QStringLiteral(" ") + toQString(tabPath_), windowTitle(),
            platform::MB_OK | platform::MB_ICONQUESTION);
        type = kResetRest;
    }
    const int r = ResetArmCore(type);
    if (r >= 0)
        return true;
    // The report separates the two outputs: either text may be empty, and then no box is opened or
    // no line is logged.
    const ResetFailureReport report = resetFailureReport(r);
    if (!report.box.empty())
        box(this, toQString(report.box), windowTitle(), platform::MB_ICONERROR);
    if (!report.logLine.empty())
        AddLogLine(report.logLine);
    return false;
}

// Shows which bus parts the TAB expects and who the arm says it is. If the identity cannot be
// read, the serial and firmware labels keep their text and the connection still goes on.
void CTorvikWIZARDDlg::showArmIdentity()
{
    const ArmRecord& active = GetActiveArmRecord();
    if (active.connection <= 0)
        return;
    label(1091)->setText(active.busAxisCount > 0 ? langText(kTextDetected) : QStringLiteral(" -"));
    label(1092)->setText(active.busExtraAxisCount > 0 ? langText(kTextDetected) : QStringLiteral(" -"));
    label(1093)->setText(active.busChannelCount > 0 ? langText(kTextDetected) : QStringLiteral(" -"));
    ArmIdentity identity;
    if (ReadArmFirmwareInfo(identity) == 0) {
        label(kIdSerial)->setText(
            QString::fromStdString((GetArmStatus()->vantorModel ? "VANTOR-" : "Torvik-") + identity.serial));
        label(kIdFirmware)->setText(QString::fromStdString(identity.firmware));
    }
}

// Buttons, menus, the tray icon, the probe and the battery bar of a connected arm.
void CTorvikWIZARDDlg::enterConnectedState()
{
    const ArmRecord& active = GetActiveArmRecord();
    connect_->setEnabled(false);
    rest_->setEnabled(false);
    mark_->setEnabled(false);
    disconnect_->setEnabled(true);
    battery_->setVisible(active.batteryType > 0);
    label(kIdBatteryCaption)->setVisible(active.batteryType > 0);
    for (int id : {kCmdTabChoice, kCmdConnection, kCmdOptions})
        commands_[id]->setEnabled(false);
    // Changing the language would run ResetArmDisplay under a live connection.
    for (int id : kLanguageCommands)
        commands_[id]->setEnabled(false);
    for (int id : {kCmdReference, kCmdCancelReference, kCmdProbes, kCmdPointAcquisition, kCmdBallBar})
        commands_[id]->setEnabled(true);
    // Some desktops have no tray; `tray_` then stays unset and ResetArmDisplay copes with that.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(windowIcon(), this);
        tray_->setToolTip(toQString(trayTipText(active.name, LoadLangString(kTextArmConnect))));
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                OnProbesManagement();
        });
        tray_->show();
    }
    ShowCurrentProbe();
    const auto& thresholds = GetArmStatus()->batteryThresholds;
    // One step beyond the lowest and highest threshold, so both lie inside the bar: thresholds of
    // 700 and 900 give 699 to 901. The value set later is the raw battery reading, in the same
    // unit.
    battery_->setRange(int(thresholds[0]) - 1, int(thresholds[2]) + 1);
    connected_ = true;
    // Already above the limit, so the first tick after connecting reads the boards and the user
    // does not wait ten seconds for voltages.
    boardCounter_ = kBoardRefreshTicks + 1;
}

void CTorvikWIZARDDlg::openLogs()
{
    logs_.fullReport = false; // the check box that switches it on is hidden
    const std::tm now = localTimeNow();
    const std::u16string folder = armLogFolder();
    const ArmRecord& factory = GetFactoryArmRecord();
    // Both logs are opened while the list is being built, before the first box appears. An empty
    // message means there is nothing to tell.
    for (const std::u16string& message : {logs_.openBattery(folder, now, factory.name, factory.batteryType),
                                          logs_.openFullReport(folder, now, factory.name)})
        if (!message.empty())
            box(this, toQString(message), windowTitle(), platform::MB_ICONINFORMATION);
}

// Polling stops before the port closes, so no tick reads a closed port. ShowLinkKind has to follow
// ResetArmDisplay, which hides the link icons that the TAB still calls for.
void CTorvikWIZARDDlg::OnDisconnect()
{
    stopPolling();
    ChiudePorta();
    if (autodetect_)
        hideAutodetectDialog(autodetect_);
    AddLogLine(LoadLangString(kTextArmDisconnect));
    connected_ = false;
    ResetArmDisplay();
    ShowLinkKind();
    closeLogs(false);
}

// `connectionError` tells the logs whether the session ended by a failed read or by the user.
void CTorvikWIZARDDlg::closeLogs(bool connectionError)
{
    logs_.close(localTimeNow(), connectionError);
}

void CTorvikWIZARDDlg::startPolling()
{
    timer_->start();
}

void CTorvikWIZARDDlg::stopPolling()
{
    timer_->stop();
}

bool CTorvikWIZARDDlg::polling() const
{
    return timer_->isActive();
}

// Runs `run` with the timer stopped, for work that talks to the arm itself or must not be
// disturbed by a tick. Calls may nest: the inner one finds the timer stopped and leaves the
// restart to the outer one.
template <typename Run> void CTorvikWIZARDDlg::withPollingStopped(Run run)
{
    const bool was = timer_->isActive();
    stopPolling();
    run();
    // The connection may have ended while `run` was busy, and polling must not restart without
    // one.
    if (was && connected_)
        startPolling();
}

// Reached from the menu and from a double click on the tray icon. An arm reset at rest is refused
// when its TAB asks for the reset dialog, because probes then need a reset with the marks.
void CTorvikWIZARDDlg::OnProbesManagement()
{
    const ArmStatus& s = *GetArmStatus();
    if (rest_->isChecked() && GetActiveArmRecord().resetDialog) {
        box(this, langText(kTextMustResetWithMarks), windowTitle(), platform::MB_ICONERROR);
        return;
    }
    AddLogLine(LoadLangString(kTextProbesManagementCaption));
    if (s.autodetectOption) {
        // With autodetection the probe in place is the one managed, so the dialog opens only for
        // ids 1 to 10; showProbeKind treats higher ids as no probe.
        if (s.probeId >= 1 && s.probeId <= 10)
            runProbeManagement(this, true, this);
        return;
    }
    if (LoadProbeSettings() <= 0)
        box(this, langText(kTextProbeManagementUnavailable), QStringLiteral("QuendaArm DLL"), platform::MB_ICONERROR);
    else
        runProbeManagement(this, false, this);
    AddLogLine(LoadLangString(kTextWaiting));
}

void CTorvikWIZARDDlg::OnPointAcquisition()
{
    runAcquisition(false);
}

void CTorvikWIZARDDlg::OnBallBarAcquisition()
{
    runAcquisition(true);
}

// Here a rest reset only brings a warning and the acquisition goes on, unlike the probe
// management. The acquisition dialog polls the arm itself and feeds this window through
// showArmState, so this timer has to be stopped meanwhile.
void CTorvikWIZARDDlg::runAcquisition(bool ballBar)
{
    if (rest_->isChecked() && GetActiveArmRecord().resetDialog)
        box(this, langText(kTextMustResetWithMarks), windowTitle(), platform::MB_ICONWARNING);
    AddLogLine(LoadLangString(kTextAcquisitionPoint));
    withPollingStopped([this, ballBar] { runAcquisitionDialog(this, ballBar); });
    AddLogLine(LoadLangString(kTextWaiting));
}

void CTorvikWIZARDDlg::OnStylusLength()
{
    AddLogLine(LoadLangString(kTextChangeProbeLength));
    std::u16string written;
    if (runStylusLength(this, written))
        box(this, langText(kTextNewTabWritten) + QStringLiteral(":\n\n ") + toQString(written), windowTitle(),
            platform::MB_ICONINFORMATION);
    AddLogLine(LoadLangString(kTextWaiting));
}

void CTorvikWIZARDDlg::OnStylusWizard()
{
    AddLogLine(LoadLangString(kTextStylusCalibration));
    // The stylus wizard gets the arm to itself; the ticks return when it closes.
    withPollingStopped([this] { runStylusWizard(this, langText(kTextStylusCalibration)); });
    AddLogLine(LoadLangString(kTextWaiting));
}

void CTorvikWIZARDDlg::OnReportViewer()
{
    const auto path = wizardPrompts().openFile(this, QString(), QString(), QCoreApplication::translate("TorvikWizard", "REP Files (*.rep)"));
    if (path)
        runReportViewer(this, path->toStdString());
}

// Reads the three board voltages and the battery state. Tick calls it at long intervals, so its
// values can be some ten seconds old.
void CTorvikWIZARDDlg::showBoards()
{
    uint16_t references[3] = {};
    if (ReadArmAdcReferences(references) != 0) {
        label(1083)->setText(langText(kTextError));
        label(1084)->setText(QStringLiteral(" -"));
        label(1085)->setText(QStringLiteral(" -"));
        return;
    }
    for (int b = 0; b < 3; ++b) {
        const int low = references[b] & 0xFF, high = references[b] >> 8;
        // Both bytes at 255 mean that a segment board gives no value. The base board, b = 0, is
        // not tested and always gets a voltage.
        if (b > 0 && low == 255 && high == 255) {
            label(1083 + b)->setText(langText(kTextNotAvailable));
            continue;
        }
        // The two bytes are joined again and the voltage falls as the reading rises: 0x0200 is
        // 512, and 9.615 - 512 * 0.0067 gives 6.18 V.
        const double volts = 9.615 - (high * 256 + low) * 0.0067;
        // Kept for showPowerSupply, which runs on each tick and shows this when there is no
        // battery information.
        if (b == 0)
            lastBaseVoltage_ = volts;
        label(1083 + b)->setText(fmt(platform::formatC("%.2fV", volts)));
        // Range slots 0 to 2 are the voltages, with the maxima at 1113, 1115 and 1117.
        showExtremes(size_t(b), volts, 1113 + 2 * b);
    }
    const ArmStatus& s = *GetArmStatus();
    if (s.firmware > 14) {
        // Three cases: no battery, running on battery, and external supply. For `vantorModel` a
        // low voltage also counts as battery: a raw value of 870 is 870 / 51.2 = 16.99 V, below
        // the limit of 17.5.
        if (GetActiveArmRecord().batteryType < 1) {
            label(1056)->clear();
            battery_->setValue(0);
        } else if (s.onBattery || (s.vantorModel && s.batteryRaw / 51.2 <= 17.5)) {
            label(1056)->setText(toQString(FormatBatteryStatus()));
            battery_->setValue(int(s.batteryRaw));
        } else {
            label(1056)->setText(langText(kTextPowerSupplyConnected));
            battery_->setValue(0);
        }
    }
}

// Widens the stored range by `value` and shows both ends. The slots are 0 to 2 for voltages, 3 to
// 5 for temperatures and 6 for the supply; the minimum's label must have the id after the
// maximum's.
void CTorvikWIZARDDlg::showExtremes(size_t which, double value, int maximumId)
{
    auto& [maximum, minimum] = extremes_[which];
    maximum = std::max(maximum, value);
    minimum = std::min(minimum, value);
    label(maximumId)->setText(fmt(platform::formatC("%.2f", maximum)));
    label(maximumId + 1)->setText(fmt(platform::formatC("%.2f", minimum)));
}

void CTorvikWIZARDDlg::showPowerSupply()
{
    const ArmStatus& s = *GetArmStatus();
    if (s.firmware <= 14) {
        label(1103)->setText(QStringLiteral(" -"));
        return;
    }
    double volts = lastBaseVoltage_;
    // With battery information the raw value is used, 614 / 51.2 giving 11.99 V, followed by B on
    // battery and P otherwise. Without it the base board's last voltage stands in, with no letter.
    if (s.batteryInfo) {
        volts = s.batteryRaw / 51.2;
        label(1103)->setText(fmt(platform::formatC(s.onBattery ? "%.2fV B" : "%.2fV P", volts)));
    } else {
        label(1103)->setText(fmt(platform::formatC("%.2fV", volts)));
    }
    auto& [maximum, minimum] = extremes_[6];
    maximum = std::max(maximum, volts);
    minimum = std::min(minimum, volts);
    label(1107)->setText(fmt(platform::formatC("%.2f", maximum)));
    label(1108)->setText(fmt(platform::formatC("%.2f", minimum)));
}

// Ids above 10 mean no probe and show that mark alone. Otherwise the triggered and scanner marks
// follow the active record and may appear together, while the plain probe mark appears only when
// neither does.
void CTorvikWIZARDDlg::showProbeKind()
{
    const ArmRecord& active = GetActiveArmRecord();
    if (GetArmStatus()->probeId > 10) {
        label(kIdProbeName)->setText(QCoreApplication::translate("TorvikWizard", "_no probe"));
        label(1058)->show();
        for (int id : {1059, 1061, 1062})
            label(id)->hide();
        return;
    }
    label(1058)->hide();
    label(1059)->setVisible(active.triggeredProbe != 0);
    label(1061)->setVisible(active.scannerTriggerEcu != 0);
    label(1062)->setVisible(!active.scannerTriggerEcu && !active.triggeredProbe);
}

// The raw bytes say whether a board has a value, and the computed temperatures supply the number.
// The bus check below comes last because it overwrites what was shown for a board that does not
// answer as expected.
void CTorvikWIZARDDlg::showTemperatures()
{
    int raw[6] = {};
    GetRawTemperatures(raw);
    ComputeArmTemperatures();
    const auto& t = GetActiveArmRecord().armTemperatures;
    for (int b = 0; b < 3; ++b) {
        // Two bytes per board, low first. 255 and 255 read as not available, 254 and 255 as an
        // error; other pairs are shown as a temperature.
        const int low = raw[2 * b], high = raw[2 * b + 1];
        if (low == 255 && high == 255)
            label(1086 + b)->setText(langText(kTextNotAvailable));
        else if (low == 254 && high == 255)
            label(1086 + b)->setText(langText(kTextError));
        else {
            label(1086 + b)->setText(fmt(platform::formatC("%.2f", t[size_t(b)])) + QString::fromUtf8("\u00b0C"));
            // Slots 3 to 5. The label ids are not evenly spaced: the base has 1105, the segments
            // 1109 and 1111.
            showExtremes(size_t(3 + b), t[size_t(b)], b == 0 ? 1105 : 1109 + 2 * (b - 1));
            continue;
        }
        // Reached only when the base board gave no value; the segments' extremes keep their last
        // text.
        if (b == 0) {
            label(1105)->setText(QStringLiteral("-"));
            label(1106)->setText(QStringLiteral("-"));
        }
    }
    const ArmStatus& s = *GetArmStatus();
    const struct {
        int id, expected, control, voltage, temperature;
        const char* line;
    } boards[] = {{s.segment1Id, 24, 1092, 1084, 1087, "I2C segment1 error(%i)"},
                  {s.segment2Id, 22, 1093, 1085, 1088, "I2C segment2 error(%i)"}};
    for (const auto& b : boards) {
        // A segment board counts as present only with exactly its own id, 24 or 22. Any other id
        // turns its voltage and temperature into " ?", whatever was written there earlier in this
        // tick.
        if (b.id == b.expected) {
            label(b.control)->setText(langText(kTextDetected) + QStringLiteral(" (ID %1)").arg(b.expected));
            continue;
        }
        label(b.control)->setText(QCoreApplication::translate("TorvikWizard", "error (%1)").arg(b.id));
        label(b.voltage)->setText(QStringLiteral(" ?"));
        label(b.temperature)->setText(QStringLiteral(" ?"));
        // An id of 69 is shown as an error but not logged. Other wrong ids add a log line on each
        // tick for as long as they last.
        if (b.id != 69)
            AddLogLine(platform::fromUtf8(platform::formatC(b.line, b.id)));
    }
}

// One polling step: read the pose, refresh the boards when due, feed the logs, then show
// everything. The `active.connection > 0` tests keep the steps that need a real link away from an
// arm without one.
void CTorvikWIZARDDlg::Tick()
{
    const uint32_t t0 = armClock().milliseconds();
    double pose[16] = {};
    int event = 0;
    double diameter = 0;
    const int r = LeggeQuota2(pose, &event, &diameter);
    if (r < 0) {
        // The timer stops before the box opens, otherwise further ticks would fail behind it and
        // open more boxes. The logs are closed last, marked as ended by an error.
        stopPolling();
        const QString message = langText(kTextCommunicationError) + QStringLiteral("\n\n") + langText(kTextErrorNumber) +
                                QStringLiteral(" %1").arg(r);
        AddLogLine(fromQString(message));
        box(this, message, windowTitle(), platform::MB_ICONERROR);
        ResetArmDisplay();
        connected_ = false;
        closeLogs(true);
        return;
    }
    const ArmRecord& active = GetActiveArmRecord();
    const ArmStatus& s = *GetArmStatus();
    if (active.connection > 0) {
        // Counting from 0 after each refresh, the test holds again at 101.
        if (++boardCounter_ > kBoardRefreshTicks) {
            boardCounter_ = 0;
            showBoards();
        }
        LogSample sample;
        sample.nowMs = t0;
        sample.localTime = localTimeNow();
        sample.batteryRaw = s.batteryRaw;
        sample.position[0] = pose[3];
        sample.position[1] = pose[7];
        sample.position[2] = pose[11];
        GetEncoderCounts(sample.counts);
        if (auto shown = logs_.tick(sample)) {
            label(1049)->setText(QString::fromStdString(shown->time));
            label(1050)->setText(QString::fromStdString(shown->value));
        }
    }
    showArmState(this, pose, event);
    label(kIdProbeDiameter)->setText(fmt(platform::formatC("%3.3f", diameter)));
    if (active.connection > 0)
        showTemperatures();
    showPowerSupply();
    // The probe marks are refreshed only for arms that detect their probe, and only while the
    // detection state is 0.
    if (active.connection > 0 && s.autodetectOption && s.autodetectState == 0)
        showProbeKind();
    const uint32_t t1 = armClock().milliseconds();
    // The first number is the time this tick took, the second the time since the previous one
    // ended: start 1000, end 1012 and previous end 900 give "12/112". The unsigned difference t1 -
    // t0 stays right when the millisecond counter wraps.
    label(kIdTiming)->setText(QStringLiteral("%1/%2").arg(t1 - t0).arg(t1 - previousTickEnd_));
    previousTickEnd_ = t1;
}

// Shared by this dialog's Tick and the acquisition dialog, which calls it while this timer is
// stopped. It changes only labels and marks, looks them up by id and passes over any that are not
// there.
void showArmState(CTorvikWIZARDDlg* dialog, const double pose[16], int buttons)
{
    int counts[8] = {};
    double angles[8] = {};
    GetEncoderCounts(counts);
    GetJointAnglesRad(angles);
    const ArmRecord& active = GetActiveArmRecord();
    // The count comes from the TAB; the limit of 8 keeps it within the arrays and the eight
    // labels.
    const int axes = std::clamp(active.axisCount, 0, 8);
    int shown = 0;
    for (int j = 0; j < axes; ++j) {
        // In a virtual kinematic the third axis is not shown. `shown` advances only for displayed
        // axes, so axis 3 moves up into the third label and no gap is left.
        if (active.virtualKinematic && j == 2)
            continue;
        auto* l = qobject_cast<QLabel*>(dialog->control(kIdFirstJoint + shown++));
        if (l)
            l->setText(dialog->degreesShown()
                           ? QString::fromStdString(platform::formatC("%.3f", angles[j] * kDegreesPerRadian))
                           : QString::number(counts[j]));
    }
    // One bit per axis: a mask of 5 lights the marks 1022 and 1024 and hides the others.
    const int mask = GetArmStatus()->limitsMask;
    for (int j = 0; j < axes; ++j)
        if (QWidget* w = dialog->control(1022 + j))
            w->setVisible((mask >> j) & 1);
    for (int c = 0; c < 3; ++c)
        if (auto* l = qobject_cast<QLabel*>(dialog->control(kIdX + c)))
            l->setText(QString::fromStdString(platform::formatC("%3.3f", pose[3 + 4 * c])));
    const ArmStatus& s = *GetArmStatus();
    // Picks at most one icon for the first button, the earlier conditions winning: a triggered
    // probe shows 1003 even if it also has two buttons. 0 is no mark's id, so a released button
    // hides all four.
    const int first = !(buttons & 1)              ? 0
                      : active.triggeredProbe ? 1003
                      : s.vantorModel         ? 1053
                      : active.twoButtonProbe ? 1037
                                              : 1013;
    for (int id : {1003, 1013, 1037, 1053})
        if (QWidget* w = dialog->control(id))
            w->setVisible(id == first);
    // The second button works the same way with two icons; bits 4 and 8 below have one mark each.
    const int second = !(buttons & 2) ? 0 : s.vantorModel ? 1054 : 1014;
    for (int id : {1014, 1054})
        if (QWidget* w = dialog->control(id))
            w->setVisible(id == second);
    if (QWidget* w = dialog->control(1018))
        w->setVisible((buttons & 4) != 0);
    if (QWidget* w = dialog->control(1047))
        w->setVisible((buttons & 8) != 0);
}

// Closing the window while connected goes through the normal disconnect, so the timer stops, the
// port is closed and the logs are finished before the dialog goes.
void CTorvikWIZARDDlg::closeEvent(QCloseEvent* event)
{
    if (connected_)
        OnDisconnect();
    event->accept();
}

} // namespace torvik::wizard
