// Dynamic libraries loaded by file name and bound by function name.
#pragma once

#include "platform/text.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// The file name a library of the original platform is looked up under: an extension
// ".dll" (any case) becomes ".so", a name without extension gains ".so", and a
// trailing dot (the original loader's "no extension" mark) is dropped. Folders and
// any other extension are kept; '\' separators become '/'.
WideString libraryFileName(WideStringView name);

class DynamicLibrary {
public:
    // Loads `name` after mapping it with libraryFileName. A name with a folder is
    // loaded from that folder (a relative one from the current directory); a bare
    // name is looked for in the host executable's folder first, then by the system
    // loader's search. Where the exact file is missing, a file of its folder whose
    // name differs only in case is taken, as the original file system would.
    // The library's own dependencies are found beside it ($ORIGIN run path of our
    // libraries). Null on failure, with the loader's reasons for each attempt in `error`.
    static std::unique_ptr<DynamicLibrary> load(WideStringView name, std::string* error = nullptr);

    // Unloads the library unless keepLoaded() was called.
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // The address of an exported function or object; null when the library lacks it.
    void* symbol(const char* name) const;

    // Binds `slot` to the export `name`. A missing export leaves the slot null,
    // is remembered in missingFunctions() and answers false.
    template <typename Function>
    bool bind(Function*& slot, const char* name)
    {
        slot = reinterpret_cast<Function*>(bindSymbol(name));
        return slot != nullptr;
    }
    const std::vector<std::string>& missingFunctions() const { return missing_; }
    // The loader's text for the last failed lookup (names the function), or empty.
    const std::string& lastError() const { return lastError_; }

    // Full file name of the loaded module, as the loader has it.
    WideString path() const;

    // Some outside libraries must never be unloaded: the handle is then left open.
    void keepLoaded() { keepLoaded_ = true; }

private:
    explicit DynamicLibrary(void* handle) : handle_(handle) {}
    void* bindSymbol(const char* name);

    void* handle_;
    bool keepLoaded_ = false;
    std::vector<std::string> missing_;
    mutable std::string lastError_;
};

} // namespace platform
