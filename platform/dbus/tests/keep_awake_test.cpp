// The keep-awake request against a login manager of the test's own on a private message bus.
#include "platform/dbus/keep_awake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace {

// The login manager's one method, as the system's speaks it: Inhibit(what, who, why, mode) -> lock.
class FakeLoginManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    bool refuse = false;
    std::mutex mutex;
    QStringList arguments;
    int lockReadEnd = -1;  // reads end of file once every copy of the lock is closed

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        std::lock_guard<std::mutex> lock(mutex);
        arguments = {what, who, why, mode};
        if (refuse) {
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("not allowed here"));
            return {};
        }
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        lockReadEnd = ends[0];
        QDBusUnixFileDescriptor answer(ends[1]);  // a copy of its own
        ::close(ends[1]);
        return answer;
    }
};

// A message bus of the test's own, and the fake manager served on it from a thread of its own
// (the request blocks the main thread while it waits for the answer).
class KeepAwakeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FILE* daemon = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        ASSERT_NE(daemon, nullptr);
        char line[512] = {};
        if (std::fgets(line, sizeof line, daemon))
            address_ = std::string(line, std::strcspn(line, "\n"));
        if (std::fgets(line, sizeof line, daemon))
            pid_ = std::atoi(line);
        ::pclose(daemon);
        ASSERT_FALSE(address_.empty()) << "dbus-daemon gave no address";
        thread_ = new QThread;
        thread_->start();
        manager_ = new FakeLoginManager;
        manager_->moveToThread(thread_);
    }
    static void TearDownTestSuite()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-login-manager"));
        thread_->quit();
        thread_->wait();
        delete manager_;
        delete thread_;
        if (pid_ > 0)
            ::kill(pid_, SIGTERM);
    }
    void useBus(const std::string& address) { ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1); }
    static bool serveManager()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address_), QStringLiteral("fake-login-manager"));
        return bus.isConnected() && bus.registerService(QStringLiteral("org.freedesktop.login1")) &&
               bus.registerObject(QStringLiteral("/org/freedesktop/login1"), manager_, QDBusConnection::ExportAllSlots);
    }

    static inline std::string address_;
    static inline int pid_ = 0;
    static inline QThread* thread_ = nullptr;
    static inline FakeLoginManager* manager_ = nullptr;
};

TEST_F(KeepAwakeTest, WithoutABusOrAManagerThereIsNoRequestAndItSaysWhy)
{
    std::string reason;
    useBus("unix:path=/nonexistent/quenda-no-bus");
    EXPECT_EQ(platform::KeepAwake::request("QuendaServer", "serving", &reason), nullptr);
    EXPECT_NE(reason.find("no system bus"), std::string::npos) << reason;

    // The bus is there, the login manager not (yet).
    useBus(address_);
    reason.clear();
    EXPECT_EQ(platform::KeepAwake::request("QuendaServer", "serving", &reason), nullptr);
    EXPECT_NE(reason.find("ServiceUnknown"), std::string::npos) << reason;
}

TEST_F(KeepAwakeTest, TheLockIsAskedForHeldAndReleasedWithTheRequest)
{
    ASSERT_TRUE(serveManager());
    useBus(address_);
    {
        std::lock_guard<std::mutex> lock(manager_->mutex);
        manager_->refuse = true;
    }
    std::string reason;
    EXPECT_EQ(platform::KeepAwake::request("QuendaServer", "serving", &reason), nullptr);
    EXPECT_NE(reason.find("AccessDenied"), std::string::npos) << reason;
    {
        std::lock_guard<std::mutex> lock(manager_->mutex);
        manager_->refuse = false;
    }

    auto awake = platform::KeepAwake::request("QuendaServer", "a scanner client is served", &reason);
    ASSERT_NE(awake, nullptr) << reason;
    int readEnd = -1;
    {
        std::lock_guard<std::mutex> lock(manager_->mutex);
        EXPECT_EQ(manager_->arguments,
                  QStringList({"sleep:idle", "QuendaServer", "a scanner client is served", "block"}));
        readEnd = manager_->lockReadEnd;
    }
    ASSERT_GE(readEnd, 0);
    pollfd watch{readEnd, POLLIN, 0};
    EXPECT_EQ(::poll(&watch, 1, 0), 0) << "held: the lock's other end is still open";
    awake.reset();
    // Released: the manager's end reads end of file (waits for that event, not for a margin).
    watch.revents = 0;
    ASSERT_EQ(::poll(&watch, 1, 60'000), 1);
    char byte;
    EXPECT_EQ(::read(readEnd, &byte, 1), 0);
    ::close(readEnd);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "keep_awake_test.moc"
