// Listing the calibration and machine files: regular files whose names match, without regard to case, sorted.
#include "core/data_folder_files.h"

#include "framework/config/hardware_path.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <algorithm>
#include <filesystem>

namespace core {
namespace {

// Scans a data folder for regular files and returns the matching names sorted. Matching is done on
// a copy of each name with a to z raised to capitals, while the returned names keep their own
// spelling; both public listings share one scan and differ only in the folder and the test.
std::u16string upper(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 0x20);
    return text;
}

template <typename Matches>
std::vector<std::u16string> listFolder(const std::u16string& folder, Matches matches)
{
    std::vector<std::u16string> names;
    // A folder that cannot be opened sets this code instead of throwing, and the result is then
    // empty.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(platform::toUtf8(folder)), error)) {
        const std::u16string name = platform::fromUtf8(entry.path().filename().string());
        if (entry.is_regular_file(error) && matches(upper(name)))
            names.push_back(name);
    }
    // The platform's search lists a folder in name order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::u16string calibrationFolder() { return platform::joinPath(QD_GetHardwarePath(1), u"Calibration"); }

std::vector<std::u16string> calibrationFileNames()
{
    return listFolder(calibrationFolder(), [](const std::u16string& name) { return name.find(u".CAL") != std::u16string::npos; });
}

std::vector<std::u16string> machineFileNames()
{
    return listFolder(QD_GetHardwarePath(0), [](const std::u16string& name) {
        // The name must be longer than ".PAR" itself: "M1.par" passes, ".par" does not.
        return name.size() > 4 && name.compare(name.size() - 4, 4, u".PAR") == 0;
    });
}

} // namespace core
