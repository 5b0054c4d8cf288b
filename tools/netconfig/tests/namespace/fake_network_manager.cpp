// The NetworkManager stand-in's objects, its private bus daemon and the thread that serves them.
#include "tools/netconfig/tests/namespace/fake_network_manager.h"

#include "platform/net_link.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QThread>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// A private dbus-daemon is started and a few NetworkManager objects are served on it from a
// separate thread. Calls from the code under test arrive on that thread and share one FakeNmState
// with the test, guarded by its mutex. Update only stores a profile; ActivateConnection is what
// puts the profile's addresses on the real link. The constructor works in a fixed order: daemon,
// socket, connection, thread, objects, registration, and the address last. The destructor
// disconnects first, then ends the thread, the objects, the daemon and the folder.
Q_DECLARE_METATYPE(FakeNmSettings)
Q_DECLARE_METATYPE(FakeNmAddressData)

extern char** environ;

namespace netconfig::testing {
namespace {

const QString kDevicePath = QStringLiteral("/org/freedesktop/NetworkManager/Devices/1");
const QString kActivePath = QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/1");
const QString kProfilePath = QStringLiteral("/org/freedesktop/NetworkManager/Settings/1");
const QString kConnectionName = QStringLiteral("fake-network-manager");

FakeNmAddressData addressData(const QVariant& value)
{
    // A list nested in a variant arrives from the bus as a QDBusArgument still to be decoded,
    // while one set by a test or already converted by Update holds the list type itself. A missing
    // value gives an empty list.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<FakeNmAddressData>(value.value<QDBusArgument>());
    return value.value<FakeNmAddressData>();
}

// The profile's static addresses put on the link, every other IPv4 address taken off it.
void putOnLink(const std::string& ifName, const FakeNmSettings& settings)
{
    platform::NetLink link;
    std::vector<platform::Ipv4Address> present;
    std::string error;
    // If the link is unknown or its addresses cannot be listed, the link stays as it is. The
    // caller is not told, so the activation is still counted and answered.
    if (!platform::findNetLink(ifName, link, error) || !platform::listIpv4Addresses(link.index, present, error))
        return;
    // Every address goes first, even one the profile also holds, so that it returns with the
    // profile's prefix length.
    for (const auto& a : present)
        platform::deleteIpv4Address(link.index, a, error);
    for (const auto& entry : addressData(settings.value(QStringLiteral("ipv4")).value(QStringLiteral("address-data")))) {
        platform::Ipv4Address a;
        // An entry whose address does not parse is skipped and the others are still added.
        if (platform::parseIpv4(entry.value(QStringLiteral("address")).toString().toStdString(), a.address)) {
            a.prefixLength = int(entry.value(QStringLiteral("prefix")).toUInt());
            platform::addIpv4Address(link.index, a, error);
        }
    }
}

} // namespace

// Works on the map it is given and takes no lock. A caller that passes the shared state's settings
// while the bus is being served has to hold the mutex.
std::vector<std::string> fakeNmAddresses(const FakeNmSettings& settings)
{
    std::vector<std::string> out;
    for (const auto& entry : addressData(settings.value(QStringLiteral("ipv4")).value(QStringLiteral("address-data"))))
        out.push_back(entry.value(QStringLiteral("address")).toString().toStdString() + "/" +
                      std::to_string(entry.value(QStringLiteral("prefix")).toUInt()));
    return out;
}

QDBusObjectPath FakeNmManager::GetDeviceByIpIface(const QString& name)
{
    std::lock_guard<std::mutex> lock(state_.mutex);
    if (name.toStdString() != state_.ifName) {
        // Once an error reply is sent, Qt D-Bus ignores the slot's return value, so the empty path
        // below never reaches the caller.
        sendErrorReply(QStringLiteral("org.freedesktop.NetworkManager.UnknownDevice"), QStringLiteral("No such device"));
        return {};
    }
    return QDBusObjectPath(kDevicePath);
}

QDBusObjectPath FakeNmManager::ActivateConnection(const QDBusObjectPath& connection, const QDBusObjectPath& device,
                                                  const QDBusObjectPath&)
{
    std::lock_guard<std::mutex> lock(state_.mutex);
    if (connection.path() != kProfilePath || device.path() != kDevicePath) {
        sendErrorReply(QStringLiteral("org.freedesktop.NetworkManager.UnknownConnection"), connection.path());
        return {};
    }
    ++state_.activations;
    // Done before the reply and under the mutex: when the caller gets its answer, the link already
    // has the new addresses.
    putOnLink(state_.ifName, state_.settings);
    return QDBusObjectPath(kActivePath);
}

bool FakeNmDevice::managed() const
{
    // The state is held by reference, so its mutex can be locked from a const getter.
    std::lock_guard<std::mutex> lock(state_.mutex);
    return state_.managed;
}

QDBusObjectPath FakeNmDevice::activeConnection() const { return QDBusObjectPath(kActivePath); }

QDBusObjectPath FakeNmActiveConnection::connection() const { return QDBusObjectPath(kProfilePath); }

FakeNmSettings FakeNmProfile::GetSettings()
{
    std::lock_guard<std::mutex> lock(state_.mutex);
    return state_.settings;
}

void FakeNmProfile::Update(const FakeNmSettings& settings)
{
    std::lock_guard<std::mutex> lock(state_.mutex);
    FakeNmSettings stored = settings;
    // The lookup creates the ipv4 section if the caller sent none, so a stored profile has an
    // address list, if need be an empty one.
    QVariantMap& ipv4 = stored[QStringLiteral("ipv4")];
    // Kept in the form it is served back in.
    ipv4[QStringLiteral("address-data")] = QVariant::fromValue(addressData(ipv4.value(QStringLiteral("address-data"))));
    state_.settings = stored;
    ++state_.updates;
}

// The thread is declared first and so is destroyed after the objects that live on it. The state is
// only referenced and has to outlive this struct.
struct FakeNetworkManager::Objects {
    explicit Objects(FakeNmState& state) : manager(state), device(state), profile(state) { }
    QThread thread;
    FakeNmManager manager;
    FakeNmDevice device;
    FakeNmActiveConnection active;
    FakeNmProfile profile;
};

FakeNetworkManager::FakeNetworkManager()
{
    // The types must be known to Qt D-Bus before a message carries them, so they are registered
    // ahead of the connection.
    qDBusRegisterMetaType<FakeNmSettings>();
    qDBusRegisterMetaType<FakeNmAddressData>();
    // The slots name the type by its alias: the bus finds their signature by that name.
    qRegisterMetaType<FakeNmSettings>("FakeNmSettings");
    // The process id in the name keeps test programs that run at the same time apart.
    folder_ = (std::filesystem::temp_directory_path() / ("netconfig-bus-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder_);
    const std::string socket = folder_ + "/bus";
    const std::string listen = "--address=unix:path=" + socket;
    // With --nofork the spawned process stays the daemon itself, so the pid kept below is the
    // right one to signal and wait for.
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--nopidfile", listen.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number instead of setting errno.
    const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        failure_ = "dbus-daemon cannot be started";
        return;
    }
    daemonPid_ = pid;
    // The daemon makes its socket once it listens; bounded so a broken daemon fails the test, not hangs it.
    struct stat st{};
    // At most 200 waits of 50 ms, about ten seconds. Running out is not handled here: the
    // connection below then fails and sets failure_.
    for (int attempt = 0; attempt < 200 && ::stat(socket.c_str(), &st) != 0; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string address = "unix:path=" + socket;
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address), kConnectionName);
    if (!bus.isConnected()) {
        failure_ = "the private bus does not answer: " + bus.lastError().message().toStdString();
        return;
    }
    objects_ = new Objects(state);
    objects_->thread.start();
    // Moved before they are registered, so that even the first call is handled on their own
    // thread. moveToThread has to be called from the thread that owns the object, here the one
    // that made it.
    for (QObject* object : std::initializer_list<QObject*>{&objects_->manager, &objects_->device, &objects_->active,
                                                           &objects_->profile})
        object->moveToThread(&objects_->thread);
    const auto exportAll = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
    if (!bus.registerService(QStringLiteral("org.freedesktop.NetworkManager")) ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/NetworkManager"), &objects_->manager, exportAll) ||
        !bus.registerObject(kDevicePath, &objects_->device, exportAll) ||
        !bus.registerObject(kActivePath, &objects_->active, exportAll) ||
        !bus.registerObject(kProfilePath, &objects_->profile, exportAll)) {
        failure_ = "the stand-in's objects cannot be served: " + bus.lastError().message().toStdString();
        return;
    }
    // Set only after all registrations have succeeded. A non-empty address therefore means that
    // everything is being served.
    address_ = address;
}

FakeNetworkManager::~FakeNetworkManager()
{
    // The connection goes first so that no further call reaches the objects. The thread must have
    // finished before they are deleted. Each part is checked on its own because the constructor
    // may have stopped early.
    QDBusConnection::disconnectFromBus(kConnectionName);
    if (objects_) {
        objects_->thread.quit();
        objects_->thread.wait();
        delete objects_;
    }
    if (daemonPid_ > 0) {
        ::kill(daemonPid_, SIGTERM);
        // Waiting reaps the child and makes sure the daemon has ended before its folder is
        // removed.
        int status = 0;
        ::waitpid(daemonPid_, &status, 0);
    }
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

} // namespace netconfig::testing
