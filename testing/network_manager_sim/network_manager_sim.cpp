// A NetworkManager stand-in: devices, access points, profiles and activations answered on a message bus, each call logged.
//
// Usage: quenda_network_manager_sim <bus address> <log file> [options], with options
//   --wifi NAME          a Wi-Fi device (index 3) seeing the access points that follow
//   --ap SSID            an infrastructure access point; --adhoc SSID an ad-hoc network
//   --profile SSID       a stored Wi-Fi profile of that SSID
//   --fail-activation    activations end Deactivated; --refuse-activation refuses them
//   --ethernet NAME      a wired device with an active profile "Wired connection 1" (IPv4 by DHCP);
//                        activating a profile on it puts the profile's static addresses on the link
//                        NAME (the test's own network namespace), every other IPv4 address taken off
//   --unmanaged          the wired device is not managed
// Prints "ready" once it serves. Each call is one line of the log: "Method path argument...",
// profiles as "setting.key=value" items, address lists as "[a.b.c.d/n,...]" (the test checks what
// a client sent).
#include <QCoreApplication>
#include "platform/net_link.h"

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
using Records = QList<QVariantMap>;
// Answers NetworkManager's D-Bus calls from tables in memory. main() fills one FakeNetworkManager
// from the options and registers it for the whole tree of object paths, then runs the event loop.
// handleMessage() receives each call, picks a branch by member name and reads or changes the maps
// of access points, profiles and active connections, which are keyed by object path. Activating a
// profile on the wired device also changes the addresses of a real network link. A call leaves one
// log line whether it succeeds or is refused.
Q_DECLARE_METATYPE(VariantMapMap)
Q_DECLARE_METATYPE(Records)

namespace {

// Must stay ahead of the two paths below, which are built from it: constants in one file are
// initialised in the order they are written.
const QString kRoot = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kWifiPath = kRoot + QStringLiteral("/Devices/1");
const QString kWiredPath = kRoot + QStringLiteral("/Devices/2");

Records recordsOf(const QVariant& value)
{
    // Settings straight from the bus hold the list as an undecoded QDBusArgument, those that went
    // through stored() as Records. A missing or different value gives an empty list.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<Records>(value.value<QDBusArgument>());
    return value.value<Records>();
}

// The profile's static addresses put on the link, every other IPv4 address taken off it.
void putOnLink(const QString& ifName, const VariantMapMap& settings)
{
    platform::NetLink link;
    std::vector<platform::Ipv4Address> present;
    std::string error;
    if (!platform::findNetLink(ifName.toStdString(), link, error) ||
        !platform::listIpv4Addresses(link.index, present, error))
        return;
    // All present addresses go first, even one the profile will set again. A profile without
    // address-data, such as a DHCP one, thus leaves the link with no IPv4 address.
    for (const auto& a : present)
        platform::deleteIpv4Address(link.index, a, error);
    for (const QVariantMap& entry : recordsOf(settings.value("ipv4").value("address-data"))) {
        platform::Ipv4Address a;
        // An entry whose address can't be parsed is passed over and the rest are still set.
        if (platform::parseIpv4(entry.value("address").toString().toStdString(), a.address)) {
            a.prefixLength = int(entry.value("prefix").toUInt());
            platform::addIpv4Address(link.index, a, error);
        }
    }
}

struct AccessPoint {
    QByteArray ssid;
    // 2 is an infrastructure access point, 1 an ad-hoc network; main() passes one or the other.
    uint mode = 2;
};

struct Active {
    QString profile, device;
    // NetworkManager's state numbers: 2 is activated, 4 deactivated.
    uint state = 2;
};

// As a virtual object it serves paths that come and go in the maps, with no registration for each
// access point or profile. main() sets the public fields before the event loop starts.
class FakeNetworkManager : public QDBusVirtualObject {
public:
    FakeNetworkManager(QString logPath) : log_(std::move(logPath)) {}

