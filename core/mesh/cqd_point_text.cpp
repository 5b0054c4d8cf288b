// The mesh's points text: chunked line reading and "%f %f %f" parsing.
#include "core/mesh/cqd_point_text.h"

#include <algorithm>
#include <cstdio>

// Copies each piece of the input into a zero-terminated stack buffer, because sscanf needs a
// terminator that the span may lack.
CQD_PointText CQD_ParsePointText(std::span<const uint8_t> bytes)
{
    constexpr size_t kChunk = 80;
    CQD_PointText text;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t chunk = std::min(kChunk, bytes.size() - at);
        const uint8_t* begin = bytes.data() + at;
        const uint8_t* newline = std::find(begin, begin + chunk, uint8_t('\n'));
        const size_t length = size_t(newline - begin);
        // An 80-byte line leaves its newline to the next pass, which counts one more, empty line.
        at += newline == begin + chunk ? chunk : length + 1;
        char line[kChunk + 1];
        std::copy(begin, begin + length, line);
        line[length] = 0;
        ++text.lines;
        _S_fPoint p;
        // Text after the third number is ignored.
        if (std::sscanf(line, "%f %f %f", &p.x, &p.y, &p.z) == 3)
            text.points.push_back(p);
        // Tested after the push, so this line's own point is kept.
        if (std::find(begin, begin + length, uint8_t(0xFF)) != begin + length)
            break;
    }
    return text;
}
