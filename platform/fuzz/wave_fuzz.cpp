// Fuzz target: the WAV reader must refuse or describe any image without reading past it.
#include "platform/sound.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of the exact size, so that any read past the end is caught.
    const std::vector<uint8_t> image(data, data + size);
    const auto parsed = platform::parseWave(image.data(), image.size());
    if (parsed && parsed->frameCount) {
        const size_t frameBytes = size_t{parsed->channels} * parsed->bitsPerSample / 8;
        volatile uint8_t last = parsed->samples[parsed->frameCount * frameBytes - 1];
        (void)last;
    }
    return 0;
}
