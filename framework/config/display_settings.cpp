// Display settings record: defaults, ranges, loading and storing, the Display and Machine sections.
#include "framework/config/display_settings.h"

#include "framework/config/config_settings.h"
#include "framework/config/registry_store.h"
#include "framework/config/setting_access.h"
#include "platform/numbers.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Keeps the process's one display record and moves its fields between memory and the user's stored
// settings. Loading passes numbers through small readers that bring an out-of-range value back to
// a default or a limit; storing writes the fields as they stand and gathers one success answer in
// ConfigWriter. Some fields go through QD_Get and QD_Set accessors instead, a few of them defined
// here over the sections Display and Machine. A static link object resets the record during
// library load. The six-byte real at the end is independent of the record.
QD_DisplaySettings g_record{};
const CQD_DisplaySettingsLink g_link;

// 2^24, the first value that no longer fits 0x00BBGGRR: 0x00FFFFFF (16777215) is the largest
// colour kept.
constexpr uint32_t kColourLimit = 16777216;

uint32_t readDword(const char16_t* name, uint32_t defaultValue)
{
    return qd_config::getDword(qd_config::sectionConfig(), name, defaultValue);
}

uint8_t readFlag(const char16_t* name, bool defaultValue)
{
    return qd_config::getBool(qd_config::sectionConfig(), name, defaultValue) ? 1 : 0;
}

uint32_t colour(const char16_t* name, uint32_t defaultValue)
{
    const uint32_t value = readDword(name, defaultValue);
    return value < kColourLimit ? value : defaultValue;
}

// 0 becomes 1, above 100 becomes 100.
uint32_t movingCount(const char16_t* name, uint32_t defaultValue)
{
    const uint32_t value = readDword(name, defaultValue);
    // Moves to the nearest limit where atMost goes back to the default, so a stored 250 loads as
    // 100 and not as 2 or 10.
    return value == 0 ? 1 : value > 100 ? 100 : value;
}

uint32_t atMost(const char16_t* name, uint32_t limit, uint32_t defaultValue)
{
    const uint32_t value = readDword(name, defaultValue);
    return value <= limit ? value : defaultValue;
}

// A float stored as text, kept when above 0 and at most 10; a text that is no number is out of range.
float smallPositive(const char16_t* name, const char16_t* defaultText, float defaultValue)
{
    const CQD_String text = qd_config::getText(qd_config::sectionConfig(), name, defaultText);
    float value = 0;
    // The range test is a negated "inside" so that a NaN, for which both comparisons are false,
    // also takes the default. "10" is kept, "0" and "10.5" are not.
    if (!text.ToFloat(value) || !(value > 0.0f && value <= 10.0f))
        return defaultValue;
    return value;
}

// One decimal as the stored defaults have it, more only where one would change the value.
CQD_String floatText(float value)
{
    // 2.0 becomes "2.0" and stays so. 0.25 gives a one-decimal text that reads back as another
    // float, so the second format writes "0.25"; nine significant digits are enough to restore
    // every float.
    std::string text = platform::formatC("%*.*f", 1, 1, static_cast<double>(value));
    if (static_cast<float>(platform::parseDouble(text)) != value)
        text = platform::formatC("%.9g", static_cast<double>(value));
    return CQD_String(platform::fromUtf8(text));
}

CQD_String sectionKey(const char16_t* section)
{
    return QD_SettingsKeyPath(true, GetRegistryVersionKey(), CQD_String(section));
}

// The read leaves its output untouched when it fails, so the preset default comes back and the
// result can be ignored. The direct read creates the section's key when it is absent, so even
// asking for a flag can change the user's hive.
bool userFlag(const char16_t* section, const char16_t* name, bool defaultValue)
{
    bool value = defaultValue;
    ReadUserRegistryBool(platform::RegistryRoot::CurrentUser, sectionKey(section), name, value);
    return value;
}

bool setUserFlag(const char16_t* section, const char16_t* name, bool value)
{
    const bool stored = WriteUserRegistryBool(platform::RegistryRoot::CurrentUser, sectionKey(section), name, value ? 1 : 0);
    if (!stored)
        qd_config::logWriteFailure(CQD_String(section), name);
    return stored;
}

} // namespace

