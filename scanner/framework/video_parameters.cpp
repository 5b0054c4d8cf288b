// Video parameters: model defaults, one-field changes, and the INI section form of a preset.
#include "scanner/framework/video_parameters.h"

#include "framework/calibration/model_video_defaults.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/profile_ini.h"
#include "platform/text.h"
#include "scanner/framework/video_presets.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

// Builds, changes, loads and saves one VideoParameters record. The model defaults are the base:
// the section reader starts from them and replaces a field when the file holds an acceptable
// value, so a partial preset still yields a complete record. Changes go through a numbered switch
// whose result tells the caller whether there is something new to act on. Reader and writer spell
// out the same key names separately, so a key renamed on one side must be renamed on the other. No
// state is kept between calls.
const char16_t* const kAQCLabels[11] = {u"Q5", u"Q4", u"Q3", u"Q2", u"Q1", u"=", u"C1", u"C2", u"C3", u"C4", u"C5"};

namespace {

// m + (M - m) x a / 10 to the nearer integer, an exact half rounding up.
template <typename T>
bool store(T& field, const T& value)
{
    // The comparison comes before the assignment, since afterwards both sides would be equal. It
    // looks at raw bytes, which suits integer fields; a type with padding could report a change
    // where no value differs.
    const bool changed = std::memcmp(&field, &value, sizeof(T)) != 0;
    field = value;
    return changed;
}

// Compares by value where store() compares bytes: 0.0 over -0.0 is no change here, though the
// bytes differ. The field is overwritten either way.
bool storeDouble(double& field, double value)
{
    // A NaN never compares equal, so it always counts as a change.
    const bool changed = std::isnan(field) || std::isnan(value) || field != value;
    field = value;
    return changed;
}

// The private-profile reads of one section.
class SectionReader {
public:
    // The path is converted once here and both strings are copied, so the reader does not depend
    // on the caller's strings living on.
    SectionReader(const std::u16string& path, const std::u16string& section)
        : path_(platform::nativePath(path)), section_(section)
    {
    }
    // As GetPrivateProfileInt: the leading decimal number of the value, the fallback when absent.
    long long Int(const char16_t* key, long long fallback) const
    {
        // The control character U+0001 is passed as the default and stands for "no such key". An
        // empty string could not do this, as it would look the same as a key with an empty value.
        const std::u16string text = platform::getProfileString(section_, key, u"\x01", 256, path_);
        if (text == u"\x01")
            return fallback;
        const std::string narrow = platform::toUtf8(text);
        size_t consumed = 0;
        const long long value = platform::parseLong32(narrow, 10, &consumed);
        // Text without a leading number counts as 0, not as the fallback. "abc" under LaserPower
        // therefore stores level 0, while under LUT_Threshold the range 2 to 255 refuses the 0 and
        // the default stays.
        return consumed ? value : 0;
    }
    // Returns an empty string for a missing key, so a caller cannot tell that from an empty value
    // and has to treat both alike.
    std::u16string Text(const char16_t* key) const
    {
        return platform::getProfileString(section_, key, u"", 256, path_);
    }

private:
    std::string path_;
    std::u16string section_;
};

template <typename T>
void readInRange(const SectionReader& ini, const char16_t* key, long long fallback, long long low, long long high,
                 T& field)
{
    // The range test runs on the wide integer before the cast to T: casting first would turn 256
    // into 0 in an 8-bit field and let it pass a range that starts at 0. The bounds given must
    // therefore fit T. A refused value leaves the field as it was, which is why the record is
    // filled with defaults beforehand.
    const long long v = ini.Int(key, fallback);
    if (v >= low && v <= high)
        field = T(v);
}

// Any non-zero number becomes 1, so "2" and "-1" both switch an option on. Unlike readInRange
// there is no refusal: the caller's field is overwritten, and a missing key takes the fallback
// given here.
uint8_t flag(const SectionReader& ini, const char16_t* key, long long fallback) { return ini.Int(key, fallback) ? 1 : 0; }

std::u16string number(unsigned value) { return platform::fromUtf8(std::to_string(value)); }

} // namespace

