// Reading and writing "QDSimu.ini", section "Arm parameters".
#include "arm/simu/simu_settings.h"

#include <cstdlib>

#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/profile_ini.h"
#include "platform/text.h"

namespace simu {
namespace {

// Settings travel between a SimuSettings value and two text keys in one ini section. Reading and
// writing share these key constants, so a written value is found again on the next read, and
// changing a constant orphans what existing files hold. Reads convert the text to UTF-8 and parse
// it; writes format the number and convert it back to UTF-16.
constexpr char16_t kSection[] = u"Arm parameters";
constexpr char16_t kTriggerDuration[] = u"Trigger duration";
constexpr char16_t kDelayBetweenLines[] = u"Delay between lines";

std::string readKey(const std::string& path, const char16_t* key, const char16_t* defaultValue)
{
    return platform::toUtf8(platform::getProfileString(kSection, key, defaultValue, 256, path));
}

} // namespace

std::string simuIniPath(const std::u16string& folder)
{
    return platform::nativePath(platform::joinPath(folder, u"QDSimu.ini"));
}

SimuSettings readSimulatorIni(const std::string& path)
{
    SimuSettings settings;
    // Unsigned base-10 text as a 32-bit unsigned long, kept in 16 bits.
    const std::string duration = readKey(path, kTriggerDuration, u"500");
    // The cast keeps the low 16 bits, so 70000 in the file becomes 4464, and text that doesn't
    // start with a number gives 0, not 500.
    settings.triggerDuration =
        static_cast<uint16_t>(static_cast<uint32_t>(std::strtoul(duration.c_str(), nullptr, 10)));
    settings.delayBetweenLines = platform::parseLong32(readKey(path, kDelayBetweenLines, u"0"), 10);
    return settings;
}

bool writeSimulatorIni(const std::string& path, const SimuSettings& settings)
{
    const std::u16string duration = platform::fromUtf8(platform::formatC("%u", unsigned{settings.triggerDuration}));
    const std::u16string delay = platform::fromUtf8(platform::formatC("%d", settings.delayBetweenLines));
    // Both writes run before their results are combined, so a failed first key doesn't stop the
    // second from being tried.
    const bool first = platform::writeProfileString(kSection, kTriggerDuration, &duration, path);
    const bool second = platform::writeProfileString(kSection, kDelayBetweenLines, &delay, path);
    return first && second;
}

} // namespace simu
