// Path building, the program's and module's folders, and case folding.
#include "platform/paths.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// Its address tells which module this copy of the platform code lives in.
void moduleAnchor() {}

// A variable that is set but empty counts as unset and gives the fallback.
std::string envOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::string homeFolder()
{
    return envOr("HOME", "/tmp");
}

} // namespace

bool isSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

WideString toSlashes(WideStringView path)
{
    WideString out(path);
    for (char16_t& c : out)
        if (c == u'\\')
            c = u'/';
    return out;
}

std::string nativePath(WideStringView path)
{
    return toUtf8(toSlashes(path));
}

WideString fromNativePath(std::string_view path)
{
    return fromUtf8(path);
}

WideString joinPath(WideStringView folder, WideStringView name)
{
    // An empty folder adds no separator, so a relative name stays relative instead of becoming
    // "/name".
    if (folder.empty())
        return WideString(name);
    WideString out(folder);
    if (!isSeparator(out.back()))
        out += u'/';
    out += name;
    return out;
}

// Cuts at the last separator and drops it: "a/b" gives "a", and "a/b/" gives "a/b". Both "/x" and
// "x" give an empty text, so a caller that must tell the root from the current folder has to look
// at the path itself, as findFileNoCase does.
WideString folderOf(WideStringView path)
{
    for (size_t i = path.size(); i-- > 0;)
        if (isSeparator(path[i]))
            return WideString(path.substr(0, i));
    return {};
}

// A path that ends in a separator has an empty file name; one without a separator is returned
// whole.
WideString fileNameOf(WideStringView path)
{
    for (size_t i = path.size(); i-- > 0;)
        if (isSeparator(path[i]))
            return WideString(path.substr(i + 1));
    return WideString(path);
}

// Only a leading separator counts, so "C:\x" is not absolute here; staysBelowFolder tests for
// drive letters itself.
bool isAbsolutePath(WideStringView path)
{
    return !path.empty() && isSeparator(path[0]);
}

// Judges the text alone, without looking at the disk. Only a component that is exactly ".." is
// refused, so "..a" passes, while "a/../b" fails although it would end below the folder.
bool staysBelowFolder(WideStringView name)
{
    const bool driveLetter = name.size() >= 2 && name[1] == u':' &&
                             ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z'));
    if (isAbsolutePath(name) || driveLetter)
        return false;
    // With `<=` an empty last component, as in "a/", gets its own pass; start then becomes size +
    // 1 and ends the loop.
    for (size_t start = 0; start <= name.size();) {
        size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        if (name.substr(start, end - start) == u"..")
            return false;
        start = end + 1;
    }
    return true;
}

WideString executablePath()
{
    std::vector<char> buffer(PATH_MAX + 1);
    // readlink writes no terminating NUL, so the path is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return {};
    return fromNativePath(std::string_view(buffer.data(), static_cast<size_t>(n)));
}

WideString executableFolder()
{
    return folderOf(executablePath());
}

WideString modulePath(const void* address)
{
    // Null stands for the module that contains this code, found through the anchor's address.
    if (!address)
        address = reinterpret_cast<const void*>(&moduleAnchor);
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
        return {};
    // The main program is reported by the name it was started with; resolve it.
    char resolved[PATH_MAX];
    if (::realpath(info.dli_fname, resolved))
        return fromNativePath(resolved);
    return fromNativePath(info.dli_fname);
}

WideString moduleFolder(const void* address)
{
    return folderOf(modulePath(address));
}

WideString currentDirectory()
{
    std::vector<char> buffer(PATH_MAX + 1);
    if (!::getcwd(buffer.data(), buffer.size()))
        return {};
    return fromNativePath(buffer.data());
}

bool setCurrentDirectory(WideStringView folder)
{
    const std::string native = nativePath(folder);
    // chdir would stop at an embedded NUL and enter a different, shorter path, so such a name is
    // refused.
    return native.find('\0') == std::string::npos && ::chdir(native.c_str()) == 0;
}