// A constant initialiser, set before any constructor runs; g_link can therefore use the pointer
// although it is defined further up.
QD_DisplaySettings* CurrentDisplaySettings = &g_record;

CQD_DisplaySettingsLink::CQD_DisplaySettingsLink()
{
    QD_ResetDisplaySettings();
}

// Fields other than glBitmapMode keep what they hold; bringing back the defaults is the work of
// QD_SetDefaultDisplaySettings.
void QD_ResetDisplaySettings()
{
    CurrentDisplaySettings = &g_record;
    g_record.glBitmapMode = 0;
}

// Works on whatever record CurrentDisplaySettings points at. Mode 1 repeats names, defaults and
// ranges that QD_LoadAllDisplaySettings also spells out, so a change to one of them belongs in
// both, and a changed default in QD_SetDefaultDisplaySettings as well.
void QD_SerializeDisplaySettings(void*, int mode)
{
    QD_DisplaySettings& s = *CurrentDisplaySettings;
    if (mode == 1) {
        s.glPointSize = smallPositive(u"glPointSize", u"2.0", 2.0f);
        s.glFog = readFlag(u"glFog", false);
        s.glStripeColor = colour(u"glStripeColor", 0x1010F0);
        s.MovingNbStripes = movingCount(u"MovingNbStripes", 2);
        s.MovingNbPoints = movingCount(u"MovingNbPoints", 10);
        s.MovingBiggerPoints = readFlag(u"MovingBiggerPoints", false);
        s.glBackGround = colour(u"glBackGround", 0xFFF0AA);
        const uint32_t maxPoints = readDword(u"MovingMaxPoints", 100000);
        // Too small a value takes the default, not the lower limit: 999 becomes 100000 while 1000
        // stays. There is no upper limit.
        s.MovingMaxPoints = maxPoints < 1000 ? 100000 : maxPoints;
        s.glBitmapMode = atMost(u"glBitmapMode", 5, 0);
        s.glGradient = QD_GetConfigGlGradient() ? 1 : 0;
    } else if (mode == 0) {
        const CQD_String config = qd_config::sectionConfig();
        qd_config::setDword(config, u"MovingNbStripes", s.MovingNbStripes);
        qd_config::setDword(config, u"MovingNbPoints", s.MovingNbPoints);
        qd_config::setDword(config, u"MovingMaxPoints", s.MovingMaxPoints);
        qd_config::setBool(config, u"MovingBiggerPoints", s.MovingBiggerPoints != 0);
        qd_config::setDword(config, u"glBackGround", s.glBackGround);
    }
}

void QD_SetDefaultDisplaySettings(QD_DisplaySettings& s)
{
    // Clears the reserved bytes too; fields not named below, such as glFog and glLight2, get their
    // 0 from here.
    s = QD_DisplaySettings{};
    s.size = sizeof(QD_DisplaySettings);
    s.version = 1;
    s.MovingNbStripes = 2;
    s.MovingNbPoints = 10;
    s.MovingMaxPoints = 100000;
    s.displayAbsoluteAxes = 1;
    s.displayRelativeAxes = 1;
    s.glShadeMode = 2;
    s.glAmbiantLight = 18;
    s.glLight1 = 1;
    s.glDiffuseLight1 = 65;
    s.glDiffuseLight2 = 149;
    s.glBackGround = 0xFFF0AA;
    s.glPointSize = 2.0f;
    s.ShowBoundsF = 1;
    s.ShowPointsG = 1;
    s.glGradient = 1;
    s.glGridColor = 0x60A460;
    s.glStripeColor = 0x1010F0;
    s.glSectionColor = 0x00FFFF;
    s.glFacetColor = 0xC0C0C0;
    s.glGeomColor = 0xA0A000;
    s.glSelectColor = 0;
    s.GridBoundsAngle = 65.0f;
    s.SizeTree = 16;
    s.settingA = 0.05;
    s.settingB = 0.65;
    s.TPEnableSound = 1;
}

