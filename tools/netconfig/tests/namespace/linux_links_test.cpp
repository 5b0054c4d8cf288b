// The Linux settings tree against the kernel's own links in a namespace: listing, report, apply,
// backup and restore, the neighbour entry, and changes refused without CAP_NET_ADMIN.
#include "tools/netconfig/tests/namespace/namespace.h"

#include "platform/net_ethtool.h"
#include "platform/net_link.h"
#include "tools/netconfig/adapter_analysis.h"
#include "tools/netconfig/adapter_list.h"
#include "tools/netconfig/apply_settings.h"
#include "tools/netconfig/backup_restore.h"
#include "tools/netconfig/config_backend.h"
#include "tools/netconfig/driver_keywords.h"
#include "tools/netconfig/linux_adapter_commands.h"
#include "tools/netconfig/linux_settings_tree.h"
#include "tools/netconfig/reg_backup.h"
#include "tools/netconfig/tool_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <sys/syscall.h>
#include <unistd.h>

namespace netconfig {
namespace {

using testing::runProgram;

// The Linux settings backend is run against a real veth pair that the fixture creates. Tests
// prepare the links with the `ip` program, let the code under test report, apply or restore, and
// then read the result through `ip` or ethtool rather than through the tree. The fixture shares a
// scratch folder for backups and a prompter with prepared answers. This helper runs one `ip`
// command; its assertion records a fatal failure but returns only from the helper, not from the
// test that called it.
void ip(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = runProgram(argv);
    ASSERT_EQ(result.exitCode, 0) << "ip: " << result.output;
}

// The link's IPv4 addresses as iproute2 prints them ("a.b.c.d/n"), in its order: a reader of its own.
std::vector<std::string> addressesOf(const std::string& link)
{
    const auto result = runProgram({"ip", "-4", "-o", "addr", "show", "dev", link});
    std::vector<std::string> out;
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            if (word == "inet" && words >> word)
                out.push_back(word);
    }
    return out;
}

int indexOf(const std::string& link)
{
    const auto result = runProgram({"ip", "-o", "link", "show", "dev", link});
    // The line starts with the index and a colon, and atoi stops at the colon: "5: ncv0..." gives
    // 5.
    return std::atoi(result.output.c_str());
}

std::string entryText(const std::string& link)
{
    // The index is padded to four digits as in the adapter list: index 5 on ncv0 gives "0005 -
    // veth (ncv0)".
    char number[8];
    std::snprintf(number, sizeof number, "%04d", indexOf(link));
    return std::string(number) + " - veth (" + link + ")";
}

std::string offloadsOf(const std::string& link)
{
    bool transmit = false, receive = false;
    EXPECT_EQ(platform::ethtoolGetChecksums(link, transmit, receive), 0);
    return offloadKeyword(transmit, receive);
}

std::vector<std::string> texts(const std::vector<AdapterEntry>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.text);
    return out;
}

// The result points into the analysis, so the analysis must be kept alive in a variable while it
// is used. Null means that no line starts with the text.
const ReportLine* lineStarting(const AdapterAnalysis& analysis, const std::string& start)
{
    for (const auto& line : analysis.lines)
        if (line.text.rfind(start, 0) == 0)
            return &line;
    return nullptr;
}

// Gives the prepared answer to each conflict question and keeps the messages, so that a test can
// count them. A test that applies more than once clears the list in between.
class Answers : public ConflictPrompter {
public:
    bool confirmConflict(const std::string& message) override
    {
        asked.push_back(message);
        return answer;
    }
    bool answer = true;
    std::vector<std::string> asked;
};

