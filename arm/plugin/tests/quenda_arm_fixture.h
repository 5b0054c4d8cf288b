// The plug-in tests' set-up: armsim's serial arm on a pty, its TAB file, and hives shared with the loaded libraries.
#pragma once

#include "framework/config/arm_settings.h"
#include "platform/archive.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "testing/armsim/armsim_serial_arm.h"
#include "testing/armsim/armsim_servers.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/tab_file.h"
#include "torvik/link/tests/driver_support.h"
#include "torvik/link/torvik_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace quendaarm::test {

namespace fs = std::filesystem;

// armsim's arm on the serial port: the packet arm's TAB with serial counts.
inline torvik::ArmRecord serialArm() { return armsim::serialArmTab(); }

class QuendaArmPlugin : public ::testing::Test {
protected:
    virtual void adjust(torvik::ArmRecord&) { }
    void SetUp() override
    {
        folder_ = fs::path(::testing::TempDir()) / ("quendaarm-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The plug-in and the driver it loads read the same hives as the test.
        ::setenv("QUENDA_REGISTRY_DIR", folder_.c_str(), 1);
        // Tests run side by side: each has its own data folder (the tracker file lives there).
        if (const char* data = std::getenv("XDG_DATA_HOME"))
            dataHome_ = data;
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        platform::setRegistryFolders(folder_.string(), folder_.string());
        ASSERT_TRUE(pty_.ok());
        torvik::ProfileWriteString(u"Serial port", u"COM1", platform::fromUtf8(pty_.slavePath()), torvik::kArmStore);
        QD_SetQuendaArmConfigPort(CQD_String(u"COM1"));
        tab_ = (folder_ / "arm.tab").string();
        platform::FileStream file(tab_, true);
        platform::Archive archive(platform::Archive::Mode::Store, file);
        torvik::ArmRecord r = serialArm();
        adjust(r);
        ASSERT_EQ(torvik::WriteTabFile(archive, r), torvik::kTabOk);
    }
    void TearDown() override
    {
        if (plugin_)
            ::dlclose(plugin_);
        ::unsetenv("QUENDA_REGISTRY_DIR");
        dataHome_.empty() ? ::unsetenv("XDG_DATA_HOME") : ::setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
        fs::remove_all(folder_);
    }
    void load()
    {
        const std::string path = platform::nativePath(platform::executableFolder()) + "/QuendaArm/QDQuendaArm.so";
        plugin_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(plugin_, nullptr) << ::dlerror();
    }
    template <typename F>
    F bound(const char* name)
    {
        return reinterpret_cast<F>(::dlsym(plugin_, name));
    }

    fs::path folder_;
    std::string dataHome_;
    std::string tab_;
    armsim::ArmSim arm_;
    armsim::PtyServer pty_{arm_};
    void* plugin_ = nullptr;
};

} // namespace quendaarm::test
