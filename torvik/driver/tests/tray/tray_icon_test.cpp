// The 64-bit driver's tray icon on a virtual display of its own: without a tray host, then with one (trayer).
//
// Each test program starts its own X server, so the tray host it may start is seen by nobody else.
#include "torvik/driver/tests/driver_fixture.h"

#include "torvik/driver/console_windows.h"
#include "torvik/driver/tray_icon.h"
#include "torvik/link/arm_status.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Exercises the driver's tray code against a real X server and, for one test, a real tray host.
// main starts Xvfb, startDisplay puts its number into the environment, and QApplication is built
// after that, since Qt reads DISPLAY when it connects. One test starts the driver on a bare
// display, the other starts trayer first, because the driver looks for a notification area when it
// builds its icon. Both tests move state to the widgets with service() and find windows by object
// name and actions by their command property.
extern char** environ;

namespace {

// Returns the child's pid, or 0 when it could not be started, which stop() takes as nothing to do.
// The arguments are taken by value so that data() gives writable strings that live until
// posix_spawnp returns.
pid_t spawn(std::vector<std::string> args, int stdoutTo = -1)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // The argument vector of a spawn ends with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutTo >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutTo, STDOUT_FILENO);
    pid_t pid = 0;
    const int r = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : 0;
}

void stop(pid_t& pid)
{
    // The wait after SIGTERM reaps the child and returns once it is really gone. Setting pid to 0
    // afterwards makes a second stop() harmless.
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    pid = 0;
}

pid_t g_server = 0;

// An X server of this program's own: its display number comes back on a pipe.
bool startDisplay()
{
    int ends[2];
    if (::pipe(ends) != 0)
        return false;
    // With -displayfd the server picks a free display itself and writes its number, ended by a
    // newline, to the pipe's write end, which it inherits. With -noreset it keeps its state when
    // the last client leaves.
    g_server = spawn({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "1024x768x24", "-nolisten",
                      "tcp", "-noreset"});
    ::close(ends[1]);
    std::string number;
    pollfd p{ends[0], POLLIN, 0};
    // The number may come in pieces, so reading goes on to the newline. Each wait is at most 60 s.
    // Our copy of the write end is closed by now, so a server that dies early makes read return 0
    // and ends the loop.
    while (number.find('\n') == std::string::npos && ::poll(&p, 1, 60000) > 0) {
        char c[16];
        const ssize_t n = ::read(ends[0], c, sizeof c);
        if (n <= 0)
            break;
        number.append(c, size_t(n));
    }
    ::close(ends[0]);
    // Digits without the newline may be cut short and do not count. A complete answer of 99 and a
    // newline becomes DISPLAY :99.
    if (number.find('\n') == std::string::npos)
        return false;
    ::setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS"); // the tray icon talks to the X tray, not a bus
    return true;
}

} // namespace

namespace torvik {
namespace {

QWidget* topLevel(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// Searches depth first, so Limits is found inside the options popup. An action without the
// property reads as 0, so an id of 0 would match separators and submenu titles.
QAction* command(QMenu* menu, int id)
{
    for (QAction* a : menu->actions()) {
        if (a->property("command").toInt() == id)
            return a;
        if (a->menu())
            if (QAction* inner = command(a->menu(), id))
                return inner;
    }
    return nullptr;
}

class DriverTray : public DriverFixture {
protected:
    void TearDown() override
    {
        // The driver goes down while the tray host still runs, the events that follow are
        // delivered, and the host is stopped last.
        DriverFixture::TearDown();
        QApplication::processEvents();
        stop(trayer_);
    }
    void service()
    {
        // The driver's windows take over the console's state first, then Qt delivers the events
        // this caused.
        driverApp().serviceWindows();
        QApplication::processEvents();
    }
    QSystemTrayIcon* trayIcon()
    {
        QWidget* frame = topLevel(kConsoleFrameName);
        return frame ? frame->findChild<QSystemTrayIcon*>(kTrayIconName) : nullptr;
    }
    // A tray host on the display; true once the desktop has a notification area (bounded wait).
    bool startTrayHost()
    {
        trayer_ = spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"});
        // At most 600 rounds of 50 ms, about 30 s. A trayer that could not be started leaves
        // trayer_ at 0 and skips the wait. Events are processed in each round so that Qt can
        // notice the new host.
        for (int i = 0; i < 600 && trayer_ > 0; ++i) {
            QApplication::processEvents();
            if (QSystemTrayIcon::isSystemTrayAvailable())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    pid_t trayer_ = 0;
};

TEST_F(DriverTray, WithoutATrayTheConsoleWindowCarriesTheMenuAndSaysSoOnce)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    ::testing::internal::CaptureStdout();
    // The capture is already running here, because the message is written while the driver builds
    // its tray icon.
    start(true);
    service();
    service();
    const std::string said = ::testing::internal::GetCapturedStdout();
    const std::string line = "this desktop has no notification area";
    ASSERT_NE(said.find(line), std::string::npos) << said;
    // First and last occurrence are the same place when the line was written once. The driver
    // keeps its flag for the whole process, so an earlier start without a tray in this program
    // would have used the message up.
    EXPECT_EQ(said.find(line), said.rfind(line)) << "said once";
    QWidget* frame = topLevel(kConsoleFrameName);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible()) << "the console is where the commands are";
    EXPECT_EQ(trayIcon(), nullptr);
    auto* bar = frame->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->actions().isEmpty());
    // The menu bar holds the tray menu itself, not a copy, so its first action leads to the same
    // object name.
    QMenu* menu = bar->actions().front()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), kTrayMenuName);
    // The Limits command works from the console's menu.
    QAction* limits = command(menu, kCommandLimits);
    ASSERT_NE(limits, nullptr);
    const int before = GetArmStatus()->limitsOption;
    limits->trigger();
    EXPECT_NE(GetArmStatus()->limitsOption, before);
}