ScopedCurrentDirectory::ScopedCurrentDirectory(WideStringView folder)
    : previous_(toUtf8(currentDirectory()))
{
    // The change is made only when the old folder could be read, since the destructor would
    // otherwise have nowhere to return to. The current directory belongs to the whole process, so
    // other threads see the switch as well.
    changed_ = !previous_.empty() && !folder.empty() && setCurrentDirectory(folder);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory()
{
    if (changed_ && ::chdir(previous_.c_str()) != 0) {
        // The previous folder vanished meanwhile; nothing sensible is left to restore.
    }
}

WideString dataHomeFolder()
{
    return fromNativePath(envOr("XDG_DATA_HOME", homeFolder() + "/.local/share"));
}

WideString configHomeFolder()
{
    return fromNativePath(envOr("XDG_CONFIG_HOME", homeFolder() + "/.config"));
}

namespace {

// stat of the path, refusing an embedded NUL (it would name a shorter path).
bool statPath(WideStringView path, struct stat& st)
{
    const std::string native = nativePath(path);
    return native.find('\0') == std::string::npos && ::stat(native.c_str(), &st) == 0;
}

} // namespace

// stat follows symbolic links, so a link to a regular file counts, and a dangling one does not.
bool fileExists(WideStringView path)
{
    struct stat st {};
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool folderExists(WideStringView path)
{
    struct stat st {};
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

// A path that exists as spelled is returned at once without reading the folder. Otherwise only the
// last component is matched regardless of case; the folder part must already be spelled correctly.
WideString findFileNoCase(WideStringView path)
{
    if (path.find(u'\0') != WideStringView::npos)
        return {};
    struct stat st {};
    if (statPath(path, st))
        return WideString(path);
    const WideString folder = folderOf(path);
    const WideString name = fileNameOf(path);
    if (name.empty())
        return {};
    // "/x" has an empty folder text but lives in the root.
    const bool inRoot = folder.empty() && isAbsolutePath(path);
    const std::string nativeFolder = inRoot ? "/" : folder.empty() ? "." : nativePath(folder);
    DIR* dir = ::opendir(nativeFolder.c_str());
    if (!dir)
        return {};
    WideString match;
    int matches = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const WideString candidate = fromNativePath(entry->d_name);
        if (equalNoCase(candidate, name)) {
            match = candidate;
            ++matches;
        }
    }
    ::closedir(dir);
    // An ambiguous name is not guessed: if both "Data.txt" and "DATA.txt" exist, asking for
    // "data.txt" gives an empty result.
    if (matches != 1)
        return {};
    if (inRoot)
        return u"/" + match;
    return joinPath(folder, match);
}

// Maps one UTF-16 unit to exactly one unit, independent of the locale, so folding never changes a
// text's length. Units outside the ranges below come back unchanged.
char16_t foldCase(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : c;
    // U+00D7 is the multiplication sign, which sits among the capitals but has no lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return char16_t(c + 0x20);
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs upper and lower case as even and odd, with a shift
        // of the pairing between U+0138 and U+0149 and after U+0178.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        if (c == 0x178)
            return 0xFF;
        // In these stretches the odd code is the capital: U+0139 becomes U+013A. Elsewhere in the
        // block the even one is, as in U+0100 to U+0101.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c & 1) ? char16_t(c + 1) : c;
        return (c & 1) ? c : char16_t(c + 1);
    }
    // U+03A2 is an unassigned gap in the Greek capitals.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return char16_t(c + 0x20);
    if (c >= 0x410 && c <= 0x42F)
        return char16_t(c + 0x20);
    // These Cyrillic capitals lie 0x50 below their small letters, not 0x20: U+0401 becomes U+0451.
    if (c >= 0x400 && c <= 0x40F)
        return char16_t(c + 0x50);
    return c;
}

int compareNoCase(WideStringView a, WideStringView b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = foldCase(a[i]);
        const char16_t y = foldCase(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text is the beginning of the other, the shorter sorts first: "ab" comes before
    // "ABC".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool equalNoCase(WideStringView a, WideStringView b)
{
    return a.size() == b.size() && compareNoCase(a, b) == 0;
}

// Folds ASCII letters only, so UTF-8 texts that differ in the case of an accented letter are
// unequal here, though the wide version may match them. Comparing as unsigned puts bytes from 0x80
// up after ASCII.
int compareNoCase(std::string_view a, std::string_view b)
{
    auto fold = [](char c) {
        return static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c + 0x20 : c);
    };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = fold(a[i]);
        const unsigned char y = fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && compareNoCase(a, b) == 0;
}

bool endsWithNoCase(WideStringView text, WideStringView suffix)
{
    // The size test comes first because the subtraction would wrap around for a suffix longer than
    // the text.
    return text.size() >= suffix.size() && equalNoCase(text.substr(text.size() - suffix.size()), suffix);
}

} // namespace platform
