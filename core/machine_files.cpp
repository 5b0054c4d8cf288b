// Whole-file reads and replacing writes of the machine and head files.
#include "core/machine_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/plugin_host.h"
#include "framework/config/hardware_path.h"
#include "platform/archive.h"
#include "platform/atomic_file.h"
#include "platform/text.h"

#include <QCoreApplication>

namespace core {
namespace {

// Both readFileBytes and writeFileBytes pass their path through here, so a path may arrive with
// either separator: a\b and a/b both reach the file system as a/b, in UTF-8. The work is done on a
// copy, so callers can still show the path as they gave it.
std::string localPath(const std::u16string& path)
{
    std::u16string local = path;
    for (char16_t& c : local)
        if (c == u'\\')
            c = u'/';
    return platform::toUtf8(local);
}

} // namespace

// Joins the name as given and checks nothing; the host-facing functions screen theirs through
// fileNameArgument first. Without a folder the bare name is relative to the working directory.
std::u16string machineFilePath(const std::u16string& fileName)
{
    const std::u16string folder = QD_GetHardwarePath(0);
    return folder.empty() ? fileName : folder + u"/" + fileName;
}

std::optional<std::vector<uint8_t>> readFileBytes(const std::u16string& path)
{
    // Binary mode, because text mode on Windows would translate line ends and alter the archive's
    // bytes.
    std::ifstream in(localPath(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    // An empty file gives an empty vector, not nullopt, so a caller can tell it from a file that
    // did not open.
    try {
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        // A folder opens but cannot be read; no exception may reach the exports.
        return std::nullopt;
    }
}

bool writeFileBytes(const std::u16string& path, const std::vector<uint8_t>& bytes)
{
    return platform::replaceFile(localPath(path),
                                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void showFileCreateError(const std::u16string& path)
{
    showErrorMessage(QCoreApplication::translate("CQD_MachineFiles", "Unable to create the file %1.")
                         .arg(QString::fromStdU16String(path))
                         .toStdU16String(),
                     false);
}

bool storeMachineArchive(const std::u16string& fileName, platform::Object& object)
{
    // The object is serialized to memory first: if Serialize throws, the file on disk has not been
    // touched yet. The inner block flushes and destroys the archive before stream.bytes() is
    // taken.
    platform::MemoryStream stream;
    {
        platform::Archive archive(platform::Archive::Mode::Store, stream);
        object.Serialize(archive);
        archive.Flush();
    }
    const std::u16string path = machineFilePath(fileName);
    if (!writeFileBytes(path, stream.bytes())) {
        showFileCreateError(path);
        return false;
    }
    return true;
}

} // namespace core
