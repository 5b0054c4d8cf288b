// NetworkManager's device, active-connection and settings objects over QtDBus.
#include "platform/dbus/nm_device_profiles.h"

#include "platform/dbus/system_bus.h"

#include <QAtomicInt>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QMap>
#include <QVariant>

using ProfileSettings = QMap<QString, QVariantMap>;
using NmAddressData = QList<QVariantMap>;
// Both aliases need a metatype so that a QVariant can hold them. Settings go out through
// QVariant::fromValue, and replies come back through qdbus_cast or value. The outer map is setting
// name to section, and a section is key to value, for example "ipv4" -> "method" -> "manual".
Q_DECLARE_METATYPE(ProfileSettings)
Q_DECLARE_METATYPE(NmAddressData)

namespace platform {
namespace {

// The service name and the manager's interface name have the same text but fill different
// arguments of createMethodCall: the first says who is called, the second which interface of the
// object.
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kManager = QStringLiteral("org.freedesktop.NetworkManager");
const QString kDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kActive = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kSettingsConnection = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// A D-Bus object path cannot be empty, so "/" stands for "no object". It is compared with paths in
// replies and sent as the specific object when activating.
const QString kNoObject = QStringLiteral("/");

// QtDBus can marshal a custom type only after it is registered, so connect calls this before it
// opens a bus. The static's initializer runs once, even when several threads arrive together, and
// later calls cost next to nothing.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<ProfileSettings>();
        qDBusRegisterMetaType<NmAddressData>();
        return true;
    }();
    (void)registered;
}

QString text(const std::string& value) { return QString::fromUtf8(value.data(), qsizetype(value.size())); }

// Answers true on failure, so callers write `if (failed(...)) return false`. On a normal reply
// `error` is left as it was. An error reply gives "name: message", which is never empty, and
// connect relies on that to tell failure from success.
bool failed(const QDBusMessage& answer, std::string& error)
{
    if (answer.type() == QDBusMessage::ReplyMessage)
        return false;
    // A message that is neither a reply nor an error has no name or text to pass on, so a fixed
    // sentence fills `error` instead.
    error = answer.type() == QDBusMessage::ErrorMessage
        ? (answer.errorName() + QStringLiteral(": ") + answer.errorMessage()).toStdString()
        : std::string("NetworkManager gave no answer");
    return true;
}

// Properties.Get answers with a D-Bus variant, which arrives as a QDBusVariant inside the
// QVariant. One layer is taken off here, so that toBool or value<QDBusObjectPath> sees the
// property's own type. A value that is not wrapped passes through unchanged.
QVariant unwrapped(const QVariant& value)
{
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

// A settings map from a reply, its nested values left as the bus gave them (sent back unchanged).
ProfileSettings settingsOf(const QVariant& value)
{
    // QtDBus hands over a nested container still marshalled, as a QDBusArgument, which has to be
    // cast. The plain value below serves when the map is already demarshalled.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<ProfileSettings>(value.value<QDBusArgument>());
    return value.value<ProfileSettings>();
}

NmAddressData addressDataOf(const NmIpv4& ipv4)
{
    NmAddressData data;
    for (const auto& a : ipv4.addresses)
        data.push_back(QVariantMap{{QStringLiteral("address"), text(a.address)},
                                   {QStringLiteral("prefix"), QVariant::fromValue(uint(a.prefixLength))}});
    return data;
}

// Changes the IPv4 section in place for both setIpv4 and addProfile. operator[] creates the
// section when the profile has none. Keys other than the three named here stay as they were.
void writeIpv4(ProfileSettings& settings, const NmIpv4& ipv4)
{
    QVariantMap& section = settings[QStringLiteral("ipv4")];
    section.remove(QStringLiteral("addresses")); // the older form would win over the new list
    section[QStringLiteral("method")] = text(ipv4.method);
    // Written even when there are no addresses: an empty list replaces the old one, so going from
    // "manual" to "auto" leaves no static address behind.
    section[QStringLiteral("address-data")] = QVariant::fromValue(addressDataOf(ipv4));
}

} // namespace

