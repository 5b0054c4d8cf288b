// dlopen/dlsym behind the original platform's load-by-name and bind-by-name rules.
#include "platform/dynamic_library.h"

#include "platform/paths.h"

#include <dlfcn.h>
#include <link.h>

namespace platform {

namespace {

// Local binding keeps every plug-in's own copy of the framework to itself.
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;

// Makes one load attempt: returns the handle, or null after adding the loader's text to reasons,
// so successive attempts by load() read as one list parted by "; ".
void* tryOpen(const WideString& path, std::string& reasons)
{
    WideString candidate = path;
    // Only a path with a folder is matched without regard to case; a bare name goes to dlopen
    // unchanged, which then runs the system search instead of opening a given path.
    if (path.find(u'/') != WideString::npos) {
        const WideString found = findFileNoCase(path);
        if (!found.empty())
            candidate = found;
    }
    ::dlerror();
    if (void* handle = ::dlopen(nativePath(candidate).c_str(), kOpenFlags))
        return handle;
    // dlerror() clears its message when read, so it is called once and the answer kept.
    const char* why = ::dlerror();
    if (!reasons.empty())
        reasons += "; ";
    reasons += why ? why : toUtf8(candidate) + ": cannot be loaded";
    return nullptr;
}

} // namespace

WideString libraryFileName(WideStringView name)
{
    WideString out = toSlashes(name);
    const size_t slash = out.rfind(u'/');
    const size_t nameStart = slash == WideString::npos ? 0 : slash + 1;
    const size_t dot = out.rfind(u'.');
    // A dot before the last slash belongs to a folder: in "a.b/lib" the dot is at 1 and the name
    // starts at 4, giving "a.b/lib.so". A path ending in a slash has no name and gains nothing.
    if (dot == WideString::npos || dot < nameStart) {
        if (out.size() > nameStart)
            out += u".so";
        return out;
    }
    if (dot + 1 == out.size()) {
        out.pop_back();
        return out;
    }
    if (equalNoCase(WideStringView(out).substr(dot), u".dll"))
        out.replace(dot, WideString::npos, u".so");
    return out;
}

std::unique_ptr<DynamicLibrary> DynamicLibrary::load(WideStringView name, std::string* error)
{
    const WideString file = libraryFileName(name);
    std::string reasons;
    void* handle = nullptr;
    if (file.empty()) {
        reasons = "empty library name";
    } else if (file.find(u'\0') != WideString::npos) {
        // Would silently load a library of a shorter name.
        reasons = "library name holds a NUL character";
    } else if (file.find(u'/') != WideString::npos) {
        handle = tryOpen(file, reasons);
    } else {
        // No current-directory step: a library planted there must not be picked up.
        const WideString besideHost = joinPath(executableFolder(), file);
        // A failure here leaves its reason in place, so if the second attempt fails too the caller
        // sees both.
        handle = tryOpen(besideHost, reasons);
        if (!handle)
            handle = tryOpen(file, reasons);
    }
    if (!handle) {
        if (error)
            *error = reasons;
        return nullptr;
    }
    if (error)
        error->clear();
    return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

DynamicLibrary::~DynamicLibrary()
{
    if (handle_ && !keepLoaded_)
        ::dlclose(handle_);
}

// lastError_ changes only on a failed lookup; a later success leaves the older text standing.
void* DynamicLibrary::symbol(const char* name) const
{
    ::dlerror();
    void* address = ::dlsym(handle_, name);
    if (!address) {
        const char* why = ::dlerror();
        lastError_ = why ? why : std::string("undefined symbol: ") + name;
    }
    return address;
}

// Does the untyped part of bind(). Each failed call adds an entry, so a name tried twice is listed
// twice.
void* DynamicLibrary::bindSymbol(const char* name)
{
    void* address = symbol(name);
    if (!address)
        missing_.emplace_back(name);
    return address;
}

WideString DynamicLibrary::path() const
{
    link_map* map = nullptr;
    if (::dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return {};
    return fromNativePath(map->l_name);
}

} // namespace platform
