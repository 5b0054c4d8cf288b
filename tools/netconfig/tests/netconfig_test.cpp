// The configurators over a recorded settings tree and a command recorder: listing, report, backup, apply.
#include "platform/registry_hive.h"
#include "platform/text.h"
#include "tools/netconfig/adapter_analysis.h"
#include "tools/netconfig/adapter_commands.h"
#include "tools/netconfig/adapter_list.h"
#include "tools/netconfig/apply_settings.h"
#include "tools/netconfig/command_runner.h"
#include "tools/netconfig/netsh_commands.h"
#include "tools/netconfig/settings_tree.h"
#include "tools/netconfig/tool_profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <unistd.h>

namespace netconfig {
namespace {

using Argv = std::vector<std::string>;

// Both paths end in a backslash so that a key name can be appended directly, as in kClass +
// "0003]". The expected backup text is built from them rather than from the path functions under
// test.
const std::string kClass = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\";
const std::string kTcpip = "SYSTEM\\CurrentControlSet\\services\\Tcpip\\Parameters\\Interfaces\\";

// Records each argument vector; `set address` also takes effect in the tree, as netsh would.
class RecordingRunner : public CommandRunner {
public:
    // Keeps a reference, so the tree must outlive the runner.
    explicit RecordingRunner(RecordedSettingsTree& tree) : tree_(tree) { }
    int run(const Argv& argv) override
    {
        // Recorded before anything is matched, so commands with no effect on the tree show up in
        // the calls as well.
        calls.push_back(argv);
        // The nine items are netsh, interface, ip, set, address, then the connection name at 5,
        // "static" at 6, the address at 7 and the mask at 8. The delete and neighbour commands
        // fail this test and are only recorded.
        if (argv.size() == 9 && argv[3] == "set" && argv[4] == "address")
            for (auto& [id, name] : names)
                if (name == argv[5]) {
                    tree_.setMultiString(kTcpip + id, "IPAddress", {argv[7]});
                    tree_.setMultiString(kTcpip + id, "SubnetMask", {argv[8]});
                }
        // Every command succeeds; no test here covers a failing one.
        return 0;
    }
    std::vector<Argv> calls;
    // Filled by addAdapter when it is given the runner. An address command for a name that is not
    // in here leaves the tree as it was.
    std::map<std::string, std::string> names; // instance id -> connection name

private:
    RecordedSettingsTree& tree_;
};

class Answers : public ConflictPrompter {
public:
    bool confirmConflict(const std::string& message) override
    {
        // Keeps the full wording, so a test can check both what was asked and how often.
        asked.push_back(message);
        return answer;
    }
    bool answer = true;
    std::vector<std::string> asked;
};

// One adapter: class key, connection key and TCP/IP key.
void addAdapter(RecordedSettingsTree& tree, RecordingRunner* runner, unsigned number, const std::string& desc,
                uint32_t ifType, uint32_t characteristics, const std::string& id, const std::string& name)
{
    // The number picks the class key, while the instance id ties it to the connection and TCP/IP
    // keys. Leaving out the id or the name therefore yields an adapter with some of those links
    // missing.
    const std::string key = adapterClassKeyPath(number);
    tree.setDword(key, "*IfType", ifType);
    tree.setDword(key, "Characteristics", characteristics);
    tree.setString(key, "DriverDesc", desc);
    // Without an instance id there is nothing to name the other two keys by, so the adapter
    // consists of its class key alone.
    if (id.empty())
        return;
    tree.setString(key, "NetCfgInstanceId", id);
    if (!name.empty()) {
        tree.setString(connectionKeyPath(id), "Name", name);
        // The id is part of the device path, which keeps paths distinct: "{A2}" gives
        // PCI\VEN_8086&DEV_{A2}. The list test builds its device interface key from the same
        // string.
        tree.setString(connectionKeyPath(id), "PnpInstanceID", "PCI\\VEN_8086&DEV_" + id);
    }
    // DHCP starts off, and makeRight relies on that because it does not set the value itself.
    tree.setDword(tcpipKeyPath(id), "EnableDHCP", 0);
    if (runner)
        runner->names[id] = name;
}

// An adapter the Harlen/P3 tool finds right in every line.
void makeRight(RecordedSettingsTree& tree, unsigned number, const std::string& id, const ToolProfile& profile)
{
    // Takes the expected values from the profile passed in, so it suits either tool. Call it after
    // addAdapter, which creates the remaining values a right adapter needs.
    for (const auto& property : profile.properties)
        tree.setString(adapterClassKeyPath(number), property.name, property.expected);
    tree.setMultiString(tcpipKeyPath(id), "IPAddress", {profile.pcAddress});
    tree.setMultiString(tcpipKeyPath(id), "SubnetMask", {"255.255.255.0"});
}

std::vector<std::string> texts(const std::vector<AdapterEntry>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.text);
    return out;
}

TEST(NetconfigList, PhysicalEthernetOrLinkedAdaptersInNumberOrder)
{
    RecordedSettingsTree tree;
    // Interface type 6 with characteristics of exactly 132 is listed without further conditions.
    // The other entries each depart from this in one respect.
    addAdapter(tree, nullptr, 0, "Intel(R) Ethernet", 6, 132, "{A0}", "Ethernet");
    addAdapter(tree, nullptr, 1, "Virtual adapter", 6, 1, "{A1}", "vEthernet"); // not physical
    addAdapter(tree, nullptr, 2, "Wireless", 71, 132, "{A2}", "Wi-Fi"); // linked below
    // For the type 71 adapters this value decides: number 2 has Linked set to 1 and is listed,
    // number 3 has no such key and is left out.
    tree.setDword(deviceInterfaceKeyPath("PCI\\VEN_8086&DEV_{A2}", "{A2}"), "Linked", 1);
    addAdapter(tree, nullptr, 3, "Unlinked wireless", 71, 132, "{A3}", "Wi-Fi 2"); // Linked absent
    addAdapter(tree, nullptr, 5, "Odd flags", 6, 133, "{A5}", "Ethernet 5"); // not exactly 132
    addAdapter(tree, nullptr, 7, "No instance", 6, 132, "", "");
    // The highest number that fits four digits. The unused numbers before it check that the search
    // does not stop at a gap.
    addAdapter(tree, nullptr, 9999, "Last one", 6, 132, "{Z}", "");

    // <NoName> stands in two different cases: number 7 has no instance id at all, and 9999 has one
    // but no connection key.
    EXPECT_EQ(texts(listAdapters(tree)),
              (std::vector<std::string>{"0000 - Intel(R) Ethernet (Ethernet)", "0002 - Wireless (Wi-Fi)",
                                        "0007 - No instance (<NoName>)", "9999 - Last one (<NoName>)"}));
    // Each backslash of the device path becomes "#" within the key name, so PCI\VEN_1\3&2 turns
    // into PCI#VEN_1#3&2 and stays a single path component.
    EXPECT_EQ(deviceInterfaceKeyPath("PCI\\VEN_1\\3&2", "{G}"),
              "SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\{ad498944-762f-11d0-8dcb-00c04fc3358c}\\"
              "##?#PCI#VEN_1#3&2#{ad498944-762f-11d0-8dcb-00c04fc3358c}\\#{G}\\Control");
}

struct LineCase {
    const char* what;
    // Applied to an adapter that is right in every line, so the case shows the effect of this one
    // change.
    std::function<void(RecordedSettingsTree&)> change;
    // Index into the analysis lines, counted from 0.
    size_t line;
    std::string text;
    bool differs;
};

TEST(NetconfigAnalysis, EachLineMarkedByItsRule)
{
    const ToolProfile& harlen = harlenP3Profile();
    const std::string adapter = adapterClassKeyPath(4);
    const std::string tcpip = tcpipKeyPath("{B}");
    const std::vector<LineCase> cases = {
        {"right as made", [](auto&) {}, 4, "IP address (192.168.100.*): 192.168.100.1\r\n", false},
        {"device's own address", [&](auto& t) { t.setMultiString(tcpip, "IPAddress", {"192.168.100.10"}); }, 4,
         "IP address (192.168.100.*): 192.168.100.10\r\n", true},
        {"two addresses",
         [&](auto& t) {
             t.setMultiString(tcpip, "IPAddress", {"192.168.100.1", "192.168.100.2"});
         },
         4, "IP address (192.168.100.*): 192.168.100.1+192.168.100.2\r\n", true},
        {"no address", [&](auto& t) { t.setMultiString(tcpip, "IPAddress", {}); }, 4,
         "IP address (192.168.100.*): <Undefined>\r\n", true},
        {"other subnet", [&](auto& t) { t.setMultiString(tcpip, "IPAddress", {"192.168.1.1"}); }, 4,
         "IP address (192.168.100.*): 192.168.1.1\r\n", true},
        {"DHCP on", [&](auto& t) { t.setDword(tcpip, "EnableDHCP", 1); }, 3, "EnableDHCP (0): 1\r\n", true},
        {"two masks",
         [&](auto& t) {
             t.setMultiString(tcpip, "SubnetMask", {"255.255.255.0", "255.255.255.0"});
         },
         5, "SubNet Mask (255.255.255.0): 255.255.255.0+255.255.255.0\r\n", true},
        {"speed absent", [&](auto& t) { t.key(adapter).values.erase("*SpeedDuplex"); }, 6,
         "Speed/Duplex (0 <=> Auto): <Default(Auto)>\r\n", true},
        {"VLAN absent", [&](auto& t) { t.key(adapter).values.erase("VlanID"); }, 7, "VlanID (0): <Default(0)>\r\n",
         false},
        {"VLAN set", [&](auto& t) { t.setString(adapter, "VlanID", "5"); }, 7, "VlanID (0): 5\r\n", true},
        {"ITR absent", [&](auto& t) { t.key(adapter).values.erase("ITR"); }, 8, "ITR (3600): <Default(65535)>\r\n",
         true},
        {"offload absent", [&](auto& t) { t.key(adapter).values.erase("*UDPChecksumOffloadIPv4"); }, 10,
         "*UDPChecksumOffloadIPv4 (3): <Default(3)>\r\n", true},
        {"no name", [](auto& t) { t.key(connectionKeyPath("{B}")).values.erase("Name"); }, 2,
         "Connection name (*): <NotFound>\r\n", true},
        {"name with a quote", [](auto& t) { t.setString(connectionKeyPath("{B}"), "Name", "Eth\" & x"); }, 2,
         "Connection name (*): Eth\" & x\r\n", true},
        {"firewall on is information only", [](auto& t) { t.setDword(kFirewallKeyPath, "EnableFirewall", 1); }, 12,
         "Windows Firewall for Public Network (Disabled): Enabled\r\n", false},
    };
    // A new tree for each case keeps one change from leaking into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedSettingsTree tree;
        addAdapter(tree, nullptr, 4, "Intel(R) I210", 6, 132, "{B}", "Scanner LAN");
        makeRight(tree, 4, "{B}", harlen);
        tree.setDword(kFirewallKeyPath, "EnableFirewall", 0);
        // Has to come last, since the setup above would overwrite the change.
        c.change(tree);
        RecordingRunner runner(tree);
        NetshCommands commands(runner);
        const auto analysis = analyseAdapter(tree, harlen, "0004 - Intel(R) I210 (Scanner LAN)", "/opt/q/", &commands);
        // Guards the indexing below. The fourteenth line, index 13, is the verdict.
        ASSERT_EQ(analysis.lines.size(), 14u);
        EXPECT_EQ(analysis.lines[c.line].text, c.text);
        EXPECT_EQ(analysis.lines[c.line].differs, c.differs);
        EXPECT_EQ(analysis.lines[c.line].colour, c.differs ? kWrongRed : kBlack);
        // Holds because a case changes only one thing: a single differing line is enough to make
        // the whole adapter wrong. The firewall case changes a line's text without marking it, so
        // the adapter stays correct.
        EXPECT_EQ(analysis.correct, !c.differs);
        EXPECT_EQ(analysis.lines.back().text, c.differs ? harlen.wrongVerdict : kRightVerdict);
        EXPECT_EQ(analysis.lines.back().colour, c.differs ? kVerdictRed : kVerdictGreen);
        // A right adapter gets its neighbour entry, and only then.
        if (c.differs)
            EXPECT_TRUE(runner.calls.empty());
        else
            EXPECT_EQ(runner.calls,
                      (std::vector<Argv>{{"netsh", "interface", "ipv4", "set", "neighbors", "Scanner LAN",
                                          "192.168.100.10", "02-04-00-00-00-00"}}));
    }
}

