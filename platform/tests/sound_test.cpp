// Tests of the WAV reader and of the sound output's refusals.
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks parseWave against WAV images built in memory and the refusals of playSoundFromMemory. The
// byte writers append little-endian fields to a vector, wave assembles a whole image from a
// WaveSpec, and the tests vary one property at a time or damage the finished bytes. Accepted
// images are compared field by field with the spec they came from; refused ones go through both
// the parser and the player.
void put16(std::vector<uint8_t>& v, unsigned x) { v.push_back(x & 0xFF); v.push_back((x >> 8) & 0xFF); }
void put32(std::vector<uint8_t>& v, uint32_t x) { put16(v, x & 0xFFFF); put16(v, x >> 16); }
void putTag(std::vector<uint8_t>& v, const char* tag) { v.insert(v.end(), tag, tag + 4); }

// The test tables fill this by position, so the order of the fields matters: {1, 2, 11025, 8, 6,
// 6} is tag, channels, rate, bits, announced bytes, present bytes.
struct WaveSpec {
    unsigned tag = 1, channels = 1, rate = 22050, bits = 16;
    uint32_t dataBytes = 8;      // as announced
    size_t presentBytes = 8;     // as written
    bool extensible = false;
    bool junkBeforeFormat = false;
};

// A RIFF/WAVE image built byte by byte: "RIFF" size "WAVE", optional odd-sized "LIST" chunk
// (padded), "fmt " (16 or 40 bytes), "data".
std::vector<uint8_t> wave(const WaveSpec& s)
{
    std::vector<uint8_t> v;
    putTag(v, "RIFF");
    put32(v, 0); // patched below
    putTag(v, "WAVE");
    if (s.junkBeforeFormat) {
        putTag(v, "LIST");
        // The announced size leaves out the pad byte: chunks start at even offsets, so a reader
        // has to skip 4 bytes here, not 3.
        put32(v, 3);
        v.insert(v.end(), {'a', 'b', 'c', 0}); // 3 bytes and the pad byte
    }
    putTag(v, "fmt ");
    put32(v, s.extensible ? 40 : 16);
    put16(v, s.extensible ? 0xFFFE : s.tag);
    put16(v, s.channels);
    put32(v, s.rate);
    // Bytes per second, for the defaults 22050 * 1 * 16 / 8 = 44100; the next field is the bytes
    // of one frame, here 2.
    put32(v, s.rate * s.channels * s.bits / 8);
    put16(v, s.channels * s.bits / 8);
    put16(v, s.bits);
    if (s.extensible) {
        // The extension's length: 2 bytes of valid bits, 4 of channel mask and 16 of GUID make 22.
        // With the 16 basic bytes and this 2-byte field the chunk comes to the announced 40.
        put16(v, 22);
        put16(v, s.bits);
        put32(v, 0);
        put16(v, s.tag); // first two bytes of the sub-format GUID
        v.insert(v.end(), 14, 0);
    }
    putTag(v, "data");
    put32(v, s.dataBytes);
    for (size_t k = 0; k < s.presentBytes; ++k)
        v.push_back(static_cast<uint8_t>(k));
    // The RIFF size does not count the tag and the size field itself, hence the 8.
    const uint32_t riff = static_cast<uint32_t>(v.size() - 8);
    std::memcpy(v.data() + 4, &riff, 4);
    return v;
}

