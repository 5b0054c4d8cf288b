// The drivers' windows on the test display: the console's status windows follow its state, QuendaArm's dialogs.
#include "torvik/driver/tests/driver_fixture.h"

#include "torvik/driver/console_windows.h"
#include "torvik/driver/include/torvik_driver.h"
#include "torvik/driver/reset_dialog.h"
#include "torvik/driver/tray_icon.h"
#include "torvik/link/torvik_settings.h"
#include "torvik/wizard/app/probe_dialog.h"
#include "testing/widget_fit.h"
#include "testing/window_shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdlib>
#include <dlfcn.h>
#include <thread>

namespace torvik {
namespace {

QWidget* window(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

template <typename T>
T* control(const char* windowName, int id)
{
    QWidget* w = window(windowName);
    return w ? w->findChild<T*>(QString("control%1").arg(id)) : nullptr;
}

bool shown(const char* name)
{
    QWidget* w = window(name);
    return w && w->isVisible();
}

class DriverWindowsFixture : public DriverFixture {
protected:
    void TearDown() override
    {
        DriverFixture::TearDown();
        QApplication::processEvents(); // deferred deletions
    }
    // What the host's event loop and the next export would do.
    void service()
    {
        driverApp().serviceWindows();
        QApplication::processEvents();
    }
    // On battery (firmware with battery information), thresholds 500/600/700 raw.
    void battery(double raw)
    {
        ArmStatus& s = *GetArmStatus();
        s.firmware = 15;
        s.batteryInfo = 1;
        s.onBattery = 1;
        s.batteryThresholds = {500, 600, 700};
        s.batteryRaw = raw;
        std::lock_guard lock(driverLock());
        driverApp().updateBatteryWindow();
    }
};

TEST_F(DriverWindowsFixture, ConsoleWindowsFollowTheReadsAndTheTimer)
{
    start(true);
    service();
    ASSERT_NE(window(kConsoleFrameName), nullptr);
    // Hidden behind its tray icon; without a tray (as on the test display) it carries the menu.
    EXPECT_EQ(shown(kConsoleFrameName), !QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_FALSE(shown(kLimitsWindowName));
    EXPECT_FALSE(shown(kBatteryWindowName));
    EXPECT_FALSE(shown(kAutodetectWindowName));

    // Joints 1 and 3 beyond their limits on a six-axis arm.
    loadTab(tabRecord());
    GetArmStatus()->limitsMask = 0b101;
    GetArmStatus()->limitsAudio = 1;
    driverApp().updateLimitsWindow(0b101);
    service();
    EXPECT_TRUE(shown(kLimitsWindowName));
    for (int axis = 0; axis < kMaxAxes; ++axis) {
        auto* icon = control<QLabel>(kLimitsWindowName, kLimitIconFirst + axis);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->isVisible(), axis == 0 || axis == 2) << "axis " << axis + 1;
    }
    EXPECT_EQ(GetArmStatus()->soundRequest, 1) << "the limits' audio is on";
    // Unticking the audio box stops the sound and is stored.
    control<QCheckBox>(kLimitsWindowName, kLimitsAudioBox)->setChecked(false);
    EXPECT_EQ(GetArmStatus()->soundRequest, 0);
    EXPECT_EQ(ProfileReadInt(u"Options", u"LimitsAudio", 1, kArmStore), 0);

    // Below the middle threshold the battery window shows itself: volts, gauge, the alarm.
    battery(550);
    service();
    ASSERT_TRUE(shown(kBatteryWindowName));
    EXPECT_EQ(control<QLabel>(kBatteryWindowName, kBatteryVoltage)->text(), "10.74V"); // 550 / 51.2
    auto* gauge = control<QProgressBar>(kBatteryWindowName, kBatteryProgress);
    EXPECT_EQ(gauge->minimum(), 499);
    EXPECT_EQ(gauge->maximum(), 701);
    EXPECT_EQ(gauge->value(), 550);
    EXPECT_EQ(GetArmStatus()->soundRequest, 1);
    // Above it, only on request.
    battery(650);
    service();
    EXPECT_FALSE(shown(kBatteryWindowName));

    // The host stops reading: after the timer's tick every status window is hidden.
    battery(550);
    GetArmStatus()->hostActivity = 1;
    driverApp().console()->onTimer();
    service();
    EXPECT_TRUE(shown(kLimitsWindowName));
    driverApp().console()->onTimer();
    service();
    EXPECT_FALSE(shown(kLimitsWindowName));
    EXPECT_FALSE(shown(kBatteryWindowName));
}

// The console's status windows as a technician sees them, in each language the "QuendaArm" code
// chooses: every text fits, nothing leaves its window.
TEST_F(DriverWindowsFixture, ConsoleWindowsFit)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    for (int language = 0; language < kLanguageCount; ++language) {
        ProfileWriteInt(u"Language", u"Code", language, kArmStore);
        start(true);
        service();
        loadTab(tabRecord());
        GetArmStatus()->limitsMask = 0b111111;
        driverApp().updateLimitsWindow(0b111111);
        battery(550);
        service();
        int checked = 0;
        for (const char* name : {kConsoleFrameName, kLimitsWindowName, kBatteryWindowName}) {
            QWidget* shownWindow = window(name);
            ASSERT_NE(shownWindow, nullptr) << name;
            if (!shownWindow->isVisible())
                continue; // the console frame hides behind a tray icon where there is a tray
            ++checked;
            const std::string faults = widget_fit::report(shownWindow);
            EXPECT_TRUE(faults.empty()) << name << " [" << language << "]:\n" << faults;
        }
        EXPECT_GE(checked, 2) << "the limits and battery windows are shown";
        driverApp().ExitInstance();
        QApplication::processEvents();
    }
    ProfileWriteInt(u"Language", u"Code", kLanguageEnglish, kArmStore);
}

// The driver loaded with each stored language code: its windows' captions and boxes, the open-port
// form's button, written out here per language.
TEST_F(DriverWindowsFixture, WindowsSpeakTheStoredLanguage)
{
    struct Row {
        int code;
        const char* batteryCaption;
        const char* audioBox;
        const char* noBatteryBox;
        const char* resetCaption;
        const char* cancel;
        const char* aboutItem; // the tray menu's last item
    } rows[] = {
        {kLanguageEnglish, "QuendaArm Battery", "_Audio", "Battery not available.", "QuendaArm - Reset dialog", "Cancel",
         "About..."},
        {kLanguageItalian, "QuendaArm Batteria", "Audio", "Batteria non disponibile.", "QuendaArm - Finestra di reset",
         "Annulla", "Informazioni..."},
        {kLanguageFrench, "QuendaArm Batterie", "Son", "Batterie non disponible.", "QuendaArm - Réinitialisation",
         "Annuler", "À propos..."},
        {kLanguageGerman, "QuendaArm Batterie", "Ton", "Batterie nicht verfügbar.", "QuendaArm - Reset-Dialog",
         "Abbrechen", "Info..."},
        {kLanguageJapanese, "QuendaArm バッテリー", "音声", "バッテリー は利用できません。", "QuendaArm - リセット",
         "キャンセル", "バージョン情報..."},
        {kLanguageRussian, "QuendaArm Батарея", "Звук", "Батарея недоступна.", "QuendaArm - Сброс", "Отмена",
         "О программе..."},
        {kLanguageChinese, "QuendaArm 电池", "声音", "电池 不可用。", "QuendaArm - 复位", "取消", "关于..."},
    };
    for (const Row& want : rows) {
        ProfileWriteInt(u"Language", u"Code", want.code, kArmStore);
        start(true);
        service();
        ArmRecord noBattery = tabRecord();
        noBattery.batteryType = 0;
        loadTab(noBattery);
        ASSERT_NE(window(kBatteryWindowName), nullptr);
        EXPECT_EQ(window(kBatteryWindowName)->windowTitle().toStdString(), want.batteryCaption);
        EXPECT_EQ(control<QCheckBox>(kLimitsWindowName, kLimitsAudioBox)->text().toStdString(), want.audioBox);
        boxes.clear();
        EXPECT_FALSE(driverApp().console()->commandBattery());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(platform::toUtf8(boxes[0]), want.noBatteryBox);
        CResetDialog reset(OpenPortChoice{}, true);
        EXPECT_EQ(reset.windowTitle().toStdString(), want.resetCaption);
        EXPECT_EQ(reset.findChild<QPushButton*>("IDCANCEL")->text().toStdString(), want.cancel);
        EXPECT_EQ(reset.findChild<QPushButton*>("IDOK")->text().toStdString(), "RESET");
        auto* tray = qobject_cast<QMenu*>(window(kTrayMenuName));
        ASSERT_NE(tray, nullptr);
        ASSERT_FALSE(tray->actions().isEmpty());
        EXPECT_EQ(tray->actions().back()->text().toStdString(), want.aboutItem);
        driverApp().ExitInstance();
        QApplication::processEvents();
    }
    ProfileWriteInt(u"Language", u"Code", kLanguageEnglish, kArmStore);
}

// The console's windows carry the arm's icon; the joint limits and the autodetect window show their pictures.
TEST_F(DriverWindowsFixture, StatusWindowsShowTheirPictures)
{
    start(true);
    service();
    for (const char* name : {kConsoleFrameName, kLimitsWindowName, kBatteryWindowName, kAutodetectWindowName}) {
        ASSERT_NE(window(name), nullptr) << name;
        EXPECT_FALSE(window(name)->windowIcon().isNull()) << name;
    }
    for (int axis = 0; axis < kMaxAxes; ++axis)
        EXPECT_FALSE(control<QLabel>(kLimitsWindowName, kLimitIconFirst + axis)->pixmap().isNull()) << axis + 1;
    for (int icon : {kAutodetectDetecting, kAutodetectDetected})
        EXPECT_FALSE(control<QLabel>(kAutodetectWindowName, icon)->pixmap().isNull()) << icon;
    loadTab(tabRecord());
    GetArmStatus()->limitsMask = 0b101;
    driverApp().updateLimitsWindow(0b101);
    service();
    window_shots::save(window(kLimitsWindowName), QStringLiteral("arm-driver-limits"));
    battery(550);
    service();
    window_shots::save(window(kBatteryWindowName), QStringLiteral("arm-driver-battery"));
}

// A host's other thread (a plug-in's polling thread) calling the driver never touches the windows.
TEST_F(DriverWindowsFixture, CallsFromAnotherThreadLeaveTheWindowsToTheirOwn)
{
    std::thread early([] { driverApp().serviceWindows(); });
    start(true);
    early.join();
    std::thread first([] { driverApp().serviceWindows(); });
    first.join();
    EXPECT_EQ(window(kConsoleFrameName), nullptr) << "not made off the application's thread";
    service();
    ASSERT_NE(window(kConsoleFrameName), nullptr) << "made by the first call on it";
    battery(550);
    std::thread other([] { driverApp().serviceWindows(); });
    other.join();
    EXPECT_FALSE(shown(kBatteryWindowName));
    service();
    EXPECT_TRUE(shown(kBatteryWindowName));
}

TEST_F(DriverWindowsFixture, ConsoleFrameClosedByHandOnlyHidesAndUnloadingDestroysIt)
{
    start(true);
    service();
    QWidget* frame = window(kConsoleFrameName);
    ASSERT_NE(frame, nullptr);
    frame->show();
    EXPECT_TRUE(frame->close() == false || !frame->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(window(kConsoleFrameName), frame) << "still there";
    EXPECT_FALSE(frame->isVisible());
    driverApp().ExitInstance();
    QApplication::processEvents();
    EXPECT_EQ(window(kConsoleFrameName), nullptr);
    EXPECT_EQ(window(kLimitsWindowName), nullptr);
}

TEST_F(DriverWindowsFixture, AutodetectWindowWaitsForAProbeThenAcceptsOrCancels)
{
    start(true);
    loadTab(tabRecord());
    GetProbeProfileRecord(1)->probeName = u"Ruby 3 mm";
    ArmStatus& s = *GetArmStatus();
    s.probeId = 11; // detecting
    driverApp().showAutodetectState(1, 5);
    service();
    ASSERT_TRUE(shown(kAutodetectWindowName));
    EXPECT_TRUE(control<QLabel>(kAutodetectWindowName, kAutodetectDetecting)->isVisible());
    EXPECT_FALSE(control<QLabel>(kAutodetectWindowName, kAutodetectDetected)->isVisible());
    EXPECT_EQ(control<QLabel>(kAutodetectWindowName, kAutodetectStatus)->text(), "_detecting...");
    auto* ok = window(kAutodetectWindowName)->findChild<QPushButton*>("IDOK");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(ok->text(), "OK");

    s.probeId = 2;
    driverApp().showAutodetectState(1, 3);
    service();
    EXPECT_EQ(control<QLabel>(kAutodetectWindowName, kAutodetectStatus)->text(), "Probe 2  (Ruby 3 mm)");
    EXPECT_EQ(ok->text(), "OK (3)");
    ASSERT_TRUE(ok->isEnabled());
    s.buttons = 1;
    ok->click();
    service();
    EXPECT_EQ(s.autodetectState, 2) << "accepted";
    EXPECT_EQ(s.buttons, 0);
    EXPECT_FALSE(shown(kAutodetectWindowName));

    // Cancel (Escape): the next read answers -123.
    driverApp().showAutodetectState(1, 5);
    service();
    static_cast<QDialog*>(window(kAutodetectWindowName))->reject();
    service();
    EXPECT_EQ(s.autodetectState, -1);
    EXPECT_FALSE(shown(kAutodetectWindowName));
}

// QuendaArm: its own battery window (low battery only, no request), never the limits window.
TEST_F(Arm32, BatteryWindowOnALowBatteryOnlyAndNoLimitsWindow)
{
    driverApp().serviceWindows();
    ArmStatus& s = *GetArmStatus();
    s.firmware = 15;
    s.batteryThresholds = {500, 600, 700};
    s.limitsMask = 1;
    // Frame bytes 48 and 49: the raw battery value, bit 7 "information present", bit 6 clear "on battery".
    auto batteryAt = [&](int raw) {
        arm_.update([&](armsim::ArmState& a) {
            a.batteryLow = uint8_t(raw & 0xFF);
            a.batteryHigh = uint8_t(0x80 | (raw >> 8));
        });
    };
    batteryAt(650);
    step(200000, 0xFF);
    driverApp().serviceWindows();
    EXPECT_EQ(s.onBattery, 1);
    EXPECT_FALSE(shown(kBatteryWindowName)) << "above the middle threshold";
    batteryAt(550);
    step(200200, 0xFF);
    driverApp().serviceWindows();
    EXPECT_TRUE(shown(kBatteryWindowName));
    EXPECT_EQ(control<QLabel>(kBatteryWindowName, kBatteryVoltage)->text(), "10.74V");
    EXPECT_FALSE(shown(kLimitsWindowName));
    driverApp().ExitInstance();
    QApplication::processEvents();
}

// The open-port form on the host's thread: port, TAB file and approach, "RESET"; Cancel gives -1.
TEST_F(DriverWindowsFixture, OpenPortDialogChoosesPortTabAndApproach)
{
    start(false);
    driverApp().serviceWindows(); // installs QuendaArm's dialogs
    const std::u16string store = GetArmStatus()->settingsStore;
    ProfileWriteString(u"COM", u"Name", u"COM2", store);
    ProfileWriteString(u"TAB", u"Name", u"/old/arm.tab", store);
    int round = 0;
    auto answer = [&] {
        auto* d = dynamic_cast<CResetDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        if (round == 0)
            window_shots::save(d, QStringLiteral("arm-driver-open-port"));
        EXPECT_EQ(d->findChild<QComboBox*>("control6001")->currentText(), "COM2");
        EXPECT_TRUE(d->findChild<QComboBox*>("control6001")->isEnabled());
        EXPECT_EQ(d->findChild<QLabel*>("control6000")->text(), "/old/arm.tab");
        EXPECT_EQ(d->findChild<QPushButton*>("IDOK")->text(), "RESET");
        if (round++ == 0)
            return d->reject();
        d->findChild<QComboBox*>("control6001")->setCurrentText("COM3");
        d->chooseFile = [](const QString&) { return QString("/new/arm"); };
        d->findChild<QPushButton*>("control6002")->click();
        d->findChild<QRadioButton*>("control1045")->setChecked(true);
        d->findChild<QPushButton*>("IDOK")->click();
    };
    // The dialog is modal: answered from the event loop it runs.
    QTimer::singleShot(0, answer);
    EXPECT_EQ(arm32::AprePorta("COM1"), -1);
    EXPECT_EQ(GetArmStatus()->portChosen, 0);
    QTimer::singleShot(0, answer);
    EXPECT_EQ(arm32::AprePorta("COM1"), 0);
    EXPECT_EQ(round, 2);
    EXPECT_EQ(ProfileReadString(u"COM", u"Name", u"", store), u"COM3");
    EXPECT_EQ(ProfileReadString(u"TAB", u"Name", u"", store), u"/new/arm.tab");
    EXPECT_EQ(ProfileReadInt(u"CAPPS", u"cappsAvvicinamento", 0, store), kApproachDirection);
    EXPECT_EQ(GetTabState().path, u"/new/arm.tab");
    EXPECT_EQ(GetArmStatus()->portChosen, 1);
    arm32::ChiudePorta();
}

// The approach form, asked by the worker after a 2 s hold of button 2: the worker goes on
// polling while it is open and queues nothing; the answer is kept when it closes.
TEST_F(Arm32, ApproachDialogOpensBesideTheWorkingPolls)
{
    driverApp().serviceWindows();
    step(204000, 0xFD);
    step(206100, 0xFD);
    QApplication::processEvents(); // the request reaches the application's thread
    CResetDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<CResetDialog*>(w); d && d->isVisible())
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->findChild<QComboBox*>("control6001")->isEnabled()) << "only the approach";
    step(206300, 0xFE); // a press while the dialog is open is not evaluated
    step(206400, 0xFF);
    EXPECT_EQ(arm32::pointQueue().size(), 0u);
    dialog->findChild<QRadioButton*>("control1045")->setChecked(true);
    dialog->findChild<QPushButton*>("IDOK")->click();
    QApplication::processEvents();
    EXPECT_EQ(arm32::approachChoice(), kApproachDirection);
    EXPECT_EQ(ProfileReadInt(u"CAPPS", u"cappsAvvicinamento", 0, GetArmStatus()->settingsStore), kApproachDirection);
    step(206600, 0xFE);
    EXPECT_EQ(arm32::pointQueue().size(), 1u) << "polling as before";
    driverApp().ExitInstance();
    QApplication::processEvents();
}

// GestioneTastatori with its gates passed: the probe management, modal, over the arm's profiles;
// its Apply stores the chosen profile in the driver's store.
TEST_F(DriverWindowsFixture, ProbeManagementOpensFromTheDriversCommand)
{
    start(true);
    driverApp().serviceWindows();
    ArmRecord r = tabRecord();
    r.profileCount = 1;
    connect(r);
    GetProbeProfileRecord(0)->probeName = u"Ruby 4 mm";
    int opened = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<wizard::tastatoriModal*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ++opened;
        EXPECT_EQ(dialog->windowTitle(), "Quenda Arm: Probes management");
        auto* combo = dialog->findChild<QComboBox*>("1104");
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 2) << "the factory calibration and the profile";
        EXPECT_EQ(combo->itemText(1), "Ruby 4 mm");
        combo->setCurrentIndex(1);
        emit combo->activated(1); // as the user's choice
        dialog->accept(); // "Apply"
    });
    EXPECT_EQ(standardGestioneTastatori(), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(GetArmStatus()->currentProbe, 1);
    EXPECT_EQ(ProfileReadInt(u"Tools", u"toolInUse", 0, GetArmStatus()->settingsStore), 1);
}

// As a host loads it: the first call on the application's thread makes the console frame, and
// unloading the library takes its windows with it (their code leaves with the library).
TEST_F(DriverWindowsFixture, TheLoadedLibrarysWindowsComeWithTheFirstCallAndLeaveWithIt)
{
    ::setenv("QUENDA_REGISTRY_DIR", folder_.c_str(), 1);
    const std::string path = platform::nativePath(platform::executableFolder()) + "/QuendaArm2.so";
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    EXPECT_EQ(window(kConsoleFrameName), nullptr) << "nothing before the first call";
    auto version = reinterpret_cast<int32_t (*)()>(::dlsym(library, "LeggeVersione"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), TORVIK_VERSION);
    QWidget* frame = window(kConsoleFrameName);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->isVisible(), !QSystemTrayIcon::isSystemTrayAvailable());
    ::dlclose(library);
    QApplication::processEvents();
    const bool unloaded = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD) == nullptr;
    ASSERT_TRUE(unloaded) << "the driver stays unloadable";
    EXPECT_EQ(window(kConsoleFrameName), nullptr);
    EXPECT_EQ(window(kBatteryWindowName), nullptr);
    ::unsetenv("QUENDA_REGISTRY_DIR");
}

} // namespace
} // namespace torvik
