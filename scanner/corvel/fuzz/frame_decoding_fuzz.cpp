// Fuzzes the processed-frame decoding with any frame bytes, window and settings.
#include "scanner/corvel/frame_decoding.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/laser_line_profile_allocation.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// Input: four setting bytes (window height high bits and flags, height low byte, line offset,
// column offset), then the frame's bytes (missing ones read as zero).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    corvel_plugin::FrameDecoding s;
    s.windowHeight = (uint32_t(data[0] & 1) << 8 | data[1]) % 481;
    s.autoSettings = data[0] & 2;
    s.highContrast = data[0] & 4;
    s.exposureToleranceOn = data[0] & 8;
    s.exposureTolerance = uint16_t(data[0] >> 4) * 4;
    s.blueLaser = data[0] & 0x10;
    s.lineOffset = data[2] * 3;
    s.columnOffset = data[3];
    s.exposureTarget = 120.0;
    std::vector<uint8_t> frame(corvel_plugin::kFrameBytes, 0);
    std::memcpy(frame.data(), data + 4, std::min(size - 4, frame.size()));
    static corvel_plugin::HighContrastState contrast;
    LaserLineProfile* record = AllocateLaserLineProfile(962, 480);
    record->words[0] = 3;
    record->wordCount = 2;
    const corvel_plugin::DecodeOutcome outcome = corvel_plugin::DecodeFrame(s, contrast, frame.data(), *record);
    if (record->wordCount > 962 || record->pointCount > 480 || record->wordCount != 2 + 2 * record->pointCount)
        std::abort();
    if (outcome.error == corvel_plugin::DecodeError::None &&
        (record->validPointCount > record->pointCount || (record->pointCount == 0 && record->meanPosition != -1.0)))
        std::abort();
    corvel_plugin::MakeEmptyLine(*record);
    FreeLaserLineProfile(record);
    return 0;
}
