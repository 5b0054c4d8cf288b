// A NetworkManager stand-in for the tests, served on a private message bus: one managed device with
// an active connection and its profile; activating the profile puts its static addresses on the link.
#pragma once

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <mutex>
#include <string>

using FakeNmSettings = QMap<QString, QVariantMap>;
using FakeNmAddressData = QList<QVariantMap>;

namespace netconfig::testing {

// What the tests set and read, shared by the bus objects (served from a thread of their own).
struct FakeNmState {
    std::mutex mutex;
    std::string ifName; // the one device it knows
    bool managed = true;
    FakeNmSettings settings; // its profile
    int updates = 0;
    int activations = 0;
};

class FakeNmManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(QString Version READ version)
public:
    // The caller shall guarantee that the state remains valid as long as the object exists.
    explicit FakeNmManager(FakeNmState& state) : state_(state) { }
    QString version() const { return QStringLiteral("1.42.4"); }

public slots:
    QDBusObjectPath GetDeviceByIpIface(const QString& name);
    QDBusObjectPath ActivateConnection(const QDBusObjectPath& connection, const QDBusObjectPath& device,
                                       const QDBusObjectPath& specificObject);

private:
    FakeNmState& state_;
};

class FakeNmDevice : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Device")
    Q_PROPERTY(bool Managed READ managed)
    Q_PROPERTY(QDBusObjectPath ActiveConnection READ activeConnection)
public:
    explicit FakeNmDevice(FakeNmState& state) : state_(state) { }
    bool managed() const;
    QDBusObjectPath activeConnection() const;

private:
    FakeNmState& state_;
};

class FakeNmActiveConnection : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Connection.Active")
    Q_PROPERTY(QDBusObjectPath Connection READ connection)
public:
    QDBusObjectPath connection() const;
};

class FakeNmProfile : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Settings.Connection")
public:
    explicit FakeNmProfile(FakeNmState& state) : state_(state) { }

public slots:
    FakeNmSettings GetSettings();
    void Update(const FakeNmSettings& settings);

private:
    FakeNmState& state_;
};

// The private bus (a dbus-daemon of the test's own) and the four objects on it, served from a
// thread of their own while the code under test blocks on its calls.
class FakeNetworkManager {
public:
    FakeNetworkManager();
    ~FakeNetworkManager();
    // Empty when the bus could not be started or the objects not served; `failure` says why.
    const std::string& address() const { return address_; }
    const std::string& failure() const { return failure_; }
    FakeNmState state;

private:
    std::string folder_;
    std::string address_;
    std::string failure_;
    int daemonPid_ = -1;
    struct Objects;
    Objects* objects_ = nullptr;
};

// The static addresses of a settings map's ipv4 section, as "a.b.c.d/n".
std::vector<std::string> fakeNmAddresses(const FakeNmSettings& settings);

} // namespace netconfig::testing
