// NetworkManager's D-Bus interface, called with blocking calls over a private system-bus connection.
#include "platform/dbus/network_manager.h"

#include "platform/dbus/system_bus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QVariantMap>

#include <atomic>
#include <chrono>
#include <thread>

// A profile's settings as they come over the bus (a{sa{sv}}).
using NmVariantMapMap = QMap<QString, QVariantMap>;

namespace platform {
namespace {

// Turns each operation into blocking method calls on NetworkManager's bus objects, and the answers
// back into plain structs. connect() opens a connection under its own name and checks that the
// service answers before it hands out an object. From then on requests go through call(), which
// reports failure as an invalid message and leaves the text in lastError_; a property read is one
// such round trip. Changes to an existing profile read its whole settings map, edit it and send it
// back, so keys not touched here survive. Object paths taken from one answer serve as arguments of
// later calls.
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kManager = QStringLiteral("org.freedesktop.NetworkManager");
const QString kDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kWireless = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kAccessPoint = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString kSettings = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString kProfile = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kActive = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr uint32_t kApModeAdHoc = 1;
constexpr int kStatePollMs = 100;

QString text(const std::string& s) { return QString::fromStdString(s); }
// An empty string is not a valid object path, so "no object" travels as "/". activate() and
// addWiredProfile() rely on this for a specific object left out.
QDBusObjectPath objectPath(const std::string& path) { return QDBusObjectPath(path.empty() ? "/" : text(path)); }

// Read by hand rather than through a registered meta-type: this code lives in libraries that are
// unloaded again, and Qt would keep the type's record from the unloaded copy.
NmVariantMapMap settingsOf(const QVariant& value)
{
    NmVariantMapMap out;
    // A value of another kind, such as the invalid one first() gives for an empty answer, yields
    // an empty map.
    if (!value.canConvert<QDBusArgument>())
        return out;
    // The const matters: QDBusArgument overloads beginMapEntry() and endMapEntry(), and the const
    // forms read while the others write.
    const QDBusArgument arg = value.value<QDBusArgument>();
    arg.beginMap();
    while (!arg.atEnd()) {
        QString name;
        QVariantMap keys;
        arg.beginMapEntry();
        arg >> name >> keys;
        arg.endMapEntry();
        out.insert(name, keys);
    }
    arg.endMap();
    return out;
}

// One setting's value as NetworkManager types it on the bus.
QVariant toVariant(const NmValue& value)
{
    // The alternative held decides the D-Bus signature: string s, bool b, uint32_t u, int32_t i,
    // bytes ay, string list as, records aa{sv}. Callers therefore choose the wire type by the C++
    // type they store.
    struct Visitor {
        QVariant operator()(const std::string& s) const { return text(s); }
        QVariant operator()(bool b) const { return b; }
        QVariant operator()(uint32_t u) const { return QVariant::fromValue(quint32(u)); }
        QVariant operator()(int32_t i) const { return QVariant::fromValue(qint32(i)); }
        QVariant operator()(const std::vector<uint8_t>& bytes) const
        {
            return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        }
        QVariant operator()(const std::vector<std::string>& list) const
        {
            QStringList out;
            for (const std::string& s : list)
                out << text(s);
            return out;
        }
        QVariant operator()(const std::vector<NmRecord>& records) const
        {
            QDBusArgument arg;
            // Naming the element type up front gives the array its signature even when there are
            // no records.
            arg.beginArray(QMetaType::fromType<QVariantMap>());
            for (const NmRecord& r : records) {
                QVariantMap map;
                for (const auto& [key, v] : r)
                    map.insert(text(key), std::holds_alternative<std::string>(v)
                                              ? QVariant(text(std::get<std::string>(v)))
                                              : QVariant::fromValue(quint32(std::get<uint32_t>(v))));
                arg << map;
            }
            arg.endArray();
            return QVariant::fromValue(arg);
        }
    };
    return std::visit(Visitor{}, value);
}

// Settings as sent over the bus (a{sa{sv}}); values read from the bus go back as they came.
QDBusArgument argumentOf(const NmVariantMapMap& settings)
{
    QDBusArgument arg;
    // With both types named here, the signature needs no registered meta-type for NmVariantMapMap,
    // and it holds for an empty map too.
    arg.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QVariantMap>());
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        arg.beginMapEntry();
        arg << it.key() << it.value();
        arg.endMapEntry();
    }
    arg.endMap();
    return arg;
}

