// Joining the arm's Wi-Fi network through NetworkManager (the stand-in on a private bus): profiles made, joined, checked and removed.
#include "torvik/link/tests/link_fixture.h"

#include "testing/network_manager_sim/network_manager_sim.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/torvik_settings.h"
#include "torvik/link/wlan_network_manager.h"

#include <gtest/gtest.h>

namespace torvik {
namespace {

// The system's client (no recording fake) for arm 4711 with a Wi-Fi radio.
class NetworkManagerJoin : public test::LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        // A null factory selects the system's client. The factory it replaces is kept so that
        // TearDown can put it back for the tests that follow.
        previous_ = setWlanClientFactory(nullptr);
        ArmRecord& r = GetActiveArmRecord();
        r.connection = kConnectionPacket;
        r.wirelessType = kWirelessWifi;
        r.name = u"4711";
        // Copied only after the fields above are set, so the factory record holds the same
        // connection, radio type and name as the active one.
        GetFactoryArmRecord() = r;
        ProfileWriteString(u"WiFi", u"SharedKey", u"s3cr3", kArmStore);
    }
    void TearDown() override
    {
        // Leaving comes before the factory is put back, so it runs while the system's client is
        // still selected.
        JoinArmWifi(false);
        setWlanClientFactory(previous_);
        LinkFixture::TearDown();
    }
    // The lines of the stand-in's log that name `what`.
    static size_t count(const std::string& log, const std::string& what)
    {
        // Counts occurrences by a case-sensitive substring search: "AddConnection" also counts
        // "AddConnectionUnsaved", while "ActivateConnection" does not match inside
        // "DeactivateConnection".
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            ++n;
        return n;
    }
    WlanClientFactory previous_;
};

// The bus address names a socket that does not exist, so detection answers 0, the status shows the
// same, and a join gives its own code instead of a refusal.
TEST_F(NetworkManagerJoin, WithoutNetworkManagerWifiIsNotAvailable)
{
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quenda-no-bus", 1);
    EXPECT_EQ(DetectWlanAvailable(), 0);
    EXPECT_EQ(GetArmStatus()->wlanAvailable, 0);
    EXPECT_EQ(JoinArmWifi(true), kWifiNoClient);
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

TEST_F(NetworkManagerJoin, TheArmsAccessPointIsJoinedWithATemporaryProfileRemovedAfterUse)
{
    // The arm's access point is listed second, so the later check for "/AccessPoint/2" shows that
    // it was picked by name and not by position.
    testing_nm::NetworkManagerSim nm({"--wifi", "wlp2s0", "--ap", "Other", "--ap", "Torvik-4711"});
    ASSERT_TRUE(nm.ok());
    EXPECT_EQ(DetectWlanAvailable(), 1);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(JoinArmWifi(true), 0);
    EXPECT_EQ(GetArmLink().wifiMode, 1);
    std::string log = nm.log();
    EXPECT_EQ(count(log, "AddConnectionUnsaved"), 1u) << log;
    for (const char* sent : {"802-11-wireless.ssid=bytes:Torvik-4711", "802-11-wireless.mode=infrastructure",
                             "802-11-wireless-security.wep-key0=s3cr3", "802-11-wireless-security.auth-alg=open",
                             "connection.autoconnect=false", "ipv4.method=auto"})
        EXPECT_NE(log.find(sent), std::string::npos) << sent << "\n" << log;
    EXPECT_EQ(count(log, "ActivateConnection"), 1u);
    EXPECT_NE(log.find("/AccessPoint/2"), std::string::npos) << "on the arm's access point";
    EXPECT_EQ(JoinArmWifi(false), 0);
    // The log is read again because the first copy was taken before the network was left.
    log = nm.log();
    EXPECT_EQ(count(log, "DeactivateConnection"), 1u) << log;
    EXPECT_EQ(count(log, "Delete "), 1u) << "the temporary profile goes with the join";
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("s3cr3"), std::string::npos) << "the key is never logged";
}

TEST_F(NetworkManagerJoin, TheArmsAdHocNetworkAndAStoredAccessPointProfile)
{
    {
        testing_nm::NetworkManagerSim nm({"--wifi", "wlp2s0", "--adhoc", "VANTOR_4711"});
        ASSERT_TRUE(nm.ok());
        EXPECT_EQ(JoinArmWifi(true), 0);
        // Mode 0 is the ad hoc join; the access point join in the test above gives 1.
        EXPECT_EQ(GetArmLink().wifiMode, 0);
        const std::string log = nm.log();
        EXPECT_NE(log.find("802-11-wireless.mode=adhoc"), std::string::npos) << log;
        EXPECT_NE(log.find("ipv4.method=link-local"), std::string::npos) << log;
        // The link closes: the profile goes with the client.
        EXPECT_EQ(ChiudePorta(), kLinkNothingOpen);
        EXPECT_EQ(count(nm.log(), "Delete "), 1u) << nm.log();
    }
    testing_nm::NetworkManagerSim nm({"--wifi", "wlp2s0", "--ap", "VANTOR-4711", "--profile", "VANTOR-4711"});
    ASSERT_TRUE(nm.ok());
    EXPECT_EQ(JoinArmWifi(true), 0);
    const std::string log = nm.log();
    // This count also covers "AddConnectionUnsaved", so neither a lasting nor a temporary profile
    // was added.
    EXPECT_EQ(count(log, "AddConnection"), 0u) << "the stored profile is used";
    EXPECT_EQ(count(log, "ActivateConnection"), 1u) << log;
    EXPECT_EQ(JoinArmWifi(false), 0);
    EXPECT_EQ(count(nm.log(), "Delete "), 0u) << "a stored profile is the user's: it stays";
}

TEST_F(NetworkManagerJoin, AJoinThatDoesNotComeUpIsARefusalAndLeavesNoProfile)
{
    testing_nm::NetworkManagerSim nm({"--wifi", "wlp2s0", "--ap", "Torvik-4711", "--fail-activation"});
    ASSERT_TRUE(nm.ok());
    EXPECT_EQ(JoinArmWifi(true), kWifiConnectRefused);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), u"_WlanConnect failed with error -14");
    // Nothing has called JoinArmWifi(false) yet, so the failed join itself must have deleted the
    // profile it added.
    EXPECT_EQ(count(nm.log(), "Delete "), 1u) << nm.log();
}

} // namespace
} // namespace torvik
