// Loading and playing the toolkit's sounds.
#include "core/sound_clips.h"

#include "platform/paths.h"
#include "platform/sound.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace core {

// Reads WAV files into memory and plays them from there, so playing a clip needs no file access. A
// scan line goes through `Due`, which limits the rate, then `Play`, which turns its depth into a
// clip through `soundForDepth`. An empty buffer stands for a missing clip throughout.
std::vector<uint8_t> ReadSoundFile(const std::u16string& folder, const char16_t* name)
{
    std::ifstream in(platform::nativePath(platform::joinPath(folder, name)), std::ios::binary);
    if (!in)
        return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PlayClipOrTone(const std::vector<uint8_t>& clip, unsigned toneFrequency, unsigned toneMilliseconds)
{
    if (clip.empty() || !platform::playSoundFromMemory(clip.data(), clip.size()))
        platform::playTone(toneFrequency, toneMilliseconds);
}

void SoundClips::load(const std::u16string& folder)
{
    // Order must follow the `ScanSound` enumerators, whose values index `m_Clips`.
    static const char16_t* const kNames[3] = {u"ScanHi.wav", u"ScanMed.wav", u"ScanLo.wav"};
    for (int k = 0; k < 3; ++k)
        m_Clips[k] = ReadSoundFile(folder, kNames[k]);
}

void SoundClips::play(ScanSound sound) const
{
    const std::vector<uint8_t>& data = clip(sound);
    if (data.empty())
        return;
    platform::playSoundFromMemory(data.data(), data.size());
}

std::optional<ScanSound> soundForDepth(double mean, double nearIntercept, double farIntercept)
{
    // With intercepts 100 and 200, a mean of 120 gives 0.2 (High), 150 gives 0.5 (Medium) and 180
    // gives 0.8 (Low). Equal intercepts divide by zero, which the next check turns into no sound.
    const double c = (mean - nearIntercept) / (farIntercept - nearIntercept);
    if (!std::isfinite(c))
        return std::nullopt;
    if (c <= 0.2)
        return ScanSound::High;
    if (c < 0.8)
        return ScanSound::Medium;
    return ScanSound::Low;
}

bool ScanDistanceSound::Due(bool enabled, uint64_t now)
{
    // Exactly 100 ms is still too soon; 101 passes. `m_Stamped` lets the first call through
    // whatever the clock reads.
    if (!enabled || (m_Stamped && now - m_Last <= kQuietTime))
        return false;
    m_Last = now;
    m_Stamped = true;
    return true;
}

std::optional<ScanSound> ScanDistanceSound::Play(const SoundClips& clips, double meanDepth, double nearIntercept,
                                                 double farIntercept) const
{
    const std::optional<ScanSound> sound = soundForDepth(meanDepth, nearIntercept, farIntercept);
    if (sound)
        clips.play(*sound);
    return sound;
}

} // namespace core