QDBusArgument toArgument(const NmProfileSettings& settings)
{
    NmVariantMapMap map;
    for (const auto& [name, keys] : settings) {
        // Indexing creates the section even when it has no keys, so an empty section is still
        // sent.
        QVariantMap& section = map[text(name)];
        for (const auto& [key, value] : keys)
            section.insert(text(key), toVariant(value));
    }
    return argumentOf(map);
}

// An "address-data" value (aa{sv}) read by hand, for the same reason as settingsOf.
std::vector<NmIpv4Address> addressesOf(const QVariant& value)
{
    std::vector<NmIpv4Address> out;
    if (!value.canConvert<QDBusArgument>())
        return out;
    const QDBusArgument arg = value.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QVariantMap entry;
        arg >> entry;
        // A missing key does not drop the entry: the address then reads as an empty string and the
        // prefix as 0.
        out.push_back({entry.value(QStringLiteral("address")).toString().toStdString(),
                       int(entry.value(QStringLiteral("prefix")).toUInt())});
    }
    arg.endArray();
    return out;
}

// Replaces the method and the whole address list and leaves other keys of the section as they
// were. An empty list is written too, which clears earlier addresses.
void writeIpv4(NmVariantMapMap& settings, const NmIpv4& ipv4)
{
    QVariantMap& section = settings[QStringLiteral("ipv4")];
    section.remove(QStringLiteral("addresses")); // the older form would win over the new list
    section[QStringLiteral("method")] = text(ipv4.method);
    std::vector<NmRecord> records;
    for (const NmIpv4Address& a : ipv4.addresses)
        records.push_back({{"address", a.address}, {"prefix", uint32_t(a.prefixLength)}});
    section[QStringLiteral("address-data")] = toVariant(records);
}

// Qt registers this list type itself, so the cast suffices here without a reader by hand. An
// invalid value gives an empty list.
std::vector<std::string> paths(const QVariant& v)
{
    std::vector<std::string> out;
    for (const QDBusObjectPath& p : qdbus_cast<QList<QDBusObjectPath>>(v))
        out.push_back(p.path().toStdString());
    return out;
}

} // namespace

// Keeps the connection together with the name Qt files it under, because closing it takes the name
// and not the handle.
struct NetworkManager::Bus {
    QString name;
    QDBusConnection connection{QString()};
};

NetworkManager::NetworkManager(std::unique_ptr<Bus> bus, int timeoutMs) : bus_(std::move(bus)), timeoutMs_(timeoutMs)
{
}

// The name is copied first because it lives inside the Bus. The handle is then released, and only
// after that is Qt told to drop the connection; Qt keeps a reference of its own under the name, so
// without the last step the connection would stay open.
NetworkManager::~NetworkManager()
{
    const QString name = bus_->name;
    bus_.reset();
    QDBusConnection::disconnectFromBus(name);
}

std::unique_ptr<NetworkManager> NetworkManager::connect(std::string* reason, int timeoutMs)
{
    // connectToBus hands back the existing connection when a name is already in use, so two
    // clients with one name would share it and the first to go would take it from the other. The
    // counter gives the first client suffix 1, the next 2.
    static std::atomic<int> clients{0};
    auto bus = std::make_unique<Bus>();
    bus->name = QStringLiteral("quenda-network-manager-%1").arg(++clients);
    bus->connection = QDBusConnection::connectToBus(systemBusAddress(), bus->name);
    std::string why;
    if (!bus->connection.isConnected()) {
        why = "no system bus (" + bus->connection.lastError().message().toStdString() + ")";
    } else {
        // A bus connection succeeds even where NetworkManager is not running, so a property is
        // read as a probe. Only the arrival of a reply counts; the version itself is not looked
        // at.
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kManagerPath, kProperties, QStringLiteral("Get"));
        call << kManager << QStringLiteral("Version");
        const QDBusMessage answer = bus->connection.call(call, QDBus::Block, timeoutMs);
        if (answer.type() != QDBusMessage::ReplyMessage)
            why = "NetworkManager does not answer (" + answer.errorName().toStdString() + ")";
    }
    if (!why.empty()) {
        if (reason)
            *reason = why;
        // Same order as in the destructor: the name must be saved before the Bus that holds it
        // goes.
        const QString name = bus->name;
        bus.reset();
        QDBusConnection::disconnectFromBus(name);
        return nullptr;
    }
    return std::unique_ptr<NetworkManager>(new NetworkManager(std::move(bus), timeoutMs));
}

