// TorvikWIZARD in process against armsim: start-up without the USB library, connection over each transport and
// its failures, the conversion of an older TAB, the event log.
#include "torvik/wizard/app/language_catalogue.h"
#include "torvik/wizard/app/main_dialog.h"
#include "torvik/wizard/app/qt_text.h"
#include "torvik/wizard/app/wizard_app.h"
#include "torvik/wizard/app/wizard_prompts.h"
#include "answering_prompts.h"

#include "testing/armsim/armsim_servers.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/usb_api.h"
#include "torvik/wizard/model/arm_logs.h"
#include "torvik/wizard/model/connection_steps.h"
#include "torvik/wizard/model/tests/wizard_arm_fixture.h"
#include "testing/widget_fit.h"
#include "testing/window_shots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <sstream>

namespace torvik::wizard {
namespace {


// The tests run the main dialog, and in two cases the whole application, against the simulated
// arm. The usual order is storeTab, InitArmDriver, building the dialog, then OnConnect, Tick and
// OnDisconnect called by hand; a step left out leaves the next without its file, link or
// connection. Message boxes are recorded in boxes and file dialogs are answered by prompts, so
// nothing waits for a user.
class WizardAppTest : public test::WizardArmFixture {
protected:
    void SetUp() override
    {
        WizardArmFixture::SetUp();
        installLanguageCatalogue();
        setWizardPrompts(&prompts);
        // The base set-up runs first, so this handler is the one in force during the test. A
        // yes/no question gets the test's answer; the low type bits are masked out because the
        // flags can also carry an icon or a default button. Other boxes are closed with OK.
        platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return (r.flags & platform::MB_TYPEMASK) == platform::MB_YESNO ? answer : platform::IDOK;
        });
    }
    void TearDown() override
    {
        // The prompts are a member of this fixture, so the pointer is withdrawn before they are
        // destroyed.
        setWizardPrompts(nullptr);
        WizardArmFixture::TearDown();
    }
    // The TAB file the wizard's settings name.
    void storeTab(ArmRecord r)
    {
        writeFile(tabPath(), tabBytes(r));
        ProfileWriteString(u"TAB", u"Name", platform::fromUtf8(tabPath()), kWizardSettingsStore);
    }
    static ArmRecord usbArm()
    {
        ArmRecord r = torvik::test::packetArmTab(7);
        r.profileCount = 0;
        return r;
    }

    test::AnsweringPrompts prompts;
    // Questions are declined unless a test changes this, so a conversion cannot start unasked.
    int answer = platform::IDNO;
};

TEST_F(WizardAppTest, StartWithoutTheUsbLibraryShowsOneBoxThenTheDialog)
{
    storeTab(usbArm());
    // The failure is arranged before the simulated library is installed again, so that the
    // application's own start-up is the first to meet it.
    bus.failLoad(kUsbLibraryMissing);
    bus.install();
    boxes.clear();
    CTorvikWIZARDApp app;
    bool shown = false;
    // InitInstance runs the main dialog modally and returns only after it has closed, so the open
    // window can be looked at only from a timer that fires inside its loop.
    QTimer::singleShot(0, [&] {
        // The cast gives null if another modal window is in front, so the assertion also proves
        // that the main dialog is the one on screen.
        auto* dialog = dynamic_cast<CTorvikWIZARDDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->isVisible();
        EXPECT_EQ(app.mainDialog(), dialog);
        EXPECT_EQ(dialog->text(kIdTag), QStringLiteral("t44"));
        dialog->reject();
    });
    // False is the normal result here: the dialog has already run and closed, and no message loop
    // is left to start.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(shown);
    ASSERT_EQ(boxes.size(), 1u);
    // The first 28 characters end with the space after the library's name; what follows it is left
    // open.
    EXPECT_EQ(boxes[0].substr(0, 28), u"_error loading mpusbapi.dll ");
    // The application must not keep a pointer to the closed dialog.
    EXPECT_EQ(app.mainDialog(), nullptr);
    app.ExitInstance();
}

// Every label of the main window lies below its menu bar: none is drawn over the menus.
TEST_F(WizardAppTest, NoLabelOverTheMenuBar)
{
    storeTab(usbArm());
    InitArmDriver();
    CTorvikWIZARDDlg dialog;
    dialog.show();
    // The layout gives the widgets their final places only when the pending events are handled;
    // before that, the rectangles below would mean nothing.
    QApplication::processEvents();
    const QMenuBar* menus = dialog.findChild<QMenuBar*>();
    ASSERT_NE(menus, nullptr);
    // Menu bar and labels can have different parents, so both rectangles are taken in the dialog's
    // coordinates before they are compared.
    const QRect bar(menus->mapTo(&dialog, QPoint(0, 0)), menus->size());
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // A hidden label covers nothing, and its stored rectangle may be out of date.
        if (!label->isVisibleTo(&dialog))
            continue;
        const QRect at(label->mapTo(&dialog, QPoint(0, 0)), label->size());
        EXPECT_FALSE(at.intersects(bar)) << label->objectName().toStdString() << " \"" << label->text().toStdString()
                                         << "\"";
    }
}

