// The console frame and the limits, battery and autodetect windows as Qt widgets over the console's state.
#include "torvik/driver/console_windows.h"
#include "torvik/driver/driver_app.h"
#include "torvik/driver/tray_icon.h"

#include "framework/icons/icon_set.h"
#include "platform/text.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"
#include "torvik/wizard/app/wizard_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QPushButton>
#include <QIcon>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace torvik::driver {
namespace {

// Puts the driver's state on screen in Qt widgets and hands the user's actions back to it.
// OpenDriverWindows builds the windows on the application's thread; from then on a timer calls
// refresh every 100 ms, which copies the console, battery and autodetect state into them. The way
// back runs through the check boxes, the OK button and the close callbacks, which take the
// driver's lock before they call the app or the console. The status windows keep no state of their
// own: whether each one shows is settled again at every refresh that gets the lock.
constexpr int kRefreshMs = 100;
constexpr int kTextVoltage = 2347;
constexpr int kTextAudioAlarm = 2355;
constexpr int kTextJointLimits = 2443;

QString text(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }
// The names double as keys: refreshLimits finds its check box and icons again through them.
// id(1201) gives "control1201".
QString id(int control) { return QString("control%1").arg(control); }

// Closed by hand it only hides; the driver destroys it when the library unloads.
class ConsoleFrame : public QWidget {
public:
    ConsoleFrame()
    {
        setObjectName(kConsoleFrameName);
        setWindowTitle(QCoreApplication::translate("TorvikDriver", "QuendaArm Console"));
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
    bool closing = false;

protected:
    // closeConsole sets `closing` before it closes the frame; without that flag the event is
    // refused, which keeps the frame alive for its timer and the tray icon.
    void closeEvent(QCloseEvent* e) override
    {
        if (closing)
            return e->accept();
        e->ignore();
        hide();
    }
};

// A modeless status window: closing it tells the owner.
class StatusWindow : public QDialog {
public:
    explicit StatusWindow(std::function<void()> closed) : closed_(std::move(closed))
    {
        setModal(false);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (closed_)
            closed_();
        QDialog::closeEvent(e);
    }
    // Escape reaches reject without a close event, so the callback is needed here as well.
    // QDialog's close handling also calls reject on a visible dialog, so one close can run the
    // callback twice, and it has to tolerate the repeat.
    void reject() override
    {
        if (closed_)
            closed_();
        QDialog::reject();
    }

private:
    std::function<void()> closed_;
};

QLabel* iconLabel(QD_IconName picture, int control)
{
    auto* label = new QLabel;
    label->setObjectName(id(control));
    label->setPixmap(QD_Picture(picture, QSize(20, 20)));
    return label;
}

class QtDriverWindows : public DriverWindows {
public:
    explicit QtDriverWindows(CTorvikDLLApp& app) : app_(app)
    {
        frame_ = new ConsoleFrame;
        buildLimits();
        buildBattery();
        buildAutodetect();
        // The driver's windows carry the arm's icon, not the host program's.
        for (QWidget* w : std::initializer_list<QWidget*>{frame_, limits_, battery_, autodetect_})
            w->setWindowIcon(QD_Icon(QD_IconName::arm));
        // The icon is given the frame by reference, so the frame is built before it and the
        // destructor drops the icon first.
        if (app_.console())
            tray_ = std::make_unique<DriverTrayIcon>(app_, *frame_);
        // As the frame's child the timer dies with it, so no tick reaches this object once the
        // destructor has deleted the frame.
        timer_ = new QTimer(frame_);
        QObject::connect(timer_, &QTimer::timeout, [this] { refresh(); });
        timer_->start(kRefreshMs);
    }
    ~QtDriverWindows() override
    {
        // After the host's application object is gone the widgets cannot be deleted safely.
        if (!QCoreApplication::instance()) {
            (void)tray_.release();
            return;
        }
        tray_.reset();
        // The status windows have no parent, so each is deleted here. A QPointer turns null if its
        // widget has already been destroyed, and deleting null does nothing.
        delete limits_.data();
        delete battery_.data();
        delete autodetect_.data();
        delete frame_.data();
    }

    void refresh() override
    {
        // Never waits for the worker: a busy lock leaves this refresh to the next one.
        std::unique_lock lock(driverLock(), std::try_to_lock);
        if (!lock.owns_lock())
            return;
        DriverConsole* console = app_.console();
        if (console)
            refreshLimits(*console);
        if (console && tray_)
            tray_->refresh(*console);
        if (const BatteryWindow* battery = app_.batteryWindow())
            refreshBattery(*battery);
        if (console)
            refreshAutodetect(console->autodetectWindow());
    }