TEST(NetconfigAnalysis, UnreadableKeyIsNotCorrectAndCorvelAddsNoNeighbour)
{
    RecordedSettingsTree tree;
    RecordingRunner runner(tree);
    NetshCommands commands(runner);
    // The tree is still empty, so the number 0042 at the front of the text leads to no class key.
    // The result must be the wrong verdict, not a correct one for want of differing lines.
    const auto missing = analyseAdapter(tree, harlenP3Profile(), "0042 - Gone (Eth)", "/q/", &commands);
    EXPECT_FALSE(missing.correct);
    EXPECT_EQ(missing.lines.back().text, harlenP3Profile().wrongVerdict);

    addAdapter(tree, nullptr, 1, "NIC", 6, 132, "{C}", "Corvel LAN");
    // The same helper with the other profile, whose wanted speed is 2 (10Mbps/FullDuplex) where
    // Harlen's is 0 (Auto).
    makeRight(tree, 1, "{C}", corvelProfile());
    const auto right = analyseAdapter(tree, corvelProfile(), "0001 - NIC (Corvel LAN)", "/q/", &commands);
    EXPECT_TRUE(right.correct);
    EXPECT_EQ(right.lines[6].text, "Speed/Duplex (2 <=> 10Mbps/FullDuplex): 2\r\n");
    // One runner served both analyses, so this covers the missing adapter as well as the right
    // one. With the Harlen profile a right adapter would have caused a neighbour command.
    EXPECT_TRUE(runner.calls.empty());
}

