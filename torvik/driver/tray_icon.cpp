// The driver's tray icon and its menu over the console's state; the console window carries the menu where no tray exists.
#include "torvik/driver/tray_icon.h"
#include "framework/icons/icon_set.h"
#include "platform/log.h"

#include "torvik/driver/driver_app.h"
#include "torvik/driver/driver_console.h"

#include "platform/text.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/tab_loader.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QIcon>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include <atomic>
#include <cstdio>

namespace torvik::driver {
namespace {

// Shows the console's state as a notification-area icon and passes menu choices back to the core.
// The constructor builds the menu once and gives it either to a tray icon or, without a
// notification area, to a menu bar in the console window. refresh() carries state outwards and
// applies only what changed; runCommand() carries commands inwards and then lets updateMenu()
// redraw the menu from the state. State shared with the core is read and changed under
// driverLock(), which is released before the about box opens.
constexpr int kTextAboutTitle = 2202;
constexpr int kTextDriverName = 2010;
constexpr int kTextOk = 2200;

// fromUtf16 copies the characters, so the result stays valid after the driver's lock is released.
QString text(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// Icons 102, 103, 164 and 165: the arm, grey while no host reads it and green while one does, with
// radio waves in the Wi-Fi forms.
QIcon armIcon(int id)
{
    // Two independent choices give the four pictures. An id outside the four counts as neither
    // connected nor Wi-Fi and gets the grey one without waves.
    const bool connected = id == kIconConnected || id == kIconConnectedWifi;
    const bool wifi = id == kIconNotConnectedWifi || id == kIconConnectedWifi;
    if (wifi)
        return QD_Icon(connected ? QD_IconName::armConnectedWifi : QD_IconName::armDisconnectedWifi);
    return QD_Icon(connected ? QD_IconName::armConnected : QD_IconName::armDisconnected);
}

QSystemTrayIcon::MessageIcon balloonIcon(int kind)
{
    // The shell's kinds: 1 information, 2 warning, 3 error.
    switch (kind) {
    case 1: return QSystemTrayIcon::Information;
    case 2: return QSystemTrayIcon::Warning;
    case 3: return QSystemTrayIcon::Critical;
    default: return QSystemTrayIcon::NoIcon;
    }
}

QLabel* labelled(QGridLayout* grid, int row, int control, const QString& value)
{
    auto* label = new QLabel(value);
    // The object name carries the control number, for example control1022, so that a label can be
    // looked up by it.
    label->setObjectName(QString("control%1").arg(control));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Adding the label to the grid also gives it to the dialog the grid belongs to, which deletes
    // it.
    grid->addWidget(label, row, 0);
    return label;
}

void sayNoTrayOnce()
{
    static std::atomic<bool> said{false};
    // exchange returns the old value, so just the first caller in the process sees false and
    // writes the line, even when the icon is built again later or two threads arrive together.
    if (!said.exchange(true)) {
        platform::log("QuendaArm: this desktop has no notification area: the tray menu is in the \"QuendaArm Console\" "
                    "window\n");
        // Output to a pipe or file is buffered; the flush lets a reader see the line at once.
        std::fflush(stdout);
    }
}

} // namespace

DriverTrayIcon::DriverTrayIcon(CTorvikDLLApp& app, QWidget& console) : app_(app), console_(console)
{
    // The menu comes first because both branches below hand it on.
    buildMenu();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // The console frame is the icon's parent and deletes it; icon_ is a plain pointer to it.
        icon_ = new QSystemTrayIcon(&console_);
        icon_->setObjectName(kTrayIconName);
        icon_->setContextMenu(menu_);
        QObject::connect(icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                runCommand(kCommandProbesManagement); // item 0, the default
        });
    } else {
        // No tray: the console window carries the menu and is shown, so the windows stay reachable.
        sayNoTrayOnce();
        // Neither the menu bar nor a tray icon takes ownership of a menu handed to it, so the
        // destructor deletes it in both cases.
        auto* layout = new QVBoxLayout(&console_);
        auto* bar = new QMenuBar(&console_);
        bar->addMenu(menu_);
        layout->setMenuBar(bar);
        layout->addWidget(new QLabel(QStringLiteral("QuendaArm")));
        console_.show();
    }
}

DriverTrayIcon::~DriverTrayIcon()
{
    if (icon_)
        icon_->hide(); // the icon leaves the notification area with the driver
    // The QPointer turns null if the menu has already been destroyed, and deleting null does
    // nothing.
    delete menu_.data();
}

void DriverTrayIcon::buildMenu()
{
    // Menu 108's first popup: items 0 and 1 take the language strings 2400 and 2352.
    menu_ = new QMenu(QStringLiteral("QuendaArm"));
    menu_->setObjectName(kTrayMenuName);
    // Ties an action to its command twice: as a property for lookups from outside and, captured by
    // value, in the handler that runs it.
    auto add = [this](QMenu* menu, const QString& label, int command) {
        QAction* a = menu->addAction(label);
        a->setProperty("command", command);
        QObject::connect(a, &QAction::triggered, [this, command] { runCommand(command); });
        return a;
    };
    probes_ = add(menu_, text(LoadLangString(kTextProbesManagement)), kCommandProbesManagement);
    menu_->setDefaultAction(probes_);
    battery_ = add(menu_, text(LoadLangString(kTextBattery)), kCommandBattery);
    battery_->setCheckable(true);
    QMenu* options = menu_->addMenu(QCoreApplication::translate("TorvikDriver", "_Options"));
    limits_ = add(options, QCoreApplication::translate("TorvikDriver", "_Limits"), kCommandLimits);
    limits_->setCheckable(true);
    menu_->addSeparator();
    add(menu_, QCoreApplication::translate("TorvikDriver", "About..."), kCommandAbout);
    QObject::connect(menu_, &QMenu::aboutToShow, [this] { updateMenu(); });
    // The options popup has its own signal, so the Limits check mark is also brought up to date
    // when just that popup opens.
    QObject::connect(options, &QMenu::aboutToShow, [this] { updateMenu(); });
    updateMenu();
}

