// Where plug-ins are looked for: the host's folder, the toolkit library's (and its "quenda" folder), then QUENDA_PLUGIN_DIR; what the log says.
#include "core/plugin_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/arm_names.h"
#include "core/tests/plugin_test_support.h"
#include "platform/log.h"
#include "platform/text.h"

using core_test::binFolder16;
namespace fs = std::filesystem;

namespace {

// Checks plug-in lookup against files in a temporary folder: each test sets or clears
// QUENDA_PLUGIN_DIR, then asks core for the folder list or for a path. SetUp writes one-byte
// files, which are enough because the tests compare paths and load nothing. A log tee gathers the
// log into log_ for the tests to search. The variable belongs to the whole process, so TearDown
// clears it.
class PluginSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart; tests in one process reuse the name, so
        // TearDown must delete the folder.
        folder_ = fs::temp_directory_path() / ("quenda-plugin-dir-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "Elsewhere");
        std::ofstream(folder_ / "QDOnlyThere.so") << "x";
        std::ofstream(folder_ / "Elsewhere" / "QDElsewhere.so") << "x";
        // The callback holds this, so the tee must go before the fixture does.
        tee_ = platform::addLogTee([this](std::string_view text) { log_ += text; });
    }
    void TearDown() override
    {
        platform::removeLogTee(tee_);
        ::unsetenv("QUENDA_PLUGIN_DIR");
        fs::remove_all(folder_);
    }
    std::u16string folder() const { return platform::fromUtf8(folder_.string()); }

    fs::path folder_;
    std::string log_;
    int tee_ = 0;
};

TEST_F(PluginSearch, TheHostsFolderComesFirstThenTheNamedFolder)
{
    ::unsetenv("QUENDA_PLUGIN_DIR");
    const std::vector<std::u16string> plain = core::pluginSearchFolders();
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.front(), binFolder16());
    EXPECT_EQ(std::count(plain.begin(), plain.end(), binFolder16()), 1) << "each folder once";

    ::setenv("QUENDA_PLUGIN_DIR", (folder_.string() + "/").c_str(), 1);
    // Asked again after the variable changes: a list remembered from the first call would fail
    // here.
    const std::vector<std::u16string> named = core::pluginSearchFolders();
    EXPECT_EQ(named.front(), binFolder16());
    EXPECT_EQ(named.back(), folder()) << "the named folder last, without its trailing separator";

    // A plug-in beside the host wins over one of the same name elsewhere.
    std::ofstream(folder_ / "QDTestFull.so") << "x";
    // Relies on a QDTestFull.so beside the test program; without one, the copy just written would
    // be the only match.
    EXPECT_EQ(core::findPluginFile(u"QDTestFull.so"), binFolder16() + u"/QDTestFull.so");
    EXPECT_EQ(core::findPluginFile(u"QDOnlyThere.so"), folder() + u"/QDOnlyThere.so");
    EXPECT_EQ(core::findPluginFile(u"Elsewhere/QDElsewhere.so"), folder() + u"/Elsewhere/QDElsewhere.so");
    // Lookups that succeed must not log a miss; log_ has been filling since SetUp.
    EXPECT_EQ(log_.find("not found"), std::string::npos);
}

TEST_F(PluginSearch, AMissingPlugInIsReportedWithEveryFolderLookedIn)
{
    ::setenv("QUENDA_PLUGIN_DIR", folder_.string().c_str(), 1);
    // Not found anywhere: the host's folder's path, so that loading fails as it always did.
    EXPECT_EQ(core::findPluginFile(u"QDNowhere.so"), binFolder16() + u"/QDNowhere.so");
    EXPECT_NE(log_.find("QDNowhere.so not found; looked in: " + platform::toUtf8(binFolder16())), std::string::npos)
        << log_;
    EXPECT_NE(log_.find(folder_.string()), std::string::npos) << log_;
}

TEST_F(PluginSearch, ArmPlugInsAreFoundInTheNamedFolderToo)
{
    ::setenv("QUENDA_PLUGIN_DIR", folder_.string().c_str(), 1);
    // The arm's name gives both subfolder and file name: Simu becomes Simu/QDSimu.so. Nothing in
    // folder_ matches it, so the host's folder is expected.
    EXPECT_EQ(core::armPluginPath(u"Simu"), binFolder16() + u"/Simu/QDSimu.so");
    fs::create_directories(folder_ / "FaroUSB");
    std::ofstream(folder_ / "FaroUSB" / "QDFaroUSB.so") << "x";
    EXPECT_EQ(core::armPluginPath(u"FaroUSB"), folder() + u"/FaroUSB/QDFaroUSB.so");
}

} // namespace
