// The console's tray icon: the notification-area icon of the arm's state, its menu (probes, battery, limits, about) and balloons.
//
// A Qt system-tray icon over the console's state (driver_console.h), made and refreshed with the
// driver's windows on the host's application thread. Where the desktop has no notification area
// the driver says so once on standard output and the console window carries the same menu, shown,
// so the commands stay reachable.
#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace torvik::driver {

class CTorvikDLLApp;
class DriverConsole;

// Object names, for hosts and tests that look the pieces up.
inline constexpr const char* kTrayIconName = "QuendaArmTray";
inline constexpr const char* kTrayMenuName = "QuendaArmTrayMenu";
inline constexpr const char* kAboutBoxName = "QuendaArmAbout";
// Menu 108's command ids, kept as the actions' "command" property.
inline constexpr int kCommandProbesManagement = 32772;
inline constexpr int kCommandBattery = 32775;
inline constexpr int kCommandLimits = 32803;
inline constexpr int kCommandAbout = 57664;

class DriverTrayIcon {
public:
    // `console` is the console frame the icon reports to (and that carries the menu without a
    // tray); the caller shall guarantee that it and `app` remain valid as long as the icon exists.
    DriverTrayIcon(CTorvikDLLApp& app, QWidget& console);
    ~DriverTrayIcon();
    DriverTrayIcon(const DriverTrayIcon&) = delete;
    DriverTrayIcon& operator=(const DriverTrayIcon&) = delete;

    // Icon, tip and new balloons as the console's state says; under the driver's lock.
    void refresh(const DriverConsole& console);
    bool inTray() const { return icon_ != nullptr; }

private:
    void buildMenu();
    void updateMenu(); // the commands' update handlers
    void runCommand(int command);
    void showAbout();

    CTorvikDLLApp& app_;
    QWidget& console_;
    QPointer<QMenu> menu_;
    QSystemTrayIcon* icon_ = nullptr; // the console frame's child; null without a notification area
    QAction *probes_ = nullptr, *battery_ = nullptr, *limits_ = nullptr;
    int iconId_ = 0;
    size_t balloonsShown_ = 0;
};

} // namespace torvik::driver
