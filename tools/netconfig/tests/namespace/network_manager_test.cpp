// A link that NetworkManager manages, against a stand-in on a private bus: its method and address go
// into its profile (and from there onto the link), and the restore writes the old ones back.
#include "testing/network_manager_sim/network_manager_sim.h"
#include "tools/netconfig/tests/namespace/namespace.h"

#include "tools/netconfig/adapter_analysis.h"
#include "tools/netconfig/adapter_list.h"
#include "tools/netconfig/apply_settings.h"
#include "tools/netconfig/backup_restore.h"
#include "tools/netconfig/config_backend.h"
#include "tools/netconfig/reg_backup.h"
#include "tools/netconfig/tool_profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace netconfig {
namespace {

using testing::runProgram;

class Yes : public ConflictPrompter {
public:
    bool confirmConflict(const std::string&) override { return true; }
};

std::string addressesOf(const std::string& link)
{
    return runProgram({"ip", "-4", "-o", "addr", "show", "dev", link}).output;
}

// The stand-in's log lines that start with `start`.
std::vector<std::string> calls(const testing_nm::NetworkManagerSim& nm, const std::string& start)
{
    std::vector<std::string> out;
    std::istringstream log(nm.log());
    for (std::string line; std::getline(log, line);)
        if (line.rfind(start, 0) == 0)
            out.push_back(line);
    return out;
}

// The settings of the profile's last update, as "setting.key=value" items in one line.
std::string lastUpdate(const testing_nm::NetworkManagerSim& nm)
{
    const auto updates = calls(nm, "Update ");
    return updates.empty() ? std::string() : updates.back() + " ";
}

const ReportLine* lineStarting(const AdapterAnalysis& analysis, const std::string& start)
{
    for (const auto& line : analysis.lines)
        if (line.text.rfind(start, 0) == 0)
            return &line;
    return nullptr;
}

class NetconfigNetworkManager : public ::testing::Test {
protected:
    // The links, and the stand-in (started in this namespace, so that it reaches them) managing ncv0.
    void SetUp() override
    {
        NETCONFIG_NEEDS_NAMESPACE();
        ASSERT_EQ(runProgram({"ip", "link", "add", "ncv0", "type", "veth", "peer", "name", "ncv1"}).exitCode, 0);
        ASSERT_EQ(runProgram({"ip", "addr", "add", "10.0.0.5/8", "dev", "ncv0"}).exitCode, 0);
        nm_ = std::make_unique<testing_nm::NetworkManagerSim>(std::vector<std::string>{"--ethernet", "ncv0"});
        ASSERT_TRUE(nm_->ok());
        folder_ = (std::filesystem::temp_directory_path() / ("netconfig-nm-" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        nm_.reset();
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    AdapterAnalysis analyse(ConfigBackend& backend, const std::vector<AdapterEntry>& adapters, size_t i)
    {
        return analyseAdapter(backend.tree(), harlenP3Profile(), adapters[i].text, folder_, nullptr);
    }

    std::unique_ptr<testing_nm::NetworkManagerSim> nm_;
    std::string folder_;
};

TEST_F(NetconfigNetworkManager, ManagedLinkIsSetUpThroughItsProfileAndRestored)
{
    auto backend = openLinuxBackend(LinuxTreeOptions{true, true});
    const auto adapters = listAdapters(backend->tree());
    size_t chosen = 0;
    while (chosen < adapters.size() && adapters[chosen].connectionName != "ncv0")
        ++chosen;
    ASSERT_LT(chosen, adapters.size());
    // The profile's method, not the kernel's address flags: DHCP is on.
    EXPECT_EQ(lineStarting(analyse(*backend, adapters, chosen), "EnableDHCP")->text, "EnableDHCP (0): 1\r\n");

    Yes yes;
    const std::string backupPath = folder_ + "nm.reg";
    const auto outcome = applyRecommended(backend->tree(), backend->commands(), yes,
                                          ApplyRequest{harlenP3Profile(), adapters, chosen, backupPath, folder_});
    ASSERT_NE(outcome.status, ApplyStatus::KeyNotOpened);
    for (const auto& note : backend->takeNotes())
        EXPECT_EQ(note.find("NetworkManager"), std::string::npos) << note;
    const std::string applied = lastUpdate(*nm_);
    EXPECT_NE(applied.find(" ipv4.method=manual "), std::string::npos) << nm_->log();
    EXPECT_NE(applied.find(" ipv4.address-data=[192.168.100.1/24] "), std::string::npos) << nm_->log();
    // Every other setting of the profile is kept.
    EXPECT_NE(applied.find(" connection.id=Wired connection 1 "), std::string::npos) << nm_->log();
    EXPECT_GE(calls(*nm_, "ActivateConnection ").size(), 1u) << nm_->log();
    EXPECT_NE(addressesOf("ncv0").find("inet 192.168.100.1/24"), std::string::npos);
    EXPECT_EQ(lineStarting(outcome.analysis, "EnableDHCP")->text, "EnableDHCP (0): 0\r\n");
    EXPECT_FALSE(lineStarting(outcome.analysis, "IP address")->differs);

    std::ifstream in(backupPath);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"EnableDHCP\"=dword:00000001\n"), std::string::npos) << text.str();
    std::vector<BackupKey> keys;
    size_t badLine = 0;
    ASSERT_TRUE(readRegBackup(text.str(), keys, badLine));
    const auto restored = restoreBackup(backend->tree(), keys);
    EXPECT_TRUE(restored.restored) << (restored.failures.empty() ? "" : restored.failures.front());
    // DHCP again, as before; the address it had was its lease's (the stand-in hands out none).
    const std::string restoredProfile = lastUpdate(*nm_);
    EXPECT_NE(restoredProfile.find(" ipv4.method=auto "), std::string::npos) << nm_->log();
    EXPECT_NE(restoredProfile.find(" ipv4.address-data=[] "), std::string::npos) << nm_->log();
    EXPECT_EQ(addressesOf("ncv0").find("192.168.100.1"), std::string::npos);
}

TEST_F(NetconfigNetworkManager, DriverSettingsTheLinkTookGoIntoTheProfile)
{
    auto backend = openLinuxBackend(LinuxTreeOptions{true, true});
    const auto adapters = listAdapters(backend->tree());
    const size_t chosen = adapters[0].connectionName == "ncv0" ? 0 : 1;
    Yes yes;
    // CorvelConfig wants the checksum offloads off (the veth takes that) and 10 Mbit/s (it does not).
    applyRecommended(backend->tree(), backend->commands(), yes, ApplyRequest{corvelProfile(), adapters, chosen, "", folder_});
    const std::string profile = lastUpdate(*nm_);
    EXPECT_NE(profile.find(" ethtool.feature-tx=false "), std::string::npos) << nm_->log();
    EXPECT_NE(profile.find(" ethtool.feature-rx=false "), std::string::npos) << nm_->log();
    EXPECT_EQ(profile.find(" 802-3-ethernet."), std::string::npos) << nm_->log();
}

TEST_F(NetconfigNetworkManager, UnmanagedOrUnknownLinksAreChangedOverNetlink)
{
    nm_.reset(); // first, so that it hands the bus address back before the next one takes it
    nm_ = std::make_unique<testing_nm::NetworkManagerSim>(std::vector<std::string>{"--ethernet", "ncv0", "--unmanaged"});
    ASSERT_TRUE(nm_->ok());
    auto backend = openLinuxBackend(LinuxTreeOptions{true, true});
    const auto adapters = listAdapters(backend->tree());
    Yes yes;
    ASSERT_EQ(adapters.size(), 2u);
    // ncv0 (not managed) takes the address; then ncv1 (unknown to it) takes it from ncv0.
    for (const std::string name : {"ncv0", "ncv1"}) {
        const size_t i = adapters[0].connectionName == name ? 0 : 1;
        applyRecommended(backend->tree(), backend->commands(), yes, ApplyRequest{harlenP3Profile(), adapters, i, "", folder_});
        EXPECT_NE(addressesOf(name).find("inet 192.168.100.1/24"), std::string::npos) << name;
    }
    EXPECT_EQ(addressesOf("ncv0").find("192.168.100.1"), std::string::npos);
    EXPECT_TRUE(calls(*nm_, "Update ").empty()) << nm_->log();
    EXPECT_TRUE(calls(*nm_, "ActivateConnection ").empty()) << nm_->log();
}

} // namespace
} // namespace netconfig