// Does not touch size, version, settingA, settingB or the reserved bytes, so a full record needs
// QD_SetDefaultDisplaySettings first. The other fields are all overwritten, whatever they held.
void QD_LoadAllDisplaySettings(QD_DisplaySettings& s)
{
    s.MovingNbStripes = movingCount(u"MovingNbStripes", 2);
    s.MovingNbPoints = movingCount(u"MovingNbPoints", 10);
    const uint32_t maxPoints = readDword(u"MovingMaxPoints", 100000);
    s.MovingMaxPoints = maxPoints < 1000 ? 100000 : maxPoints;
    s.MovingBiggerPoints = readFlag(u"MovingBiggerPoints", false);
    s.updateViewDuringScan = QD_GetSensorConfigUpdateViewDuringScan() ? 1 : 0;
    s.displayBoundingBox = QD_GetDisplayConfigDisplayBoundingBox() ? 1 : 0;
    s.displayAbsoluteAxes = QD_GetDisplayConfigDisplayAbsoluteAxes() ? 1 : 0;
    s.displayRelativeAxes = QD_GetDisplayConfigDisplayRelativeAxes() ? 1 : 0;
    s.displayLaserLineDuringPause = QD_GetSensorConfigDisplayLaserLineDuringPause() ? 1 : 0;
    s.invertZoom = QD_GetConfigInvertZoom() ? 1 : 0;
    s.glBitmapMode = atMost(u"glBitmapMode", 5, 0);
    s.glForcePixel = atMost(u"glForcePixel", 32, 0);
    s.glShadeMode = atMost(u"glShadeMode", 8, 2);
    // The limit of 255 is what makes the cast lossless: a stored 300 falls back to 18, where the
    // cast alone would give 44.
    s.glAmbiantLight = static_cast<uint8_t>(atMost(u"glAmbiantLight", 255, 18));
    s.glLight1 = readFlag(u"glLight1", true);
    s.glLight2 = readFlag(u"glLight2", false);
    s.glDiffuseLight1 = static_cast<uint8_t>(atMost(u"glDiffuseLight1", 255, 65));
    s.glDiffuseLight2 = static_cast<uint8_t>(atMost(u"glDiffuseLight2", 255, 149));
    s.glBackGround = colour(u"glBackGround", 0xFFF0AA);
    s.glPointSize = smallPositive(u"glPointSize", u"2.0", 2.0f);
    s.glFog = readFlag(u"glFog", false);
    s.ShowReference = readFlag(u"ShowReference", false);
    s.ShowBoundsF = readFlag(u"ShowBoundsF", true);
    s.ShowPointsG = readFlag(u"ShowPointsG", true);
    s.glGradient = QD_GetConfigGlGradient() ? 1 : 0;
    s.glGridColor = colour(u"glGridColor", 0x60A460);
    s.glStripeColor = colour(u"glStripeColor", 0x1010F0);
    s.glSectionColor = colour(u"glSectionColor", 0x00FFFF);
    s.glFacetColor = colour(u"glFacetColor", 0xC0C0C0);
    s.glGeomColor = colour(u"glGeomColor", 0xA0A000);
    s.glSelectColor = colour(u"glSelectColor", 0);
    // The range (0, 10] leaves out the default 65 itself; a refused value gives 65 again, so a
    // stored default still loads as 65.
    s.GridBoundsAngle = smallPositive(u"GridBoundsAngle", u"65.0", 65.0f);
    s.ConfirmDelete = readFlag(u"ConfirmDelete", false);
    s.FullPath = readFlag(u"FullPath", false);
    const uint32_t sizeTree = readDword(u"SizeTree", 16);
    s.SizeTree = sizeTree >= 1 && sizeTree <= 255 ? sizeTree : 16;
    s.GIDisplayNormal = QD_GetConfigGIDisplayNormal() ? 1 : 0;
    s.TPEnableSound = QD_GetConfigTPEnableSound() ? 1 : 0;
}

