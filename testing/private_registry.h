// Test helper: this process's settings hives in a fresh temporary folder for as long as the helper lives.
#pragma once

#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace testing_support {

// Test programs of one run share one HOME, so settings written to the default hives reach the tests
// running beside them in other processes: a test that writes settings, or reads what others may
// write, keeps both hives to itself with one of these (a fixture member, made before the settings
// are first touched). Not for tests whose child processes must see the same hives.
class PrivateRegistry {
public:
    PrivateRegistry() : previous_(platform::registryFolders())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quenda-registry-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            ADD_FAILURE() << "no temporary folder for the settings hives";
            return;
        }
        folder_ = pattern;
        platform::setRegistryFolders(folder_ + "/user", folder_ + "/machine");
    }
    ~PrivateRegistry()
    {
        if (folder_.empty())
            return;
        platform::setRegistryFolders(previous_.first, previous_.second);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PrivateRegistry(const PrivateRegistry&) = delete;
    PrivateRegistry& operator=(const PrivateRegistry&) = delete;

private:
    std::pair<std::string, std::string> previous_;
    std::string folder_;
};

} // namespace testing_support