// The main window before a connection and while connected, in each language: every text fits, and no
// value stands without the label of its row.
TEST_F(WizardAppTest, MainWindowFitsBeforeAndAfterConnecting)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    storeTab(usbArm());
    InitArmDriver();
    for (int language = 0; language < kLanguageCount; ++language) {
        SetLanguageOffset(language);
        CTorvikWIZARDDlg dialog;
        // The values that read " -" before a connection, each in a row whose first cell names it.
        auto unlabelled = [&] {
            std::string found;
            // The grid is found through one value that is known to lie in it, since the window can
            // hold several grids.
            QWidget* probe = dialog.control(1020);
            QGridLayout* grid = nullptr;
            for (QGridLayout* g : dialog.findChildren<QGridLayout*>())
                if (g->indexOf(probe) >= 0)
                    grid = g;
            // Returned as a text so that the comparison with an empty string fails; an empty
            // result here would pass as if all rows were labelled.
            if (!grid)
                return std::string("no grid");
            for (int id : {1020, 1046, 1041, 1089, 1090, 1083, 1084, 1085, 1086, 1087, 1088, 1103, 1060, 1091, 1092, 1093}) {
                int row = 0, column = 0, rows = 0, columns = 0;
                const int at = grid->indexOf(dialog.control(id));
                if (at < 0) {
                    found += std::to_string(id) + " ";
                    continue;
                }
                grid->getItemPosition(at, &row, &column, &rows, &columns);
                QLayoutItem* first = grid->itemAtPosition(row, 0);
                const auto* name = first ? qobject_cast<QLabel*>(first->widget()) : nullptr;
                // A value fails if it stands in the first column itself, or if the first cell is
                // no label, is hidden, or has fewer than two characters, which would be a dash or
                // a blank rather than a name.
                if (column == 0 || !name || !name->isVisibleTo(&dialog) || name->text().trimmed().size() < 2)
                    found += std::to_string(id) + " ";
            }
            return found;
        };
        std::string faults = widget_fit::report(&dialog);
        EXPECT_TRUE(faults.empty()) << "before connecting [" << language << "]:\n" << faults;
        EXPECT_EQ(unlabelled(), "") << "value rows shown before a connection [" << language << "]";
        static_cast<QRadioButton*>(dialog.control(kIdMark))->setChecked(true);
        dialog.OnConnect();
        // Asserted, because a measurement of the connected state would otherwise repeat the one
        // made before it.
        ASSERT_TRUE(dialog.connected()) << language;
        QApplication::processEvents();
        faults = widget_fit::report(&dialog);
        EXPECT_TRUE(faults.empty()) << "connected [" << language << "]:\n" << faults;
        dialog.OnDisconnect();
        // Disconnecting hides or resets values; the row captions have to survive that as well.
        EXPECT_EQ(unlabelled(), "") << "value rows shown after the connection [" << language << "]";
    }
    SetLanguageOffset(kLanguageEnglish);
}

// The texts of one language as the wizard shows them, written out here.
struct LanguageTexts {
    int code;
    const char* connectionMenu; // a menu title
    const char* connectButton;
    const char* probeCaption; // a row caption of the main window
    const char* badTabBoxes[2]; // the TAB information's error boxes: the link's, then the wizard's
    const char* ownName;      // the event log's line for the language
};
// Literal texts instead of catalogue lookups: a wrong entry in the catalogue then shows up as a
// difference and cannot confirm itself.
constexpr LanguageTexts kLanguageTexts[] = {
    {kLanguageEnglish, "Connection", "Connect", "Probe:", {"TAB file is not valid.", "TAB file is not correct."}, "English"},
    {kLanguageItalian, "Connessione", "Connetti", "Tastatore:", {"Il file TAB non è valido.", "Il file TAB non è corretto."}, "Italiano"},
    {kLanguageFrench, "Connexion", "Connecter", "Palpeur :",
     {"Le fichier TAB n'est pas valide.", "Le fichier TAB n'est pas correct."}, "Français"},
    {kLanguageGerman, "Verbindung", "Verbinden", "Taster:", {"Die TAB-Datei ist ungültig.", "Die TAB-Datei ist nicht korrekt."}, "Deutsch"},
    {kLanguageJapanese, "接続", "接続", "プローブ:", {"TAB ファイルが無効です。", "TAB ファイルが正しくありません。"}, "日本語"},
    {kLanguageRussian, "Подключение", "Подключить", "Щуп:", {"Файл TAB недействителен.", "Файл TAB неверен."}, "Русский"},
    {kLanguageChinese, "连接", "连接", "测头：", {"TAB 文件无效。", "TAB 文件不正确。"}, "中文"},
};

