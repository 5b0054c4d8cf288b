// Whether this process holds a capability it needs, asked of the kernel rather than guessed from the user.
#pragma once

namespace platform {

// CAP_NET_ADMIN in the effective set (root has it, and so has a namespace's root).
bool hasNetworkAdminCapability();

} // namespace platform
