// Fuzzes path splitting and library name mapping on arbitrary UTF-16 text.
#include "platform/dynamic_library.h"
#include "platform/paths.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::WideString path(size / 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2)
        path[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const platform::WideString folder = platform::folderOf(path);
    const platform::WideString name = platform::fileNameOf(path);
    // Folder, one separator and name give the path back when it had a separator.
    if (folder.size() + name.size() + 1 == path.size()) {
        if (!platform::isSeparator(path[folder.size()]) || path.compare(0, folder.size(), folder) != 0
            || path.compare(folder.size() + 1, name.size(), name) != 0)
            std::abort();
    } else if (name != path || !folder.empty()) {
        std::abort();
    }
    const platform::WideString mapped = platform::libraryFileName(path);
    if (platform::folderOf(mapped) != platform::toSlashes(folder))
        std::abort();
    if (!platform::equalNoCase(path, path) || platform::compareNoCase(path, mapped) != -platform::compareNoCase(mapped, path))
        std::abort();
    return 0;
}