void DriverTrayIcon::updateMenu()
{
    std::lock_guard lock(driverLock());
    const ArmStatus& s = *GetArmStatus();
    probes_->setEnabled(s.portChosen && s.tabAccepted && s.resetDone);
    const bool hasBattery = GetFactoryArmRecord().batteryType > 0;
    battery_->setEnabled(hasBattery);
    // The console may be null, for instance while the driver's windows are being made or removed;
    // the mark is then off.
    battery_->setChecked(app_.console() && app_.console()->batteryRequested());
    limits_->setChecked(s.limitsOption != 0);
}

void DriverTrayIcon::runCommand(int command)
{
    // The about box is handled before the lock is taken, since it waits for the user and would
    // hold up every other holder of the lock meanwhile.
    if (command == kCommandAbout)
        return showAbout();
    {
        std::lock_guard lock(driverLock());
        DriverConsole* console = app_.console();
        if (command == kCommandProbesManagement)
            app_.commandProbesManagement();
        else if (command == kCommandBattery && console)
            console->commandBattery();
        else if (command == kCommandLimits && console)
            console->commandLimits();
    }
    // Qt has already flipped the mark of a checkable action by the time its handler runs, so the
    // marks are set again from the real state. This covers a command that changed nothing.
    // updateMenu() takes the lock itself, so the block above has released it.
    updateMenu();
}

void DriverTrayIcon::showAbout()
{
    QString name, tabPath, tag, folder;
    {
        std::lock_guard lock(driverLock());
        name = text(LoadLangString(kTextDriverName));
        // Cuts the name at the extension in any letter case: QuendaArm2.dll becomes QuendaArm2,
        // and a name without it is kept whole.
        name = name.left(name.indexOf(".dll", 0, Qt::CaseInsensitive) >= 0 ? name.indexOf(".dll", 0, Qt::CaseInsensitive)
                                                                            : name.size());
        // The driver's folder, back from its settings-store name.
        folder = text(GetArmStatus()->settingsStore);
        // The prefix is removed by its length, 22 characters, and each > in the rest is a folder
        // separator: >opt>arm> becomes /opt/arm/.
        folder.remove(0, QStringLiteral("QuendaArm\\DLLprofiles\\").size()).replace('>', '/');
        tabPath = text(GetTabState().path);
        // The tag may fill its three characters without a terminating zero, so the length is
        // bounded.
        tag = QString::fromLatin1(GetActiveArmRecord().tag, qsizetype(strnlen(GetActiveArmRecord().tag, 3)));
    }
    QDialog about(QApplication::activeWindow());
    about.setObjectName(kAboutBoxName);
    about.setWindowTitle(text(LoadLangString(kTextAboutTitle)));
    auto* grid = new QGridLayout(&about);
    labelled(grid, 0, 1022, name);
    labelled(grid, 1, 1046, QCoreApplication::translate("TorvikDriver", "release %1").arg(QStringLiteral(QUENDA_VERSION_TEXT)));
    labelled(grid, 2, 1024, folder);
    labelled(grid, 3, 1025, tabPath.isEmpty() ? QCoreApplication::translate("TorvikDriver", "_not loaded") : tabPath);
    labelled(grid, 4, 1067, tabPath.isEmpty() ? QCoreApplication::translate("TorvikDriver", "TAB _not loaded") : QStringLiteral("TAB %1").arg(tag));
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(text(LoadLangString(kTextOk)), QDialogButtonBox::AcceptRole);
    ok->setObjectName("IDOK");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    grid->addWidget(buttons, 5, 0);
    // Blocks in an event loop of its own until the box is closed. The dialog is on the stack and
    // takes its layout, labels and button with it.
    about.exec();
}

void DriverTrayIcon::refresh(const DriverConsole& console)
{
    // Without a tray there is nothing to update; the balloons are not shown and balloonsShown_
    // stays where it is.
    if (!icon_)
        return;
    // iconId_ starts at 0, so the first real id sets the picture. This comes before show(), as Qt
    // expects an icon to be set by then.
    if (console.iconId() != iconId_) {
        iconId_ = console.iconId();
        icon_->setIcon(armIcon(iconId_));
        icon_->setProperty("iconId", iconId_);
    }
    const QString tip = text(console.tip()).left(127);
    if (icon_->toolTip() != tip)
        icon_->setToolTip(tip);
    if (!icon_->isVisible())
        icon_->show();
    const auto& balloons = console.balloons();
    // balloonsShown_ is an index into the console's list, so that list may grow but must not lose
    // entries at the front. With 3 balloons and 1 shown, entries 1 and 2 are shown now and the
    // index ends at 3.
    for (; balloonsShown_ < balloons.size(); ++balloonsShown_) {
        const TrayBalloon& b = balloons[balloonsShown_];
        const QString title = text(b.title).left(63), body = text(b.text).left(255);
        // A time-out of 0 leaves the time to the desktop.
        icon_->showMessage(title, body, balloonIcon(b.iconKind), b.timeoutMs > 0 ? b.timeoutMs : 10000);
        icon_->setProperty("lastBalloon", title + "\n" + body);
    }
}

} // namespace torvik::driver