VideoParameters DefaultVideoParameters(const VideoModel& model)
{
    const ModelVideoDefaults& d = model.defaults;
    // The braces zero the fields that the assignments below do not name, before SetBlendedFilters
    // is handed the record.
    VideoParameters p{};
    p.LUTThreshold = p.LUTThresholdB = d.DefaultLUTThreshold;
    p.LaserPower = d.DefaultLaserPower;
    p.IntegrationTime = p.IntegrationTimeB = d.DefaultIntegrationTime;
    p.HardwareFilter = d.DefaultHardwareFilter;
    p.SoftwareFilter = d.DefaultSoftwareFilter;
    p.CleanEdges = d.DefaultCleanEdges;
    p.AutoSettings = 0;
    p.HighContrast = 0;
    // This 2, and the 0 and 12 below, are repeated as fallbacks in ReadVideoParameterSection. A
    // changed default needs the same change there, because in automatic mode a missing key takes
    // the reader's fallback, not the value set here.
    p.HCBlackOrWhite = 2;
    p.HCIntegrationTimeBlack = 0;
    p.HCIntegrationTimeWhite = 12;
    p.HCLaserAreaCeiling = d.AutomaticVideoSetupContrastAreaCeiling;
    p.HCLaserAreaThreshold = d.AutomaticVideoSetupContrastAreaThreshold;
    const int a = d.DefaultAQC;
    p.AQC = uint8_t(a);
    p.AdvancedAQC = 0;
    // Level 10, the last entry of kAQCLabels, gives 0; the other levels give 1.
    const uint8_t on = a != 10 ? 1 : 0;
    SetBlendedFilters(p, d, a, on);
    return p;
}

bool SetVideoParameter(VideoParameters& c, int index, const VideoParameters& s)
{
    // Callers pass these numbers, and the device's SetTuning is given the same index, so an
    // existing case has to keep its field.
    switch (index) {
    case 0: return store(c.LUTThreshold, s.LUTThreshold);
    case 1: return store(c.LUTThresholdB, s.LUTThresholdB);
    case 2: return store(c.LaserPower, s.LaserPower);
    case 3: return store(c.IntegrationTime, s.IntegrationTime);
    case 4: return store(c.IntegrationTimeB, s.IntegrationTimeB);
    case 5: return store(c.HardwareFilter, s.HardwareFilter);
    case 6: return storeDouble(c.SoftwareFilter, s.SoftwareFilter);
    case 7: return store(c.CleanEdges, s.CleanEdges);
    case 8: return store(c.AutoSettings, s.AutoSettings);
    case 9: return store(c.HighContrast, s.HighContrast);
    case 10: return store(c.HCBlackOrWhite, s.HCBlackOrWhite);
    case 11: return store(c.HCIntegrationTimeBlack, s.HCIntegrationTimeBlack);
    case 12: return store(c.HCIntegrationTimeWhite, s.HCIntegrationTimeWhite);
    case 13: return store(c.HCLaserAreaCeiling, s.HCLaserAreaCeiling);
    case 14: return store(c.HCLaserAreaThreshold, s.HCLaserAreaThreshold);
    case 15: return store(c.AQC, s.AQC);
    case 16: return store(c.AdvancedAQC, s.AdvancedAQC);
    case 17: return store(c.DepthOfFieldOn, s.DepthOfFieldOn);
    case 18: return store(c.DepthOfField, s.DepthOfField);
    case 19: return store(c.MaximumInclinationOn, s.MaximumInclinationOn);
    case 20: return store(c.MaximumInclination, s.MaximumInclination);
    case 21: return store(c.IsolatedPointsRemovalOn, s.IsolatedPointsRemovalOn);
    case 22: return store(c.IsolatedPointsRemoval, s.IsolatedPointsRemoval);
    case 23: return store(c.ExposureToleranceOn, s.ExposureToleranceOn);
    case 24: return store(c.ExposureTolerance, s.ExposureTolerance);
    case 25: return store(c.WidthOfFieldOn, s.WidthOfFieldOn);
    case 26: return store(c.WidthOfField, s.WidthOfField);
    // Counts as a change even when both records are equal, so a caller that acts on the result
    // acts every time.
    case kVideoParameterWholeRecord: std::memcpy(&c, &s, sizeof c); return true;
    // An unknown index, such as -1 or 28, leaves the record untouched and reports no change.
    default: return false;
    }
}

