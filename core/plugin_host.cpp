// The binders' platform needs. TEMPORARY ADAPTER: loads with dlopen directly until the platform's
// dynamic-library, paths, log and message-box stand-ins are on main; then this file forwards to them.
#include "core/plugin_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <limits.h>

#include "platform/text.h"

namespace core {
namespace {

class DlModule final : public PluginModule {
public:
    DlModule(void* handle, std::u16string path) : m_Handle(handle), m_Path(std::move(path)) {}
    ~DlModule() override
    {
        if (m_Handle && !m_Kept)
            dlclose(m_Handle);
    }
    void* resolve(const char* exportName) override { return dlsym(m_Handle, exportName); }
    std::u16string fileName() const override { return m_Path; }
    void keepLoaded() override { m_Kept = true; }

private:
    void* m_Handle;
    std::u16string m_Path;
    bool m_Kept = false;
};

} // namespace

std::unique_ptr<PluginModule> loadPluginLibrary(const std::u16string& path)
{
    std::u16string local = path;
    for (char16_t& c : local)
        if (c == u'\\')
            c = u'/';
    if (local.find(u'/') == std::u16string::npos)
        return nullptr;
    void* handle = dlopen(platform::toUtf8(local).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    return std::make_unique<DlModule>(handle, local);
}

std::u16string pluginFileName(std::u16string_view stem) { return std::u16string(stem) + u".so"; }

std::u16string hostExecutableDirectory()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.find_last_of('/');
    path.resize(slash == std::string::npos ? 0 : slash);
    return platform::fromUtf8(path);
}

void logText(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void showErrorMessage(const std::u16string& text) { logText(platform::toUtf8(text) + "\n"); }

} // namespace core
