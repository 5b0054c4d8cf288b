// Fuzz target: a PellixII processed frame of any words decoded into a format-5 record, with and without the pixel map.
#include "scanner/pxii/pxii_frame_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// Copies as much input as fits into a zero-filled frame and decodes it twice, with `production` on
// and then off. Input bytes 4 and 5 also choose the exposure tolerance, besides being part of the
// frame. A refused frame becomes an empty record, which must pass the same checks as a decoded
// one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint32_t> frame(pxii::kFrameWords);
    if (size > 0)
        std::memcpy(frame.data(), data, std::min(size, frame.size() * 4));
    std::vector<uint16_t> words(pxii::kWordCapacity);
    std::vector<uint8_t> colours(3 * pxii::kColourCapacity);
    std::vector<uint8_t> map(1500, 1);
    for (bool production : {true, false}) {
        LaserLineProfile r{};
        r.words = words.data();
        r.wordCapacity = words.size();
        r.colours = colours.data();
        r.colourCapacity = pxii::kColourCapacity;
        pxii::DecodeSettings s;
        s.production = production;
        s.log = false;
        s.map = {map.data(), int64_t(map.size()), 3, 600, 2};
        s.exposureTolerance = size > 4 && (data[4] & 1);
        s.tolerance = size > 5 ? data[5] & 7 : 1;
        s.referenceArea = 300;
        if (!pxii::ConvertBuffer(r, frame.data(), s))
            pxii::EmptyRecord(r);
        // The second word counts what follows the two header words, two per valid point: 10 points
        // give words[1] = 20 and wordCount = 22. A mismatch aborts, which the fuzzer reports as a
        // crash.
        if (r.wordCount > r.wordCapacity || r.wordCount != 2u + r.words[1] || r.words[0] != 5
            || r.words[1] != 2 * r.validPointCount)
            std::abort();
    }
    return 0;
}
