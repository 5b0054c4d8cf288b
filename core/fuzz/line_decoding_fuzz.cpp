// Fuzz target: a record's image words decoded with both imagers; counts never read past the record, and a
// line reused from input to input (as the output reuses it) decodes exactly as a fresh one.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/line_decoding.h"

namespace {

bool samePoints(const std::vector<_S_point_lc>& a, const std::vector<_S_point_lc>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (std::memcmp(&a[k], &b[k], sizeof a[k]) != 0)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that any read past the words is caught.
    std::vector<uint16_t> words(size / 2);
    if (!words.empty())
        std::memcpy(words.data(), data, words.size() * 2);
    // The last odd byte, when there is one, chooses the calibration's imagers.
    const bool imager1 = !(size & 1) || (data[size - 1] & 1), imager2 = !(size & 1) || (data[size - 1] & 2);
    core::DecodedLine out;
    const bool ok = core::decodeImageWords(words.data(), words.size(), imager1, imager2, out);
    if (ok && out.imager1.size() + out.imager2.size() + out.sensorPoints.size() > words.size())
        __builtin_trap();
    static core::DecodedLine reused;
    if (core::decodeImageWords(words.data(), words.size(), imager1, imager2, reused) != ok)
        __builtin_trap();
    if (ok && (reused.format != out.format || reused.knownFormat != out.knownFormat ||
               !samePoints(reused.imager1, out.imager1) || !samePoints(reused.imager2, out.imager2) ||
               reused.sensorPoints.size() != out.sensorPoints.size()))
        __builtin_trap();
    return 0;
}