// A veth pair "ncv0" / "ncv1", up, in the test's own namespace.
class NetconfigLinux : public ::testing::Test {
protected:
    void SetUp() override
    {
        NETCONFIG_NEEDS_NAMESPACE();
        ip({"link", "add", "ncv0", "type", "veth", "peer", "name", "ncv1"});
        ip({"link", "set", "ncv0", "up"});
        ip({"link", "set", "ncv1", "up"});
        folder_ = (std::filesystem::temp_directory_path() / ("netconfig-ns-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder_);
        // The slash is kept at the end because file names are appended directly, as in folder_ +
        // "backup.reg".
        folder_ += "/";
    }
    void TearDown() override
    {
        // The folder name is still empty if SetUp ended before setting it, and then there is
        // nothing to remove.
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    ApplyOutcome apply(ConfigBackend& backend, const ToolProfile& profile, const std::string& backupPath)
    {
        // The adapter is looked up by connection name, since its place in the list depends on the
        // index the kernel gave the link.
        const auto adapters = listAdapters(backend.tree());
        size_t selected = 0;
        while (selected < adapters.size() && adapters[selected].connectionName != "ncv0")
            ++selected;
        EXPECT_LT(selected, adapters.size());
        return applyRecommended(backend.tree(), backend.commands(), answers_,
                                ApplyRequest{profile, adapters, selected, backupPath, folder_});
    }

    std::string folder_;
    Answers answers_;
};

TEST_F(NetconfigLinux, EthernetLinksAreListedByTheirIndex)
{
    auto physicalOnly = openLinuxBackend(LinuxTreeOptions{false});
    // A namespace of its own holds no bus device: nothing physical to list.
    EXPECT_TRUE(listAdapters(physicalOnly->tree()).empty());

    auto all = openLinuxBackend(LinuxTreeOptions{true});
    auto entries = texts(listAdapters(all->tree()));
    std::vector<std::string> expected{entryText("ncv0"), entryText("ncv1")};
    // Each text begins with the zero-padded index, so sorting the texts puts them in index order,
    // whichever of the pair was given the lower one.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected); // the loopback link is not Ethernet
}

TEST_F(NetconfigLinux, DummyLinksAreListedToo)
{
    const auto made = runProgram({"ip", "link", "add", "ncd0", "type", "dummy"});
    // Dummy links need kernel support that may be missing, so the test is skipped rather than
    // failed.
    if (made.exitCode != 0)
        GTEST_SKIP() << "the kernel offers no dummy links here: " << made.output;
    auto all = openLinuxBackend(LinuxTreeOptions{true});
    const auto entries = texts(listAdapters(all->tree()));
    char number[8];
    std::snprintf(number, sizeof number, "%04d", indexOf("ncd0"));
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::string(number) + " - dummy (ncd0)"), entries.end());
}

TEST_F(NetconfigLinux, ReportReadsAddressesLeasesAndDriverSettings)
{
    ip({"addr", "add", "192.168.100.1/24", "dev", "ncv0"});
    // The limited lifetime is what marks this address as a lease. The first address has none and
    // counts as static.
    ip({"addr", "add", "10.1.1.1/16", "dev", "ncv0", "valid_lft", "600", "preferred_lft", "600"});
    auto backend = openLinuxBackend(LinuxTreeOptions{true});
    const auto analysis = analyseAdapter(backend->tree(), harlenP3Profile(), entryText("ncv0"), folder_, nullptr);

    struct Expected {
        std::string text;
        bool differs;
    };
    const Expected expected[] = {
        {"Device driver (*): veth\r\n", false},
        {"Connection name (*): ncv0\r\n", false},
        {"EnableDHCP (0): 1\r\n", true}, // the second address is a lease
        {"IP address (192.168.100.*): 192.168.100.1+10.1.1.1\r\n", true},
        {"SubNet Mask (255.255.255.0): 255.255.255.0+255.255.0.0\r\n", true},
        {"Speed/Duplex (0 <=> Auto): 7\r\n", true}, // a veth link reports 10 Gbit/s full duplex, fixed
        {"VlanID (0): <Default(0)>\r\n", false},
        {"*TCPUDPChecksumOffloadIPv4 (3): " + offloadsOf("ncv0") + "\r\n", offloadsOf("ncv0") != "3"},
        // A namespace of its own starts without packet filter rules.
        {"Windows Firewall for Public Network (Disabled): disabled\r\n", false},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        // The part before the first colon, such as "EnableDHCP (0)", finds the line; the whole
        // text including the value is compared afterwards. A label in the table must therefore not
        // contain a colon.
        const ReportLine* line = lineStarting(analysis, e.text.substr(0, e.text.find(':')));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text, e.text);
        EXPECT_EQ(line->differs, e.differs);
    }
    EXPECT_FALSE(analysis.correct);
    EXPECT_EQ(analysis.lines.back().text, harlenP3Profile().wrongVerdict);
}

