// Every calibration test process keeps its settings in its own temporary hives, so tests that
// store a setting (data folder, positioning flag) never see one another's values.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateSettings : public ::testing::Environment {
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/quenda-calibration-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        platform::setRegistryFolders(folder_ + "/user", folder_ + "/machine");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

private:
    std::string folder_;
};

[[maybe_unused]] ::testing::Environment* const g_settings =
    ::testing::AddGlobalTestEnvironment(new PrivateSettings);

} // namespace