TEST_F(DriverTray, TheIconItsMenuTheAboutBoxAndBalloons)
{
    // The host has to be there before start(): the icon's constructor checks for a notification
    // area once and does not look again.
    ASSERT_TRUE(startTrayHost()) << "trayer gave the display no notification area";
    start(true);
    service();
    QSystemTrayIcon* icon = trayIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(topLevel(kConsoleFrameName)->isVisible()) << "the console frame stays hidden";
    // The link's (recording) Wi-Fi client has an interface: the Wi-Fi forms of the icons.
    EXPECT_EQ(icon->property("iconId").toInt(), kIconNotConnectedWifi);
    EXPECT_EQ(icon->toolTip(), "Quenda Arm not connected (Wi-Fi)");
    EXPECT_FALSE(icon->icon().isNull());

    // The menu: probes management (default, its gates closed), battery (no battery: disabled),
    // the options' limits, about.
    QMenu* menu = icon->contextMenu();
    ASSERT_NE(menu, nullptr);
    // Emitting the signal runs the menu's update handler without opening a popup, which would need
    // a pointer or keyboard to close.
    emit menu->aboutToShow();
    QAction* probes = command(menu, kCommandProbesManagement);
    QAction* battery = command(menu, kCommandBattery);
    QAction* limits = command(menu, kCommandLimits);
    QAction* about = command(menu, kCommandAbout);
    ASSERT_TRUE(probes && battery && limits && about);
    EXPECT_EQ(probes->text(), "Quenda Arm: Probes management");
    EXPECT_EQ(menu->defaultAction(), probes);
    EXPECT_FALSE(probes->isEnabled()) << "no port, TAB and reset yet";
    EXPECT_EQ(battery->text(), "Battery");
    EXPECT_FALSE(battery->isEnabled());
    EXPECT_EQ(about->text(), "About...");
    // Changing the record does not touch the action by itself; the next aboutToShow enables it.
    GetFactoryArmRecord().batteryType = 1;
    emit menu->aboutToShow();
    EXPECT_TRUE(battery->isEnabled());
    battery->trigger();
    EXPECT_TRUE(driverApp().console()->batteryRequested());
    EXPECT_TRUE(battery->isChecked());
    const int limitsBefore = GetArmStatus()->limitsOption;
    EXPECT_EQ(limits->isChecked(), limitsBefore != 0);
    limits->trigger();
    EXPECT_EQ(GetArmStatus()->limitsOption, limitsBefore ? 0 : 1);
    EXPECT_EQ(limits->isChecked(), limitsBefore == 0);

    // The about box: the driver's name, release, folder and (none yet) TAB.
    std::map<int, QString> shown;
    // The about box runs its own event loop inside trigger(), so the checks are queued beforehand
    // and run from that loop. The click on IDOK ends it and lets trigger() return.
    QTimer::singleShot(0, [&] {
        QWidget* box = topLevel(kAboutBoxName);
        ASSERT_NE(box, nullptr);
        for (int id : {1022, 1046, 1024, 1025, 1067})
            if (auto* label = box->findChild<QLabel*>(QString("control%1").arg(id)))
                shown[id] = label->text();
        // Key 0 holds the window title, as it is none of the control numbers.
        shown[0] = box->windowTitle();
        box->findChild<QPushButton*>("IDOK")->click();
    });
    about->trigger();
    EXPECT_EQ(shown[0], "About QuendaArm DLL...");
    EXPECT_EQ(shown[1022], "QuendaArm2");
    EXPECT_EQ(shown[1046], "release " QUENDA_VERSION_TEXT);
    EXPECT_EQ(shown[1024], QString::fromStdString(folder_.string()) + "/");
    EXPECT_EQ(shown[1025], "_not loaded");
    EXPECT_EQ(shown[1067], "TAB _not loaded");

    // A balloon of the core, then the connected icon once a host reads.
    {
        // The lock covers the changes to the core's state and is released before service() runs.
        // hostActivity is the flag a read sets in the driver build, so setting it stands for a
        // host that reads.
        std::lock_guard lock(driverLock());
        driverApp().showTrayBalloon(u"QuendaArm", u"Probe 2 (Ball 6)", 1, 0);
        GetArmStatus()->hostActivity = 1;
        driverApp().console()->onTimer();
    }
    service();
    EXPECT_EQ(icon->property("lastBalloon").toString(), "QuendaArm\nProbe 2 (Ball 6)");
    EXPECT_EQ(icon->property("iconId").toInt(), kIconConnectedWifi) << "a link that is not USB";

    // Unloading removes the icon with the console.
    driverApp().ExitInstance();
    QApplication::processEvents();
    EXPECT_EQ(topLevel(kConsoleFrameName), nullptr);
}

} // namespace
} // namespace torvik

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display, so it works where Xvfb is not installed.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!startDisplay()) {
        std::fprintf(stderr, "no virtual display of our own (Xvfb)\n");
        return 1;
    }
    int result = 1;
    {
        // The application lives in its own scope so that its connection to the X server is closed
        // before the server is stopped; a client that loses its server is ended by Xlib.
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    stop(g_server);
    return result;
}
