// Whole-file replacement of CAL files, through the platform's one atomic replacement.
#include "framework/calibration/calfile_safe_write.h"

#include "platform/atomic_file.h"
#include "platform/paths.h"

#include <cerrno>
#include <string>
#include <string_view>

namespace calfile {

bool ReplaceFileContents(const CQD_String& path, const uint8_t* data, size_t size)
{
    return platform::replaceFile(platform::nativePath(path),
                                 std::string_view(reinterpret_cast<const char*>(data), size));
}

} // namespace calfile
