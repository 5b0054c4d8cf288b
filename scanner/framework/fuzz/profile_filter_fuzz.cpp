// Fuzz target: the profile filter on arbitrary word arrays (device data), every format and variant.
#include "scanner/framework/profile_filter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static CQD_ProfileFilter filter;
    // The first byte picks the strength and the variant; the rest are the words.
    const uint8_t control = data[0];
    static int lastStrength = -1;
    if ((control & 0x7F) != lastStrength) { // the coefficients are logged on each change
        lastStrength = control & 0x7F;
        filter.SetApodisation(lastStrength / 100.0);
    }
    std::vector<uint16_t> words((size - 1) / 2);
    std::memcpy(words.data(), data + 1, words.size() * 2);
    // Keep the format code mostly within the known ones, so the decoders are reached.
    words[0] = uint16_t(words[0] % 9);
    filter.Filter(words.data(), uint32_t(words.size()), (control & 0x80) ? 2 : 0);
    return 0;
}