namespace {

// A call's answer, or an invalid message with the error kept.
QDBusMessage call(QDBusConnection& bus, int timeoutMs, std::string& error, const QString& path,
                  const QString& interface, const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    QDBusMessage answer = bus.call(message, QDBus::Block, timeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage) {
        // Written only on failure. A later success leaves the old text in place, so it is
        // meaningful only right after a call that failed.
        error = answer.type() == QDBusMessage::ErrorMessage
            ? (answer.errorName() + QStringLiteral(": ") + answer.errorMessage()).toStdString()
            : std::string("NetworkManager gave no answer");
        // A default message is of type InvalidMessage and has no arguments, so callers need only
        // compare with ReplyMessage, or pass it to first() and get an invalid value.
        return QDBusMessage();
    }
    return answer;
}

QVariant first(const QDBusMessage& answer)
{
    return answer.arguments().isEmpty() ? QVariant() : answer.arguments().front();
}

} // namespace

// Fills in the connection, timeout and error text of the current object, so it works only inside
// members of NetworkManager. It is variadic because the braced argument lists contain commas,
// which the preprocessor would otherwise take as separate macro arguments.
#define NM_CALL(...) call(bus_->connection, timeoutMs_, lastError_, __VA_ARGS__)

namespace {
// Get wraps the value in a D-Bus variant, which is taken off here. After a failure the result is
// an invalid QVariant, which converts to 0, false or an empty string; a caller that must tell
// failure from such a value has to test isValid().
QVariant property(QDBusConnection& bus, int timeoutMs, std::string& error, const std::string& path,
                  const QString& interface, const char* name)
{
    const QDBusMessage answer =
        call(bus, timeoutMs, error, text(path), kProperties, QStringLiteral("Get"), {interface, QString(name)});
    return qdbus_cast<QDBusVariant>(first(answer)).variant();
}
} // namespace

#define NM_PROPERTY(path, interface, name) property(bus_->connection, timeoutMs_, lastError_, path, interface, name)

// Fails only when the listing itself fails. Each device then costs four more blocking reads, each
// with its own timeout, and a read that fails leaves 0, false or an empty string in its field
// while the device stays in the list.
bool NetworkManager::devices(std::vector<NmDevice>& out)
{
    out.clear();
    const QDBusMessage answer = NM_CALL(kManagerPath, kManager, QStringLiteral("GetDevices"));
    if (answer.type() != QDBusMessage::ReplyMessage)
        return false;
    for (const std::string& path : paths(first(answer))) {
        NmDevice d;
        d.path = path;
        d.type = NM_PROPERTY(path, kDevice, "DeviceType").toUInt();
        d.interfaceName = NM_PROPERTY(path, kDevice, "Interface").toString().toStdString();
        d.interfaceIndex = NM_PROPERTY(path, kDevice, "Ifindex").toUInt();
        d.managed = NM_PROPERTY(path, kDevice, "Managed").toBool();
        out.push_back(d);
    }
    return true;
}