// The scanner subnet's address on the chosen veth, the conflicting address on the other one removed,
// the offloads the profile wants; the restore puts every old value back.
TEST_F(NetconfigLinux, ApplyThenRestoreOnAVeth)
{
    for (const ToolProfile* profile : {&harlenP3Profile(), &corvelProfile()}) {
        SCOPED_TRACE(profile->caption);
        // Both profiles run on the same pair, so each round first clears what the one before it
        // left.
        ip({"addr", "flush", "dev", "ncv0"});
        ip({"addr", "flush", "dev", "ncv1"});
        ip({"addr", "add", "10.0.0.5/8", "dev", "ncv0"});
        // This address lies in the subnet the profile wants for ncv0. It is the conflict that the
        // prompter is asked about once, and that must be gone from ncv1 afterwards.
        ip({"addr", "add", profile->deviceSubnet + ".7/24", "dev", "ncv1"});
        // With both offloads on, the starting keyword is "3", the value looked for in the backup
        // and again after the restore.
        ASSERT_EQ(platform::ethtoolSetChecksums("ncv0", true, true), 0);
        auto backend = openLinuxBackend(LinuxTreeOptions{true});
        const std::string backupPath = folder_ + "backup.reg";

        const auto outcome = apply(*backend, *profile, backupPath);
        // Only a key that did not open is ruled out. Full success is not asked for, because the
        // veth driver does not take every setting, as the notes show.
        ASSERT_NE(outcome.status, ApplyStatus::KeyNotOpened);
        EXPECT_EQ(addressesOf("ncv0"), (std::vector<std::string>{profile->pcAddress + "/24"}));
        EXPECT_TRUE(addressesOf("ncv1").empty());
        EXPECT_EQ(answers_.asked.size(), 1u);
        answers_.asked.clear();
        // Relies on the checksum offload being the fourth property in both profiles. Reordering a
        // profile's properties would break this line.
        EXPECT_EQ(offloadsOf("ncv0"), profile->properties[3].expected);
        // From here to the end of the loop body this name hides the function ip(), so calls that
        // set up the links have to stay above it.
        const ReportLine* ip = lineStarting(outcome.analysis, "IP address");
        ASSERT_TRUE(ip);
        EXPECT_FALSE(ip->differs);
        // What the veth driver cannot take is named, not hidden.
        const auto notes = backend->takeNotes();
        EXPECT_NE(std::find_if(notes.begin(), notes.end(),
                               [](const std::string& n) { return n.find("ncv0: *SpeedDuplex") == 0; }),
                  notes.end());

        // The backup holds the values from before the first change.
        ASSERT_TRUE(outcome.backupWritten);
        std::ifstream in(backupPath);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("\"*TCPChecksumOffloadIPv4\"=\"3\"\n"), std::string::npos) << text.str();
        // The old address had no lifetime, so DHCP counts as off. The number is written as eight
        // hex digits.
        EXPECT_NE(text.str().find("\"EnableDHCP\"=dword:00000000\n"), std::string::npos);
        std::vector<BackupKey> keys;
        size_t badLine = 0;
        ASSERT_TRUE(readRegBackup(text.str(), keys, badLine)) << badLine;
        const auto restored = restoreBackup(backend->tree(), keys);
        EXPECT_TRUE(restored.restored) << (restored.failures.empty() ? "" : restored.failures.front());
        EXPECT_EQ(addressesOf("ncv0"), (std::vector<std::string>{"10.0.0.5/8"}));
        EXPECT_EQ(offloadsOf("ncv0"), "3");
    }
}

