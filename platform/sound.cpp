// Sound output on ALSA: one player thread at a time, stopped by the next sound or at unload.
#include "platform/sound.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// Builds the value from single bytes, so the data needs no alignment: the bytes 0x22 0x56 give
// 0x5622, or 22050.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p)
{
    // Each byte is widened before its shift: it would otherwise promote to signed int, where a top
    // byte of 0x80 or more moved up by 24 reaches the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Expects parseWave to have checked that `size` bytes are present. Fields of `image` may already
// be overwritten when it returns false, so the caller must then discard the image.
bool readFormat(const uint8_t* fmt, size_t size, WaveImage& image)
{
    if (size < 16)
        return false;
    uint16_t tag = le16(fmt);
    image.channels = le16(fmt + 2);
    image.sampleRate = le32(fmt + 4);
    image.bitsPerSample = le16(fmt + 14);
    if (tag == kFormatExtensible) {
        // The sub-format GUID's first two bytes carry the plain format tag.
        if (size < 40)
            return false;
        tag = le16(fmt + 24);
    }
    const uint16_t bits = image.bitsPerSample;
    if (tag == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
        image.encoding = bits == 8 ? SampleEncoding::UnsignedInt : SampleEncoding::SignedInt;
    else if (tag == kFormatFloat && bits == 32)
        image.encoding = SampleEncoding::Float;
    else
        return false;
    // At least one channel of at least 8 bits keeps the frame size above zero, which parseWave
    // divides by.
    return image.channels >= 1 && image.channels <= 8 && image.sampleRate >= 1000 &&
           image.sampleRate <= 384000;
}

// Expects an image that readFormat accepted, so the width alone picks the format except at 32
// bits. 24-bit samples lie packed in three bytes, hence S24_3LE and not the four-byte S24_LE.
snd_pcm_format_t alsaFormat(const WaveImage& image)
{
    switch (image.bitsPerSample) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    default:
        return image.encoding == SampleEncoding::Float ? SND_PCM_FORMAT_FLOAT_LE : SND_PCM_FORMAT_S32_LE;
    }
}

// ALSA reports a missing card on stderr at every open; a host without sound is normal here.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

bool soundTurnedOff()
{
    const char* setting = std::getenv("QUENDA_SOUND");
    return setting && std::strcmp(setting, "off") == 0;
}

// Owns the player thread. The mutex serialises play and stop; the thread never takes it and
// watches only m_Stop, so joining it while the mutex is held cannot deadlock.
class Player {
public:
    // A std::thread destroyed while still joinable terminates the program, so the thread is joined
    // first.
    ~Player() { stop(); }

    bool play(std::vector<uint8_t> copy)
    {
        // Parsed before anything is stopped: an unusable or empty image leaves the current sound
        // playing.
        const std::optional<WaveImage> image = parseWave(copy.data(), copy.size());
        if (!image || image->frameCount == 0)
            return false;
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The old thread must have closed its device before the next open, since "default" may
        // refuse a second user. If that open then fails, the earlier sound has still ended.
        stopLocked();
        snd_pcm_t* pcm = openDevice(*image);
        if (!pcm)
            return false;
        // Cleared only after the old thread is joined and before the new one starts; otherwise the
        // old one could miss its stop or the new one end at once.
        m_Stop = false;
        // image.samples points into the heap block of `copy`. Moving the vector into the closure
        // keeps that block in place, so the pointer stays valid for as long as the thread runs.
        m_Thread = std::thread([this, pcm, image = *image, copy = std::move(copy)] { run(pcm, image); });
        return true;
    }

    void stop()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        stopLocked();
    }

private:
    static snd_pcm_t* openDevice(const WaveImage& image)
    {
        static std::once_flag quiet;
        // The ALSA error handler is set once, before the first open can print.
        std::call_once(quiet, [] { snd_lib_error_set_handler(quietAlsa); });
        snd_pcm_t* pcm = nullptr;
        // Non-blocking open so a device held by another program refuses instead of hanging.
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
            return nullptr;
        // Back to blocking mode, so that snd_pcm_writei in run() sleeps until there is room. The 1
        // allows ALSA to resample, and 100000 asks for a latency of 0.1 s in microseconds.
        if (snd_pcm_nonblock(pcm, 0) < 0 ||
            snd_pcm_set_params(pcm, alsaFormat(image), SND_PCM_ACCESS_RW_INTERLEAVED, image.channels,
                               image.sampleRate, 1, 100000) < 0) {
            snd_pcm_close(pcm);
            return nullptr;
        }
        return pcm;
    }

    // Runs on the player thread and owns `pcm`, closing it on every way out of the loop.
    void run(snd_pcm_t* pcm, const WaveImage& image)
    {
        const size_t frameBytes = static_cast<size_t>(image.channels) * image.bitsPerSample / 8;
        // Written in slices of about 20 ms so that a stop is heard at once.
        const size_t slice = std::max<size_t>(1, image.sampleRate / 50);
        size_t done = 0;
        bool failed = false;
        while (done < image.frameCount && !m_Stop) {
            const size_t count = std::min(slice, image.frameCount - done);
            const snd_pcm_sframes_t written = snd_pcm_writei(pcm, image.samples + done * frameBytes, count);
            if (written < 0) {
                // Recovery handles an underrun or a suspend; `done` has not moved, so the same
                // slice is written again.
                if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) {
                    failed = true;
                    break;
                }
                continue;
            }
            done += static_cast<size_t>(written);
        }
        // Drop discards what is still buffered so that a stop takes effect quickly; drain lets the
        // buffered end of the sound play out.
        if (m_Stop || failed)
            snd_pcm_drop(pcm);
        else
            snd_pcm_drain(pcm);
        snd_pcm_close(pcm);
    }

    // The caller holds m_Mutex. A thread that finished by itself is still joinable and must be
    // joined too, because assigning a new thread over a joinable one terminates the program.
    void stopLocked()
    {
        if (!m_Thread.joinable())
            return;
        m_Stop = true;
        m_Thread.join();
    }

    std::mutex m_Mutex;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

