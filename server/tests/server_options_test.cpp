// The server's start options: "Instance" and "Port" in the command line, the INI file's port, the listening address.
#include "server/server_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using server::parseServerOptions;

// Checks how the port, instance, listening address and file-name flag come out of a list of
// arguments and an INI file. SetUp() makes a folder for each test and only names the file in it,
// so the file is missing until writeIni() is called; TearDown() removes the folder.
class ServerOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep test runs in parallel from sharing a folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("server-options-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        ini_ = (folder_ / "QuendaServer.ini").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // parsed; each call replaces the old content.
    void writeIni(const std::string& port) { std::ofstream(ini_) << "[SOCKET]\nPORT=" << port << "\n"; }

    std::filesystem::path folder_;
    std::string ini_;
};

TEST_F(ServerOptionsTest, CommandLinePortWinsOverTheIniFile)
{
    writeIni("80");
    const auto options = parseServerOptions({"Port9000"}, ini_);
    EXPECT_EQ(options.port, 9000);
    EXPECT_EQ(options.instance, 0);
    EXPECT_EQ(options.listenAddress, "127.0.0.1");
}

TEST_F(ServerOptionsTest, IniPortOutOfRangeAndMissingFileGiveTheDefault)
{
    // No file has been written yet, so this is the missing-file case.
    EXPECT_EQ(parseServerOptions({}, ini_).port, 8000);
    writeIni("80");
    EXPECT_EQ(parseServerOptions({}, ini_).port, 8000);
    writeIni("65536");
    EXPECT_EQ(parseServerOptions({}, ini_).port, 8000);
    writeIni("8123");
    EXPECT_EQ(parseServerOptions({}, ini_).port, 8123);
}

TEST_F(ServerOptionsTest, InstanceIsKeptInEightBitsAndOptionsAreRead)
{
    auto options = parseServerOptions({"Instance3", "Port8001"}, ini_);
    EXPECT_EQ(options.instance, 3);
    EXPECT_EQ(options.port, 8001);
    // 300 does not fit in eight bits and leaves 300 - 256 = 44. Port0 is taken as given, not
    // replaced by the default.
    options = parseServerOptions({"Instance300", "--listen", "0.0.0.0", "--any-file-name", "Port0"}, ini_);
    EXPECT_EQ(options.instance, 44);
    EXPECT_EQ(options.port, 0);
    EXPECT_EQ(options.listenAddress, "0.0.0.0");
    EXPECT_TRUE(options.anyFileName);
    // A name without digits reads as 0, not as the default 8000.
    EXPECT_EQ(parseServerOptions({"Instance", "Port"}, ini_).port, 0);
}

} // namespace