TEST(NetconfigBackupName, EveryForbiddenCharacterReplaced)
{
    // Angle brackets become square ones, the backslash, slash, colon and bar become "-", "*"
    // becomes ".", "?" becomes "!" and a double quote becomes a single one. The folder in front
    // keeps its slashes.
    EXPECT_EQ(backupFilePath("/opt/q/", "0003 - A<B>C\\D/E:F|G*H?I (Net\"1\")"),
              "/opt/q/Backup 0003 - A[B]C-D-E-F-G.H!I (Net'1').reg");
    EXPECT_EQ(backupFilePath("/q/", "0001 - NIC (<NoName>)"), "/q/Backup 0001 - NIC ([NoName]).reg");
    // Control characters such as line feed and tab turn into "-" too.
    EXPECT_EQ(backupFilePath("/q/", std::string("0001 - a\nb\tc")), "/q/Backup 0001 - a-b-c.reg");
}

TEST(NetconfigCommands, NamesThatCouldSplitAnArgumentAreRefused)
{
    // Spaces, brackets and "&" are allowed, since a name travels as one item of an argument
    // vector. Refused are the empty name, double quotes and control characters, including 0x7f.
    EXPECT_TRUE(isUsableConnectionName("Ethernet 2 (scanner) & co"));
    for (std::string bad : {std::string(""), std::string("a\"b"), std::string("a\nb"), std::string("a\tb"),
                            std::string("a\x7f"), std::string("x\" & del")})
        EXPECT_FALSE(isUsableConnectionName(bad)) << bad;
    for (std::string good : {"0.0.0.0", "192.168.100.10", "255.255.255.255"})
        EXPECT_TRUE(isDottedIPv4(good)) << good;
    // Exactly four decimal parts of 0 to 255 pass, with nothing after them. "1.2.3.0004" fails
    // although its last part has the value 4, and "1..2.3" fails for its empty part.
    for (std::string bad : {"", "1.2.3", "1.2.3.4.", "1.2.3.256", "1.2.3.4 & x", "a.b.c.d", "1..2.3", "1.2.3.0004"})
        EXPECT_FALSE(isDottedIPv4(bad)) << bad;
    // The command builders apply the same checks themselves and return an empty result instead of
    // a command, so a caller has to test the result before running it.
    EXPECT_FALSE(deleteAddressCommand("Eth", "192.168.100.7 mask"));
    EXPECT_FALSE(setStaticAddressCommand("a\"b", "192.168.100.1"));
}

