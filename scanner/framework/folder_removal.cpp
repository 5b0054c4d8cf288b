// Folder removal through std::filesystem: the path is never handed to a shell or interpreted.
#include "scanner/framework/folder_removal.h"

#include "platform/paths.h"

#include <filesystem>
#include <system_error>

void DeleteFolder(const void*, std::u16string path)
{
    if (path.empty())
        return;
    const std::filesystem::path folder(platform::nativePath(path));
    std::error_code error;
    // A symbolic link is not followed: only what lies below the named folder goes.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, error)))
        return;
    std::filesystem::remove_all(folder, error);
}

bool IsSafeFolderName(const std::u16string& name)
{
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(std::u16string(u"/\\\0", 3)) == std::u16string::npos;
}

std::u16string ChildFolder(const std::u16string& parent, const std::u16string& name)
{
    if (!IsSafeFolderName(name))
        return {};
    return platform::joinPath(parent, name);
}