NmDeviceProfiles::NmDeviceProfiles(std::unique_ptr<QDBusConnection> bus, int timeoutMs)
    : bus_(std::move(bus)), timeoutMs_(timeoutMs)
{
}

// The name is read first because bus_ is gone after the reset. Our handle is dropped before QtDBus
// is told to forget the named connection, which it would otherwise keep open in its own table.
NmDeviceProfiles::~NmDeviceProfiles()
{
    const QString name = bus_->name();
    bus_.reset();
    QDBusConnection::disconnectFromBus(name);
}

// Opens a private connection, then proves that NetworkManager answers by reading its version. An
// empty `why` at the end means success, and otherwise the connection is taken down again before
// null is returned.
std::unique_ptr<NmDeviceProfiles> NmDeviceProfiles::connect(std::string* reason, int timeoutMs)
{
    registerTypes();
    static QAtomicInt serial;
    // QtDBus hands out the existing connection when a name is used twice, so each client takes a
    // fresh number (quenda-nm-0, quenda-nm-1, ...). With a shared name, destroying one client
    // would cut off the other.
    const QString name = QStringLiteral("quenda-nm-%1").arg(serial.fetchAndAddRelaxed(1));
    auto bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(systemBusAddress(), name));
    std::string why;
    if (!bus->isConnected()) {
        why = "no system bus (" + bus->lastError().message().toStdString() + ")";
    } else {
        QDBusMessage ping = QDBusMessage::createMethodCall(kService, kManagerPath, kProperties, QStringLiteral("Get"));
        ping << kManager << QStringLiteral("Version");
        // The result of failed() is not needed, as it fills `why` on failure and leaves it empty
        // otherwise. The version itself is not looked at.
        failed(bus->call(ping, QDBus::Block, timeoutMs), why);
    }
    if (!why.empty()) {
        if (reason)
            *reason = why;
        // Same order as in the destructor, needed here because no object exists yet that would
        // clean up.
        bus.reset();
        QDBusConnection::disconnectFromBus(name);
        return nullptr;
    }
    return std::unique_ptr<NmDeviceProfiles>(new NmDeviceProfiles(std::move(bus), timeoutMs));
}

// Goes from name to device path, then to its active connection, then to that connection's profile,
// one blocking call per step. The time-out applies to each call, so a lookup of four calls can
// take up to four times as long.
bool NmDeviceProfiles::device(const std::string& ifName, NmDevice& device, std::string& error)
{
    QDBusMessage find = QDBusMessage::createMethodCall(kService, kManagerPath, kManager,
                                                       QStringLiteral("GetDeviceByIpIface"));
    find << text(ifName);
    const QDBusMessage found = bus_->call(find, QDBus::Block, timeoutMs_);
    if (failed(found, error) || found.arguments().size() != 1)
        return false;
    // Reset only once the device is found: an unknown name leaves the caller's struct untouched,
    // while a failure further on leaves it partly filled.
    device = NmDevice{};
    device.path = found.arguments().front().value<QDBusObjectPath>().path().toStdString();

    // Reads one property into `value` and stops the lookup on failure, with `error` already set by
    // failed() when the bus reported one.
    auto property = [&](const QString& path, const QString& interface, const QString& name, QVariant& value) {
        QDBusMessage get = QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("Get"));
        get << interface << name;
        const QDBusMessage answer = bus_->call(get, QDBus::Block, timeoutMs_);
        if (failed(answer, error) || answer.arguments().size() != 1)
            return false;
        value = unwrapped(answer.arguments().front());
        return true;
    };
    QVariant managed, active, connection;
    if (!property(text(device.path), kDevice, QStringLiteral("Managed"), managed) ||
        !property(text(device.path), kDevice, QStringLiteral("ActiveConnection"), active))
        return false;
    device.managed = managed.toBool();
    const QString activePath = active.value<QDBusObjectPath>().path();
    // A device without an active connection is a success with an empty connectionPath. Callers
    // tell by that field whether there is a profile to edit.
    if (activePath.isEmpty() || activePath == kNoObject)
        return true;
    if (!property(activePath, kActive, QStringLiteral("Connection"), connection))
        return false;
    const QString connectionPath = connection.value<QDBusObjectPath>().path();
    if (connectionPath != kNoObject)
        device.connectionPath = connectionPath.toStdString();
    return true;
}

