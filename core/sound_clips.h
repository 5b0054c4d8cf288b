// The toolkit's sounds: the scan-distance clips read at library load, the one-every-100-ms rule that
// plays them, and the windows' own clips with the tone that stands in for a missing one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core {

enum class ScanSound { High, Medium, Low };

// A WAV file read whole from `folder`; empty when it is missing or unreadable.
std::vector<uint8_t> ReadSoundFile(const std::u16string& folder, const char16_t* name);
// Plays `clip` (returns at once); an empty clip, or one that cannot play, sounds the tone instead.
void PlayClipOrTone(const std::vector<uint8_t>& clip, unsigned toneFrequency, unsigned toneMilliseconds);

class SoundClips {
public:
    // Reads ScanHi.wav, ScanMed.wav and ScanLo.wav from `folder`; a missing file leaves its clip empty.
    void load(const std::u16string& folder);
    const std::vector<uint8_t>& clip(ScanSound sound) const { return m_Clips[static_cast<int>(sound)]; }
    // Starts a loaded clip and returns at once, cutting a clip still playing; an empty clip
    // plays nothing.
    void play(ScanSound sound) const;

private:
    std::vector<uint8_t> m_Clips[3];
};

// Which clip a mean depth `m` between the near and far field intercepts plays; none for a field of no
// depth or a mean that is not a number.
std::optional<ScanSound> soundForDepth(double mean, double nearIntercept, double farIntercept);

// The scan-distance sound of the lines a scan takes: at most one every kQuietTime.
class ScanDistanceSound {
public:
    static constexpr uint64_t kQuietTime = 100; // ms
    // True, with `now` (ms) stamped, when `enabled` and more than kQuietTime passed since the last stamp.
    bool Due(bool enabled, uint64_t now);
    // Plays the clip for the line's mean depth (the sensor points' mean y); the clip chosen, if any.
    std::optional<ScanSound> Play(const SoundClips& clips, double meanDepth, double nearIntercept,
                                  double farIntercept) const;

private:
    uint64_t m_Last = 0;
    bool m_Stamped = false;
};

} // namespace core
