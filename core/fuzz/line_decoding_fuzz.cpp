// Fuzz target: a record's image words decoded with both imagers; counts never read past the record.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/line_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that any read past the words is caught.
    std::vector<uint16_t> words(size / 2);
    if (!words.empty())
        std::memcpy(words.data(), data, words.size() * 2);
    core::DecodedLine out;
    const bool ok = core::decodeImageWords(words.data(), words.size(), true, true, out);
    if (ok && out.imager1.size() + out.imager2.size() + out.sensorPoints.size() > words.size())
        __builtin_trap();
    return 0;
}
