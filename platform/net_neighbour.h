// The IPv4 neighbour (ARP) table behind a small interface, with a netlink implementation.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using HardwareAddress = std::array<uint8_t, 6>;

class NeighbourTable {
public:
    virtual ~NeighbourTable() = default;
    // Drops a learned (not static) entry for `address` so that the next packet
    // resolves it afresh. True when done or when there was nothing to drop.
    virtual bool refresh(uint32_t address) = 0;
    // Replaces the entry of `address` on interface `ifIndex` by a static one.
    virtual bool setStatic(int ifIndex, uint32_t address, const HardwareAddress& hw) = 0;
    // Why the last call failed (empty after a success).
    virtual std::string lastError() const = 0;
};

// The kernel's table over a netlink route socket. Changes need CAP_NET_ADMIN;
// without it the calls fail with the system's "Operation not permitted".
std::unique_ptr<NeighbourTable> openNeighbourTable();

// The netlink request that the table sends (exposed for tests): RTM_NEWNEIGH with
// NUD_PERMANENT when `hw` is given, RTM_DELNEIGH otherwise.
std::vector<uint8_t> buildNeighbourRequest(bool add, int ifIndex, uint32_t address, const HardwareAddress* hw, uint32_t sequence);

} // namespace platform