// Gives the first label with exactly this text, or null. The label belongs to the window, so the
// pointer is of use only while that window lives.
QLabel* labelWithText(const QWidget& window, const QString& text)
{
    for (QLabel* l : window.findChildren<QLabel*>())
        if (l->text() == text)
            return l;
    return nullptr;
}

// The program started with each stored language code: its menus, buttons, captions and boxes speak it.
TEST_F(WizardAppTest, StartsInTheStoredLanguage)
{
    for (const LanguageTexts& want : kLanguageTexts) {
        // Deliberately no TAB, so that asking for the TAB information brings up both error boxes,
        // whose language is then checked.
        writeFile(tabPath(), "not a TAB file");
        ProfileWriteString(u"TAB", u"Name", platform::fromUtf8(tabPath()), kWizardSettingsStore);
        // The code is stored before the application starts, since start-up is where it is read. It
        // lives in the arm's store, not in the wizard's settings.
        ProfileWriteInt(u"Language", u"Code", want.code, kArmStore);
        boxes.clear();
        CTorvikWIZARDApp app;
        QString menu, button, log;
        QLabel* probe = nullptr;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CTorvikWIZARDDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The connection menu is the second title; the first one is the TAB menu.
            menu = dialog->findChild<QMenuBar*>()->actions().value(1)->text();
            button = static_cast<QPushButton*>(dialog->control(kIdConnect))->text();
            // The pointer is only compared with null after the dialog has gone; it must not be
            // followed there.
            probe = labelWithText(*dialog, QString::fromUtf8(want.probeCaption));
            // The log keeps its newest line in front, and at this point that is the line naming
            // the language.
            log = dialog->eventLog().lines().empty() ? QString() : toQString(dialog->eventLog().lines().front());
            // The invalid file may already have caused boxes during start-up. Clearing them leaves
            // just those of OnTabInfo to be counted.
            boxes.clear();
            dialog->OnTabInfo();
            dialog->reject();
        });
        app.InitInstance();
        EXPECT_EQ(menu, QString::fromUtf8(want.connectionMenu)) << want.code;
        EXPECT_EQ(button, QString::fromUtf8(want.connectButton)) << want.code;
        EXPECT_NE(probe, nullptr) << want.code << ": no \"" << want.probeCaption << "\"";
        EXPECT_TRUE(log.endsWith(QString::fromUtf8(want.ownName))) << want.code << ": " << log.toStdString();
        ASSERT_EQ(boxes.size(), 2u) << want.code;
        // The link reports the file first and the wizard second, the order in which the expected
        // texts are written.
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(platform::toUtf8(boxes[i]), want.badTabBoxes[i]) << want.code;
        app.ExitInstance();
    }
    // The stored code outlasts the application objects, so the next start would otherwise use the
    // last language of the table.
    ProfileWriteInt(u"Language", u"Code", kLanguageEnglish, kArmStore);
}

// The language menu switches the open window, its own captions included, and stores the choice.
TEST_F(WizardAppTest, TheLanguageMenuRelabelsTheOpenWindow)
{
    storeTab(usbArm());
    InitArmDriver();
    CTorvikWIZARDDlg dialog;
    // Proves that the window starts in English, so the captions found later come from the switch.
    ASSERT_NE(labelWithText(dialog, QStringLiteral("Probe:")), nullptr);
    for (const LanguageTexts& want : kLanguageTexts) {
        dialog.OnLanguage(want.code);
        // The default of -1 is no language code, so a match shows that the choice was really
        // stored.
        EXPECT_EQ(ProfileReadInt(u"Language", u"Code", -1, kArmStore), want.code);
        EXPECT_EQ(dialog.findChild<QMenuBar*>()->actions().value(1)->text(), QString::fromUtf8(want.connectionMenu));
        EXPECT_EQ(static_cast<QPushButton*>(dialog.control(kIdConnect))->text(), QString::fromUtf8(want.connectButton));
        // The caption is searched for again after each switch, by its new text, in the window that
        // has stayed open.
        EXPECT_NE(labelWithText(dialog, QString::fromUtf8(want.probeCaption)), nullptr) << want.code;
    }
    dialog.OnLanguage(kLanguageEnglish);
    EXPECT_NE(labelWithText(dialog, QStringLiteral("Probe:")), nullptr);
}