TEST_F(NetconfigLinux, ALeaseBecomesStaticAndCannotComeBackWithoutItsClient)
{
    // The lease already has the address the profile wants, so what changes is its kind and not its
    // value.
    ip({"addr", "add", "192.168.100.1/24", "dev", "ncv0", "valid_lft", "600", "preferred_lft", "600"});
    auto backend = openLinuxBackend(LinuxTreeOptions{true});
    const std::string backupPath = folder_ + "lease.reg";
    apply(*backend, harlenP3Profile(), backupPath);
    // Analysed again from the tree, so the line shows the link after the change.
    const auto analysis = analyseAdapter(backend->tree(), harlenP3Profile(), entryText("ncv0"), folder_, nullptr);
    EXPECT_EQ(lineStarting(analysis, "EnableDHCP")->text, "EnableDHCP (0): 0\r\n");
    EXPECT_EQ(addressesOf("ncv0"), (std::vector<std::string>{"192.168.100.1/24"}));

    std::ifstream in(backupPath);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<BackupKey> keys;
    size_t badLine = 0;
    ASSERT_TRUE(readRegBackup(text.str(), keys, badLine));
    // Throws away the notes left by the apply, so that the first note read below comes from the
    // restore.
    backend->takeNotes();
    const auto restored = restoreBackup(backend->tree(), keys);
    EXPECT_FALSE(restored.restored);
    const auto notes = backend->takeNotes();
    ASSERT_FALSE(notes.empty());
    EXPECT_NE(notes.front().find("no DHCP client"), std::string::npos);
    // The failed return to DHCP must not cost the link its address: the static one stays.
    EXPECT_EQ(addressesOf("ncv0"), (std::vector<std::string>{"192.168.100.1/24"}));
}

TEST_F(NetconfigLinux, NeighbourEntryIsStaticOnTheLink)
{
    LinuxSettingsTree tree(LinuxTreeOptions{true});
    LinuxAdapterCommands commands(tree);
    commands.addNeighbourEntry("ncv0", "192.168.100.10");
    EXPECT_TRUE(tree.takeProblems().empty());
    const auto shown = runProgram({"ip", "neigh", "show", "dev", "ncv0"});
    // The hardware address is not passed in; the command supplies it. PERMANENT means the kernel
    // does not let the entry expire.
    EXPECT_NE(shown.output.find("192.168.100.10 lladdr 02:04:00:00:00:00 PERMANENT"), std::string::npos)
        << shown.output;
    // An unknown link is reported as one problem and does not stop the caller.
    commands.addNeighbourEntry("no-such-link", "192.168.100.10");
    EXPECT_EQ(tree.takeProblems().size(), 1u);
}

// Drops CAP_NET_ADMIN from the effective set while it lives (it stays permitted, so it comes back).
class WithoutNetworkAdmin {
public:
    WithoutNetworkAdmin() { set(false); }
    ~WithoutNetworkAdmin() { set(true); }

private:
    static void set(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        // Version 3 spreads the capability bits over two 32-bit words. CAP_NET_ADMIN is number 12,
        // so it is bit 12 of word 0.
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        // The current sets are read first, so that only this one effective bit changes and the
        // rest is written back as it was. Pid 0 in the header means the calling thread.
        ASSERT_EQ(::syscall(SYS_capget, &header, data), 0);
        if (on)
            data[CAP_NET_ADMIN / 32].effective |= 1u << (CAP_NET_ADMIN % 32);
        else
            data[CAP_NET_ADMIN / 32].effective &= ~(1u << (CAP_NET_ADMIN % 32));
        ASSERT_EQ(::syscall(SYS_capset, &header, data), 0);
    }
};

TEST_F(NetconfigLinux, WithoutNetworkAdminNothingIsChanged)
{
    ip({"addr", "add", "10.0.0.5/8", "dev", "ncv0"});
    auto backend = openLinuxBackend(LinuxTreeOptions{true});
    // Lives until the end of the test, so everything below runs without the capability, while the
    // address and the backend were set up with it.
    const WithoutNetworkAdmin dropped;
    std::string why;
    EXPECT_FALSE(backend->mayChange(why));
    EXPECT_EQ(why, kNeedsNetworkAdminText);
    // Listing the adapters still works without the capability; opening the key for writing is what
    // fails. That happens before anything is written, so no backup file appears either.
    const auto outcome = apply(*backend, harlenP3Profile(), folder_ + "never.reg");
    EXPECT_EQ(outcome.status, ApplyStatus::KeyNotOpened);
    EXPECT_EQ(outcome.messages, (std::vector<std::string>{kKeyNotOpenedText}));
    EXPECT_EQ(addressesOf("ncv0"), (std::vector<std::string>{"10.0.0.5/8"}));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "never.reg"));
    // The packet filter's rules cannot be read either: its line is left out, as when its key is missing.
    const auto analysis = analyseAdapter(backend->tree(), harlenP3Profile(), entryText("ncv0"), folder_, nullptr);
    EXPECT_FALSE(lineStarting(analysis, "Windows Firewall"));
}

} // namespace
} // namespace netconfig