Player& player()
{
    static Player instance;
    return instance;
}

} // namespace

std::optional<WaveImage> parseWave(const uint8_t* data, size_t size)
{
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WaveImage image;
    bool formatSeen = false;
    size_t at = 12;
    // `at` never exceeds `size` here, so the unsigned subtraction cannot wrap. A plain header goes
    // from 12 over a 16-byte fmt chunk to 36, and the samples start at 44.
    while (size - at >= 8) {
        const uint8_t* chunk = data + at;
        const size_t length = le32(chunk + 4);
        const size_t room = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length > room || !readFormat(chunk + 8, length, image))
                return std::nullopt;
            formatSeen = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!formatSeen)
                return std::nullopt;
            const size_t frameBytes = static_cast<size_t>(image.channels) * image.bitsPerSample / 8;
            image.samples = chunk + 8;
            // Integer division drops a trailing partial frame: 10 bytes of 16-bit stereo give 2
            // frames.
            image.frameCount = std::min(length, room) / frameBytes;
            return image;
        }
        if (length > room)
            return std::nullopt;
        at += 8 + length + (length & 1); // chunks are padded to an even length
        if (at > size)
            return std::nullopt;
    }
    return std::nullopt;
}

bool playSoundFromMemory(const uint8_t* data, size_t size)
{
    if (!data || soundTurnedOff())
        return false;
    // The copy lets the caller free its buffer as soon as this returns.
    return player().play(std::vector<uint8_t>(data, data + size));
}

std::vector<uint8_t> toneWave(unsigned frequency, unsigned milliseconds)
{
    constexpr uint32_t kRate = 22050;
    // The product is taken in 64 bits, as it would pass 32 bits beyond about 194 seconds. 100 ms
    // give 2205 frames, so 4410 data bytes.
    const uint32_t frames = uint32_t(uint64_t(kRate) * milliseconds / 1000);
    const uint32_t dataBytes = 2 * frames;
    std::vector<uint8_t> image(44 + dataBytes);
    auto put16 = [&](size_t at, uint16_t v) { image[at] = uint8_t(v), image[at + 1] = uint8_t(v >> 8); };
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            image[at + size_t(k)] = uint8_t(v >> (8 * k));
    };
    std::memcpy(image.data(), "RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 44 + dataBytes - 8.
    put32(4, 36 + dataBytes);
    std::memcpy(image.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, kFormatPcm);
    put16(22, 1);
    put32(24, kRate);
    put32(28, 2 * kRate);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(image.data() + 36, "data", 4);
    put32(40, dataBytes);
    constexpr double kTwoPi = 6.283185307179586;
    for (uint32_t i = 0; i < frames; ++i) {
        // The product is a double from its first factor on, so frequency * i cannot wrap. The
        // amplitude of 12000 stays well inside the 16-bit range.
        const double s = 12000.0 * std::sin(kTwoPi * frequency * i / kRate);
        put16(44 + 2 * size_t(i), uint16_t(int16_t(std::lround(s))));
    }
    return image;
}

bool playTone(unsigned frequency, unsigned milliseconds)
{
    // Checked here as well, to avoid building a tone that would not be played.
    if (soundTurnedOff())
        return false;
    const std::vector<uint8_t> image = toneWave(frequency, milliseconds);
    return playSoundFromMemory(image.data(), image.size());
}

void stopSound()
{
    player().stop();
}

} // namespace platform
