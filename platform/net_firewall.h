// Whether a packet filter guards this machine's incoming traffic (read only: nothing here changes it).
#pragma once

#include <string>

namespace platform {

enum class FirewallState {
    Unknown, // the rules cannot be read (they need CAP_NET_ADMIN)
    Disabled, // no filter on the incoming path
    Enabled, // an input filter chain that drops by default or holds rules
};

// The nftables ruleset of the network namespace: a base chain of the ip, ip6 or inet family on the
// input hook that drops by default or holds a rule counts as a firewall. `detail` says why when the
// state is Unknown.
FirewallState inputFirewallState(std::string& detail);

} // namespace platform
