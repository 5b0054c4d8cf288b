// The NetworkManager client where there is no bus, or no NetworkManager on it (the calls themselves
// run against a stand-in in the network configurators' namespace tests).
#include "platform/dbus/nm_device_profiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(NmDeviceProfiles, WithoutABusThereIsNoClientAndItSaysWhy)
{
    const char* before = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const std::string saved = before ? before : "";
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quenda-no-bus", 1);
    std::string reason;
    EXPECT_EQ(platform::NmDeviceProfiles::connect(&reason, 1000), nullptr);
    EXPECT_EQ(reason.rfind("no system bus", 0), 0u) << reason;
    if (before)
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", saved.c_str(), 1);
    else
        ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}
