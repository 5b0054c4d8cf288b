// Loading and playing the scan-distance sounds.
#include "core/sound_clips.h"

#include "platform/paths.h"
#include "platform/sound.h"

#include <fstream>
#include <iterator>

namespace core {

void SoundClips::load(const std::u16string& folder)
{
    static const char16_t* const kNames[3] = {u"ScanHi.wav", u"ScanMed.wav", u"ScanLo.wav"};
    for (int k = 0; k < 3; ++k) {
        m_Clips[k].clear();
        std::ifstream in(platform::nativePath(platform::joinPath(folder, kNames[k])), std::ios::binary);
        if (in)
            m_Clips[k].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}

void SoundClips::play(ScanSound sound) const
{
    const std::vector<uint8_t>& data = clip(sound);
    if (data.empty())
        return;
    platform::playSoundFromMemory(data.data(), data.size());
}

ScanSound soundForDepth(double mean, double nearIntercept, double farIntercept)
{
    const double c = (mean - nearIntercept) / (farIntercept - nearIntercept);
    if (c <= 0.2)
        return ScanSound::High;
    if (c < 0.8)
        return ScanSound::Medium;
    return ScanSound::Low;
}

} // namespace core