// Fetches the whole profile and picks out the IPv4 section. The output is replaced after a good
// reply, so a failed call leaves the caller's value alone.
bool NmDeviceProfiles::ipv4(const std::string& connectionPath, NmIpv4& ipv4, std::string& error)
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(kService, text(connectionPath), kSettingsConnection, QStringLiteral("GetSettings"));
    const QDBusMessage answer = bus_->call(get, QDBus::Block, timeoutMs_);
    if (failed(answer, error) || answer.arguments().size() != 1)
        return false;
    const ProfileSettings settings = settingsOf(answer.arguments().front());
    const QVariantMap section = settings.value(QStringLiteral("ipv4"));
    ipv4 = NmIpv4{};
    // A profile without a method reads as "auto".
    ipv4.method = section.value(QStringLiteral("method"), QStringLiteral("auto")).toString().toStdString();
    const QVariant data = section.value(QStringLiteral("address-data"));
    // Casting the outer settings does not unpack values inside a section, so this list may still
    // be marshalled and needs a cast of its own. A missing key gives an empty list.
    const NmAddressData addresses =
        data.canConvert<QDBusArgument>() ? qdbus_cast<NmAddressData>(data.value<QDBusArgument>()) : data.value<NmAddressData>();
    for (const auto& entry : addresses)
        ipv4.addresses.push_back({entry.value(QStringLiteral("address")).toString().toStdString(),
                                  int(entry.value(QStringLiteral("prefix")).toUInt())});
    return true;
}

// Three calls in a fixed order: GetSettings, Update, ActivateConnection. Update replaces the whole
// profile, so the current settings are read first and sent back with just the IPv4 part changed.
// Activating before the update would bring up the old addresses. When activation fails the answer
// is false, though the profile is already saved.
bool NmDeviceProfiles::setIpv4(const std::string& connectionPath, const std::string& devicePath, const NmIpv4& ipv4,
                               std::string& error)
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(kService, text(connectionPath), kSettingsConnection, QStringLiteral("GetSettings"));
    const QDBusMessage answer = bus_->call(get, QDBus::Block, timeoutMs_);
    if (failed(answer, error) || answer.arguments().size() != 1)
        return false;
    ProfileSettings settings = settingsOf(answer.arguments().front());
    writeIpv4(settings, ipv4);
    QDBusMessage update =
        QDBusMessage::createMethodCall(kService, text(connectionPath), kSettingsConnection, QStringLiteral("Update"));
    update << QVariant::fromValue(settings);
    if (failed(bus_->call(update, QDBus::Block, timeoutMs_), error))
        return false;
    QDBusMessage activate = QDBusMessage::createMethodCall(kService, kManagerPath, kManager,
                                                           QStringLiteral("ActivateConnection"));
    // Paths are sent as QDBusObjectPath because the method takes object paths, and a QString would
    // go out as a plain string and not match its signature.
    activate << QVariant::fromValue(QDBusObjectPath(text(connectionPath)))
             << QVariant::fromValue(QDBusObjectPath(text(devicePath))) << QVariant::fromValue(QDBusObjectPath(kNoObject));
    return !failed(bus_->call(activate, QDBus::Block, timeoutMs_), error);
}