bool NetworkManager::accessPoints(const std::string& devicePath, std::vector<NmAccessPoint>& out, bool scanFirst)
{
    out.clear();
    // The result is ignored on purpose: if the scan is refused, the access points already known
    // can still be listed. An answer means the scan was accepted, not finished, so the list read
    // next may predate it.
    if (scanFirst)
        NM_CALL(text(devicePath), kWireless, QStringLiteral("RequestScan"), {QVariant::fromValue(QVariantMap())});
    const QDBusMessage answer = NM_CALL(text(devicePath), kWireless, QStringLiteral("GetAllAccessPoints"));
    if (answer.type() != QDBusMessage::ReplyMessage)
        return false;
    for (const std::string& path : paths(first(answer))) {
        NmAccessPoint ap;
        ap.path = path;
        // An SSID is raw bytes, not necessarily UTF-8, so it is carried over byte for byte without
        // passing through QString.
        ap.ssid = NM_PROPERTY(path, kAccessPoint, "Ssid").toByteArray().toStdString();
        ap.adHoc = NM_PROPERTY(path, kAccessPoint, "Mode").toUInt() == kApModeAdHoc;
        out.push_back(ap);
    }
    return true;
}

// Empty both when the device has no access point, which the bus reports as "/", and when the
// property cannot be read.
std::string NetworkManager::activeAccessPoint(const std::string& devicePath)
{
    const std::string path =
        qdbus_cast<QDBusObjectPath>(NM_PROPERTY(devicePath, kWireless, "ActiveAccessPoint")).path().toStdString();
    return path == "/" ? std::string() : path;
}

bool NetworkManager::profiles(std::vector<NmProfile>& out)
{
    out.clear();
    const QDBusMessage answer = NM_CALL(kSettingsPath, kSettings, QStringLiteral("ListConnections"));
    if (answer.type() != QDBusMessage::ReplyMessage)
        return false;
    for (const std::string& path : paths(first(answer))) {
        const QDBusMessage settings = NM_CALL(text(path), kProfile, QStringLiteral("GetSettings"));
        if (settings.type() != QDBusMessage::ReplyMessage)
            continue; // gone meanwhile, or not ours to read
        const NmVariantMapMap map = settingsOf(first(settings));
        NmProfile p;
        p.path = path;
        // value() on a missing section or key gives an empty default, so a profile without a
        // wireless section gets an empty ssid.
        p.id = map.value("connection").value("id").toString().toStdString();
        p.type = map.value("connection").value("type").toString().toStdString();
        p.ssid = map.value("802-11-wireless").value("ssid").toByteArray().toStdString();
        out.push_back(p);
    }
    return true;
}

// An unsaved profile is held in NetworkManager's memory and not written to disk. On failure the
// invalid answer casts to a default object path, so the result is empty.
std::string NetworkManager::addProfile(const NmProfileSettings& settings, bool temporary)
{
    const QDBusMessage answer =
        NM_CALL(kSettingsPath, kSettings, temporary ? QStringLiteral("AddConnectionUnsaved") : QStringLiteral("AddConnection"),
                {QVariant::fromValue(toArgument(settings))});
    return qdbus_cast<QDBusObjectPath>(first(answer)).path().toStdString();
}

// Returns the path of the active connection, not of the profile; this is what activeState(),
// waitActivated() and deactivate() expect. The answer comes when activation has begun, so use
// waitActivated() to learn how it ended.
std::string NetworkManager::activate(const std::string& profilePath, const std::string& devicePath,
                                     const std::string& specificObject)
{
    const QDBusMessage answer = NM_CALL(kManagerPath, kManager, QStringLiteral("ActivateConnection"),
                                        {QVariant::fromValue(objectPath(profilePath)),
                                         QVariant::fromValue(objectPath(devicePath)),
                                         QVariant::fromValue(objectPath(specificObject))});
    const std::string path = qdbus_cast<QDBusObjectPath>(first(answer)).path().toStdString();
    return path == "/" ? std::string() : path;
}

// A failed or timed-out read also gives Unknown, the same as for an active connection that no
// longer exists.
NmActiveState NetworkManager::activeState(const std::string& activePath)
{
    const QVariant state = NM_PROPERTY(activePath, kActive, "State");
    return state.isValid() ? NmActiveState(state.toUInt()) : NmActiveState::Unknown;
}