VideoParameters ReadVideoParameterSection(const std::u16string& path, const std::u16string& section,
                                          const VideoModel& model)
{
    const ModelVideoDefaults& d = model.defaults;
    VideoParameters p = DefaultVideoParameters(model);
    const SectionReader ini(path, section);

    readInRange(ini, u"LaserPower", d.DefaultLaserPower, 0, 6, p.LaserPower);
    // The upper bound comes from the model: with a highest index of 16, a stored 16 is taken and a
    // 17 leaves the default. A preset written for one model can thus read back differently on
    // another.
    readInRange(ini, u"IntegrationTime", d.DefaultIntegrationTime, 0, model.maxIntegrationIndex, p.IntegrationTime);
    readInRange(ini, u"IntegrationTime_B", d.DefaultIntegrationTime, 0, model.maxIntegrationIndex, p.IntegrationTimeB);
    readInRange(ini, u"LUT_Threshold", d.DefaultLUTThreshold, 2, 255, p.LUTThreshold);
    readInRange(ini, u"LUT_Threshold_B", d.DefaultLUTThreshold, 2, 255, p.LUTThresholdB);
    readInRange(ini, u"HardwareFilter", d.DefaultHardwareFilter, 0, 4, p.HardwareFilter);

    const std::u16string filter = ini.Text(u"SoftwareFilter");
    if (!filter.empty()) {
        const double value = platform::parseDouble(platform::toUtf8(filter));
        // Zero, negative numbers, values above 1 and NaN all fail this test and keep the default.
        if (value > 0 && value <= 1)
            p.SoftwareFilter = value;
    }
    const long long clean = ini.Int(u"CleanEdges", d.DefaultCleanEdges);
    // The lowest bit is cleared, so odd values round down: 1 becomes 0 and 3 becomes 2. What can
    // be stored from the file is 0, 2 or 4.
    if (clean >= 0 && clean <= 4)
        p.CleanEdges = uint8_t(clean & ~1LL);

    p.AutoSettings = flag(ini, u"bAutoSettings", 0);
    // The contrast keys count in automatic mode alone; with bAutoSettings at 0 the record keeps
    // its defaults for them, whatever the section holds.
    if (p.AutoSettings) {
        p.HighContrast = flag(ini, u"bHighContrast", 0);
        readInRange(ini, u"HC_BlackOrWhite", 2, 0, 2, p.HCBlackOrWhite);
        readInRange(ini, u"HC_IntegrationTime_Black", 0, 0, 14, p.HCIntegrationTimeBlack);
        readInRange(ini, u"HC_IntegrationTime_White", 12, 0, 14, p.HCIntegrationTimeWhite);
        readInRange(ini, u"HC_LaserAreaCeiling", d.AutomaticVideoSetupContrastAreaCeiling, 0, 4000,
                    p.HCLaserAreaCeiling);
        readInRange(ini, u"HC_LaserAreaThreshold", d.AutomaticVideoSetupContrastAreaThreshold, 0, 500,
                    p.HCLaserAreaThreshold);
    }

    // SetBlendedFilters is not run again for the level read here. The filter values still come
    // from the model's default level unless their own keys below replace them.
    readInRange(ini, u"AQC", d.DefaultAQC, 0, 10, p.AQC);
    p.AdvancedAQC = flag(ini, u"bAdvancedAQC", 0);
    p.DepthOfFieldOn = flag(ini, u"bDepthOfField", 1);
    p.WidthOfFieldOn = flag(ini, u"bWidthOfField", 1);
    p.MaximumInclinationOn = flag(ini, u"bMaximumInclination", 0);
    p.IsolatedPointsRemovalOn = flag(ini, u"bIsolatedPointsRemoval", 1);
    p.ExposureToleranceOn = flag(ini, u"bExposureTolerance", 1);

    // A missing key keeps the computed default (never the AQC level as a value).
    const long long fallback = -1;
    readInRange(ini, u"DepthOfField", fallback, d.DefaultMINDepthOfField, d.DefaultMAXDepthOfField, p.DepthOfField);
    readInRange(ini, u"WidthOfField", fallback, d.DefaultMINWidthOfField, d.DefaultMAXWidthOfField, p.WidthOfField);
    readInRange(ini, u"MaximumInclination", fallback, d.DefaultMINMaximumInclination, d.DefaultMAXMaximumInclination,
                p.MaximumInclination);
    readInRange(ini, u"IsolatedPointsRemoval", fallback, d.DefaultMINIsolatedPointsRemoval,
                d.DefaultMAXIsolatedPointsRemoval, p.IsolatedPointsRemoval);
    readInRange(ini, u"ExposureTolerance", fallback, d.DefaultMINExposureTolerance, d.DefaultMAXExposureTolerance,
                p.ExposureTolerance);
    return p;
}