// The main window's menus in each of the wizard's languages, each dropped from its title: every entry
// holds its text and shortcut, and no menu leaves the screen.
TEST_F(WizardAppTest, MenusFitInEveryLanguage)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    storeTab(usbArm());
    InitArmDriver();
    for (int language = 0; language < kLanguageCount; ++language) {
        SetLanguageOffset(language);
        CTorvikWIZARDDlg dialog;
        dialog.show();
        QApplication::processEvents();
        auto* bar = dialog.findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        for (QAction* title : bar->actions()) {
            // An entry without a menu has nothing to drop down.
            if (!title->menu())
                continue;
            // The lower left corner of the title, in screen coordinates, is where the menu opens;
            // the report needs it to tell whether the menu would run off the screen.
            const QPoint at = bar->mapToGlobal(bar->actionGeometry(title).bottomLeft());
            const std::string faults = widget_fit::menuReport(title->menu(), at);
            EXPECT_TRUE(faults.empty()) << "[" << language << "]:\n" << faults;
        }
    }
    SetLanguageOffset(kLanguageEnglish);
}

// The captions of the arm's information and the TAB and help items that the string table names, in three of
// the languages, written out here: captions 1094 .. 1102, 1104, then the battery's 1039.
struct ArmInfoTexts {
    int code;
    // In the same order as the control numbers in the test below; an entry inserted here has to be
    // inserted there too.
    const char* captions[11];
    const char* calibrationFolder;
    const char* helpTopics;
};
constexpr ArmInfoTexts kArmInfoTexts[] = {
    {kLanguageEnglish,
     {"Arm info", "Serial number", "Firmware", "Base", "Segment 1", "Segment 2", "Board", "Voltage", "Temperature",
      "Power supply", "Battery"},
     "Open Calibration folder",
     "Help topics"},
    {kLanguageGerman,
     {"Arm-Informationen", "Seriennummer", "Firmware", "Basis", "Segment 1", "Segment 2", "Platine", "Spannung",
      "Temperatur", "Netzteil", "Batterie"},
     "Kalibrierordner öffnen",
     "Hilfethemen"},
    {kLanguageJapanese,
     {"アーム情報", "シリアル番号", "ファームウェア", "ベース", "セグメント 1", "セグメント 2", "基板", "電圧", "温度", "電源", "バッテリー"},
     "キャリブレーションフォルダーを開く",
     "ヘルプ トピック"},
};

// The arm's information under its captions, and the menu items beside Change and About, follow the language;
// the calibration folder item shows the folder the TAB choice starts in.
TEST_F(WizardAppTest, ArmInfoCaptionsAndTheirMenuItemsFollowTheLanguage)
{
    storeTab(usbArm());
    InitArmDriver();
    CTorvikWIZARDDlg dialog;
    const int captions[11] = {1094, 1095, 1096, 1097, 1098, 1099, 1100, 1101, 1102, 1104, 1039};
    // The actions are fetched once, before any switch, and read after each one. The test therefore
    // needs the menus to be relabelled in place; rebuilding them would leave these pointers
    // behind.
    const QList<QAction*> titles = dialog.findChild<QMenuBar*>()->actions();
    // Asserted because the first and the fifth title are indexed next.
    ASSERT_EQ(titles.size(), 5);
    const QList<QAction*> tab = titles[0]->menu()->actions();
    const QList<QAction*> help = titles[4]->menu()->actions();
    ASSERT_EQ(tab.size(), 4);
    ASSERT_GE(help.size(), 5);
    for (const ArmInfoTexts& want : kArmInfoTexts) {
        SCOPED_TRACE(want.code);
        dialog.OnLanguage(want.code);
        for (size_t i = 0; i < std::size(captions); ++i)
            EXPECT_EQ(dialog.text(captions[i]), QString::fromUtf8(want.captions[i])) << captions[i];
        EXPECT_EQ(tab[1]->text(), QString::fromUtf8(want.calibrationFolder));
        EXPECT_EQ(help[0]->text(), QString::fromUtf8(want.helpTopics));
    }
    dialog.OnLanguage(kLanguageEnglish);
    // Change, the folder, a separator, Info; Help topics (greyed: no help file), a separator, About.
    EXPECT_EQ(tab[0]->text(), QStringLiteral("Change"));
    EXPECT_TRUE(tab[2]->isSeparator());
    EXPECT_EQ(tab[3]->text(), QStringLiteral("Info"));
    EXPECT_FALSE(help[0]->isEnabled());
    EXPECT_TRUE(help[1]->isSeparator());
    EXPECT_EQ(help[2]->text(), QStringLiteral("About QuendaArm WIZARD..."));
    EXPECT_EQ(help[4]->text(), QStringLiteral("English"));
    // The values beside the captions read " -" until a connection; the battery caption goes with its bar.
    for (int id : {kIdSerial, kIdFirmware, 1083, 1086, 1103})
        EXPECT_EQ(dialog.text(id), QStringLiteral(" -")) << id;
    EXPECT_FALSE(dialog.control(kIdBatteryCaption)->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.findChild<QProgressBar*>(QStringLiteral("1038"))->isVisibleTo(&dialog));
    // Triggered like a click; prompts records the folder instead of opening a file manager.
    tab[1]->trigger();
    EXPECT_EQ(prompts.foldersShown,
              (std::vector<QString>{toQString(platform::joinPath(platform::dataHomeFolder(), u"Quenda Technologies/Calibration"))}));
    // Connected: the serial and firmware the arm reports stand beside their captions.
    static_cast<QRadioButton*>(dialog.control(kIdMark))->setChecked(true);
    dialog.OnConnect();
    ASSERT_TRUE(dialog.connected());
    // Only that the dash has given way is checked here; the serial number's exact text is checked
    // by the USB connection test.
    EXPECT_NE(dialog.text(kIdSerial), QStringLiteral(" -"));
    EXPECT_NE(dialog.text(kIdFirmware), QStringLiteral(" -"));
    // The caption depends on the arm's battery type as well as on the connection, so the
    // expectation is taken from the active record and is not fixed to true.
    EXPECT_EQ(dialog.control(kIdBatteryCaption)->isVisibleTo(&dialog), GetActiveArmRecord().batteryType > 0);
    window_shots::save(&dialog, QStringLiteral("torvik-wizard-main"));
    dialog.OnDisconnect();
    // After the disconnection the caption is hidden whatever the battery type.
    EXPECT_FALSE(dialog.control(kIdBatteryCaption)->isVisibleTo(&dialog));
}

