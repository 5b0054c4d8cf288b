// The settings tree over a hive parsed from a recording: typed values read and written as the tools need.
#include "platform/registry_hive.h"
#include "tools/netconfig/adapter_list.h"
#include "tools/netconfig/hive_settings_tree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace netconfig {
namespace {

// A registry recording is parsed into a hive, and HiveSettingsTree reads and writes typed values
// in it. The helper expects every line of the recording to parse and returns the hive, which the
// test keeps alive under its trees. The tree's second argument decides whether keys can be opened
// for writing. Two trees share the one hive, first a writable one and then a read-only one.
platform::RegistryHive recording()
{
    std::ifstream in(QUENDA_TEST_SOURCE_DIR "/tools/netconfig/tests/data/harlen-right.reg", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    platform::RegistryHive hive(u"HKEY_LOCAL_MACHINE");
    EXPECT_EQ(hive.parse(text.str()).badLines, 0u);
    return hive;
}

TEST(NetconfigHive, ReadsTheRecordingAndWritesTypedValues)
{
    auto hive = recording();
    HiveSettingsTree tree(hive, true);
    const auto adapters = listAdapters(tree);
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0].text, "0001 - Intel(R) Ethernet I210 (Scanner LAN)");

    auto tcpip = tree.open(tcpipKeyPath("{5B0C7E2A-0001}"), KeyAccess::Full);
    ASSERT_TRUE(tcpip);
    EXPECT_EQ(tcpip->readMultiString("IPAddress"), (std::vector<std::string>{"192.168.100.1"}));
    EXPECT_EQ(tcpip->readDword("EnableDHCP"), 0u);
    EXPECT_FALSE(tcpip->readString("EnableDHCP")); // a DWORD is not a string
    EXPECT_TRUE(tcpip->setDword("EnableDHCP", 0x01020304));
    EXPECT_EQ(tcpip->readDword("EnableDHCP"), 0x01020304u);
    // The last character is a single byte, 0xe9, in the tool's string. In the hive it becomes the
    // UTF-16 unit e9 00, and the terminator adds two more zero bytes: ten bytes for four
    // characters.
    EXPECT_TRUE(tcpip->setString("Note", "caf\xe9"));
    EXPECT_EQ(tcpip->readString("Note"), "caf\xe9");
    // Looked up in the hive itself, past the tree, to show that the write reached it and in which
    // encoding.
    const auto* stored = hive.findValue(u"SYSTEM\\CurrentControlSet\\services\\Tcpip\\Parameters\\Interfaces\\"
                                        u"{5B0C7E2A-0001}",
                                        u"Note");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->data, (std::vector<uint8_t>{'c', 0, 'a', 0, 'f', 0, 0xe9, 0, 0, 0}));

    EXPECT_FALSE(tree.open("SYSTEM\\NoSuchKey", KeyAccess::Read));
    // Without write permission a Full open gives no key at all. A Read open succeeds, but its
    // setters return false.
    HiveSettingsTree readOnly(hive, false);
    EXPECT_FALSE(readOnly.open(tcpipKeyPath("{5B0C7E2A-0001}"), KeyAccess::Full));
    auto key = readOnly.open(tcpipKeyPath("{5B0C7E2A-0001}"), KeyAccess::Read);
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->setDword("EnableDHCP", 1));
}

} // namespace
} // namespace netconfig
