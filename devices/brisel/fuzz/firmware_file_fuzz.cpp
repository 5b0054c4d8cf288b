// Fuzz target: the update files' reader (synchronisation search, size rules, pages) and a whole bitstream update on the simulated unit.
#include "devices/brisel/brisel_exports.h"
#include "devices/brisel/firmware_files.h"
#include "testing/brisel_unit_sim/brisel_unit_sim.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <unistd.h>

namespace {

// The update through the library: the file written to a temporary, the head flash of a fresh unit.
void updateOnUnit(const uint8_t* data, size_t size)
{
    // The update prints its progress and page dumps: not wanted thousands of times a second.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    static const std::string path = "/tmp/brisel_firmware_fuzz_" + std::to_string(::getpid()) + ".bit";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    briselsim::BriselUnit unit;
    brisel::installDevice(unit.device());
    brisel::setSleeper([](int) {});
    Brisel_OpenBoard(0);
    const int32_t r = Brisel_UpdateFpgaSensor(0, path.c_str(), size > 0 ? data[0] & 1 : 0);
    const auto start = brisel::findBitstreamStart(data, size);
    // Nothing is written without the pattern; with it, every page of the rest and the marker.
    if (!start && (r != BRISEL_BAD_ARGUMENT || !unit.headFlash.programmed.empty()))
        std::abort();
    if (start && r == 0) {
        const size_t pages = (size - *start + 527) / 528;
        const size_t cleared = (data[0] & 1) ? 0 : 1;
        if (unit.headFlash.programmed.size() != pages + 1 + cleared)
            std::abort();
        const uint32_t first = (data[0] & 1) ? 0x32D400 : 1024;
        const auto back = unit.headFlash.readAt(first, size - *start);
        if (!std::equal(back.begin(), back.end(), data + *start))
            std::abort();
    }
    brisel::installDevice(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    const auto start = brisel::findBitstreamStart(data, size);
    if (start && (*start + 3 > size || *start < 5 || *start + 3 > brisel::kSyncSearchBytes))
        std::abort();
    const auto pages = brisel::pagesOf(data, size, start.value_or(0), 264);
    const size_t rest = size - start.value_or(0);
    if (pages.size() + (rest % 264 == 0 ? 1 : 0) != brisel::ecuFpgaPages(rest))
        std::abort();
    if (size <= 4096)
        updateOnUnit(data, size);
    return 0;
}
