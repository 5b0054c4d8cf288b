// The installed WLAN client factory (none on this platform unless a test installs one).
#include "torvik/link/wlan_client.h"

namespace torvik {
namespace {

WlanClientFactory& installed()
{
    static WlanClientFactory factory;
    return factory;
}

} // namespace

WlanClientFactory setWlanClientFactory(WlanClientFactory factory)
{
    WlanClientFactory previous = std::move(installed());
    installed() = std::move(factory);
    return previous;
}

std::unique_ptr<WlanClient> makeWlanClient()
{
    return installed() ? installed()() : nullptr;
}

} // namespace torvik
