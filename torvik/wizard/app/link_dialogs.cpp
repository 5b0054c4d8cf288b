// The link selection dialogs: the serial port chooser with its detection, the USB arm list, the Wi-Fi progress.
#include "torvik/wizard/app/link_dialogs.h"

#include "framework/icons/icon_set.h"
#include "platform/message_box.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/tab_loader.h"
#include "torvik/wizard/app/qt_text.h"
#include "torvik/wizard/app/wizard_dialogs.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <fcntl.h>
#include <unistd.h>

namespace torvik::wizard {

namespace {



// The port's device opens for reading and writing, exclusively, as an existing device.
bool portAvailable(int n)
{
    // Without O_CREAT a missing device is an error and no file is made. O_NOCTTY keeps the port
    // from becoming the controlling terminal, and O_NONBLOCK keeps open() from waiting for a
    // carrier signal. A missing device, a missing permission and a busy port all end as "not
    // available".
    const std::string device = serialDeviceOf(("COM" + std::to_string(n)).c_str());
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

// Lists COM1 to COM9 and lets the user pick one. The constructor tries to open each port and
// fill() draws the rows from `m_Available`; Detect later probes the ports that opened and has
// fill() draw them again with what it found. Row i stands for COM(i + 1), and the chosen row comes
// back in `m_PortIndex`.
CCercaPorta::CCercaPorta(QWidget* parent, std::u16string tabPath, int portIndex)
    : QDialog(parent), m_TabPath(std::move(tabPath)), m_PortIndex(portIndex)
{
    setWindowTitle(langText(kTextComSelection));
    auto* layout = new QVBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("1076"));
    list_->setHeaderLabels({langText(kTextPort), langText(kTextState), langText(kTextDevice)});
    list_->setRootIsDecorated(false);
    layout->addWidget(list_);
    progress_ = new QProgressBar(this);
    layout->addWidget(progress_);
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(langText(kTextOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(langText(kTextCancel), QDialogButtonBox::RejectRole);
    detect_ = buttons->addButton(langText(kTextDetect), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    // The index is stored before accept(), because runPortChoice reads it as soon as exec()
    // returns. Cancel leaves the old value.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_PortIndex = list_->indexOfTopLevelItem(list_->currentItem());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Detect runs on the interface thread and blocks it. The half-second delay lets the disabled
    // buttons be painted first, and disabling them prevents a second run or an OK in the meantime.
    // With `this` as context the call is dropped if the dialog is gone by then.
    connect(detect_, &QPushButton::clicked, this, [this] {
        ok_->setEnabled(false);
        detect_->setEnabled(false);
        QTimer::singleShot(500, this, [this] { Detect(); });
    });
    // A negative index skips the opening test, and all ports then stay marked as not available.
    if (m_PortIndex >= 0)
        for (int n = 1; n <= kPorts; ++n)
            m_Available[size_t(n - 1)] = portAvailable(n);
    fill({});
}

// Rebuilds all rows, so the row of `m_PortIndex` is made current again afterwards. The device
// column is empty for a port that did not open, " -" for an open port without a finding, and
// otherwise the text from Detect.
void CCercaPorta::fill(const std::array<QString, kPorts>& devices)
{
    list_->clear();
    for (int n = 1; n <= kPorts; ++n) {
        const bool available = m_Available[size_t(n - 1)];
        const QString device = devices[size_t(n - 1)];
        auto* item = new QTreeWidgetItem(
            {QStringLiteral("COM%1").arg(n), available ? langText(kTextEnabled) : QStringLiteral(" -"),
             available ? (device.isEmpty() ? QStringLiteral(" -") : device) : QString()});
        item->setIcon(0, QD_Icon(available ? QD_IconName::statusOn : QD_IconName::statusOff));
        list_->addTopLevelItem(item);
        if (n - 1 == m_PortIndex)
            list_->setCurrentItem(item);
    }
}

// Probes every port that opened: a rest reset, then five bytes that an echoing device returns as they went.
void CCercaPorta::Detect()
{
    progress_->setRange(0, kPorts);
    std::array<QString, kPorts> devices;
    for (int n = 1; n <= kPorts; ++n) {
        progress_->setValue(n);
        // A port that failed to open in the constructor is not tried again.
        if (!m_Available[size_t(n - 1)])
            continue;
        // The order is that of the main dialog's connect: the port, the TAB, then the reset. Each
        // path from here closes the port before the next one is opened.
        AprePorta(("COM" + std::to_string(n)).c_str());
        LeggeParametri2(m_TabPath);
        // No answer to the reset means no arm and no modem; the entry stays empty and the row
        // shows " -".
        if (ResetArmCore(kResetRest) != 0) {
            ChiudePorta();
            continue;
        }
        // The buffer is both request and reply. Only its first two bytes decide: 0x22 0x42 on
        // return is an echo and reads as a modem, while 0x22 0x00 reads as a detected arm.
        uint8_t bytes[5] = {0x22, 0x42, 0x62, 0x82, 0x00};
        ReadRawArmFrame(bytes, 5);
        ChiudePorta();
        devices[size_t(n - 1)] = bytes[0] == 0x22 && bytes[1] == 0x42 ? langText(kTextModem) : langText(kTextDetected);
    }
    fill(devices);
    ok_->setEnabled(true);
    detect_->setEnabled(true);
}

// Only the USB list can be chosen from; the wireless names are shown in a disabled list for
// information.
CDispositiviUSB::CDispositiviUSB(QWidget* parent, const std::vector<std::u16string>& usb,
                                 const std::vector<std::u16string>& wireless)
    : QDialog(parent)
{
    setWindowTitle(langText(kTextDevices));
    auto* layout = new QVBoxLayout(this);
    usb_ = new QListWidget(this);
    usb_->setObjectName(QStringLiteral("1084"));
    for (const auto& name : usb)
        usb_->addItem(toQString(name));
    // Preselects the first arm so that OK works at once. On an empty list no row becomes current
    // and chosen() gives -1.
    usb_->setCurrentRow(0);
    auto* networks = new QListWidget(this);
    networks->setObjectName(QStringLiteral("1085"));
    for (const auto& name : wireless)
        networks->addItem(toQString(name));
    networks->setEnabled(false);
    layout->addWidget(usb_);
    layout->addWidget(networks);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* reset = buttons->addButton(QCoreApplication::translate("TorvikWizard", "Reset connections"), QDialogButtonBox::ActionRole);
    connect(reset, &QPushButton::clicked, this,
            [this] { platform::messageBox(this, fromQString(QCoreApplication::translate("TorvikWizard", "Reset connections")), u"", platform::MB_OK); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CDispositiviUSB::chosen() const
{
    return usb_->currentRow();
}

// Takes its own copy of the attempt. The first call comes one second after opening, not
// immediately, and runs on the interface thread, so the window stands still for as long as an
// attempt takes.
CWireless::CWireless(QWidget* parent, std::function<int()> attempt) : QDialog(parent), attempt_(std::move(attempt))
{
    setWindowTitle(QStringLiteral("QuendaArm Wireless"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1054"));
    list_->addItem(QCoreApplication::translate("TorvikWizard", "> Connecting to Wi-Fi"));
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, [this] { Attempt(); });
    timer_->start();
}

// One timer tick, one attempt. `m_Attempts` counts failures, so the line shows it plus one: the
// first reads 1/10.
void CWireless::Attempt()
{
    list_->insertItem(0, QCoreApplication::translate("TorvikWizard", "> Connecting to Wi-Fi: attempt %1/%2").arg(m_Attempts + 1).arg(kMaxAttempts));
    list_->setCurrentRow(0);
    // Newest line on top, five at most. takeItem gives up ownership, hence the delete.
    while (list_->count() > 5)
        delete list_->takeItem(list_->count() - 1);
    if (attempt_() == 0) {
        timer_->stop();
        m_Result = 1;
        done(QDialog::Accepted);
        return;
    }
    // The tenth failure raises the count from 9 to 10 and closes the dialog.
    if (++m_Attempts >= kMaxAttempts) {
        timer_->stop();
        m_Result = 0;
        done(QDialog::Rejected);
    }
}

// nullopt means cancelled. OK without a selected row still returns a value, -1, which the caller
// has to handle.
std::optional<int> runPortChoice(QWidget* parent, const std::u16string& tabPath, int portIndex)
{
    CCercaPorta dialog(parent, tabPath, portIndex);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_PortIndex;
}

// Cancel and OK without a selected arm both give -1.
int runUsbChoice(QWidget* parent, const std::vector<std::u16string>& usb, const std::vector<std::u16string>& wireless)
{
    CDispositiviUSB dialog(parent, usb, wireless);
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : -1;
}

// Cancelling leaves `m_Result` at 0, so it counts as not connected, like ten failures.
bool runWirelessProgress(QWidget* parent, const std::function<int()>& attempt)
{
    CWireless dialog(parent, attempt);
    dialog.exec();
    return dialog.m_Result == 1;
}

} // namespace torvik::wizard