TEST_F(WizardAppTest, ConnectsOverUsbPollsAndDisconnects)
{
    storeTab(usbArm());
    InitArmDriver();
    CTorvikWIZARDDlg dialog;
    static_cast<QRadioButton*>(dialog.control(kIdMark))->setChecked(true);
    boxes.clear();
    dialog.OnConnect();
    // On failure the first recorded box is printed, which usually names the reason.
    ASSERT_TRUE(dialog.connected()) << (boxes.empty() ? "" : platform::toUtf8(boxes.front()));
    EXPECT_TRUE(dialog.polling());
    // Log lines carry text in front of the event, so the end of the newest line is compared.
    EXPECT_TRUE(dialog.eventLog().lines().front().ends_with(u": Arm connect"));
    EXPECT_EQ(dialog.text(kIdLink), QStringLiteral("USB"));
    // The model name depends on what the arm reported, while the number 4711 is the same for both.
    EXPECT_EQ(dialog.text(kIdSerial), QString::fromLatin1(GetArmStatus()->vantorModel ? "VANTOR-4711" : "Torvik-4711"));
    // The new counts are set on the simulated arm, and reach the window only with the next Tick.
    arm.update([](armsim::ArmState& s) { s.axes = {1000, 2000, 3000, 4000, 5000, 6000}; });
    dialog.Tick();
    ASSERT_TRUE(dialog.connected());
    EXPECT_NE(dialog.text(kIdX), QStringLiteral(" - - -"));
    // Joints are shown as raw encoder counts until the user switches to degrees, so the first axis
    // reads 1000 unchanged.
    EXPECT_EQ(dialog.text(kIdFirstJoint), QStringLiteral("1000")) << "counts first";
    dialog.OnDisconnect();
    EXPECT_FALSE(dialog.connected());
    EXPECT_FALSE(dialog.polling());
    // Back to the placeholder, so that a position from the ended connection is not taken for a
    // live one.
    EXPECT_EQ(dialog.text(kIdX), QStringLiteral(" - - -"));
    EXPECT_TRUE(dialog.eventLog().lines().front().ends_with(u": Arm disconnect"));
}