    bool onItsThread() const override { return QThread::currentThread() == thread_; }

    void closeConsole() override
    {
        tray_.reset(); // the icon leaves the notification area with the console
        if (!frame_)
            return;
        frame_->closing = true;
        frame_->close();
    }

private:
    void buildLimits()
    {
        // There is no close callback: visibility follows the console's state alone, so a window
        // closed by hand comes back at the next refresh while the state still asks for it.
        limits_ = new StatusWindow(nullptr);
        limits_->setObjectName(kLimitsWindowName);
        limits_->setWindowTitle(QCoreApplication::translate("TorvikDriver", "Quenda arm: %1").arg(text(LoadLangString(kTextJointLimits))));
        auto* grid = new QGridLayout(limits_);
        for (int i = 0; i < kMaxAxes; ++i) {
            QLabel* icon = iconLabel(QD_IconName::jointLimit, kLimitIconFirst + i);
            icon->hide();
            grid->addWidget(icon, i, 0);
            auto* name = new QLabel(QCoreApplication::translate("TorvikDriver", "ENCODER %1").arg(i + 1));
            name->setObjectName(id(1201 + i));
            grid->addWidget(name, i, 1);
        }
        auto* audio = new QCheckBox(QCoreApplication::translate("TorvikDriver", "_Audio"));
        audio->setObjectName(id(kLimitsAudioBox));
        audio->setChecked(GetArmStatus()->limitsAudio != 0);
        // Connected after the initial setChecked, so building the window does not write the
        // setting back.
        QObject::connect(audio, &QCheckBox::toggled, [this](bool on) {
            std::lock_guard lock(driverLock());
            if (DriverConsole* console = app_.console())
                console->setLimitsAudio(on);
        });
        grid->addWidget(audio, kMaxAxes, 0, 1, 2);
    }

    void buildBattery()
    {
        // The app has to hear of a close by hand, since refresh shows the window again whenever
        // the state still says visible.
        battery_ = new StatusWindow([this] {
            std::lock_guard lock(driverLock());
            app_.batteryWindowClosed();
        });
        battery_->setObjectName(kBatteryWindowName);
        battery_->setWindowTitle(QCoreApplication::translate("TorvikDriver", "QuendaArm %1").arg(text(LoadLangString(kTextBattery))));
        auto* grid = new QGridLayout(battery_);
        grid->addWidget(new QLabel(text(LoadLangString(kTextVoltage))), 0, 0);
        voltage_ = new QLabel;
        voltage_->setObjectName(id(kBatteryVoltage));
        grid->addWidget(voltage_, 0, 1);
        grid->addWidget(new QLabel(text(LoadLangString(kTextBattery))), 1, 0);
        progress_ = new QProgressBar;
        progress_->setObjectName(id(kBatteryProgress));
        progress_->setTextVisible(false);
        grid->addWidget(progress_, 1, 1);
        status_ = new QLabel;
        status_->setObjectName(id(kBatteryStatus));
        grid->addWidget(status_, 2, 0, 1, 2);
        auto* audio = new QCheckBox(text(LoadLangString(kTextAudioAlarm)));
        audio->setObjectName(id(kBatteryAudioBox));
        audio->setChecked(true);
        QObject::connect(audio, &QCheckBox::toggled, [this](bool on) {
            std::lock_guard lock(driverLock());
            app_.setBatteryAudioAlarm(on);
        });
        grid->addWidget(audio, 3, 0, 1, 2);
    }

    void buildAutodetect()
    {
        autodetect_ = new StatusWindow([this] {
            std::lock_guard lock(driverLock());
            app_.cancelAutodetect();
        });
        autodetect_->setObjectName(kAutodetectWindowName);
        autodetect_->setWindowTitle("QuendaArm");
        auto* layout = new QVBoxLayout(autodetect_);
        layout->addWidget(new QLabel(QCoreApplication::translate("TorvikDriver", "_INSTALL A PROBE AND CLICK OK")));
        detecting_ = iconLabel(QD_IconName::probeNone, kAutodetectDetecting);
        detected_ = iconLabel(QD_IconName::probeHard, kAutodetectDetected);
        layout->addWidget(detecting_);
        layout->addWidget(detected_);
        probe_ = new QLabel;
        probe_->setObjectName(id(kAutodetectStatus));
        layout->addWidget(probe_);
        ok_ = new QPushButton("OK");
        ok_->setObjectName("IDOK");
        QObject::connect(ok_, &QPushButton::clicked, [this] {
            std::lock_guard lock(driverLock());
            app_.acceptAutodetect();
            // Shows the outcome at once instead of at the next tick. The lock is already held here
            // and refresh tries it again on the same thread, so it has to be recursive.
            refresh();
        });
        layout->addWidget(ok_);
    }