bool WriteVideoParameterSection(const std::u16string& path, const std::u16string& section,
                                const VideoParameters& p)
{
    // A "]" would end the section header early and a line break would split it, so such a name is
    // refused before the file is touched.
    if (!IsValidPresetName(section))
        return false;
    const std::string filter = platform::formatC("%f", p.SoftwareFilter);
    // The whole section in one replacement of the file: a crash leaves the old preset or the new one.
    return platform::editProfileFile(platform::nativePath(path), [&](platform::ProfileDocument& doc) {
        // A new file is UTF-16LE text, so that the profile writes store wide text.
        if (doc.toBytes().empty())
            doc = platform::ProfileDocument::fromBytes("\xFF\xFE");
        bool ok = true;
        // set() stands left of && so that it runs for each key even after one has failed; the
        // other order would skip the remaining keys.
        auto put = [&](const char16_t* key, const std::u16string& value) { ok = doc.set(section, key, &value) && ok; };
        auto u = [&](const char16_t* key, unsigned value) { put(key, number(value)); };
        u(u"LaserPower", p.LaserPower);
        u(u"IntegrationTime", p.IntegrationTime);
        u(u"IntegrationTime_B", p.IntegrationTimeB);
        u(u"LUT_Threshold", p.LUTThreshold);
        u(u"LUT_Threshold_B", p.LUTThresholdB);
        u(u"HardwareFilter", p.HardwareFilter);
        put(u"SoftwareFilter", platform::fromUtf8(filter));
        u(u"CleanEdges", p.CleanEdges);
        // Flags are brought to 0 or 1 on the way out, so a record holding another non-zero byte is
        // stored as 1.
        u(u"bAutoSettings", p.AutoSettings ? 1 : 0);
        u(u"bHighContrast", p.HighContrast ? 1 : 0);
        u(u"HC_BlackOrWhite", p.HCBlackOrWhite);
        u(u"HC_IntegrationTime_Black", p.HCIntegrationTimeBlack);
        u(u"HC_IntegrationTime_White", p.HCIntegrationTimeWhite);
        u(u"HC_LaserAreaCeiling", p.HCLaserAreaCeiling);
        u(u"HC_LaserAreaThreshold", p.HCLaserAreaThreshold);
        u(u"AQC", p.AQC);
        u(u"bAdvancedAQC", p.AdvancedAQC ? 1 : 0);
        u(u"bDepthOfField", p.DepthOfFieldOn ? 1 : 0);
        u(u"DepthOfField", p.DepthOfField);
        u(u"bWidthOfField", p.WidthOfFieldOn ? 1 : 0);
        u(u"WidthOfField", p.WidthOfField);
        u(u"bMaximumInclination", p.MaximumInclinationOn ? 1 : 0);
        u(u"MaximumInclination", p.MaximumInclination);
        u(u"bIsolatedPointsRemoval", p.IsolatedPointsRemovalOn ? 1 : 0);
        u(u"IsolatedPointsRemoval", p.IsolatedPointsRemoval);
        u(u"bExposureTolerance", p.ExposureToleranceOn ? 1 : 0);
        u(u"ExposureTolerance", p.ExposureTolerance);
        return ok;
    });
}
