// The binders' platform needs, on the platform's library loader, paths, log and message boxes.
#include "core/plugin_host.h"

#include "platform/dynamic_library.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>

namespace core {
namespace {

// Finds plug-in files, loads them and reports problems by log or message box. A relative path goes
// through findPluginFile and locatePluginFile, which try the folders of pluginSearchFolders in
// order; the resulting path can go to loadPluginLibrary, which returns a LoadedModule that owns
// the library and forwards each call to it. No state is kept between calls: the folder list is
// rebuilt each time.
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

// Null means either a path without a folder or a failed load; the two are not told apart.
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

// The stem comes without an extension, since one is appended regardless: "arm" is passed on as
// "arm.DLL".
std::u16string pluginFileName(std::u16string_view stem)
{
    return platform::libraryFileName(std::u16string(stem) + u".DLL");
}

std::u16string hostExecutableDirectory() { return platform::executableFolder(); }

std::vector<std::u16string> pluginSearchFolders()
{
    std::vector<std::u16string> folders;
    const auto add = [&](std::u16string folder) {
        // Trailing slashes go first so that "/a/" and "/a" count as one folder; the size test
        // keeps the root "/" from becoming empty.
        while (folder.size() > 1 && folder.back() == u'/')
            folder.pop_back();
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    };
    add(hostExecutableDirectory());
    add(platform::moduleFolder());
    // Where an installed library keeps its plug-ins (<libdir>/quenda).
    add(platform::joinPath(platform::moduleFolder(), u"quenda"));
    // An empty variable counts as unset. Being added last, this folder cannot override a match in
    // the earlier ones.
    if (const char* named = std::getenv("QUENDA_PLUGIN_DIR"); named && *named)
        add(platform::toSlashes(platform::fromEightBit(named)));
    return folders;
}

std::optional<std::u16string> locatePluginFile(const std::u16string& relativePath)
{
    for (const std::u16string& folder : pluginSearchFolders()) {
        const std::u16string candidate = platform::joinPath(folder, relativePath);
        // A match that differs only in case still returns the requested spelling, not the one on
        // disk.
        if (platform::fileExists(candidate) || !platform::findFileNoCase(candidate).empty())
            return candidate;
    }
    return std::nullopt;
}

std::u16string findPluginFile(const std::u16string& relativePath)
{
    if (std::optional<std::u16string> found = locatePluginFile(relativePath))
        return *found;
    const std::vector<std::u16string> folders = pluginSearchFolders();
    std::string looked;
    for (const std::u16string& folder : folders)
        looked += (looked.empty() ? "" : ", ") + platform::toUtf8(folder);
    platform::log("# Plug-in %s not found; looked in: %s (QUENDA_PLUGIN_DIR names one more folder)\n",
                  platform::toUtf8(relativePath).c_str(), looked.c_str());
    // The result is a path even on failure, built on the first folder, so callers cannot take it
    // as proof that the file exists.
    return platform::joinPath(folders.empty() ? std::u16string() : folders.front(), relativePath);
}

// The explicit length is needed because a string_view need not end in a null, and "%.*s" keeps
// percent signs in the text from being read as formats.
void logText(std::string_view text) { platform::log("%.*s", static_cast<int>(text.size()), text.data()); }

void showErrorMessage(const std::u16string& text, bool topMost)
{
    platform::messageBox(nullptr, text, u"",
                         platform::MB_OK | platform::MB_ICONEXCLAMATION | (topMost ? platform::MB_TOPMOST : 0u));
}

} // namespace core