std::string readFile(const std::string& path)
{
    // Binary mode, so that the comparison sees the bytes as they were written. A file that cannot
    // be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ApplyRig {
    // The order of the members matters: the runner refers to the tree and the commands to the
    // runner, and members are constructed in the order of their declaration.
    RecordedSettingsTree tree;
    RecordingRunner runner{tree};
    NetshCommands commands{runner};
    Answers answers;
    std::vector<AdapterEntry> adapters;
    std::string folder;

    ApplyRig()
    {
        // Rigs within one process share this folder name, so only one may exist at a time; the
        // destructor removes the folder for the next.
        folder = (std::filesystem::temp_directory_path() / ("netconfig-" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(folder);
        addAdapter(tree, &runner, 0, "Office NIC", 6, 132, "{OFF}", "Office");
        tree.setMultiString(tcpipKeyPath("{OFF}"), "IPAddress", {"10.1.1.1", "192.168.100.7"});
        addAdapter(tree, &runner, 3, "Intel(R) I210", 6, 132, "{SCN}", "Scanner LAN");
        const std::string key = adapterClassKeyPath(3);
        tree.setString(key, "*SpeedDuplex", "1");
        // Once written raw, the line break would make the rest of this value look like a key
        // header of its own in the backup file.
        tree.setString(key, "ITR", "a\"b\\c\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Evil]");
        tree.setString(key, "*TCPChecksumOffloadIPv4", "");
        tree.setDword(tcpipKeyPath("{SCN}"), "EnableDHCP", 1);
        tree.setMultiString(tcpipKeyPath("{SCN}"), "IPAddress", {"10.0.0.5", "10.0.0.6"});
        tree.setMultiString(tcpipKeyPath("{SCN}"), "SubnetMask", {"255.0.0.0", "255.255.0.0"});
        tree.setDword(kFirewallKeyPath, "EnableFirewall", 1);
        // Read last, when both adapters exist. Sorted by number, the office adapter gets index 0
        // and the scanner adapter index 1, the one that apply() chooses.
        adapters = listAdapters(tree);
    }
    ~ApplyRig() { std::filesystem::remove_all(folder); }

    ApplyOutcome apply(const std::string& backupPath)
    {
        return applyRecommended(tree, commands, answers,
                                ApplyRequest{harlenP3Profile(), adapters, 1, backupPath, folder});
    }
};

TEST(NetconfigApply, RecordsTheArgumentVectorsAndTheBackupBytes)
{
    ApplyRig rig;
    ASSERT_EQ(texts(rig.adapters),
              (std::vector<std::string>{"0000 - Office NIC (Office)", "0003 - Intel(R) I210 (Scanner LAN)"}));
    const std::string backupPath = backupFilePath(rig.folder, rig.adapters[1].text);
    const auto outcome = rig.apply(backupPath);

    EXPECT_EQ(outcome.status, ApplyStatus::Applied);
    EXPECT_EQ(
        rig.answers.asked,
        (std::vector<std::string>{"Warning! Another network interface (\"0000 - Office NIC (Office)\") was configured "
                                  "with a similar IP address (192.168.100.7).\nThe other interface will be reset to "
                                  "default to avoid conflicts."}));
    // No firewall command at all; the neighbour entry follows the re-analysis.
    EXPECT_EQ(
        rig.runner.calls,
        (std::vector<Argv>{
            {"netsh", "interface", "ip", "delete", "address", "Office", "192.168.100.7"},
            {"netsh", "interface", "ip", "set", "address", "Scanner LAN", "static", "192.168.100.1", "255.255.255.0"},
            {"netsh", "interface", "ipv4", "set", "neighbors", "Scanner LAN", "192.168.100.10", "02-04-00-00-00-00"}}));
    // The firewall was on beforehand and must still be on afterwards.
    EXPECT_EQ(rig.tree.find(kFirewallKeyPath)->values.at("EnableFirewall").dword, 1u);

    // "10.0.0.5","10.0.0.6" and "255.0.0.0","255.255.0.0" in UTF-16, each with its terminator, then the list's.
    const std::string expected = "Windows Registry Editor Version 5.00\n\n"
                                 "[HKEY_LOCAL_MACHINE\\" +
        kClass +
        "0003]\n"
        "\"*SpeedDuplex\"=\"1\"\n"
        "\"VlanID\"=-\n"
        "\"ITR\"=hex(1):61,00,22,00,62,00,5c,00,63,00,0d,00,0a,00,5b,00,48,00,4b,00,45,00,59,00,5f,00,4c,00,4f,00,"
        "43,00,41,00,4c,00,5f,00,4d,00,41,00,43,00,48,00,49,00,4e,00,45,00,5c,00,53,00,4f,00,46,00,54,00,57,00,41,00,"
        "52,00,45,00,5c,00,45,00,76,00,69,00,6c,00,5d,00,00,00\n"
        "\"*TCPUDPChecksumOffloadIPv4\"=-\n"
        "\"*UDPChecksumOffloadIPv4\"=-\n"
        "\"*TCPChecksumOffloadIPv4\"=-\n"
        "\n[HKEY_LOCAL_MACHINE\\" +
        kTcpip +
        "{SCN}]\n"
        "\"EnableDHCP\"=dword:00000001\n"
        "\"IPAddress\"=hex(7):31,00,30,00,2e,00,30,00,2e,00,30,00,2e,00,35,00,00,00,"
        "31,00,30,00,2e,00,30,00,2e,00,30,00,2e,00,36,00,00,00,00,00\n"
        "\"SubnetMask\"=hex(7):32,00,35,00,35,00,2e,00,30,00,2e,00,30,00,2e,00,30,00,00,00,"
        "32,00,35,00,35,00,2e,00,32,00,35,00,35,00,2e,00,30,00,2e,00,30,00,00,00,00,00\n";
    EXPECT_EQ(outcome.backupText, expected);
    EXPECT_TRUE(outcome.backupWritten);
    EXPECT_EQ(readFile(backupPath), expected);
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0],
              std::string(kAppliedText) + kRestartText + harlenP3Profile().troubleshooting + kRestoreText);
    // The backup above holds the old ITR and DHCP values while the tree now has the new ones, so
    // the old values were read before anything was changed.
    EXPECT_EQ(rig.tree.find(adapterClassKeyPath(3))->values.at("ITR").text, "3600");
    EXPECT_EQ(rig.tree.find(tcpipKeyPath("{SCN}"))->values.at("EnableDHCP").dword, 0u);
}

