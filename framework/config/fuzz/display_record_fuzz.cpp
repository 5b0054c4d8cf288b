// Fuzz target: the display record loaded from whatever values of any type the settings hold;
// every field must come out inside its range.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/config/display_settings.h"
#include "framework/config/registry_store.h"
#include "platform/registry.h"

namespace {

// The values the record reads from the section Config.
constexpr const char16_t* kNames[] = {
    u"MovingNbStripes", u"MovingNbPoints", u"MovingMaxPoints", u"MovingBiggerPoints", u"glBitmapMode",
    u"glForcePixel", u"glShadeMode", u"glAmbiantLight", u"glLight1", u"glLight2", u"glDiffuseLight1",
    u"glDiffuseLight2", u"glBackGround", u"glPointSize", u"glFog", u"ShowReference", u"ShowBoundsF",
    u"ShowPointsG", u"glGridColor", u"glStripeColor", u"glSectionColor", u"glFacetColor", u"glGeomColor",
    u"glSelectColor", u"GridBoundsAngle", u"ConfirmDelete", u"FullPath", u"SizeTree"};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

platform::RegistryFile& userHive()
{
    // One private folder for the process, in memory where the system has it (writes flush their file).
    static const bool installed = [] {
        const std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/display_record_fuzz.XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        platform::setRegistryFolders(pattern + "/user", pattern + "/machine");
        return true;
    }();
    (void)installed;
    return platform::registryHive(platform::RegistryRoot::CurrentUser);
}

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::RegistryFile& hive = userHive();
    const CQD_String key = QD_SettingsKeyPath(true, GetRegistryVersionKey(), CQD_String(u"Config"));
    hive.deleteKey(key);
    // Records of a name index, a value type and a length, then the value's bytes; eight at most.
    size_t at = 0;
    for (int record = 0; record < 8 && at + 3 <= size; ++record) {
        const char16_t* name = kNames[data[at] % kNameCount];
        const uint32_t type = data[at + 1] % 12;
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        hive.setValue(key, name, type, data + at + 3, static_cast<uint32_t>(length));
        at += 3 + length;
    }

    QD_DisplaySettings s{};
    QD_LoadAllDisplaySettings(s);
    check(s.MovingNbStripes >= 1 && s.MovingNbStripes <= 100);
    check(s.MovingNbPoints >= 1 && s.MovingNbPoints <= 100);
    check(s.MovingMaxPoints >= 1000);
    check(s.glBitmapMode <= 5 && s.glForcePixel <= 32 && s.glShadeMode <= 8);
    for (const uint32_t colour : {s.glBackGround, s.glGridColor, s.glStripeColor, s.glSectionColor, s.glFacetColor,
                                  s.glGeomColor, s.glSelectColor})
        check(colour < 16777216);
    check(s.glPointSize > 0.0f && s.glPointSize <= 10.0f);
    check((s.GridBoundsAngle > 0.0f && s.GridBoundsAngle <= 10.0f) || s.GridBoundsAngle == 65.0f);
    check(s.SizeTree >= 1 && s.SizeTree <= 255);
    // The toolkit's own load takes the same rules.
    QD_SerializeDisplaySettings(nullptr, 1);
    check(CurrentDisplaySettings->glBitmapMode <= 5);
    return 0;
}