TEST_F(WizardAppTest, AnOlderTabIsConvertedWhenTheUserAgrees)
{
    ArmRecord old = usbArm();
    // A tag one version older than the t44 that the wizard works with is what sets off the
    // question.
    old.setTag("t43");
    storeTab(old);
    InitArmDriver();
    CTorvikWIZARDDlg dialog;
    static_cast<QRadioButton*>(dialog.control(kIdMark))->setChecked(true);
    // Both answers are needed: Yes to the question, and a path for the save dialog that follows
    // it.
    answer = platform::IDYES;
    prompts.save = QString::fromStdString(path("4711_44.tab"));
    boxes.clear();
    dialog.OnConnect();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], u"WARNING:\nTAB file previous to DLL version.\n\nUpdate the file to current version?");
    ASSERT_EQ(prompts.proposals.size(), 1u);
    // The proposed name is made of the arm's number and the new version: 4711 and 44.
    EXPECT_EQ(prompts.proposals[0], QStringLiteral("4711_44.tab"));
    EXPECT_TRUE(dialog.connected());
    EXPECT_EQ(dialog.text(kIdTag), QStringLiteral("t44"));
    EXPECT_EQ(readFile(path("4711_44.tab")).substr(0, 3), "t44");
    EXPECT_EQ(readFile(tabPath()).substr(0, 3), "t43") << "the old file stays";
    // The setting now names the converted file, so the next start uses it without asking again.
    EXPECT_EQ(ProfileReadString(u"TAB", u"Name", u"", kWizardSettingsStore), platform::fromUtf8(path("4711_44.tab")));
    dialog.OnDisconnect();

    // Answering No connects with the old file.
    storeTab(old);
    CTorvikWIZARDDlg again;
    static_cast<QRadioButton*>(again.control(kIdMark))->setChecked(true);
    answer = platform::IDNO;
    again.OnConnect();
    EXPECT_TRUE(again.connected());
    // The old version is kept in the link's status, so the connection runs on the unconverted
    // record.
    EXPECT_EQ(GetArmStatus()->tabVersion, 43);
    again.OnDisconnect();
}