TEST(NetconfigApply, BackupImportsBackTheOldValuesAndNothingElse)
{
    // Quotes and backslashes alone still fit the quoted form, each escaped by a backslash. The
    // value on the next line also has a line break, which that form cannot hold, so the two cover
    // both ways of writing a string.
    const std::string quotedValue = "say \"hi\" C:\\x";
    const std::string lineBreaking = "a\"b\\c\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Evil]";
    ApplyRig rig;
    rig.tree.setString(adapterClassKeyPath(3), "ITR", quotedValue);
    rig.tree.setString(adapterClassKeyPath(3), "VlanID", lineBreaking);
    // The hive reader keeps no deletions ("=-" lines): every value is present here.
    for (const char* name : {"*TCPUDPChecksumOffloadIPv4", "*UDPChecksumOffloadIPv4", "*TCPChecksumOffloadIPv4"})
        rig.tree.setString(adapterClassKeyPath(3), name, "1");
    const auto outcome = rig.apply(rig.folder + "b.reg");
    EXPECT_NE(outcome.backupText.find("\"ITR\"=\"say \\\"hi\\\" C:\\\\x\"\n"), std::string::npos);

    // Read back by the registry's own reader of the form: the same two keys, the old strings exactly.
    platform::RegistryHive hive(u"HKEY_LOCAL_MACHINE");
    EXPECT_EQ(hive.parse(outcome.backupText).badLines, 0u);
    // Counts only keys that hold values, so a key without values does not affect the result. The
    // two expected are the class key and the TCP/IP key.
    size_t keysWithValues = 0;
    for (const auto& entry : hive.keys())
        keysWithValues += entry.second.values.empty() ? 0 : 1;
    EXPECT_EQ(keysWithValues, 2u);
    // This key would exist if the line break in the stored string had ended its line in the file.
    EXPECT_FALSE(hive.findKey(u"SOFTWARE\\Evil"));
    const std::u16string classKey = platform::fromUtf8(adapterClassKeyPath(3));
    for (const auto& [name, value] : {std::pair{u"ITR", quotedValue}, std::pair{u"VlanID", lineBreaking}}) {
        const auto* stored = hive.findValue(classKey, name);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->type, platform::kRegSz);
        // The registry's stored form: two bytes per character, low byte first, then a two-byte
        // terminator, so "s" becomes 73,00. Widening with a zero byte is right here because both
        // strings are plain ASCII.
        std::vector<uint8_t> expected;
        for (char c : value)
            expected.insert(expected.end(), {uint8_t(c), 0});
        expected.insert(expected.end(), {0, 0});
        EXPECT_EQ(stored->data, expected);
    }
}