    // Touches the window only on a change, as refresh runs about ten times a second. Hiding a
    // window this way sends no close event and no reject, so one hidden by the state does not
    // report itself as closed by the user.
    static void setVisible(QWidget* w, bool visible)
    {
        if (w->isVisible() != visible)
            w->setVisible(visible);
    }

    void refreshLimits(const DriverConsole& console)
    {
        if (auto* audio = limits_->findChild<QCheckBox*>(id(kLimitsAudioBox))) {
            const QSignalBlocker quiet(audio); // the state is the source, not a click
            audio->setChecked(GetArmStatus()->limitsAudio != 0);
        }
        // Bit i belongs to encoder i + 1: a mask of 5, binary 101, shows the icons of encoders 1
        // and 3.
        for (int i = 0; i < kMaxAxes; ++i)
            if (auto* icon = limits_->findChild<QLabel*>(id(kLimitIconFirst + i)))
                icon->setVisible((console.limitIcons() >> i) & 1);
        setVisible(limits_, console.limitsWindowVisible());
    }

    void refreshBattery(const BatteryWindow& b)
    {
        if (b.visible) {
            voltage_->setText(text(b.voltage));
            // The upper end is raised to the lower one if they come reversed: 10 and 5 give a
            // range of 10 to 10. The position is clamped because QProgressBar ignores a value
            // outside its range and would keep the old one; in a range of 0 to 100, a position of
            // 120 shows as 100.
            progress_->setRange(b.rangeLow, std::max(b.rangeLow, b.rangeHigh));
            progress_->setValue(std::clamp(b.position, progress_->minimum(), progress_->maximum()));
            status_->setText(text(b.status));
        }
        setVisible(battery_, b.visible);
    }

    void refreshAutodetect(const AutodetectWindow& a)
    {
        if (a.visible) {
            detecting_->setVisible(a.detecting);
            detected_->setVisible(!a.detecting);
            probe_->setText(text(a.status));
            ok_->setText(text(a.okText));
            // A probe can be accepted only once detection has ended; the two icons swap on the
            // same flag.
            ok_->setEnabled(!a.detecting);
        }
        setVisible(autodetect_, a.visible);
    }

    CTorvikDLLApp& app_;
    QThread* thread_ = QThread::currentThread(); // the application's, where the windows live
    QPointer<ConsoleFrame> frame_;
    std::unique_ptr<DriverTrayIcon> tray_; // the 64-bit driver's, over the console frame
    QPointer<StatusWindow> limits_, battery_, autodetect_;
    QTimer* timer_ = nullptr; // the frame's
    // These widgets belong to the windows that hold them and are deleted with them; the pointers
    // only save a lookup at each refresh.
    QLabel *voltage_ = nullptr, *status_ = nullptr, *probe_ = nullptr;
    QLabel *detecting_ = nullptr, *detected_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace

void InstallProbeManagementDialog(CTorvikDLLApp& app)
{
    app.setProbeManagementDialog([] {
        // Checked at each call and not at installation, so the handler may be installed before the
        // application object exists.
        QCoreApplication* qt = QCoreApplication::instance();
        if (!qt || QThread::currentThread() != qt->thread())
            return; // a window only on the application's thread
        wizard::runProbeManagement(QApplication::activeWindow(), GetArmStatus()->autodetectOption != 0, nullptr);
    });
}

std::unique_ptr<DriverWindows> OpenDriverWindows(CTorvikDLLApp& app)
{
    // The cast also turns down a host that has only a QCoreApplication, which cannot carry
    // widgets. The caller gets null in these cases and has to go on without windows.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return nullptr;
    SetLanguageOffset(languageCode()); // a catalogue needs the application object, which the host may have made late
    // The constructor loads the label texts once, so the language has to be set before it runs.
    return std::make_unique<QtDriverWindows>(app);
}

} // namespace torvik::driver