    QString wifi, wired;
    bool wiredManaged = true;
    QString wiredActive; // the wired device's active connection
    std::map<QString, AccessPoint> accessPoints; // path -> access point
    std::map<QString, VariantMapMap> profiles; // path -> settings
    std::map<QString, Active> actives;
    bool failActivation = false, refuseActivation = false;
    // One counter numbers access points, profiles and active connections alike, and it never goes
    // back, so the path of a deleted profile isn't used again. --ap A --profile B gives
    // /AccessPoint/1 and /Settings/2.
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
        profiles[path] = stored(settings);
        return path;
    }
    QString activate(const QString& profile, const QString& device, const QString& specific)
    {
        const QString active = kRoot + QStringLiteral("/ActiveConnection/%1").arg(next++);
        // The connection has its final state from the start, with no activating phase in between,
        // so the first State query already tells the outcome.
        actives[active] = {profile, device, failActivation ? 4u : 2u};
        if (device == kWiredPath) {
            wiredActive = active;
            putOnLink(wired, profiles[profile]);
        } else if (!failActivation) {
            // "/" is how D-Bus writes "no object"; it is kept as an empty string and turned back
            // into "/" when ActiveAccessPoint is read.
            activeAccessPoint_ = specific == "/" ? QString() : specific;
        }
        return active;
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override
    {
        // Calls are told apart by member name and path alone; the interface name is not looked at.
        const QString member = m.member(), path = m.path();
        const QVariantList a = m.arguments();
        QVariantList reply;
        // The branches add their decoded arguments to this line, so a refusal logs what had been
        // read up to that point.
        QString line = member + " " + path;
        // The maps are sorted by path as text, so lists come in that order and not by age:
        // /Settings/10 stands before /Settings/2.
        auto paths = [](auto begin, auto end) {
            QList<QDBusObjectPath> list;
            for (auto it = begin; it != end; ++it)
                list << QDBusObjectPath(it->first);
            return QVariant::fromValue(list);
        };
        if (member == "Get" && a.size() == 2) {
            const QString name = a[1].toString();
            line += " " + name;
            // Stays invalid unless a branch matches, which becomes the UnknownProperty error.
            // Numbers are made uint and paths QDBusObjectPath because D-Bus values are typed: a
            // plain int would reach the client as a signed number.
            QVariant value;
            if (path == kRoot && name == "Version")
                value = QStringLiteral("1.42.4");
            else if (path == kWifiPath && name == "DeviceType")
                value = uint(2);
            else if (path == kWifiPath && name == "Interface")
                value = wifi;
            else if (path == kWifiPath && name == "Managed")
                value = true;
            else if (path == kWifiPath && name == "Ifindex")
                value = uint(3);
            else if (path == kWiredPath && name == "DeviceType")
                value = uint(1);
            else if (path == kWiredPath && name == "Interface")
                value = wired;
            else if (path == kWiredPath && name == "Managed")
                value = wiredManaged;
            else if (path == kWiredPath && name == "ActiveConnection")
                value = QVariant::fromValue(QDBusObjectPath(wiredActive.isEmpty() ? "/" : wiredActive));
            else if (path == kWifiPath && name == "ActiveAccessPoint")
                value = QVariant::fromValue(QDBusObjectPath(activeAccessPoint_.isEmpty() ? "/" : activeAccessPoint_));
            else if (accessPoints.count(path) && name == "Ssid")
                value = accessPoints[path].ssid;
            else if (accessPoints.count(path) && name == "Mode")
                value = accessPoints[path].mode;
            else if (actives.count(path) && name == "State")
                value = actives[path].state;
            else if (actives.count(path) && name == "Connection")
                value = QVariant::fromValue(QDBusObjectPath(actives[path].profile));
            if (!value.isValid())
                return error(bus, m, "org.freedesktop.DBus.Error.UnknownProperty", line);
            // Get returns a variant by the D-Bus standard, so the value needs this extra wrapping;
            // the bare value would give the reply another signature.
            reply << QVariant::fromValue(QDBusVariant(value));
        } else if (member == "GetDevices") {
            QList<QDBusObjectPath> list;
            // A device exists only if its option gave it a name.
            if (!wifi.isEmpty())
                list << QDBusObjectPath(kWifiPath);
            if (!wired.isEmpty())
                list << QDBusObjectPath(kWiredPath);
            reply << QVariant::fromValue(list);
        } else if (member == "GetDeviceByIpIface") {
            const QString name = a.value(0).toString();
            line += " " + name;
            // The empty name is refused first, since it would otherwise match a device that was
            // not set up.
            if (name.isEmpty() || (name != wifi && name != wired))
                return error(bus, m, "org.freedesktop.NetworkManager.UnknownDevice", line);
            reply << QVariant::fromValue(QDBusObjectPath(name == wifi ? kWifiPath : kWiredPath));
        } else if (member == "GetAllAccessPoints") {
            reply << paths(accessPoints.begin(), accessPoints.end());
        } else if (member == "RequestScan") {
        } else if (member == "ListConnections") {
            reply << paths(profiles.begin(), profiles.end());
        } else if (member == "GetSettings") {
            if (!profiles.count(path))
                return error(bus, m, "org.freedesktop.NetworkManager.Settings.Connection.UnknownConnection", line);
            // The nested map is written into a D-Bus argument by hand, which gives the reply the
            // type a{sa{sv}} that clients expect for settings.
            QDBusArgument out;
            out << profiles[path];
            reply << QVariant::fromValue(out);
        } else if (member == "AddConnectionUnsaved" || member == "AddConnection") {
            const VariantMapMap settings = stored(qdbus_cast<VariantMapMap>(a.value(0)));
            line += items(settings);
            reply << QVariant::fromValue(QDBusObjectPath(addProfile(settings)));
        } else if (member == "Update") {
            const VariantMapMap settings = stored(qdbus_cast<VariantMapMap>(a.value(0)));
            // Logged ahead of the check, so an update for an unknown profile still shows what the
            // client sent.
            line += items(settings);
            if (!profiles.count(path))
                return error(bus, m, "org.freedesktop.NetworkManager.Settings.Connection.UnknownConnection", line);
            // The new settings replace the old ones whole; keys left out are gone. The link
            // doesn't change until the profile is activated again.
            profiles[path] = settings;
        } else if (member == "AddAndActivateConnection" && a.size() == 3) {
            const VariantMapMap settings = stored(qdbus_cast<VariantMapMap>(a[0]));
            const QString device = qdbus_cast<QDBusObjectPath>(a[1]).path();
            line += " " + device + items(settings);
            // Checked before anything is stored, so a refused call leaves no profile behind. Only
            // the wired device is accepted here.
            if (refuseActivation || device != kWiredPath)
                return error(bus, m, "org.freedesktop.NetworkManager.UnknownDevice", line);
            // The profile has to be stored first, because activate() looks its settings up by
            // path.
            const QString profile = addProfile(settings);
            reply << QVariant::fromValue(QDBusObjectPath(profile))
                  << QVariant::fromValue(QDBusObjectPath(activate(profile, device, "/")));
        } else if (member == "Delete") {
            // erase() returns 0 for an unknown path. Active connections made from the profile stay
            // in their own map.
            if (!profiles.erase(path))
                return error(bus, m, "org.freedesktop.NetworkManager.Settings.Connection.UnknownConnection", line);
        } else if (member == "ActivateConnection" && a.size() == 3) {
            const QString profile = qdbus_cast<QDBusObjectPath>(a[0]).path();
            const QString specific = qdbus_cast<QDBusObjectPath>(a[2]).path();
            line += " " + profile + " " + qdbus_cast<QDBusObjectPath>(a[1]).path() + " " + specific;
            // An unknown profile must stop here: activate() reads the map with [], which would add
            // an empty profile under that path.
            if (refuseActivation || !profiles.count(profile))
                return error(bus, m, "org.freedesktop.NetworkManager.UnknownConnection", line);
            reply << QVariant::fromValue(QDBusObjectPath(activate(profile, qdbus_cast<QDBusObjectPath>(a[1]).path(), specific)));
        } else if (member == "DeactivateConnection") {
            const QString active = qdbus_cast<QDBusObjectPath>(a.value(0)).path();
            line += " " + active;
            if (!actives.erase(active))
                return error(bus, m, "org.freedesktop.NetworkManager.ConnectionNotActive", line);
            // Clearing the path makes ActiveConnection read "/" again. The addresses on the link
            // are left as they are.
            if (active == wiredActive)
                wiredActive.clear();
            else
                activeAccessPoint_.clear();
        } else {
            return error(bus, m, "org.freedesktop.DBus.Error.UnknownMethod", line);
        }
        // Logged before the reply is sent, so a client that has its answer finds the call already
        // in the file.
        write(line);
        bus.send(m.createReply(reply));
        return true;
    }

private:
    // Address lists kept as records: read once from the bus's argument, they are shown, stored and served back.
    static VariantMapMap stored(VariantMapMap settings)
    {
        // A QDBusArgument is read like a stream and gives its content only once, while a profile
        // is logged, put on the link and served repeatedly. Lists of type aa{sv} are therefore
        // decoded here; other undecoded arguments stay as they came.
        for (auto s = settings.begin(); s != settings.end(); ++s)
            for (auto k = s.value().begin(); k != s.value().end(); ++k)
                if (k.value().canConvert<QDBusArgument>() &&
                    k.value().value<QDBusArgument>().currentSignature() == QStringLiteral("aa{sv}"))
                    k.value() = QVariant::fromValue(recordsOf(k.value()));
        return settings;
    }
    static QString items(const VariantMapMap& settings)
    {
        // QMap iterates by sorted key, so the same settings give the same text whatever order the
        // client used: " connection.id=Lab ipv4.method=auto". Each item brings its own leading
        // space.
        QString out;
        for (auto s = settings.begin(); s != settings.end(); ++s)
            for (auto k = s.value().begin(); k != s.value().end(); ++k)
                out += " " + s.key() + "." + k.key() + "=" + shown(k.value());
        return out;
    }
    static QString shown(const QVariant& v)
    {
        // The prefix shows in the log that a value such as an SSID came as bytes and not as a
        // string.
        if (v.metaType() == QMetaType::fromType<QByteArray>())
            return "bytes:" + QString::fromLatin1(v.toByteArray());
        if (v.metaType() == QMetaType::fromType<Records>()) {
            // An empty list shows as "[]", which tells it from a key that was not sent at all.
            QStringList addresses;
            for (const QVariantMap& entry : v.value<Records>())
                addresses << entry.value("address").toString() + "/" + entry.value("prefix").toString();
            return "[" + addresses.join(",") + "]";
        }
        // Caught before toString(), which has no text for such a value and would log it as empty.
        if (v.metaType() == QMetaType::fromType<QDBusArgument>())
            return "(records)";
        return v.toString();
    }
    bool error(const QDBusConnection& bus, const QDBusMessage& m, const char* name, const QString& line)
    {
        // A refused call ends in an arrow and the error name: "Delete /path -> name". The client
        // gets the line without that ending as the error text.
        write(line + " -> " + name);
        bus.send(m.createErrorReply(QString(name), line));
        // True means the message was handled, so callers can return this result directly.
        return true;
    }
    void write(const QString& line)
    {
        // Opened anew for each line and closed on return, so a test can read the log while this
        // program runs. Append mode keeps earlier lines; if the file can't be opened the line is
        // dropped.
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
    // Qt can send and decode these nested types only once they are registered, so this comes
    // before any D-Bus traffic.
    qDBusRegisterMetaType<VariantMapMap>();
    qDBusRegisterMetaType<Records>();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s <bus address> <log file> [options]\n", argv[0]);
        return 2;
    }
    FakeNetworkManager manager(args[2]);
    for (int i = 3; i < args.size(); ++i) {
        // Options that use the value step over it with ++i. At the end of the line the value is
        // empty, so a last --wifi without a name adds no device. Unknown options are ignored.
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
            // The SSID is stored as bytes, as D-Bus clients of NetworkManager expect it, while the
            // id above is text.
            settings["802-11-wireless"]["ssid"] = value.toUtf8();
            manager.addProfile(settings);
            ++i;
        } else if (option == "--fail-activation")
            manager.failActivation = true;
        else if (option == "--refuse-activation")
            manager.refuseActivation = true;
        else if (option == "--unmanaged")
            manager.wiredManaged = false;
        else if (option == "--ethernet") {
            manager.wired = value, ++i;
            VariantMapMap settings;
            settings["connection"]["id"] = QStringLiteral("Wired connection 1");
            settings["connection"]["type"] = QStringLiteral("802-3-ethernet");
            settings["ipv4"]["method"] = QStringLiteral("auto");
            const QString profile = manager.addProfile(settings);
            // Entered by hand and not through activate(), which would take the addresses off the
            // link at start-up. State 2 holds here even with --fail-activation.
            manager.wiredActive = kRoot + QStringLiteral("/ActiveConnection/%1").arg(manager.next++);
            manager.actives[manager.wiredActive] = {profile, kWiredPath, 2u};
        }
    }
    QDBusConnection bus = QDBusConnection::connectToBus(args[1], QStringLiteral("network-manager-sim"));
    // SubPath hands over every path below the root as well, which the devices, profiles and access
    // points need. A bus that can't be reached or a service name already taken ends the program
    // with code 3.
    if (!bus.isConnected() || !bus.registerService(QStringLiteral("org.freedesktop.NetworkManager")) ||
        !bus.registerVirtualObject(kRoot, &manager, QDBusConnection::SubPath)) {
        std::fprintf(stderr, "network-manager-sim: cannot serve on %s\n", argv[1]);
        return 3;
    }
    std::printf("ready\n");
    // Output to a pipe is buffered, so without the flush a test waiting for "ready" would not see
    // it while the event loop runs.
    std::fflush(stdout);
    return app.exec();
}
