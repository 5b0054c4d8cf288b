// The ethtool requests over the socket ioctl, each on a short-lived datagram socket.
#include "platform/net_ethtool.h"

#include <cerrno>
#include <cstring>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// Reads and changes driver settings by filling an ethtool command structure and handing it to the
// kernel through one ioctl. The public functions all end in request, which checks the name, opens
// the socket and returns 0 or an errno, while the kernel writes its answer into the caller's
// structure. Changes to link mode and coalescing first read the current settings and send them
// back with a few fields altered, so that the other fields keep their values. No state is kept
// between calls.
int request(const std::string& ifName, void* data)
{
    if (ifName.empty() || ifName.size() >= IFNAMSIZ)
        return ENODEV;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    ifreq ifr{};
    // The length check above and the zeroed ifr together keep the copied name NUL-terminated.
    std::memcpy(ifr.ifr_name, ifName.data(), ifName.size());
    ifr.ifr_data = static_cast<char*>(data);
    // errno is taken before close, which could overwrite it.
    const int result = ::ioctl(fd, SIOCETHTOOL, &ifr) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

int value(const std::string& ifName, uint32_t command, bool& on)
{
    ethtool_value v{};
    v.cmd = command;
    const int err = request(ifName, &v);
    on = v.data != 0;
    return err;
}

int setValue(const std::string& ifName, uint32_t command, bool on)
{
    ethtool_value v{};
    v.cmd = command;
    v.data = on ? 1 : 0;
    return request(ifName, &v);
}

// The link settings with their three masks (supported, advertising, peer), sized by the kernel's
// answer to a first request without masks.
struct LinkSettings {
    // Held as 32-bit words so that the storage is aligned for the structure; each assign may move
    // it, so pointers from settings() must be fetched again.
    std::vector<uint32_t> words;
    ethtool_link_settings* settings() { return reinterpret_cast<ethtool_link_settings*>(words.data()); }
};

// Asked with a mask size of zero, the kernel answers with the negated word count it wants, and
// only a second request carrying that count returns the settings. After success
// link_mode_masks_nwords is therefore the positive count that ethtoolSetLinkMode uses.
int getLinkSettings(const std::string& ifName, LinkSettings& out)
{
    const size_t headerWords = sizeof(ethtool_link_settings) / sizeof(uint32_t);
    out.words.assign(headerWords, 0);
    out.settings()->cmd = ETHTOOL_GLINKSETTINGS;
    if (const int err = request(ifName, out.settings()))
        return err;
    const int8_t nwords = out.settings()->link_mode_masks_nwords;
    if (nwords >= 0)
        return EOPNOTSUPP;
    // An answer of -4 adds 3 * 4 = 12 words after the header, four for each mask.
    out.words.assign(headerWords + 3 * size_t(-nwords), 0);
    out.settings()->cmd = ETHTOOL_GLINKSETTINGS;
    out.settings()->link_mode_masks_nwords = int8_t(-nwords);
    return request(ifName, out.settings());
}

} // namespace

int ethtoolDriver(const std::string& ifName, std::string& driver, std::string& busInfo)
{
    ethtool_drvinfo info{};
    info.cmd = ETHTOOL_GDRVINFO;
    const int err = request(ifName, &info);
    // The kernel's fields are fixed-size arrays, so strnlen keeps the read inside them even when
    // no terminator is found.
    driver = err ? std::string() : std::string(info.driver, strnlen(info.driver, sizeof info.driver));
    busInfo = err ? std::string() : std::string(info.bus_info, strnlen(info.bus_info, sizeof info.bus_info));
    return err;
}

int ethtoolGetLinkMode(const std::string& ifName, EthtoolLinkMode& mode)
{
    LinkSettings link;
    if (const int err = getLinkSettings(ifName, link))
        return err;
    const auto* s = link.settings();
    mode.autoNegotiation = s->autoneg == AUTONEG_ENABLE;
    mode.speedMbps = s->speed == uint32_t(SPEED_UNKNOWN) ? 0 : s->speed;
    mode.duplexKnown = s->duplex == DUPLEX_FULL || s->duplex == DUPLEX_HALF;
    mode.fullDuplex = s->duplex == DUPLEX_FULL;
    return 0;
}

int ethtoolSetLinkMode(const std::string& ifName, const EthtoolLinkMode& mode)
{
    LinkSettings link;
    if (const int err = getLinkSettings(ifName, link))
        return err;
    auto* s = link.settings();
    const size_t n = size_t(s->link_mode_masks_nwords);
    uint32_t* supported = s->link_mode_masks;
    // The masks lie back to back: with n = 4, supported takes words 0 to 3 and advertising starts
    // at word 4.
    uint32_t* advertising = supported + n;
    s->cmd = ETHTOOL_SLINKSETTINGS;
    if (mode.autoNegotiation) {
        s->autoneg = AUTONEG_ENABLE;
        bool advertises = false;
        for (size_t i = 0; i < n; ++i)
            advertises = advertises || advertising[i] != 0;
        if (!advertises)
            std::memcpy(advertising, supported, n * sizeof(uint32_t));
    } else {
        s->autoneg = AUTONEG_DISABLE;
        s->speed = mode.speedMbps;
        s->duplex = mode.fullDuplex ? DUPLEX_FULL : DUPLEX_HALF;
    }
    return request(ifName, s);
}

int ethtoolGetCoalescing(const std::string& ifName, EthtoolCoalescing& coalescing)
{
    ethtool_coalesce c{};
    c.cmd = ETHTOOL_GCOALESCE;
    const int err = request(ifName, &c);
    coalescing.adaptiveRx = c.use_adaptive_rx_coalesce != 0;
    coalescing.rxMicroseconds = c.rx_coalesce_usecs;
    return err;
}

int ethtoolSetCoalescing(const std::string& ifName, const EthtoolCoalescing& coalescing)
{
    ethtool_coalesce c{};
    c.cmd = ETHTOOL_GCOALESCE;
    if (const int err = request(ifName, &c))
        return err;
    c.cmd = ETHTOOL_SCOALESCE;
    c.use_adaptive_rx_coalesce = coalescing.adaptiveRx ? 1 : 0;
    c.rx_coalesce_usecs = coalescing.rxMicroseconds;
    return request(ifName, &c);
}

int ethtoolGetChecksums(const std::string& ifName, bool& transmit, bool& receive)
{
    if (const int err = value(ifName, ETHTOOL_GTXCSUM, transmit))
        return err;
    return value(ifName, ETHTOOL_GRXCSUM, receive);
}

int ethtoolSetChecksums(const std::string& ifName, bool transmit, bool receive)
{
    // Transmit goes first and is not rolled back, so an error from the receive step leaves the
    // transmit change in force.
    if (const int err = setValue(ifName, ETHTOOL_STXCSUM, transmit))
        return err;
    return setValue(ifName, ETHTOOL_SRXCSUM, receive);
}

} // namespace platform
