// The adapter driver's keyword values the configurators compare and write, turned into the Linux
// driver settings they stand for and back: speed and duplex, interrupt throttling, checksum offloads.
#pragma once

#include <optional>
#include <string>

namespace platform {
struct EthtoolCoalescing;
struct EthtoolLinkMode;
} // namespace platform

namespace netconfig {

// `*SpeedDuplex`: "0" auto-negotiation, "1"/"2" 10 Mbit/s half/full, "3"/"4" 100 Mbit/s, "5"/"6"
// 1 Gbit/s, "7" 10 Gbit/s full; any other forced mode as "<speed>Mbps/HalfDuplex" or "/FullDuplex".
std::string speedDuplexKeyword(const platform::EthtoolLinkMode& mode);
std::optional<platform::EthtoolLinkMode> linkModeOfKeyword(const std::string& keyword);

// `ITR`, interrupts a second: "0" no throttling (rx-usecs 0), "1" adaptive, n >= 100 a fixed rate
// (rx-usecs = 1e6 / n, rounded). Read back, a delay gives the roundest rate that maps onto it, so the
// rates the tools write (0, 3600) and other round rates read back as themselves; above some ten
// thousand a second the microsecond delay is coarser than the rate (65535 reads back as 65000).
std::string itrKeyword(const platform::EthtoolCoalescing& coalescing);
std::optional<platform::EthtoolCoalescing> coalescingOfItr(const std::string& keyword);

// The checksum offload keywords: "0" none, "1" transmit, "2" receive, "3" both.
std::string offloadKeyword(bool transmit, bool receive);
bool offloadOfKeyword(const std::string& keyword, bool& transmit, bool& receive);

} // namespace netconfig
