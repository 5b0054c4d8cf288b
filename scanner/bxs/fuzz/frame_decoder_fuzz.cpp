// Fuzz target: two processed frames (any words) decoded into a two-imager record, with and without a pixel map.
#include "scanner/bxs/frame_decoder.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kFrameBytes = bxs::kFrameWords * 4;
    std::vector<uint32_t> a(bxs::kFrameWords), b(bxs::kFrameWords);
    if (size > 0)
        std::memcpy(a.data(), data, std::min(size, kFrameBytes));
    if (size > kFrameBytes)
        std::memcpy(b.data(), data + kFrameBytes, std::min(size - kFrameBytes, kFrameBytes));
    std::vector<uint16_t> words(bxs::kTwoImagerWordCapacity, 0xEEEE);
    std::vector<uint8_t> map(3000, 1);
    for (bool production : {true, false}) {
        LaserLineProfile r{};
        r.words = words.data();
        r.wordCapacity = words.size();
        bxs::DecodeSettings s;
        s.production = production;
        s.log = false;
        s.exposureTolerance = size > 0 && (data[0] & 1);
        s.tolerance = size > 1 ? data[1] & 7 : 1;
        s.aqcTarget = 100;
        s.autoSettings = s.highContrast = size > 2 && (data[2] & 1);
        s.maps[0] = {map.data(), int64_t(map.size()), 1, 300, 1024};
        s.maps[1] = {map.data(), int64_t(map.size()), 5, 0, 7};
        bxs::BuildTwoImagerRecord(r, a.data(), b.data(), s);
        // The record's words always agree with its counts and never pass its capacity.
        if (r.wordCount > r.wordCapacity || r.wordCount != 3u + r.words[1] + r.words[2] || r.words[0] != 2)
            std::abort();
        if (r.words[1] % 2 || r.words[2] % 2 || (r.words[2] && !r.words[1] && r.pointCount + r.pointCount2 == 0))
            std::abort();
    }
    return 0;
}