// Here timeoutMs limits the polling, while each state read still has the object's own timeoutMs_.
// The state is read before the deadline is checked, so even 0 asks once, and the wait can overrun
// by a sleep and a slow read. With 250 and quick answers it polls at about 0, 100, 200 and 300 ms,
// then gives up.
bool NetworkManager::waitActivated(const std::string& activePath, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const NmActiveState state = activeState(activePath);
        if (state == NmActiveState::Activated)
            return true;
        // Unknown: the active connection is gone (its activation failed and was removed).
        if (state == NmActiveState::Deactivated || state == NmActiveState::Deactivating ||
            state == NmActiveState::Unknown || std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kStatePollMs));
    }
}

bool NetworkManager::deactivate(const std::string& activePath)
{
    return NM_CALL(kManagerPath, kManager, QStringLiteral("DeactivateConnection"),
                   {QVariant::fromValue(objectPath(activePath))})
               .type() == QDBusMessage::ReplyMessage;
}

bool NetworkManager::deleteProfile(const std::string& profilePath)
{
    return NM_CALL(text(profilePath), kProfile, QStringLiteral("Delete")).type() == QDBusMessage::ReplyMessage;
}

// Fills only path, managed and connectionPath; the other fields keep their defaults. True with an
// empty connectionPath means that no profile was found active on the device, while false means
// that a read failed.
bool NetworkManager::device(const std::string& ifName, NmDevice& out)
{
    const QDBusMessage found = NM_CALL(kManagerPath, kManager, QStringLiteral("GetDeviceByIpIface"), {text(ifName)});
    if (found.type() != QDBusMessage::ReplyMessage)
        return false;
    out = NmDevice{};
    out.path = qdbus_cast<QDBusObjectPath>(first(found)).path().toStdString();
    const QVariant managed = NM_PROPERTY(out.path, kDevice, "Managed");
    const QVariant active = NM_PROPERTY(out.path, kDevice, "ActiveConnection");
    // Without this test a failed read would pass for an unmanaged device or for one with no active
    // connection.
    if (!managed.isValid() || !active.isValid())
        return false;
    out.managed = managed.toBool();
    const std::string activePath = qdbus_cast<QDBusObjectPath>(active).path().toStdString();
    if (activePath.empty() || activePath == "/")
        return true;
    // The device names only its active connection; the profile behind it takes a second step
    // through that object.
    const QVariant profile = NM_PROPERTY(activePath, kActive, "Connection");
    if (!profile.isValid())
        return false;
    const std::string profilePath = qdbus_cast<QDBusObjectPath>(profile).path().toStdString();
    if (profilePath != "/")
        out.connectionPath = profilePath;
    return true;
}

bool NetworkManager::ipv4(const std::string& profilePath, NmIpv4& out)
{
    const QDBusMessage answer = NM_CALL(text(profilePath), kProfile, QStringLiteral("GetSettings"));
    if (answer.type() != QDBusMessage::ReplyMessage)
        return false;
    const QVariantMap section = settingsOf(first(answer)).value(QStringLiteral("ipv4"));
    // Reset only after the settings have arrived, so a failed call leaves the caller's value
    // untouched.
    out = NmIpv4{};
    // A profile that names no method is reported as "auto".
    out.method = section.value(QStringLiteral("method"), QStringLiteral("auto")).toString().toStdString();
    out.addresses = addressesOf(section.value(QStringLiteral("address-data")));
    return true;
}

bool NetworkManager::setIpv4(const std::string& profilePath, const std::string& devicePath, const NmIpv4& ipv4)
{
    const QDBusMessage answer = NM_CALL(text(profilePath), kProfile, QStringLiteral("GetSettings"));
    if (answer.type() != QDBusMessage::ReplyMessage)
        return false;
    NmVariantMapMap settings = settingsOf(first(answer));
    writeIpv4(settings, ipv4);
    if (NM_CALL(text(profilePath), kProfile, QStringLiteral("Update"), {QVariant::fromValue(argumentOf(settings))})
            .type() != QDBusMessage::ReplyMessage)
        return false;
    // Update changes the profile but not the addresses already on the device, so the profile is
    // activated again to apply them. If that fails the result is false although the profile has
    // already changed. True does not mean that activation has finished.
    return !activate(profilePath, devicePath).empty();
}

