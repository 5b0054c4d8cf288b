// A network link's driver settings through the ethtool interface: link mode, interrupt coalescing and
// checksum offloads.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Every call returns 0 or the system's errno: EOPNOTSUPP when the driver does not offer the setting,
// EPERM when a change needs CAP_NET_ADMIN, ENODEV when there is no such link.
struct EthtoolLinkMode {
    bool autoNegotiation = false;
    uint32_t speedMbps = 0; // 0: unknown
    bool fullDuplex = false;
    bool duplexKnown = false;
};

struct EthtoolCoalescing {
    bool adaptiveRx = false;
    uint32_t rxMicroseconds = 0; // 0: an interrupt per frame
};

int ethtoolDriver(const std::string& ifName, std::string& driver, std::string& busInfo);
int ethtoolGetLinkMode(const std::string& ifName, EthtoolLinkMode& mode);
// Auto-negotiation on (every supported mode advertised when none is), or the given speed and duplex.
int ethtoolSetLinkMode(const std::string& ifName, const EthtoolLinkMode& mode);
int ethtoolGetCoalescing(const std::string& ifName, EthtoolCoalescing& coalescing);
int ethtoolSetCoalescing(const std::string& ifName, const EthtoolCoalescing& coalescing);
// The transmit and receive checksum offloads (transmit: every IPv4 checksum feature together).
int ethtoolGetChecksums(const std::string& ifName, bool& transmit, bool& receive);
int ethtoolSetChecksums(const std::string& ifName, bool transmit, bool receive);

} // namespace platform
