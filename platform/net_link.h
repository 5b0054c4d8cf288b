// The kernel's network links and their IPv4 addresses, read and changed over a netlink route socket.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct NetLink {
    int index = 0;
    std::string name;
    uint16_t hardwareType = 0; // ARPHRD_* (1: Ethernet)
    std::string kind; // the virtual device's kind ("veth", "dummy", "vlan"...); empty for a device's own link
    std::string parentDevice; // the bus device behind the link (a PCI address...); empty for a virtual link
    bool hasVlanId = false;
    uint16_t vlanId = 0; // of a "vlan" link
    bool up = false; // administratively up
    std::array<uint8_t, 6> hardwareAddress{};
};

struct Ipv4Address {
    uint32_t address = 0; // host byte order
    int prefixLength = 0;
    bool permanent = true; // false: it expires (a lease)
};

// Every error of these calls is the system's errno text, prefixed by what was tried; the calls that
// change something need CAP_NET_ADMIN in the network namespace and otherwise fail with
// "Operation not permitted".
bool listNetLinks(std::vector<NetLink>& links, std::string& error);
bool findNetLink(const std::string& name, NetLink& link, std::string& error);
bool listIpv4Addresses(int ifIndex, std::vector<Ipv4Address>& addresses, std::string& error);
// Adds the address for good (no lifetime), replacing the same address with other flags or lifetimes.
bool addIpv4Address(int ifIndex, const Ipv4Address& address, std::string& error);
bool deleteIpv4Address(int ifIndex, const Ipv4Address& address, std::string& error);
bool setNetLinkUp(int ifIndex, bool up, std::string& error);

// Dotted-quad text of a host-order address, and back (false for anything but four decimal octets).
std::string ipv4Text(uint32_t address);
bool parseIpv4(const std::string& text, uint32_t& address);
// "255.255.255.0" for 24; -1 from a mask that is not contiguous.
std::string ipv4MaskText(int prefixLength);
int ipv4PrefixLength(const std::string& maskText);

} // namespace platform
