// Helpers for the binder tests: where the test plug-ins are, and what the process has loaded.
#pragma once

#include <dlfcn.h>

#include <string>

#include "core/plugin_host.h"
#include "platform/text.h"

namespace core_test {

// The test plug-ins are built beside the test program.
inline std::string binFolder() { return platform::toUtf8(core::hostExecutableDirectory()); }

inline std::u16string binFolder16() { return core::hostExecutableDirectory(); }

// True when the library at `path` is in memory, without loading it.
inline bool isLoaded(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

// A reference of the test's own on a plug-in, so that its call log outlives the binder's unload.
class HeldLibrary {
public:
    explicit HeldLibrary(const std::string& path) : m_Handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~HeldLibrary()
    {
        if (m_Handle)
            dlclose(m_Handle);
    }
    HeldLibrary(const HeldLibrary&) = delete;
    HeldLibrary& operator=(const HeldLibrary&) = delete;

    bool ok() const { return m_Handle != nullptr; }
    void* symbol(const char* name) const { return m_Handle ? dlsym(m_Handle, name) : nullptr; }
    std::string callLog(const char* logFunction) const
    {
        auto log = reinterpret_cast<const char* (*)()>(dlsym(m_Handle, logFunction));
        return log ? std::string(log()) : std::string("<no log function>");
    }

private:
    void* m_Handle;
};

// The recording plug-in (QDCoreRecorder.so) held by the test, with its two hooks: the calibration it
// hands the toolkit, and a line posted as its frame window would.
struct RecorderHooks {
    HeldLibrary plugin{binFolder() + "/QDCoreRecorder.so"};
    void (*setCalibration)(void*) = reinterpret_cast<void (*)(void*)>(plugin.symbol("TestPlugin_SetCalibration"));
    void (*postLine)(void*) = reinterpret_cast<void (*)(void*)>(plugin.symbol("TestPlugin_PostLine"));
    bool ok() const { return setCalibration && postLine; }
};

} // namespace core_test
