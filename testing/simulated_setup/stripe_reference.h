// The scanner simulator's stripes written out from their formulas, independently of the plug-in.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace simulated {

// The run time's generator, written out: seed 1, x = x * 214013 + 2531011, (x >> 16) & 0x7FFF.
struct Lcg {
    uint32_t x = 1;
    int next()
    {
        x = x * 214013u + 2531011u;
        return int((x >> 16) & 0x7FFF);
    }
};

// The row of column i (0-based) of a line with phase `phase` and noise draw r, in single precision.
inline float ExpectedRow(int i, float phase, int r)
{
    const float x = float(i + 1) / 100.0f + phase;
    return float(std::sin(x)) * 10.0f + 305.5f + float(2 * r - 32767) / 32767.0f;
}

// One image point as the toolkit decodes the simulator's words: the line is the column number
// (1 to 752), the column the row position (its word divided by 32).
struct ImagePoint {
    float line;
    float column;
};

// The first `count` lines of one acquisition of a simulator connected just before it, with every
// point kept and no line filter: line n (from 1) has the phase n x 0.01 (summed in single precision),
// and the acquisition's thread draws its 752 noise values per line from seed 1.
inline std::vector<std::vector<ImagePoint>> ExpectedLines(size_t count)
{
    std::vector<std::vector<ImagePoint>> lines(count);
    Lcg lcg;
    float phase = 0.0f;
    for (std::vector<ImagePoint>& line : lines) {
        phase += 0.01f;
        for (int i = 0; i < 752; ++i) {
            const float v = ExpectedRow(i, phase, lcg.next());
            line.push_back({float(i + 1), float(uint16_t(int32_t(v * 32.0f))) / 32.0f});
        }
    }
    return lines;
}

} // namespace simulated
