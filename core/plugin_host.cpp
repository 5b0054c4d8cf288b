// The binders' platform needs, on the platform's library loader, paths, log and message boxes.
#include "core/plugin_host.h"

#include "platform/dynamic_library.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace core {
namespace {

class LoadedModule final : public PluginModule {
public:
    explicit LoadedModule(std::unique_ptr<platform::DynamicLibrary> library) : m_Library(std::move(library)) {}
    void* resolve(const char* exportName) override { return m_Library->symbol(exportName); }
    std::u16string fileName() const override { return m_Library->path(); }
    void keepLoaded() override { m_Library->keepLoaded(); }

private:
    std::unique_ptr<platform::DynamicLibrary> m_Library;
};

} // namespace

std::unique_ptr<PluginModule> loadPluginLibrary(const std::u16string& path)
{
    // A bare name would reach the system loader's search path: refused here.
    if (platform::folderOf(path).empty())
        return nullptr;
    std::unique_ptr<platform::DynamicLibrary> library = platform::DynamicLibrary::load(path);
    if (!library)
        return nullptr;
    return std::make_unique<LoadedModule>(std::move(library));
}

std::u16string pluginFileName(std::u16string_view stem)
{
    return platform::libraryFileName(std::u16string(stem) + u".DLL");
}

std::u16string hostExecutableDirectory() { return platform::executableFolder(); }

void logText(std::string_view text) { platform::log("%.*s", static_cast<int>(text.size()), text.data()); }

void showErrorMessage(const std::u16string& text, bool topMost)
{
    platform::messageBox(nullptr, text, u"",
                         platform::MB_OK | platform::MB_ICONEXCLAMATION | (topMost ? platform::MB_TOPMOST : 0u));
}

} // namespace core