TEST_F(WizardAppTest, ConnectionFailuresOfEachTransportAndTheirTexts)
{
    struct Case {
        const char* what;
        int connection;
        bool wifi;
        std::u16string boxEnd;
    };
    const Case cases[] = {
        {"serial port without a device", 0, false, u"The arm has not been found."},
        {"USB without an arm", kConnectionPacket, false, u"The arm has not been found."},
        {"Wi-Fi arm whose socket refuses", kConnectionPacket, true, u"The arm has not been found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArmRecord r = usbArm();
        r.connection = c.connection;
        storeTab(r);
        ProfileWriteString(u"Serial port", u"Name", u"COM9", kWizardSettingsStore);
        // No simulated USB device is left, so neither the USB case nor a fallback to USB can find
        // an arm.
        bus.detachAll();
        InitArmDriver();
        if (c.wifi) {
            uint16_t port = 0;
            {
                // The server only serves to obtain a free port number. It closes at the end of
                // this block, and a connection to that port is then refused at once instead of
                // waiting for a timeout.
                armsim::TcpServer closed(arm); // a port nobody listens on once it is gone
                port = closed.port();
            }
            GetArmLink().wlanAvailable = 1;
            GetArmLink().tcpPortOverride = port;
            ProfileWriteString(u"WiFi", u"AccessPointAddress", u"127.0.0.1", kArmStore);
            wlan.networks = {{{"Torvik-4711", false, false}}};
            // The wireless type is part of the record, so the TAB file is written a second time
            // before the dialog is built.
            r.wirelessType = kWirelessWifi;
            storeTab(r);
        }
        CTorvikWIZARDDlg dialog;
        static_cast<QRadioButton*>(dialog.control(kIdMark))->setChecked(true);
        boxes.clear();
        dialog.OnConnect();
        EXPECT_FALSE(dialog.connected());
        EXPECT_FALSE(dialog.polling());
        ASSERT_FALSE(boxes.empty());
        std::string all;
        for (const auto& b : boxes)
            all += platform::toUtf8(b) + " | ";
        // Puts the boxes that did appear into the message of each check that fails below.
        SCOPED_TRACE(all);
        // Nine characters reach up to the error number, which is left out because it differs
        // between transports.
        EXPECT_EQ(boxes.back().substr(0, 9), u"ERROR n\u00b0 ");
        EXPECT_TRUE(boxes.back().ends_with(c.boxEnd));
        // The link reports the refused socket itself before the reset's failure.
        EXPECT_EQ(boxes.size(), c.wifi ? 2u : 1u);
        if (c.wifi) {
            EXPECT_TRUE(boxes.front().starts_with(u"> Connection to Quenda arm WiFi radio failed."));
        }
    }
    // The whole table, as Connect reports each code.
    struct Code {
        int result;
        std::u16string box, log;
    };
    // Three outcomes: a box with the number and, for some codes, the transports tried; a log line
    // alone, for a reset that the user cancelled; or silence, for -10 and -26, where both texts
    // are empty.
    const Code codes[] = {
        {-1, u"ERROR n\u00b0 -1:\nThe arm has not been found.", u""},
        {-2, u"ERROR n\u00b0 -2:\nThe arm has not been found.", u""},
        {-11, u"ERROR n\u00b0 -11:\nThe arm has not been found.\n[USB]", u""},
        {-12, u"ERROR n\u00b0 -12:\nThe arm has not been found.\n[USB]", u""},
        {-21, u"ERROR n\u00b0 -21:\nThe arm has not been found.\n[USB / wireless]", u""},
        {-25, u"ERROR n\u00b0 -25:\nThe arm has not been found.\n[USB / wireless]", u""},
        {-3, u"ERROR n\u00b0 -3:\nCommunication error.", u""},
        {-4, u"", u"Reset with reference mark cancelled"},
        {-10, u"", u""},
        {-26, u"", u""},
    };
    for (const Code& c : codes) {
        const ResetFailureReport report = resetFailureReport(c.result);
        EXPECT_EQ(report.box, c.box) << c.result;
        EXPECT_EQ(report.logLine, c.log) << c.result;
    }
    EXPECT_EQ(trayTipText(u"4711", u"Arm connect"), u"QuendaArm WIZARD\n4711: Arm connect");
    // A title of 200 characters would overrun the tray's text field, so the whole tip is cut to
    // the limit.
    EXPECT_EQ(trayTipText(std::u16string(200, u'x'), u"Arm connect").size(), kTrayTipChars);
}

TEST_F(WizardAppTest, PollingShowsBoardsButtonsAndJointsInDegrees)
{
    storeTab(usbArm());
    InitArmDriver();
    CTorvikWIZARDDlg dialog;
    static_cast<QRadioButton*>(dialog.control(kIdMark))->setChecked(true);
    dialog.OnConnect();
    ASSERT_TRUE(dialog.connected());
    // Looks through the whole log, as other events may have been added after the one sought; only
    // the end of a line is compared.
    auto logged = [&](const std::u16string& text) {
        for (const auto& line : dialog.eventLog().lines())
            if (line.ends_with(text))
                return true;
        return false;
    };
    // Three changes for one poll: segment 1 gives a code shown as an error, segment 2 gives 22,
    // shown as a detected board's id, and 0xFE clears bit 0, which is the first button held down.
    arm.update([](armsim::ArmState& s) {
        s.segment1 = 69; // marked, never logged
        s.segment2 = 22;
        s.buttons = 0xFE;
    });
    dialog.Tick();
    EXPECT_EQ(dialog.text(1092), QStringLiteral("error (69)"));
    // The value read from a failing board is marked as unknown instead of keeping its old figure.
    EXPECT_EQ(dialog.text(1084), QStringLiteral(" ?"));
    EXPECT_EQ(dialog.text(1093), QStringLiteral("Detected (ID 22)"));
    EXPECT_FALSE(logged(u"I2C segment1 error(69)"));
    const int button1 = GetArmStatus()->vantorModel ? 1053 : 1013; // a plain probe's button 1
    EXPECT_TRUE(dialog.control(button1)->isVisibleTo(&dialog));
    // Another code on the same segment is an error that does go to the log, which shows that the
    // earlier silence was due to the code 69 and not to the segment. The button is released in the
    // same poll.
    arm.update([](armsim::ArmState& s) {
        s.segment1 = 5;
        s.buttons = 0xFF;
    });
    dialog.Tick();
    EXPECT_TRUE(logged(u"I2C segment1 error(5)"));
    EXPECT_FALSE(dialog.control(button1)->isVisibleTo(&dialog));
    // Degrees: three decimals of the joint angle.
    dialog.findChild<QPushButton*>(QStringLiteral("1063"))->click();
    dialog.Tick();
    const QString joint = dialog.text(kIdFirstJoint);
    ASSERT_GT(joint.indexOf(QLatin1Char('.')), 0);
    // Characters after the point: for a text like 12.345 that is 6 - 2 - 1 = 3.
    EXPECT_EQ(joint.size() - joint.indexOf(QLatin1Char('.')) - 1, 3);
    dialog.OnDisconnect();
}

// Every mark of the main window is a picture: the buttons, probe kinds, links and options, the reference frame and
// the joint limits; the program's icon is the window's (and the tray's).
TEST_F(WizardAppTest, MarksArePicturesAndTheWindowHasTheProgramsIcon)
{
    storeTab(usbArm());
    InitArmDriver();
    CTorvikWIZARDDlg dialog;
    EXPECT_FALSE(dialog.windowIcon().isNull());
    const int pictures[] = {1003, 1013, 1037, 1053, 1014, 1054, 1018, 1047, 1058, 1059, 1061, 1062, 1031, 1032, 1033,
                            1034, 1035, 1073, 1074, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029};
    for (int id : pictures) {
        // A control of another kind gives null here, so the assertion comes before the pixmap is
        // read.
        auto* label = qobject_cast<QLabel*>(dialog.control(id));
        ASSERT_NE(label, nullptr) << id;
        EXPECT_FALSE(label->pixmap().isNull()) << id;
        EXPECT_FALSE(label->toolTip().isEmpty()) << id << ": the mark's name stays as its tool tip";
    }
    static_cast<QRadioButton*>(dialog.control(kIdMark))->setChecked(true);
    dialog.show();
    dialog.OnConnect();
    ASSERT_TRUE(dialog.connected());
    // The first button is held down so that the picture saved below shows a live mark.
    arm.update([](armsim::ArmState& s) { s.buttons = 0xFE; });
    dialog.Tick();
    window_shots::save(&dialog, QStringLiteral("torvik-wizard"));
    dialog.OnDisconnect();
}

// The battery log: written at the first tick of a USB arm; a serial arm's file keeps only its first line.
TEST_F(WizardAppTest, BatteryLogFollowsTheArmsConnection)
{
    // Declared outside the loop: the line must stay open for the serial pass, and COM1 is mapped
    // to it before any dialog is built.
    armsim::PtyServer pty(arm);
    ASSERT_TRUE(pty.ok());
    ProfileWriteString(u"Serial port", u"COM1", platform::fromUtf8(pty.slavePath()), kArmStore);
    const std::filesystem::path logs = platform::nativePath(armLogFolder());
    for (int connection : {kConnectionPacket, 0}) {
        SCOPED_TRACE(connection);
        // The folder is emptied for each connection, so the one file found later belongs to this
        // pass.
        std::filesystem::remove_all(logs);
        ArmRecord r = usbArm();
        r.connection = connection;
        r.serialSpeed = 2;
        storeTab(r);
        // The setting is both the switch and the delay: 5 turns the log on with five seconds
        // between entries, and the box at connection says so.
        ProfileWriteInt(u"BatteryLog", u"Enable", 5, kWizardSettingsStore);
        InitArmDriver();
        CTorvikWIZARDDlg dialog;
        static_cast<QRadioButton*>(dialog.control(kIdMark))->setChecked(true);
        boxes.clear();
        dialog.OnConnect();
        ASSERT_TRUE(dialog.connected());
        EXPECT_EQ(boxes, (std::vector<std::u16string>{u"_Battery log enabled delay 5sec"}));
        // Three ticks in quick succession lie well within the five seconds, so at most the first
        // can write an entry.
        for (int i = 0; i < 3; ++i)
            dialog.Tick();
        dialog.OnDisconnect();
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(logs))
            files.push_back(e.path().string());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_NE(files[0].find("QuendaArm battery log "), std::string::npos);
        EXPECT_TRUE(files[0].ends_with(" SN 4711.txt"));
        std::istringstream in(readFile(files[0]));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "Quenda arm battery type: 0");
        // The USB arm's file has the battery type and one entry, 1 + 1 = 2 lines; the serial arm's
        // has the type line alone.
        EXPECT_EQ(lines.size(), connection == kConnectionPacket ? 2u : 1u) << "one line at the first tick";
    }
}

