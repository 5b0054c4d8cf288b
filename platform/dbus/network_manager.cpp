// NetworkManager's D-Bus interface, called with blocking calls over a private system-bus connection.
#include "platform/dbus/network_manager.h"

#include "platform/dbus/system_bus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QVariantMap>

#include <atomic>
#include <chrono>
#include <thread>

using NmVariantMapMap = QMap<QString, QVariantMap>;
Q_DECLARE_METATYPE(NmVariantMapMap)

namespace platform {
namespace {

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
QDBusObjectPath objectPath(const std::string& path) { return QDBusObjectPath(path.empty() ? "/" : text(path)); }

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<NmVariantMapMap>();
        return true;
    }();
    (void)registered;
}

// One setting's value as NetworkManager types it on the bus.
QVariant toVariant(const NmValue& value)
{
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

QDBusArgument toArgument(const NmSettings& settings)
{
    QDBusArgument arg;
    arg.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QVariantMap>());
    for (const auto& [name, keys] : settings) {
        QVariantMap map;
        for (const auto& [key, value] : keys)
            map.insert(text(key), toVariant(value));
        arg.beginMapEntry();
        arg << text(name) << map;
        arg.endMapEntry();
    }
    arg.endMap();
    return arg;
}

std::vector<std::string> paths(const QVariant& v)
{
    std::vector<std::string> out;
    for (const QDBusObjectPath& p : qdbus_cast<QList<QDBusObjectPath>>(v))
        out.push_back(p.path().toStdString());
    return out;
}

} // namespace

struct NetworkManager::Bus {
    QString name;
    QDBusConnection connection{QString()};
};

NetworkManager::NetworkManager(std::unique_ptr<Bus> bus, int timeoutMs) : bus_(std::move(bus)), timeoutMs_(timeoutMs)
{
}

NetworkManager::~NetworkManager()
{
    const QString name = bus_->name;
    bus_.reset();
    QDBusConnection::disconnectFromBus(name);
}

std::unique_ptr<NetworkManager> NetworkManager::connect(std::string* reason, int timeoutMs)
{
    registerTypes();
    static std::atomic<int> clients{0};
    auto bus = std::make_unique<Bus>();
    bus->name = QStringLiteral("quenda-network-manager-%1").arg(++clients);
    bus->connection = QDBusConnection::connectToBus(systemBusAddress(), bus->name);
    std::string why;
    if (!bus->connection.isConnected()) {
        why = "no system bus (" + bus->connection.lastError().message().toStdString() + ")";
    } else {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kManagerPath, kProperties, QStringLiteral("Get"));
        call << kManager << QStringLiteral("Version");
        const QDBusMessage answer = bus->connection.call(call, QDBus::Block, timeoutMs);
        if (answer.type() != QDBusMessage::ReplyMessage)
            why = "NetworkManager does not answer (" + answer.errorName().toStdString() + ")";
    }
    if (!why.empty()) {
        if (reason)
            *reason = why;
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
        error = (answer.errorName() + QStringLiteral(": ") + answer.errorMessage()).toStdString();
        return QDBusMessage();
    }
    return answer;
}

QVariant first(const QDBusMessage& answer)
{
    return answer.arguments().isEmpty() ? QVariant() : answer.arguments().front();
}

} // namespace

#define NM_CALL(...) call(bus_->connection, timeoutMs_, lastError_, __VA_ARGS__)

namespace {
QVariant property(QDBusConnection& bus, int timeoutMs, std::string& error, const std::string& path,
                  const QString& interface, const char* name)
{
    const QDBusMessage answer =
        call(bus, timeoutMs, error, text(path), kProperties, QStringLiteral("Get"), {interface, QString(name)});
    return qdbus_cast<QDBusVariant>(first(answer)).variant();
}
} // namespace

#define NM_PROPERTY(path, interface, name) property(bus_->connection, timeoutMs_, lastError_, path, interface, name)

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
    if (scanFirst)
        NM_CALL(text(devicePath), kWireless, QStringLiteral("RequestScan"), {QVariant::fromValue(QVariantMap())});
    const QDBusMessage answer = NM_CALL(text(devicePath), kWireless, QStringLiteral("GetAllAccessPoints"));
    if (answer.type() != QDBusMessage::ReplyMessage)
        return false;
    for (const std::string& path : paths(first(answer))) {
        NmAccessPoint ap;
        ap.path = path;
        ap.ssid = NM_PROPERTY(path, kAccessPoint, "Ssid").toByteArray().toStdString();
        ap.adHoc = NM_PROPERTY(path, kAccessPoint, "Mode").toUInt() == kApModeAdHoc;
        out.push_back(ap);
    }
    return true;
}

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
        const NmVariantMapMap map = qdbus_cast<NmVariantMapMap>(first(settings));
        NmProfile p;
        p.path = path;
        p.id = map.value("connection").value("id").toString().toStdString();
        p.type = map.value("connection").value("type").toString().toStdString();
        p.ssid = map.value("802-11-wireless").value("ssid").toByteArray().toStdString();
        out.push_back(p);
    }
    return true;
}

std::string NetworkManager::addProfile(const NmSettings& settings, bool temporary)
{
    const QDBusMessage answer =
        NM_CALL(kSettingsPath, kSettings, temporary ? QStringLiteral("AddConnectionUnsaved") : QStringLiteral("AddConnection"),
                {QVariant::fromValue(toArgument(settings))});
    return qdbus_cast<QDBusObjectPath>(first(answer)).path().toStdString();
}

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

NmActiveState NetworkManager::activeState(const std::string& activePath)
{
    const QVariant state = NM_PROPERTY(activePath, kActive, "State");
    return state.isValid() ? NmActiveState(state.toUInt()) : NmActiveState::Unknown;
}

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

#undef NM_CALL
#undef NM_PROPERTY

} // namespace platform