TEST(Sound, ReadsTheStreamOfPlayableImages)
{
    struct Case { const char* name; WaveSpec spec; platform::SampleEncoding encoding; size_t frames; };
    // Frame counts take whole frames of the bytes really there. 24-bit stereo needs 6 bytes a
    // frame, so 13 bytes give 2 and the odd one is dropped; 6 bytes of 16-bit mono give 3 however
    // large the announced size is.
    const Case cases[] = {
        {"16-bit mono", {}, platform::SampleEncoding::SignedInt, 4},
        {"8-bit stereo", {1, 2, 11025, 8, 6, 6}, platform::SampleEncoding::UnsignedInt, 3},
        {"24-bit stereo, partial last frame", {1, 2, 48000, 24, 13, 13}, platform::SampleEncoding::SignedInt, 2},
        {"float", {3, 1, 44100, 32, 8, 8}, platform::SampleEncoding::Float, 2},
        {"extensible PCM", {1, 2, 44100, 16, 8, 8, true}, platform::SampleEncoding::SignedInt, 2},
        {"chunk before the format", {1, 1, 8000, 16, 4, 4, false, true}, platform::SampleEncoding::SignedInt, 2},
        {"data size announced beyond the image", {1, 1, 8000, 16, 0xFFFFFFFF, 6}, platform::SampleEncoding::SignedInt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> image = wave(c.spec);
        // The samples pointer leads into the image and is no copy, so the image has to outlive the
        // parsed result.
        const auto parsed = platform::parseWave(image.data(), image.size());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->channels, c.spec.channels);
        EXPECT_EQ(parsed->sampleRate, c.spec.rate);
        EXPECT_EQ(parsed->bitsPerSample, c.spec.bits);
        EXPECT_EQ(parsed->encoding, c.encoding);
        EXPECT_EQ(parsed->frameCount, c.frames);
        // The samples start right after the data chunk's header.
        EXPECT_EQ(parsed->samples, image.data() + image.size() - c.spec.presentBytes);
    }
}

TEST(Sound, RefusesWhatItCannotPlay)
{
    struct Case { const char* name; std::vector<uint8_t> image; };
    WaveSpec adpcm; adpcm.tag = 2;
    WaveSpec twelveBits; twelveBits.bits = 12;
    WaveSpec noChannels; noChannels.channels = 0;
    WaveSpec float64; float64.tag = 3; float64.bits = 64;
    std::vector<uint8_t> notWave = wave({});
    // Offset 8 is the form type, after the RIFF tag and the size.
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    std::vector<uint8_t> dataFirst;
    putTag(dataFirst, "RIFF"); put32(dataFirst, 16); putTag(dataFirst, "WAVE");
    putTag(dataFirst, "data"); put32(dataFirst, 0);
    std::vector<uint8_t> cutFormat = wave({});
    // Keeps the 12-byte RIFF header, the 8-byte chunk header and 10 of the 16 format bytes.
    cutFormat.resize(12 + 8 + 10);
    std::vector<uint8_t> headerOnly = wave({});
    // One byte less than the RIFF header needs.
    headerOnly.resize(11);
    const Case cases[] = {
        {"compressed", wave(adpcm)},
        {"12-bit samples", wave(twelveBits)},
        {"no channels", wave(noChannels)},
        {"64-bit float", wave(float64)},
        {"not WAVE", notWave},
        {"data before format", dataFirst},
        {"format chunk cut short", cutFormat},
        {"header only", headerOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(platform::parseWave(c.image.data(), c.image.size()));
        EXPECT_FALSE(platform::playSoundFromMemory(c.image.data(), c.image.size()));
    }
    EXPECT_FALSE(platform::parseWave(nullptr, 0));
    // A null pointer is refused even with a size that claims data.
    EXPECT_FALSE(platform::playSoundFromMemory(nullptr, 100));
}

TEST(Sound, PlayingReturnsAtOnceAndStops)
{
    // A second of silence: with an audio device it starts and is cut by the stop, without one
    // the call refuses; either way nothing waits for the clip to end.
    WaveSpec second;
    // 8000 frames of 2 bytes each make the 16000 bytes of one second.
    second.rate = 8000;
    second.dataBytes = 16000;
    second.presentBytes = 16000;
    const std::vector<uint8_t> image = wave(second);
    const char* before = std::getenv("QUENDA_SOUND");
    // Copied before the variable is changed, since setenv may invalidate the pointer.
    const std::string saved = before ? before : "";
    unsetenv("QUENDA_SOUND");
    // The result is not checked, because it depends on whether the machine has an audio device.
    platform::playSoundFromMemory(image.data(), image.size());
    platform::playSoundFromMemory(image.data(), image.size()); // cuts the first
    platform::stopSound();
    setenv("QUENDA_SOUND", "off", 1);
    // The image is valid, so this refusal comes from the setting alone.
    EXPECT_FALSE(platform::playSoundFromMemory(image.data(), image.size()));
    if (before)
        setenv("QUENDA_SOUND", saved.c_str(), 1);
    else
        unsetenv("QUENDA_SOUND");
}

} // namespace
