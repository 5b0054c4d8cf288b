// The three scan-distance sounds, read whole from beside the host executable at library load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

enum class ScanSound { High, Medium, Low };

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

// Which clip a mean depth `m` between the near and far field intercepts plays.
ScanSound soundForDepth(double mean, double nearIntercept, double farIntercept);

} // namespace core
