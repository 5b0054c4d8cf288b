// The keep-awake request as a login-manager inhibitor lock, asked for over a private system-bus connection.
#include "platform/dbus/keep_awake.h"

#include "platform/dbus/system_bus.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QString>
#include <QVariant>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kLoginManager = QStringLiteral("org.freedesktop.login1");
const QString kLoginManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kConnectionName = QStringLiteral("quenda-keep-awake");

QString text(std::string_view value) { return QString::fromUtf8(value.data(), qsizetype(value.size())); }

// The lock's descriptor from the answer, duplicated so it outlives the message; -1 when none.
int lockDescriptor(const QDBusMessage& answer, std::string& why)
{
    if (answer.type() == QDBusMessage::ErrorMessage) {
        why = (answer.errorName() + QStringLiteral(": ") + answer.errorMessage()).toStdString();
        return -1;
    }
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1 ||
        !answer.arguments().front().canConvert<QDBusUnixFileDescriptor>()) {
        why = "the login manager's answer holds no lock";
        return -1;
    }
    const auto lock = answer.arguments().front().value<QDBusUnixFileDescriptor>();
    const int descriptor = lock.isValid() ? ::fcntl(lock.fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
    if (descriptor < 0)
        why = "the login manager's lock is not a valid descriptor";
    return descriptor;
}

} // namespace

KeepAwake::~KeepAwake()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::unique_ptr<KeepAwake> KeepAwake::request(std::string_view who, std::string_view why, std::string* reason,
                                              int timeoutMs)
{
    std::string failure;
    int descriptor = -1;
    {
        // A connection of our own, closed again at once: the lock is the descriptor, not the bus.
        // The address is read at each request, not cached for the process.
        QDBusConnection bus = QDBusConnection::connectToBus(systemBusAddress(), kConnectionName);
        if (!bus.isConnected()) {
            failure = "no system bus (" + bus.lastError().message().toStdString() + ")";
        } else if (!(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
            failure = "the system bus cannot pass descriptors";
        } else {
            QDBusMessage call = QDBusMessage::createMethodCall(kLoginManager, kLoginManagerPath, kLoginManagerInterface,
                                                               QStringLiteral("Inhibit"));
            call << QStringLiteral("sleep:idle") << text(who) << text(why) << QStringLiteral("block");
            descriptor = lockDescriptor(bus.call(call, QDBus::Block, timeoutMs), failure);
        }
    }
    QDBusConnection::disconnectFromBus(kConnectionName);
    if (descriptor < 0) {
        if (reason)
            *reason = failure;
        return nullptr;
    }
    return std::unique_ptr<KeepAwake>(new KeepAwake(descriptor));
}

} // namespace platform
