// Paths: '/' built, '\' accepted in stored paths, the program's and module's folders, names compared without case.
#pragma once

#include "platform/text.h"

#include <string>
#include <string_view>

namespace platform {

// Stored paths (files, settings, the Parts' own texts) may use '\'; both separate.
bool isSeparator(char16_t c);
WideString toSlashes(WideStringView path);

// UTF-8 form with '/' separators, for system calls; and back.
std::string nativePath(WideStringView path);
WideString fromNativePath(std::string_view path);

// folder + '/' + name, without doubling a separator the folder already ends with;
// an empty folder gives the name alone.
WideString joinPath(WideStringView folder, WideStringView name);
// The text before the last separator (empty when there is none), and the text after it.
WideString folderOf(WideStringView path);
WideString fileNameOf(WideStringView path);
bool isAbsolutePath(WideStringView path);
// True for a name that stays below the folder it is joined to: not absolute, no drive letter,
// no ".." component (either separator counts).
bool staysBelowFolder(WideStringView name);

// Full path of the host executable (/proc/self/exe) and its folder.
WideString executablePath();
WideString executableFolder();
// Full path of the module (executable or shared library) holding `address`; by default
// the one this copy of the platform code is linked into. Empty when it cannot be told.
WideString modulePath(const void* address = nullptr);
WideString moduleFolder(const void* address = nullptr);

WideString currentDirectory();
bool setCurrentDirectory(WideStringView folder);

// Makes `folder` the current directory for the scope of the object, then restores
// the previous one (the binders load plug-ins this way).
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(WideStringView folder);
    ~ScopedCurrentDirectory();
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;
    bool changed() const { return changed_; }

private:
    std::string previous_;
    bool changed_ = false;
};

// The per-user data and settings folders ($XDG_DATA_HOME, $XDG_CONFIG_HOME, with
// their defaults under $HOME); they stand where the original platform had its
// program-data folder and per-user application folders.
WideString dataHomeFolder();
WideString configHomeFolder();

bool fileExists(WideStringView path);
bool folderExists(WideStringView path);
// `path` itself when it exists; else the entry of its folder whose name equals the
// last component without regard to case, when exactly one does; else empty.
WideString findFileNoCase(WideStringView path);

// Comparison without regard to case, as the original platform does for file names,
// family names and keys: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters fold.
char16_t foldCase(char16_t c);
bool equalNoCase(WideStringView a, WideStringView b);
int compareNoCase(WideStringView a, WideStringView b);
// 8-bit texts fold ASCII letters only.
bool equalNoCase(std::string_view a, std::string_view b);
int compareNoCase(std::string_view a, std::string_view b);
bool endsWithNoCase(WideStringView text, WideStringView suffix);

} // namespace platform
