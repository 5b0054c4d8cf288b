// Fuzz target: TAB files of any bytes read, then written back under their own tag.
#include "platform/archive.h"
#include "platform/message_box.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/tab_file.h"

#include <cstddef>
#include <cstdint>

// Reads the input as a TAB archive and, only when ReadTabFile answers kTabOk, stores the record
// into a second archive in memory, so the writer runs on whatever the reader accepts. Message
// boxes are answered from the first call on, so no input waits for a click.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return platform::IDOK; });
        return true;
    }();
    (void)quiet;
    platform::MemoryStream in(data, size);
    platform::Archive loading(platform::Archive::Mode::Load, in);
    torvik::ArmRecord record;
    if (torvik::ReadTabFile(loading, record) != torvik::kTabOk)
        return 0;
    platform::MemoryStream out;
    platform::Archive storing(platform::Archive::Mode::Store, out);
    torvik::WriteTabFile(storing, record);
    storing.Flush();
    return 0;
}
