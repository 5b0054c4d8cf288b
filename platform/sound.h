// Sound output: plays a WAV image from memory where an audio device exists, and nothing otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

enum class SampleEncoding { UnsignedInt, SignedInt, Float };

// The PCM stream a WAV image carries; `samples` points into the image.
struct WaveImage {
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    SampleEncoding encoding = SampleEncoding::SignedInt;
    const uint8_t* samples = nullptr;
    size_t frameCount = 0;
};

// Reads the RIFF/WAVE header: integer PCM of 8, 16, 24 or 32 bits, or 32-bit float, in
// plain or extensible form. A data chunk announcing more than the image holds is cut to
// the whole frames present (streaming writers leave its size unset).
std::optional<WaveImage> parseWave(const uint8_t* data, size_t size);

// Starts playing a copy of the WAV image and returns at once, stopping a sound still
// playing. False when the image is not playable PCM, no audio device could be opened,
// or sound is turned off (QUENDA_SOUND=off, for test runs and headless hosts).
bool playSoundFromMemory(const uint8_t* data, size_t size);

// The WAV image (16-bit mono PCM at 22,050 Hz) of a sine tone: the system beep's stand-in.
std::vector<uint8_t> toneWave(unsigned frequency, unsigned milliseconds);
// Plays that tone as playSoundFromMemory plays an image (and is as silent with QUENDA_SOUND=off).
bool playTone(unsigned frequency, unsigned milliseconds);

// Stops the sound playing, if any, and waits until its device is released.
void stopSound();

} // namespace platform