namespace {

// One store pass over the "Config" section: each write reports into `ok`, none stops the others.
class ConfigWriter {
public:
    // The write stands left of && so that it runs even after a failure; with m_Ok first, one
    // failure would skip the writes after it. Once false, m_Ok stays false.
    void dword(const char16_t* name, uint32_t value) { m_Ok = qd_config::setDword(m_Config, name, value) && m_Ok; }
    void flag(const char16_t* name, uint8_t value) { m_Ok = qd_config::setBool(m_Config, name, value != 0) && m_Ok; }
    void text(const char16_t* name, float value) { m_Ok = qd_config::setText(m_Config, name, floatText(value)) && m_Ok; }
    void result(bool written) { m_Ok = written && m_Ok; }
    bool ok() const { return m_Ok; }

private:
    const CQD_String m_Config = qd_config::sectionConfig();
    bool m_Ok = true;
};

// The part both store functions share. A field left out of it is stored only if
// QD_StoreAllDisplaySettings writes it itself.
void storeSetupSettings(const QD_DisplaySettings& s, ConfigWriter& w)
{
    w.dword(u"MovingNbStripes", s.MovingNbStripes);
    w.dword(u"MovingNbPoints", s.MovingNbPoints);
    w.dword(u"MovingMaxPoints", s.MovingMaxPoints);
    w.flag(u"MovingBiggerPoints", s.MovingBiggerPoints);
    w.result(QD_SetSensorConfigUpdateViewDuringScan(s.updateViewDuringScan != 0));
    w.result(QD_SetDisplayConfigDisplayBoundingBox(s.displayBoundingBox != 0));
    w.result(QD_SetDisplayConfigDisplayAbsoluteAxes(s.displayAbsoluteAxes != 0));
    w.result(QD_SetDisplayConfigDisplayRelativeAxes(s.displayRelativeAxes != 0));
    w.result(QD_SetSensorConfigDisplayLaserLineDuringPause(s.displayLaserLineDuringPause != 0));
    w.result(QD_SetConfigInvertZoom(s.invertZoom != 0));
    w.dword(u"glShadeMode", s.glShadeMode);
    w.dword(u"glAmbiantLight", s.glAmbiantLight);
    w.flag(u"glLight1", s.glLight1);
    w.flag(u"glLight2", s.glLight2);
    w.dword(u"glDiffuseLight1", s.glDiffuseLight1);
    w.dword(u"glDiffuseLight2", s.glDiffuseLight2);
    w.dword(u"glBackGround", s.glBackGround);
    w.text(u"glPointSize", s.glPointSize);
    w.flag(u"glFog", s.glFog);
    w.flag(u"ShowReference", s.ShowReference);
    w.flag(u"ShowBoundsF", s.ShowBoundsF);
    w.flag(u"ShowPointsG", s.ShowPointsG);
    w.result(QD_SetConfigGlGradient(s.glGradient != 0));
    w.result(QD_SetConfigGIDisplayNormal(s.GIDisplayNormal != 0));
    w.result(QD_SetConfigTPEnableSound(s.TPEnableSound != 0));
}

} // namespace

// There is no rollback: false means that at least one write failed, while the others may already
// be stored.
bool QD_StoreSetupDisplaySettings(const QD_DisplaySettings& s)
{
    ConfigWriter w;
    storeSetupSettings(s, w);
    return w.ok();
}

bool QD_StoreAllDisplaySettings(const QD_DisplaySettings& s)
{
    ConfigWriter w;
    storeSetupSettings(s, w);
    w.dword(u"glBitmapMode", s.glBitmapMode);
    w.dword(u"glForcePixel", s.glForcePixel);
    w.dword(u"glGridColor", s.glGridColor);
    w.dword(u"glStripeColor", s.glStripeColor);
    w.dword(u"glSectionColor", s.glSectionColor);
    w.dword(u"glFacetColor", s.glFacetColor);
    w.dword(u"glGeomColor", s.glGeomColor);
    w.dword(u"glSelectColor", s.glSelectColor);
    w.text(u"GridBoundsAngle", s.GridBoundsAngle);
    w.flag(u"ConfirmDelete", s.ConfirmDelete);
    w.flag(u"FullPath", s.FullPath);
    w.dword(u"SizeTree", s.SizeTree);
    return w.ok();
}

