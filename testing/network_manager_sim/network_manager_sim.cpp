// A NetworkManager stand-in: devices, access points, profiles and activations answered on a message bus, each call logged.
//
// Usage: quenda_network_manager_sim <bus address> <log file> [options], with options
//   --wifi NAME          a Wi-Fi device (index 3) seeing the access points that follow
//   --ap SSID            an infrastructure access point; --adhoc SSID an ad-hoc network
//   --profile SSID       a stored Wi-Fi profile of that SSID
//   --fail-activation    activations end Deactivated; --refuse-activation refuses them
// Prints "ready" once it serves. Each call is one line of the log: "Method path argument...",
// profiles as "setting.key=value" items (the test checks what a client sent).
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QMap>
#include <QTextStream>
#include <QVariantMap>

#include <cstdio>
#include <map>

using VariantMapMap = QMap<QString, QVariantMap>;
Q_DECLARE_METATYPE(VariantMapMap)

namespace {

const QString kRoot = QStringLiteral("/org/freedesktop/NetworkManager");

struct AccessPoint {
    QByteArray ssid;
    uint mode = 2;
};

struct Active {
    QString profile, device;
    uint state = 2;
};

class FakeNetworkManager : public QDBusVirtualObject {
public:
    FakeNetworkManager(QString logPath) : log_(std::move(logPath)) {}

    QString wifi;
    std::map<QString, AccessPoint> accessPoints; // path -> access point
    std::map<QString, VariantMapMap> profiles; // path -> settings
    std::map<QString, Active> actives;
    bool failActivation = false, refuseActivation = false;
    int next = 1;