// Same read, change and Update as setIpv4, but without activation, so the running link is not
// interrupted.
bool NmDeviceProfiles::setDriverSettings(const std::string& connectionPath, const NmDriverSettings& driver,
                                         std::string& error)
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(kService, text(connectionPath), kSettingsConnection, QStringLiteral("GetSettings"));
    const QDBusMessage answer = bus_->call(get, QDBus::Block, timeoutMs_);
    if (failed(answer, error) || answer.arguments().size() != 1)
        return false;
    ProfileSettings settings = settingsOf(answer.arguments().front());
    // speedMbps and fullDuplex count only when autoNegotiate is given as false: 100 and false then
    // write speed 100 and duplex "half". Turning negotiation on removes both keys, so no fixed
    // speed stays from before. When it is not given, the wired section is left alone.
    if (driver.autoNegotiate) {
        QVariantMap& wired = settings[QStringLiteral("802-3-ethernet")];
        wired[QStringLiteral("auto-negotiate")] = *driver.autoNegotiate;
        if (*driver.autoNegotiate) {
            wired.remove(QStringLiteral("speed"));
            wired.remove(QStringLiteral("duplex"));
        } else {
            wired[QStringLiteral("speed")] = QVariant::fromValue(uint(driver.speedMbps));
            wired[QStringLiteral("duplex")] = driver.fullDuplex ? QStringLiteral("full") : QStringLiteral("half");
        }
    }
    // operator[] creates the section if it is missing, hence the check for an empty one below.
    QVariantMap& ethtool = settings[QStringLiteral("ethtool")];
    if (driver.receiveChecksum)
        ethtool[QStringLiteral("feature-rx")] = *driver.receiveChecksum;
    if (driver.transmitChecksum)
        ethtool[QStringLiteral("feature-tx")] = *driver.transmitChecksum;
    // The coalesce keys are numbers on the bus, so this flag goes out as 1 or 0, while the
    // checksum features above go out as booleans.
    if (driver.adaptiveRx)
        ethtool[QStringLiteral("coalesce-adaptive-rx")] = QVariant::fromValue(uint(*driver.adaptiveRx ? 1 : 0));
    if (driver.rxMicroseconds)
        ethtool[QStringLiteral("coalesce-rx-usecs")] = QVariant::fromValue(uint(*driver.rxMicroseconds));
    // With no ethtool option given and none stored, the section just created is dropped again, so
    // the profile does not gain an empty one.
    if (ethtool.isEmpty())
        settings.remove(QStringLiteral("ethtool"));
    QDBusMessage update =
        QDBusMessage::createMethodCall(kService, text(connectionPath), kSettingsConnection, QStringLiteral("Update"));
    update << QVariant::fromValue(settings);
    return !failed(bus_->call(update, QDBus::Block, timeoutMs_), error);
}

// Builds a profile from nothing, so there is no GetSettings step. AddAndActivateConnection stores
// and activates it in one call. The paths in its reply are not passed on, and device() finds the
// profile afterwards.
bool NmDeviceProfiles::addProfile(const std::string& ifName, const std::string& devicePath, const NmIpv4& ipv4,
                                  std::string& error)
{
    ProfileSettings settings;
    // interface-name ties the profile to this one interface. Without it the profile could be used
    // on other wired devices.
    settings[QStringLiteral("connection")] = QVariantMap{{QStringLiteral("id"), text(ifName)},
                                                         {QStringLiteral("type"), QStringLiteral("802-3-ethernet")},
                                                         {QStringLiteral("interface-name"), text(ifName)}};
    settings[QStringLiteral("802-3-ethernet")] = QVariantMap{};
    writeIpv4(settings, ipv4);
    QDBusMessage add = QDBusMessage::createMethodCall(kService, kManagerPath, kManager,
                                                      QStringLiteral("AddAndActivateConnection"));
    add << QVariant::fromValue(settings) << QVariant::fromValue(QDBusObjectPath(text(devicePath)))
        << QVariant::fromValue(QDBusObjectPath(kNoObject));
    return !failed(bus_->call(add, QDBus::Block, timeoutMs_), error);
}

} // namespace platform
