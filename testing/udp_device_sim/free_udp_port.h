// A free datagram port for the host side of a simulated device, bound later by the library under test.
#pragma once

#include <cstdint>

namespace devicesim {

// A port no socket holds now, for a library to bind a moment later. It lies below the range the
// system draws ports of its own choosing from (every unbound socket's first send takes one), so such
// a socket cannot take it in the meantime; each process starts at its own place in that stretch, so
// tests running side by side pick apart. Falls back to a port of the system's choosing where that
// range leaves no room below it.
uint16_t freeUdpPort();

// True when a new socket asking for address reuse can bind `port`, which would then share the
// datagrams sent to it: a port a library holds for its replies must refuse that.
bool canBindWithReuse(uint16_t port);

} // namespace devicesim