TEST_F(WizardAppTest, MissingBatteryLogSettingIsWrittenAsZero)
{
    storeTab(usbArm());
    InitArmDriver();
    // The default of -7 comes back only when nothing is stored, which tells a missing setting from
    // a stored zero. It is read before the dialog is built, because building it writes the
    // setting.
    EXPECT_EQ(ProfileReadInt(u"BatteryLog", u"Enable", -7, kWizardSettingsStore), -7);
    CTorvikWIZARDDlg dialog;
    EXPECT_EQ(ProfileReadInt(u"BatteryLog", u"Enable", -7, kWizardSettingsStore), 0);
    EXPECT_EQ(dialog.logs().batteryDelay, 0);
}

TEST_F(WizardAppTest, EventLogKeepsItsTwentyNewestLines)
{
    storeTab(usbArm());
    InitArmDriver();
    CTorvikWIZARDDlg dialog;
    // Thirty events are more than the list holds, so they also push out whatever the dialog logged
    // while it was being built.
    for (int i = 1; i <= 30; ++i)
        dialog.AddLogLine(platform::fromUtf8("event " + std::to_string(i)));
    auto* list = static_cast<QListWidget*>(dialog.control(kIdLog));
    ASSERT_EQ(list->count(), 20);
    EXPECT_TRUE(list->item(0)->text().endsWith(QStringLiteral(": event 30")));
    // Row 0 is event 30, and row 19 is 30 - 19 = 11, the oldest of the twenty that remain.
    EXPECT_TRUE(list->item(19)->text().endsWith(QStringLiteral(": event 11")));
    EXPECT_EQ(list->currentRow(), 0) << "the newest line is selected";
}

} // namespace
} // namespace torvik::wizard
