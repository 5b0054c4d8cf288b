// The effective capability set through capget.
#include "platform/capabilities.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

// Reads the calling thread's capability sets with a raw capget call; when the call fails, the
// capability counts as missing.
bool hasNetworkAdminCapability()
{
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // The sets come as 32-bit words: CAP_NET_ADMIN, 12, is bit 12 of word 0.
    return (data[CAP_NET_ADMIN / 32].effective & (1u << (CAP_NET_ADMIN % 32))) != 0;
}

} // namespace platform
