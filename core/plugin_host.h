// What the binders need of the host platform: loading a plug-in file, the host's folder, log lines and message boxes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A loaded plug-in library. Destroying it frees the library unless `keepLoaded` was called.
class PluginModule {
public:
    virtual ~PluginModule() = default;
    // Address of an export by its 8-bit name, or null.
    virtual void* resolve(const char* exportName) = 0;
    // Full path of the file as loaded.
    virtual std::u16string fileName() const = 0;
    // Some outside plug-ins cannot be unloaded safely: their library stays in memory.
    virtual void keepLoaded() = 0;
};

// Loads the library at `path`, which must name a folder: a bare file name is refused rather than
// handed to the system's search path, so code loads only from the folders the toolkit chooses.
// The library's own dependencies resolve from its folder first. Null when it cannot be loaded.
std::unique_ptr<PluginModule> loadPluginLibrary(const std::u16string& path);

// The platform's file name for a library the toolkit names "X.DLL" or "X.dll": "X.so".
std::u16string pluginFileName(std::u16string_view stem);

// Folder of the host executable, without a trailing separator.
std::u16string hostExecutableDirectory();

// Where plug-ins are looked for, in order: the host executable's folder (the original search),
// the folder of the toolkit library itself (a host started from elsewhere, a Python interpreter),
// its "quenda" sub-folder (where an installed toolkit keeps them), then the folder named by the
// environment variable QUENDA_PLUGIN_DIR when it is set. Each folder
// once, without a trailing separator.
std::vector<std::u16string> pluginSearchFolders();

// The first of pluginSearchFolders() that holds `relativePath` (a file name, or a folder and file
// name under it), joined with it; the host executable's folder's when none holds it (so a load
// from there fails as it always did). When none holds it the folders looked in are logged.
std::u16string findPluginFile(const std::u16string& relativePath);
// The same search, without a log line: the file found, or nothing.
std::optional<std::u16string> locatePluginFile(const std::u16string& relativePath);

// One line (or part of one) of the toolkit's log on standard output.
void logText(std::string_view text);

// An error message box with an OK button and the exclamation icon; headless hosts and tests answer it.
void showErrorMessage(const std::u16string& text, bool topMost = true);

} // namespace core
