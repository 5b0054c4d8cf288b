// Image-word decoding of the seven line formats.
#include "framework/scandata/image_words.h"

#include <algorithm>
#include <cstring>

namespace scandata {
namespace {

// Turns the raw words of one laser line into line and column image points for one of two cameras.
// DecodeImageWords reads word 0 as the format code, lowers the caller's capacity to what
// ImageWordCapacity gives for that code, and branches by format. Formats 2 to 5 share decodePairs,
// and format 6 assembles its floats through floatFromWords. HasImageWordPoints looks only at the
// first words and decodes nothing. No state is kept between calls.
float floatFromWords(uint16_t low, uint16_t high)
{
    const uint32_t bits = uint32_t(low) | (uint32_t(high) << 16);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Pairs (a, b) -> line a & 0x3FF, column b / 32, over words [first, first + h) clipped to the array.
size_t decodePairs(const uint16_t* words, size_t count, size_t first, size_t h, _S_point_lc* out, size_t capacity)
{
    // For camera 2 of format 2 the start is 3 + h1, taken from the data, so it can lie beyond the
    // array; without this test count - first would wrap round to a huge length.
    if (first >= count)
        return 0;
    const size_t end = first + std::min(h, count - first);
    size_t n = 0;
    for (size_t i = first; i + 1 < end && n < capacity; i += 2, ++n) {
        // The mask keeps lines within 0 to 1023; a column word of 1000 gives 31.25.
        out[n].line = float(words[i] & 0x3FF);
        out[n].column = float(words[i + 1]) / 32.0f;
    }
    return n;
}

} // namespace

size_t ImageWordCapacity(uint16_t formatCode)
{
    switch (formatCode) {
    case 1: return 480;
    case 2: return 1024;
    case 3: return 480;
    case 4: return 752;
    case 5: return 1024;
    case 6: return 721920;
    case 7: return 2048;
    default: return 0;
    }
}

size_t DecodeImageWords(const uint16_t* words, size_t count, int camera, _S_point_lc* out, size_t capacity)
{
    if (!words || count == 0 || (camera != 1 && camera != 2))
        return 0;
    const uint16_t code = words[0];
    capacity = std::min(capacity, ImageWordCapacity(code));
    size_t n = 0;
    switch (code) {
    case 1: {
        if (camera != 1)
            return 0;
        float previousLine = 0;
        for (size_t i = 1; i < count && words[i] != 0 && n < capacity;) {
            const uint16_t w = words[i++];
            float line;
            if (w & 0x8000) {
                line = previousLine + 1;
            } else {
                if (i >= count)
                    break; // the entry's line word is missing
                line = float(words[i++]);
            }
            out[n].line = line;
            out[n].column = float(w & 0x7FFF) / 32.0f;
            previousLine = line;
            ++n;
        }
        return n;
    }
    case 2: {
        if (count < 3)
            return 0;
        const size_t h1 = words[1], h2 = words[2];
        return camera == 1 ? decodePairs(words, count, 3, h1, out, capacity)
                           : decodePairs(words, count, 3 + h1, h2, out, capacity);
    }
    case 3:
    case 4:
    case 5:
        if (count < 2)
            return 0;
        return decodePairs(words, count, 2, words[1], out, capacity);
    case 6: {
        if (count < 3)
            return 0;
        const size_t h = size_t(words[1]) | (size_t(words[2]) << 16);
        const size_t end = 3 + std::min(h, count - 3);
        // Eight words make four floats and two points, and the second point's column stands first
        // in the group. Testing n + 2 keeps a group from being half written.
        for (size_t g = 3; g + 8 <= end && n + 2 <= capacity; g += 8) {
            const uint16_t* w = words + g;
            out[n].line = floatFromWords(w[2], w[3]);
            out[n].column = floatFromWords(w[4], w[5]);
            out[n + 1].line = floatFromWords(w[6], w[7]);
            out[n + 1].column = floatFromWords(w[0], w[1]);
            n += 2;
        }
        return n;
    }
    case 7: {
        if (count < 2)
            return 0;
        const size_t end = 2 + std::min<size_t>(words[1], count - 2);
        for (size_t i = 2; i + 1 < end && n < capacity; i += 2, ++n) {
            const uint32_t m = words[i], o = words[i + 1];
            out[n].line = float(o >> 3);
            out[n].column = float(((o & 7u) << 16) | m) / 64.0f;
        }
        return n;
    }
    default:
        return 0;
    }
}

bool HasImageWordPoints(const uint16_t* words, size_t count)
{
    if (!words || count == 0)
        return false;
    if (words[0] == 1)
        return count > 1 && words[1] != 0;
    if (words[0] == 2)
        return count > 2 && (words[1] != 0 || words[2] != 0);
    return false;
}

} // namespace scandata