    QString addAccessPoint(const QByteArray& ssid, uint mode)
    {
        const QString path = kRoot + QStringLiteral("/AccessPoint/%1").arg(next++);
        accessPoints[path] = {ssid, mode};
        return path;
    }
    QString addProfile(const VariantMapMap& settings)
    {
        const QString path = kRoot + QStringLiteral("/Settings/%1").arg(next++);
        profiles[path] = settings;
        return path;
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override
    {
        const QString member = m.member(), path = m.path();
        const QVariantList a = m.arguments();
        QVariantList reply;
        QString line = member + " " + path;
        auto paths = [](auto begin, auto end) {
            QList<QDBusObjectPath> list;
            for (auto it = begin; it != end; ++it)
                list << QDBusObjectPath(it->first);
            return QVariant::fromValue(list);
        };
        if (member == "Get" && a.size() == 2) {
            const QString name = a[1].toString();
            line += " " + name;
            QVariant value;
            if (path == kRoot && name == "Version")
                value = QStringLiteral("1.42.4");
            else if (path == kRoot + "/Devices/1" && name == "DeviceType")
                value = uint(2);
            else if (path == kRoot + "/Devices/1" && name == "Interface")
                value = wifi;
            else if (path == kRoot + "/Devices/1" && name == "Managed")
                value = true;
            else if (path == kRoot + "/Devices/1" && name == "Ifindex")
                value = uint(3);
            else if (path == kRoot + "/Devices/1" && name == "ActiveAccessPoint")
                value = QVariant::fromValue(QDBusObjectPath(activeAccessPoint_.isEmpty() ? "/" : activeAccessPoint_));
            else if (accessPoints.count(path) && name == "Ssid")
                value = accessPoints[path].ssid;
            else if (accessPoints.count(path) && name == "Mode")
                value = accessPoints[path].mode;
            else if (actives.count(path) && name == "State")
                value = actives[path].state;
            if (!value.isValid())
                return error(bus, m, "org.freedesktop.DBus.Error.UnknownProperty", line);
            reply << QVariant::fromValue(QDBusVariant(value));
        } else if (member == "GetDevices") {
            QList<QDBusObjectPath> list;
            if (!wifi.isEmpty())
                list << QDBusObjectPath(kRoot + "/Devices/1");
            reply << QVariant::fromValue(list);
        } else if (member == "GetAllAccessPoints") {
            reply << paths(accessPoints.begin(), accessPoints.end());
        } else if (member == "RequestScan") {
        } else if (member == "ListConnections") {
            reply << paths(profiles.begin(), profiles.end());
        } else if (member == "GetSettings") {
            if (!profiles.count(path))
                return error(bus, m, "org.freedesktop.NetworkManager.Settings.Connection.UnknownConnection", line);
            QDBusArgument out;
            out << profiles[path];
            reply << QVariant::fromValue(out);
        } else if (member == "AddConnectionUnsaved" || member == "AddConnection") {
            const VariantMapMap settings = qdbus_cast<VariantMapMap>(a.value(0));
            for (auto s = settings.begin(); s != settings.end(); ++s)
                for (auto k = s.value().begin(); k != s.value().end(); ++k)
                    line += " " + s.key() + "." + k.key() + "=" + shown(k.value());
            reply << QVariant::fromValue(QDBusObjectPath(addProfile(settings)));
        } else if (member == "Delete") {
            if (!profiles.erase(path))
                return error(bus, m, "org.freedesktop.NetworkManager.Settings.Connection.UnknownConnection", line);
        } else if (member == "ActivateConnection" && a.size() == 3) {
            const QString profile = qdbus_cast<QDBusObjectPath>(a[0]).path();
            const QString specific = qdbus_cast<QDBusObjectPath>(a[2]).path();
            line += " " + profile + " " + qdbus_cast<QDBusObjectPath>(a[1]).path() + " " + specific;
            if (refuseActivation || !profiles.count(profile))
                return error(bus, m, "org.freedesktop.NetworkManager.UnknownConnection", line);
            const QString active = kRoot + QStringLiteral("/ActiveConnection/%1").arg(next++);
            actives[active] = {profile, qdbus_cast<QDBusObjectPath>(a[1]).path(), failActivation ? 4u : 2u};
            if (!failActivation)
                activeAccessPoint_ = specific == "/" ? QString() : specific;
            reply << QVariant::fromValue(QDBusObjectPath(active));
        } else if (member == "DeactivateConnection") {
            const QString active = qdbus_cast<QDBusObjectPath>(a.value(0)).path();
            line += " " + active;
            if (!actives.erase(active))
                return error(bus, m, "org.freedesktop.NetworkManager.ConnectionNotActive", line);
            activeAccessPoint_.clear();
        } else {
            return error(bus, m, "org.freedesktop.DBus.Error.UnknownMethod", line);
        }
        write(line);
        bus.send(m.createReply(reply));
        return true;
    }

private:
    static QString shown(const QVariant& v)
    {
        if (v.metaType() == QMetaType::fromType<QByteArray>())
            return "bytes:" + QString::fromLatin1(v.toByteArray());
        if (v.metaType() == QMetaType::fromType<QDBusArgument>())
            return "(records)";
        return v.toString();
    }
    bool error(const QDBusConnection& bus, const QDBusMessage& m, const char* name, const QString& line)
    {
        write(line + " -> " + name);
        bus.send(m.createErrorReply(QString(name), line));
        return true;
    }
    void write(const QString& line)
    {
        QFile file(log_);
        if (file.open(QIODevice::Append | QIODevice::Text))
            QTextStream(&file) << line << "\n";
    }

    QString log_;
    QString activeAccessPoint_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<VariantMapMap>();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s <bus address> <log file> [options]\n", argv[0]);
        return 2;
    }
    FakeNetworkManager manager(args[2]);
    for (int i = 3; i < args.size(); ++i) {
        const QString option = args[i], value = i + 1 < args.size() ? args[i + 1] : QString();
        if (option == "--wifi")
            manager.wifi = value, ++i;
        else if (option == "--ap")
            manager.addAccessPoint(value.toUtf8(), 2), ++i;
        else if (option == "--adhoc")
            manager.addAccessPoint(value.toUtf8(), 1), ++i;
        else if (option == "--profile") {
            VariantMapMap settings;
            settings["connection"]["id"] = value;
            settings["connection"]["type"] = QStringLiteral("802-11-wireless");
            settings["802-11-wireless"]["ssid"] = value.toUtf8();
            manager.addProfile(settings);
            ++i;
        } else if (option == "--fail-activation")
            manager.failActivation = true;
        else if (option == "--refuse-activation")
            manager.refuseActivation = true;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(args[1], QStringLiteral("network-manager-sim"));
    if (!bus.isConnected() || !bus.registerService(QStringLiteral("org.freedesktop.NetworkManager")) ||
        !bus.registerVirtualObject(kRoot, &manager, QDBusConnection::SubPath)) {
        std::fprintf(stderr, "network-manager-sim: cannot serve on %s\n", argv[1]);
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