// The quoted names are the stored format: changing one would orphan the user's existing choice.
// The defaults agree with QD_SetDefaultDisplaySettings, where the axes start at 1 and the bounding
// box at 0.
bool QD_GetDisplayConfigDisplayAbsoluteAxes() { return userFlag(u"Display", u"Display absolute axes", true); }
bool QD_SetDisplayConfigDisplayAbsoluteAxes(bool value) { return setUserFlag(u"Display", u"Display absolute axes", value); }
bool QD_GetDisplayConfigDisplayBoundingBox() { return userFlag(u"Display", u"Display bounding box", false); }
bool QD_SetDisplayConfigDisplayBoundingBox(bool value) { return setUserFlag(u"Display", u"Display bounding box", value); }
bool QD_GetDisplayConfigDisplayRelativeAxes() { return userFlag(u"Display", u"Display relative axes", true); }
bool QD_SetDisplayConfigDisplayRelativeAxes(bool value) { return setUserFlag(u"Display", u"Display relative axes", value); }
bool QD_GetMachineConfigDriven() { return userFlag(u"Machine", u"Driven", false); }
bool QD_SetMachineConfigDriven(bool value) { return setUserFlag(u"Machine", u"Driven", value); }

// --- six-byte real ---------------------------------------------------------------------

namespace {

bool inFloatRange(double value)
{
    // The limits are the largest float and the smallest normal one. Zero, negative numbers,
    // denormals and NaN all answer false.
    return value <= 3.4028234663852886e38 && value >= 1.1754943508222875e-38;
}

} // namespace

real::real() : bytes_{} {}

real::real(const uint8_t (&bytes)[6]) : bytes_{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]} {}

// Example: 3.0 is 0.75 * 2^2, so the exponent byte is 130 and the fraction 0.5 * 2^39 = 2^38,
// which puts 0x40 in byte 5 and 0 in bytes 1 to 4.
real::real(double value) : bytes_{}
{
    // Also keeps the exponent byte clear of 0, which would mean zero: the smallest accepted value,
    // 2^-126, gets 3.
    if (!inFloatRange(value))
        throw std::range_error("real: value outside the float range");
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent); // value = fraction * 2^exponent, fraction in [0.5, 1)
    // frexp's fraction starts at 0.5 but the format counts from 1, hence the - 1; with the bias of
    // 129, 1.0 gets exponent byte 129.
    int biased = exponent - 1 + 129;
    auto mantissa = static_cast<uint64_t>(std::llround((fraction * 2.0 - 1.0) * 549755813888.0)); // 2^39
    // Rounding a fraction just below 1 can give 2^39, one bit too many. The carry goes to the
    // exponent; without it the mask on byte 5 would drop the bit, and a value just under 2 would
    // read back as 1.
    if (mantissa == (uint64_t{1} << 39)) {
        mantissa = 0;
        ++biased;
    }
    // The exponent byte reaches 2^126 at most: the top of the float range has no six-byte form.
    if (biased > 255)
        throw std::range_error("real: value beyond the six-byte range");
    bytes_[0] = static_cast<uint8_t>(biased);
    for (int i = 1; i <= 4; ++i)
        bytes_[i] = static_cast<uint8_t>(mantissa >> (8 * (i - 1)));
    bytes_[5] = static_cast<uint8_t>((mantissa >> 32) & 0x7F);
}

double real::AsDouble() const
{
    // Zero whatever the other five bytes hold, the sign bit included.
    if (bytes_[0] == 0)
        return 0.0;
    // Works up from the lowest byte, dividing by 256 at each step, to a number from 0 to just
    // under 128. The 39 bits fit a double, so nothing is rounded; the bytes of 3.0 give 64, then
    // (1 + 64/128) * 2^1 = 3.
    double m = ((((bytes_[1] / 256.0 + bytes_[2]) / 256.0 + bytes_[3]) / 256.0 + bytes_[4]) / 256.0 + (bytes_[5] & 0x7F));
    double value = std::ldexp(1.0 + m / 128.0, bytes_[0] - 129);
    return (bytes_[5] & 0x80) ? -value : value;
}

real::operator float() const
{
    const double value = AsDouble();
    // Exponent bytes 1 and 2 mean 2^-128 and 2^-127 and are refused as too small; AsDouble still
    // answers for them, for zero and for negative values.
    if (!inFloatRange(value))
        throw std::range_error("real: value outside the float range");
    return static_cast<float>(value);
}