// An option left unset keeps whatever the profile already says. Nothing is activated here, so the
// caller has to activate the profile for the new values to reach the device.
bool NetworkManager::setDriverSettings(const std::string& profilePath, const NmDriverSettings& driver)
{
    const QDBusMessage answer = NM_CALL(text(profilePath), kProfile, QStringLiteral("GetSettings"));
    if (answer.type() != QDBusMessage::ReplyMessage)
        return false;
    NmVariantMapMap settings = settingsOf(first(answer));
    if (driver.autoNegotiate) {
        QVariantMap& wired = settings[QStringLiteral("802-3-ethernet")];
        wired[QStringLiteral("auto-negotiate")] = *driver.autoNegotiate;
        // With negotiation on, a remaining speed and duplex would narrow what the link advertises
        // to that one mode, so both go. With it off, both are written together, as NetworkManager
        // wants them: 100 with fullDuplex becomes speed 100 and duplex "full".
        if (*driver.autoNegotiate) {
            wired.remove(QStringLiteral("speed"));
            wired.remove(QStringLiteral("duplex"));
        } else {
            wired[QStringLiteral("speed")] = QVariant::fromValue(quint32(driver.speedMbps));
            wired[QStringLiteral("duplex")] = driver.fullDuplex ? QStringLiteral("full") : QStringLiteral("half");
        }
    }
    // Indexing creates the section if the profile has none; the check for an empty section below
    // takes it out again when no option was set.
    QVariantMap& ethtool = settings[QStringLiteral("ethtool")];
    if (driver.receiveChecksum)
        ethtool[QStringLiteral("feature-rx")] = *driver.receiveChecksum;
    if (driver.transmitChecksum)
        ethtool[QStringLiteral("feature-tx")] = *driver.transmitChecksum;
    // Features travel as booleans but coalescing options as unsigned numbers, hence 1 or 0 here.
    if (driver.adaptiveRx)
        ethtool[QStringLiteral("coalesce-adaptive-rx")] = QVariant::fromValue(quint32(*driver.adaptiveRx ? 1 : 0));
    if (driver.rxMicroseconds)
        ethtool[QStringLiteral("coalesce-rx-usecs")] = QVariant::fromValue(quint32(*driver.rxMicroseconds));
    // The reference points into the map and is dead after the removal, so do not use it below this
    // point.
    if (ethtool.isEmpty())
        settings.remove(QStringLiteral("ethtool"));
    return NM_CALL(text(profilePath), kProfile, QStringLiteral("Update"), {QVariant::fromValue(argumentOf(settings))})
               .type() == QDBusMessage::ReplyMessage;
}

// Creates the profile and starts it on the device in one call, so there is no separate activate().
// True means that NetworkManager accepted both, not that the link is up.
bool NetworkManager::addWiredProfile(const std::string& ifName, const std::string& devicePath, const NmIpv4& ipv4)
{
    NmVariantMapMap settings;
    // The interface name serves as the visible id and also ties the profile to that interface.
    settings[QStringLiteral("connection")] = QVariantMap{{QStringLiteral("id"), text(ifName)},
                                                         {QStringLiteral("type"), QStringLiteral("802-3-ethernet")},
                                                         {QStringLiteral("interface-name"), text(ifName)}};
    // The section that belongs to the type above is present but empty, which leaves the link
    // settings at their defaults.
    settings[QStringLiteral("802-3-ethernet")] = QVariantMap{};
    writeIpv4(settings, ipv4);
    return NM_CALL(kManagerPath, kManager, QStringLiteral("AddAndActivateConnection"),
                   {QVariant::fromValue(argumentOf(settings)), QVariant::fromValue(objectPath(devicePath)),
                    QVariant::fromValue(objectPath(""))})
               .type() == QDBusMessage::ReplyMessage;
}

#undef NM_CALL
#undef NM_PROPERTY

} // namespace platform
