// The adapter, connection and TCP/IP keys over netlink and ethtool.
#include "tools/netconfig/linux_settings_tree.h"

#include "platform/capabilities.h"
#include "platform/net_ethtool.h"
#include "platform/net_firewall.h"
#include "platform/net_link.h"
#include "tools/netconfig/adapter_list.h"
#include "tools/netconfig/driver_keywords.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <cctype>
#include <cstring>
#include <linux/if_arp.h>
#include <sys/stat.h>

namespace netconfig {
namespace {

// Presents the machine's network links as registry-like keys. The tree's open compares the path
// with the paths built for each listed link and returns a key holding its own copy of that link.
// Adapter settings go to the driver as soon as they are set, and then into the NetworkManager
// profile if there is one. TCP/IP changes are only collected until commit, which writes them to
// the profile of a managed link or straight to the kernel for any other. Keys report failures to
// the tree's shared problem list, which takeProblems empties.
constexpr uint32_t kEthernetIfType = 6;
constexpr uint32_t kWirelessIfType = 71;
constexpr uint32_t kOtherIfType = 1;
constexpr uint32_t kPhysicalWithUi = 132;
constexpr uint32_t kVirtual = 1;

// Compares without regard to case, for value names as well as paths. The size test must come
// first, because std::equal reads as many characters from b as a has. The unsigned char parameters
// keep tolower within the range it is defined for.
bool samePath(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool isWireless(const std::string& name)
{
    struct stat st{};
    // Either sysfs entry is enough to count the link as wireless; a link with neither, or one that
    // has gone, counts as wired.
    return ::stat(("/sys/class/net/" + name + "/wireless").c_str(), &st) == 0 ||
        ::stat(("/sys/class/net/" + name + "/phy80211").c_str(), &st) == 0;
}

std::string failure(const platform::NetLink& link, const std::string& what, int err)
{
    return link.name + ": " + what + ": " + std::strerror(err);
}

// A key every write of which is refused: the connection key, and the others opened for reading.
class ReadOnlyKey : public SettingsKey {
public:
    // An empty optional means the value is absent. Derived keys override just the reads and writes
    // they support and leave the rest to these refusals.
    std::optional<std::string> readString(const std::string&) const override { return std::nullopt; }
    std::optional<uint32_t> readDword(const std::string&) const override { return std::nullopt; }
    std::optional<std::vector<std::string>> readMultiString(const std::string&) const override { return std::nullopt; }
    bool setString(const std::string&, const std::string&) override { return false; }
    bool setDword(const std::string&, uint32_t) override { return false; }
    bool setMultiString(const std::string&, const std::vector<std::string>&) override { return false; }
    bool deleteValue(const std::string&) override { return false; }
};

// The adapter's class key. Each read asks the driver anew through ethtool, while the name, kind
// and VLAN id come from the link copy made at opening.
class ClassKey : public ReadOnlyKey {
public:
    // The caller shall guarantee that the tree remains valid as long as this key exists.
    ClassKey(LinuxSettingsTree& tree, platform::NetLink link, bool listed, bool writable)
        : tree_(tree), link_(std::move(link)), listed_(listed), writable_(writable)
    {
    }

    std::optional<uint32_t> readDword(const std::string& name) const override
    {
        if (samePath(name, "*IfType"))
            return link_.hardwareType != ARPHRD_ETHER ? kOtherIfType
                : isWireless(link_.name)              ? kWirelessIfType
                                                      : kEthernetIfType;
        // Only this value tells a listed adapter from a virtual one; open decides which it is when
        // it creates the key.
        if (samePath(name, "Characteristics"))
            return listed_ ? kPhysicalWithUi : kVirtual;
        return std::nullopt;
    }

    std::optional<std::string> readString(const std::string& name) const override
    {
        if (samePath(name, "NetCfgInstanceId"))
            return link_.name;
        if (samePath(name, "DriverDesc"))
            return driverDescription();
        if (samePath(name, "*SpeedDuplex")) {
            platform::EthtoolLinkMode mode;
            // A driver that cannot report the mode makes the value absent, not an error. ITR and
            // the offloads below do the same.
            if (platform::ethtoolGetLinkMode(link_.name, mode) != 0)
                return std::nullopt;
            return speedDuplexKeyword(mode);
        }
        if (samePath(name, "VlanID"))
            return link_.hasVlanId ? std::optional<std::string>(std::to_string(link_.vlanId)) : std::nullopt;
        if (samePath(name, "ITR")) {
            platform::EthtoolCoalescing coalescing;
            if (platform::ethtoolGetCoalescing(link_.name, coalescing) != 0)
                return std::nullopt;
            return itrKeyword(coalescing);
        }
        // The three offload names share one pair of switches, so setting any of them changes what
        // the other two read.
        if (isOffload(name)) {
            bool transmit = false, receive = false;
            if (platform::ethtoolGetChecksums(link_.name, transmit, receive) != 0)
                return std::nullopt;
            return offloadKeyword(transmit, receive);
        }
        return std::nullopt;
    }

    bool setString(const std::string& name, const std::string& value) override
    {
        if (!writable_)
            return false;
        // A value the link already has is left alone, and the driver and profile are not touched.
        // The texts are compared, so with a delay of 15, which reads as "65000", a request for
        // "65535" is still sent and sets 15 again. An absent value never equals the text, so it
        // goes on to the driver.
        if (readString(name) == value)
            return true;
        // Stays EINVAL when the name is unknown or the keyword does not parse, so both end up in
        // the problem list without a driver call.
        int err = EINVAL;
        if (samePath(name, "*SpeedDuplex")) {
            if (const auto mode = linkModeOfKeyword(value))
                err = platform::ethtoolSetLinkMode(link_.name, *mode);
        } else if (samePath(name, "ITR")) {
            if (const auto coalescing = coalescingOfItr(value))
                err = platform::ethtoolSetCoalescing(link_.name, *coalescing);
        } else if (isOffload(name)) {
            bool transmit = false, receive = false;
            if (offloadOfKeyword(value, transmit, receive))
                err = platform::ethtoolSetChecksums(link_.name, transmit, receive);
        } else if (samePath(name, "VlanID")) {
            // An adapter's frames carry no VLAN tag here: tags belong to vlan links of their own.
            if (value == "0" && !link_.hasVlanId)
                return true;
            // Reached for a request that differs from the link's present VLAN id, except "0" on a
            // link without one, which is already true.
            err = EOPNOTSUPP;
        }
        if (err != 0) {
            tree_.addProblem(failure(link_, name + " = " + value, err));
            return false;
        }
        // Runs only after the driver took the value. If the profile is then refused, a problem is
        // added but the call still succeeds, because the link has the setting.
        keepInProfile(name, value);
        return true;
    }

    // An absent value was one the driver does not offer: there is nothing to put back.
    bool deleteValue(const std::string&) override { return writable_; }

private:
    // A link NetworkManager manages keeps the setting in its profile too, so that it outlasts the
    // next activation; the link itself has it already.
    void keepInProfile(const std::string& name, const std::string& value)
    {
        // Without a managed device and an existing profile there is nowhere to keep the setting;
        // no profile is created for a driver setting.
        platform::NmDevice device;
        if (!tree_.managedDevice(link_.name, device) || device.connectionPath.empty())
            return;
        // Only the fields of the setting being changed are filled in; the others keep their
        // defaults.
        platform::NmDriverSettings driver;
        bool transmit = false, receive = false;
        if (samePath(name, "*SpeedDuplex")) {
            // Dereferenced below without a test: setString gets here only when this same parser
            // accepted the value and the driver took it. The ITR branch relies on the same rule.
            const auto mode = linkModeOfKeyword(value);
            driver.autoNegotiate = mode->autoNegotiation;
            driver.speedMbps = mode->speedMbps;
            driver.fullDuplex = mode->fullDuplex;
        } else if (samePath(name, "ITR")) {
            const auto coalescing = coalescingOfItr(value);
            driver.adaptiveRx = coalescing->adaptiveRx;
            // Under adaptive moderation no fixed delay goes into the profile.
            if (!coalescing->adaptiveRx)
                driver.rxMicroseconds = coalescing->rxMicroseconds;
        } else if (isOffload(name) && offloadOfKeyword(value, transmit, receive)) {
            driver.transmitChecksum = transmit;
            driver.receiveChecksum = receive;
        } else {
            return;
        }
        // Cannot be null here, since managedDevice answered true only through this same
        // connection, which the tree keeps.
        auto* nm = tree_.networkManager();
        if (!nm->setDriverSettings(device.connectionPath, driver))
            tree_.addProblem(link_.name + ": NetworkManager refused the profile: " + nm->lastError());
    }

    static bool isOffload(const std::string& name)
    {
        return samePath(name, "*TCPUDPChecksumOffloadIPv4") || samePath(name, "*UDPChecksumOffloadIPv4") ||
            samePath(name, "*TCPChecksumOffloadIPv4");
    }

    std::string driverDescription() const
    {
        std::string driver, bus;
        // Falls back from the driver's name to the link kind, then to a fixed text, so the
        // description is never empty.
        if (platform::ethtoolDriver(link_.name, driver, bus) != 0 || driver.empty())
            driver = link_.kind.empty() ? "Ethernet adapter" : link_.kind;
        // The bus position tells apart two adapters with the same driver: "igb" on "0000:01:00.0"
        // gives "igb 0000:01:00.0". "N/A" counts as no position.
        return bus.empty() || bus == "N/A" ? driver : driver + " " + bus;
    }

    LinuxSettingsTree& tree_;
    // A copy, so the key outlives a refresh that replaces the tree's link list.
    platform::NetLink link_;
    bool listed_;
    bool writable_;
};

// Names the connection after its link. Its values come from the copied link alone, and open gives
// it out for reading only.
class ConnectionKey : public ReadOnlyKey {
public:
    explicit ConnectionKey(platform::NetLink link) : link_(std::move(link)) { }
    std::optional<std::string> readString(const std::string& name) const override
    {
        if (samePath(name, "Name"))
            return link_.name;
        // A link without a parent device has its kind reported instead.
        if (samePath(name, "PnpInstanceID"))
            return link_.parentDevice.empty() ? link_.kind : link_.parentDevice;
        return std::nullopt;
    }

private:
    platform::NetLink link_;
};

// The link's IPv4 settings. Reads show the present state, not the pending changes; writes are kept
// in the pending members until commit. The exception is EnableDHCP on an unmanaged link, which
// acts at once.
class TcpipKey : public ReadOnlyKey {
public:
    // The caller shall guarantee that the tree remains valid as long as this key exists.
    TcpipKey(LinuxSettingsTree& tree, platform::NetLink link, bool writable)
        : tree_(tree), link_(std::move(link)), writable_(writable)
    {
        // Done in the body because managed_ is declared before device_: in the initializer list
        // the call would fill device_ before it was constructed.
        managed_ = tree_.managedDevice(link_.name, device_);
    }

    std::optional<uint32_t> readDword(const std::string& name) const override
    {
        if (!samePath(name, "EnableDHCP"))
            return std::nullopt;
        platform::NmIpv4 profile;
        // The profile's method decides when it can be read, even if no lease has arrived.
        // Otherwise one address that is not permanent is taken as a sign of DHCP.
        if (managed_ && profileIpv4(profile))
            return profile.method == "auto" ? 1u : 0u;
        for (const auto& a : addresses())
            if (!a.permanent)
                return 1u;
        return 0u;
    }

    std::optional<std::vector<std::string>> readMultiString(const std::string& name) const override
    {
        const bool masks = samePath(name, "SubnetMask");
        if (!masks && !samePath(name, "IPAddress"))
            return std::nullopt;
        std::vector<std::string> out;
        for (const auto& a : addresses())
            out.push_back(masks ? platform::ipv4MaskText(a.prefixLength) : platform::ipv4Text(a.address));
        return out;
    }

    bool setDword(const std::string& name, uint32_t value) override
    {
        if (!writable_ || !samePath(name, "EnableDHCP"))
            return false;
        // Only noted here: the method goes into the profile together with the addresses at commit.
        if (managed_) {
            pendingMethod_ = value != 0 ? "auto" : "manual";
            return true;
        }
        if (value != 0) {
            tree_.addProblem(link_.name + ": no DHCP client can be started for this adapter here; set it up "
                                          "again in the system's network settings");
            return false;
        }
        bool ok = true;
        // Going static keeps the present addresses: each one that is not permanent is added again
        // as permanent. The loop works on copies, and add stands before ok so that one failure
        // does not stop the rest.
        for (auto a : addresses())
            if (!a.permanent) {
                a.permanent = true;
                ok = add(a) && ok;
            }
        return ok;
    }

    bool setMultiString(const std::string& name, const std::vector<std::string>& value) override
    {
        if (!writable_)
            return false;
        // Stored without checking; commit parses the texts. An empty list is still a pending
        // change, unlike a list that was never set.
        if (samePath(name, "IPAddress"))
            pendingAddresses_ = value;
        else if (samePath(name, "SubnetMask"))
            pendingMasks_ = value;
        else
            return false;
        return true;
    }

    // Deleting a list means setting it empty, so on an unmanaged link, deleting IPAddress and
    // committing removes all its IPv4 addresses. Names other than the two lists are refused.
    bool deleteValue(const std::string& name) override { return setMultiString(name, {}); }

    bool commit() override
    {
        if (managed_)
            return commitToProfile();
        // Masks alone change nothing, as they have meaning only beside an address list.
        if (!pendingAddresses_)
            return true;
        std::vector<platform::Ipv4Address> wanted;
        for (size_t i = 0; i < pendingAddresses_->size(); ++i) {
            platform::Ipv4Address a;
            const std::string mask = pendingMasks_ && i < pendingMasks_->size() ? (*pendingMasks_)[i] : "255.255.255.0";
            a.prefixLength = platform::ipv4PrefixLength(mask);
            if (!platform::parseIpv4((*pendingAddresses_)[i], a.address) || a.prefixLength < 0) {
                tree_.addProblem(link_.name + ": not an IPv4 address and mask: " + (*pendingAddresses_)[i] + " " + mask);
                return false;
            }
            wanted.push_back(a);
        }
        // Cleared before the change is made, so a second commit does not repeat it, even after a
        // failure.
        pendingAddresses_.reset();
        pendingMasks_.reset();
        return replaceAddresses(tree_, link_, wanted);
    }

    // Removes the link's IPv4 addresses that are not wanted, then adds the wanted ones for good.
    static bool replaceAddresses(LinuxSettingsTree& tree, const platform::NetLink& link,
                                 const std::vector<platform::Ipv4Address>& wanted)
    {
        std::vector<platform::Ipv4Address> present;
        std::string error;
        if (!platform::listIpv4Addresses(link.index, present, error)) {
            tree.addProblem(link.name + ": " + error);
            return false;
        }
        bool ok = true;
        for (const auto& a : present) {
            const bool keep = std::any_of(wanted.begin(), wanted.end(), [&](const platform::Ipv4Address& w) {
                return w.address == a.address && w.prefixLength == a.prefixLength;
            });
            if (!keep && !platform::deleteIpv4Address(link.index, a, error)) {
                tree.addProblem(link.name + ": " + error);
                ok = false;
            }
        }
        // Kept addresses are added again along with the new ones. This must follow the removals,
        // because deleting a primary address on Linux can take the secondary ones of its subnet
        // with it. A failure is recorded and the remaining addresses are still tried.
        for (const auto& a : wanted)
            if (!platform::addIpv4Address(link.index, a, error)) {
                tree.addProblem(link.name + ": " + error);
                ok = false;
            }
        return ok;
    }

private:
    bool profileIpv4(platform::NmIpv4& ipv4) const
    {
        auto* nm = tree_.networkManager();
        // False also when there is no connection or the device has no profile; callers then use a
        // fallback of their own.
        return nm && !device_.connectionPath.empty() && nm->ipv4(device_.connectionPath, ipv4);
    }

    // The method and addresses written into the link's profile; NetworkManager puts them on the link.
    bool commitToProfile()
    {
        if (!pendingMethod_ && !pendingAddresses_)
            return true;
        platform::NmIpv4 ipv4;
        // Changes start from the stored profile, so a commit of addresses alone keeps its method.
        // With no readable profile the start is DHCP.
        if (!profileIpv4(ipv4))
            ipv4.method = "auto";
        if (pendingMethod_)
            ipv4.method = *pendingMethod_;
        // An unset pending method does not equal "auto", so this branch needs an explicit switch
        // to DHCP in this key. It wins over any pending addresses.
        if (pendingMethod_ == "auto") {
            // Back to DHCP: the addresses a backup holds for it were the lease's, not the profile's.
            ipv4.addresses.clear();
        } else if (pendingAddresses_) {
            ipv4.addresses.clear();
            for (size_t i = 0; i < pendingAddresses_->size(); ++i) {
                const std::string mask =
                    pendingMasks_ && i < pendingMasks_->size() ? (*pendingMasks_)[i] : "255.255.255.0";
                const int prefix = platform::ipv4PrefixLength(mask);
                uint32_t address = 0;
                if (!platform::parseIpv4((*pendingAddresses_)[i], address) || prefix < 0) {
                    tree_.addProblem(link_.name + ": not an IPv4 address and mask: " + (*pendingAddresses_)[i] + " " +
                                     mask);
                    // Nothing has been written yet, and the pending values stay as they were.
                    return false;
                }
                ipv4.addresses.push_back({(*pendingAddresses_)[i], prefix});
            }
        } else if (ipv4.method == "manual" && ipv4.addresses.empty()) {
            for (const auto& a : addresses())
                ipv4.addresses.push_back({platform::ipv4Text(a.address), a.prefixLength});
        }
        // A static method needs an address: the address step that follows gives it one.
        if (ipv4.method == "manual" && ipv4.addresses.empty())
            return true;
        // The early returns above keep the pending values, so EnableDHCP = 0 on a link without
        // addresses waits for a later commit on this same key. From here on they are used up, even
        // if the write fails.
        pendingMethod_.reset();
        pendingAddresses_.reset();
        pendingMasks_.reset();
        auto* nm = tree_.networkManager();
        // A device without a profile gets a new wired one; otherwise its existing profile is
        // changed. A lost connection counts as a refusal, and the message below allows for it.
        const bool written = nm &&
            (device_.connectionPath.empty() ? nm->addWiredProfile(link_.name, device_.path, ipv4)
                                            : nm->setIpv4(device_.connectionPath, device_.path, ipv4));
        if (!written) {
            tree_.addProblem(link_.name + ": NetworkManager refused the profile: " + (nm ? nm->lastError() : ""));
            return false;
        }
        // Picks up the path of the profile just created, so that later reads and commits use it
        // and do not add a second one.
        if (device_.connectionPath.empty())
            managed_ = tree_.managedDevice(link_.name, device_);
        return waitForAddresses(ipv4);
    }

    // NetworkManager puts the addresses on the link on its own time: wait for them, within bounds.
    bool waitForAddresses(const platform::NmIpv4& ipv4)
    {
        // 100 attempts with pauses of 100 ms give about ten seconds, plus the time the queries
        // take.
        constexpr int kAttempts = 100;
        constexpr auto kPause = std::chrono::milliseconds(100);
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const auto present = addresses();
            // An empty list is satisfied at once, so a switch to DHCP returns without waiting for
            // a lease. Extra addresses on the link do not matter. Addresses are compared as text,
            // so the profile's spelling must be the one ipv4Text produces.
            const bool all = std::all_of(ipv4.addresses.begin(), ipv4.addresses.end(), [&](const platform::NmIpv4Address& w) {
                return std::any_of(present.begin(), present.end(), [&](const platform::Ipv4Address& p) {
                    return platform::ipv4Text(p.address) == w.address && p.prefixLength == w.prefixLength;
                });
            });
            if (all)
                return true;
            std::this_thread::sleep_for(kPause);
        }
        // The profile stays written; false says only that its addresses were not seen in time.
        tree_.addProblem(link_.name + ": NetworkManager has not put the profile's addresses on the link yet");
        return false;
    }

    // Asks the kernel on each call and caches nothing, which is what lets waitForAddresses see
    // changes.
    std::vector<platform::Ipv4Address> addresses() const
    {
        std::vector<platform::Ipv4Address> list;
        std::string error;
        platform::listIpv4Addresses(link_.index, list, error);
        return list;
    }

    bool add(const platform::Ipv4Address& a)
    {
        std::string error;
        if (platform::addIpv4Address(link_.index, a, error))
            return true;
        tree_.addProblem(link_.name + ": " + error);
        return false;
    }

    LinuxSettingsTree& tree_;
    platform::NetLink link_;
    bool writable_;
    // Unset means leave alone, while an empty list means no addresses. Commit depends on the
    // difference.
    std::optional<std::vector<std::string>> pendingAddresses_;
    std::optional<std::vector<std::string>> pendingMasks_;
    bool managed_ = false;
    platform::NmDevice device_;
    // "auto" or "manual", set only for a managed link, and empty until EnableDHCP is written.
    std::optional<std::string> pendingMethod_;
};

// The packet filter's state, for the report only: the configurators never switch it off.
class FirewallKey : public ReadOnlyKey {
public:
    // Holds the state found at opening; a later change shows only in a newly opened key.
    explicit FirewallKey(bool enabled) : enabled_(enabled) { }
    std::optional<uint32_t> readDword(const std::string& name) const override
    {
        return samePath(name, "EnableFirewall") ? std::optional<uint32_t>(enabled_ ? 1 : 0) : std::nullopt;
    }

private:
    bool enabled_;
};

} // namespace

LinuxSettingsTree::LinuxSettingsTree(LinuxTreeOptions options) : options_(options) { }

LinuxSettingsTree::~LinuxSettingsTree() = default;

void LinuxSettingsTree::refresh()
{
    std::string error;
    // After a failure loaded_ stays false, so the next open of a link path lists the links again.
    // Keys already given out keep their own copies.
    loaded_ = platform::listNetLinks(links_, error);
    if (!loaded_)
        addProblem(error);
}

platform::NetworkManager* LinuxSettingsTree::networkManager()
{
    // The flag, not the pointer, records the attempt, so a failed connection is not tried again on
    // every call. With the option off the result is always null.
    if (options_.networkManager && !networkManagerAsked_) {
        networkManagerAsked_ = true;
        networkManager_ = platform::NetworkManager::connect();
    }
    return networkManager_.get();
}

bool LinuxSettingsTree::managedDevice(const std::string& ifName, platform::NmDevice& device)
{
    auto* nm = networkManager();
    // True only when the device is both known and managed. The output may have been filled even
    // when the answer is false.
    return nm && nm->device(ifName, device) && device.managed;
}

std::vector<std::string> LinuxSettingsTree::takeProblems()
{
    std::vector<std::string> out;
    // The swap leaves the list empty, so each problem is handed over once.
    out.swap(problems_);
    return out;
}

std::unique_ptr<SettingsKey> LinuxSettingsTree::open(const std::string& path, KeyAccess access)
{
    const bool writable = access == KeyAccess::Full;
    if (samePath(path, kFirewallKeyPath)) {
        std::string detail;
        // Opening for writing skips the query and counts as unknown, so the firewall key can only
        // be read. An unknown state also gives no key, and a report cannot mistake it for a
        // disabled firewall.
        const platform::FirewallState state = writable ? platform::FirewallState::Unknown
                                                       : platform::inputFirewallState(detail);
        if (state == platform::FirewallState::Unknown)
            return nullptr;
        return std::make_unique<FirewallKey>(state == platform::FirewallState::Enabled);
    }
    // Links are listed on first need, after the firewall path, which does not depend on them.
    if (!loaded_)
        refresh();
    // Without the capability no writable key is given out at all, so callers learn it from the
    // null result before they write anything.
    if (writable && !platform::hasNetworkAdminCapability())
        return nullptr;
    for (const auto& link : links_) {
        // Loopback and other links that are not Ethernet have no keys here.
        if (link.hardwareType != ARPHRD_ETHER)
            continue;
        // The sign is tested before the cast, which would turn a negative index into a large
        // number. Links at or above the limit have no class key but can still match the two paths
        // below.
        if (link.index >= 0 && unsigned(link.index) < kAdapterNumberLimit &&
            samePath(path, adapterClassKeyPath(unsigned(link.index)))) {
            // Hardware has a parent device and no link kind; a vlan link has a kind, so it is
            // listed only when virtual adapters are asked for.
            const bool physical = link.kind.empty() && !link.parentDevice.empty();
            return std::make_unique<ClassKey>(*this, link, physical || options_.virtualAdapters, writable);
        }
        if (samePath(path, connectionKeyPath(link.name)))
            return writable ? nullptr : std::make_unique<ConnectionKey>(link);
        if (samePath(path, tcpipKeyPath(link.name)))
            return std::make_unique<TcpipKey>(*this, link, writable);
    }
    return nullptr;
}

} // namespace netconfig