TEST(NetconfigApply, CancelKeepsTheAddressButAppliesTheDriverValues)
{
    ApplyRig rig;
    rig.answers.answer = false;
    const auto outcome = rig.apply("");
    EXPECT_EQ(outcome.status, ApplyStatus::Failed);
    // Not even the office adapter's conflicting address is deleted once the question has been
    // declined.
    EXPECT_TRUE(rig.runner.calls.empty());
    // The driver value went from 1 to the profile's 0 all the same, so Failed does not mean that
    // nothing changed.
    EXPECT_EQ(rig.tree.find(adapterClassKeyPath(3))->values.at("*SpeedDuplex").text, "0");
    EXPECT_TRUE(outcome.backupText.empty());
    EXPECT_EQ(outcome.messages, (std::vector<std::string>{kFailedText}));
}

TEST(NetconfigApply, FailuresAreReported)
{
    {
        // Each block lets its rig go before the next is made, because they share one folder name.
        ApplyRig rig;
        // The class key exists but cannot be opened for writing. The apply has to stop there,
        // before it runs a command or writes a backup file.
        rig.tree.key(adapterClassKeyPath(3)).writable = false;
        const auto outcome = rig.apply(rig.folder + "b.reg");
        EXPECT_EQ(outcome.status, ApplyStatus::KeyNotOpened);
        EXPECT_EQ(outcome.messages, (std::vector<std::string>{kKeyNotOpenedText}));
        EXPECT_TRUE(rig.runner.calls.empty());
        EXPECT_FALSE(std::filesystem::exists(rig.folder + "b.reg"));
    }
    {
        ApplyRig rig;
        const auto outcome = rig.apply(rig.folder + "no-such-folder/b.reg");
        // A backup that cannot be written does not stop the apply. It adds a message ahead of the
        // usual one, which then leaves out the part about restoring.
        EXPECT_EQ(outcome.status, ApplyStatus::Applied);
        ASSERT_EQ(outcome.messages.size(), 2u);
        EXPECT_EQ(outcome.messages[0], kBackupNotWrittenText);
        EXPECT_EQ(outcome.messages[1].find(kRestoreText), std::string::npos);
    }
    {
        // A name that would split the quoted argument is never passed to a command.
        ApplyRig rig;
        rig.tree.setString(connectionKeyPath("{SCN}"), "Name", "LAN\" & format c: & \"");
        // The rig listed its adapters before the name was changed, so the list is read again to
        // carry the new one.
        rig.adapters = listAdapters(rig.tree);
        const auto outcome = rig.apply("");
        // The office adapter's name is usable, so its conflicting address is deleted first. The
        // static address command for the scanner adapter is then refused, which makes the outcome
        // Failed with that one deletion already done.
        EXPECT_EQ(outcome.status, ApplyStatus::Failed);
        EXPECT_EQ(rig.runner.calls,
                  (std::vector<Argv>{{"netsh", "interface", "ip", "delete", "address", "Office", "192.168.100.7"}}));
    }
}

} // namespace
} // namespace netconfig
