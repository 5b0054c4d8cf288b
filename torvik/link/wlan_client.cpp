// The installed WLAN client factory, NetworkManager unless a test installs another.
#include "torvik/link/wlan_client.h"

#include "torvik/link/wlan_network_manager.h"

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
    return installed() ? installed()() : std::make_unique<NetworkManagerWlan>();
}

} // namespace torvik
