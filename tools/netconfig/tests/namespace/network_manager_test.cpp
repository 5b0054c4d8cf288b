// A link that NetworkManager manages, against a stand-in on a private bus: its method and address go
// into its profile (and from there onto the link), and the restore writes the old ones back.
#include "tools/netconfig/tests/namespace/fake_network_manager.h"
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

using testing::FakeNetworkManager;
using testing::runProgram;

class Yes : public ConflictPrompter {
public:
    bool confirmConflict(const std::string&) override { return true; }
};

std::string addressesOf(const std::string& link)
{
    return runProgram({"ip", "-4", "-o", "addr", "show", "dev", link}).output;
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
    void SetUp() override
    {
        NETCONFIG_NEEDS_NAMESPACE();
        ASSERT_EQ(runProgram({"ip", "link", "add", "ncv0", "type", "veth", "peer", "name", "ncv1"}).exitCode, 0);
        ASSERT_EQ(runProgram({"ip", "addr", "add", "10.0.0.5/8", "dev", "ncv0"}).exitCode, 0);
        nm_ = std::make_unique<FakeNetworkManager>();
        ASSERT_TRUE(nm_->failure().empty()) << nm_->failure();
        {
            std::lock_guard<std::mutex> lock(nm_->state.mutex);
            nm_->state.ifName = "ncv0";
            nm_->state.settings[QStringLiteral("connection")] =
                QVariantMap{{QStringLiteral("id"), QStringLiteral("Wired connection 1")},
                            {QStringLiteral("type"), QStringLiteral("802-3-ethernet")}};
            nm_->state.settings[QStringLiteral("ipv4")] = QVariantMap{{QStringLiteral("method"), QStringLiteral("auto")}};
        }
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", nm_->address().c_str(), 1);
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

    std::unique_ptr<FakeNetworkManager> nm_;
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
    {
        std::lock_guard<std::mutex> lock(nm_->state.mutex);
        EXPECT_EQ(nm_->state.settings[QStringLiteral("ipv4")][QStringLiteral("method")].toString(), QStringLiteral("manual"));
        EXPECT_EQ(testing::fakeNmAddresses(nm_->state.settings), (std::vector<std::string>{"192.168.100.1/24"}));
        // Every other setting of the profile is kept.
        EXPECT_EQ(nm_->state.settings[QStringLiteral("connection")][QStringLiteral("id")].toString(),
                  QStringLiteral("Wired connection 1"));
        EXPECT_GE(nm_->state.activations, 1);
    }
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
    std::lock_guard<std::mutex> lock(nm_->state.mutex);
    // DHCP again, as before; the address it had was its lease's (the stand-in hands out none).
    EXPECT_EQ(nm_->state.settings[QStringLiteral("ipv4")][QStringLiteral("method")].toString(), QStringLiteral("auto"));
    EXPECT_TRUE(testing::fakeNmAddresses(nm_->state.settings).empty());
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
    std::lock_guard<std::mutex> lock(nm_->state.mutex);
    const QVariantMap ethtool = nm_->state.settings.value(QStringLiteral("ethtool"));
    EXPECT_EQ(ethtool.value(QStringLiteral("feature-tx")), QVariant(false));
    EXPECT_EQ(ethtool.value(QStringLiteral("feature-rx")), QVariant(false));
    EXPECT_FALSE(nm_->state.settings.contains(QStringLiteral("802-3-ethernet")));
}

TEST_F(NetconfigNetworkManager, UnmanagedOrUnknownLinksAreChangedOverNetlink)
{
    {
        std::lock_guard<std::mutex> lock(nm_->state.mutex);
        nm_->state.managed = false;
    }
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
    std::lock_guard<std::mutex> lock(nm_->state.mutex);
    EXPECT_EQ(nm_->state.updates, 0);
    EXPECT_EQ(nm_->state.activations, 0);
}

} // namespace
} // namespace netconfig
