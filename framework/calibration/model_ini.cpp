// Reading the per-model INI file into a calibration's video defaults and fusion parameters.
#include "framework/calibration/model_ini.h"
#include "platform/log.h"

#include "framework/calibration/calibration.h"
#include "framework/calibration/calibration_random.h"
#include "framework/scandata/ini_file.h"
#include "platform/numbers.h"

#include <cmath>
#include <cstdio>

namespace {

// Texts longer than this are cut, as the profile reader's buffer cuts them.
constexpr size_t kMaxText = 255;

// Keeps only a reference, so the reader must outlive this object. Absent and empty keys look the
// same to its callers, because both arrive as an empty text.
class IniKeys {
public:
    explicit IniKeys(const ModelIniReader& ini) : ini_(ini) {}

    // The key's leading integer, or the default when the key is absent or empty.
    long long Int(const char16_t* section, const char16_t* key, long long fallback) const
    {
        const CQD_String text = Text(section, key);
        if (text.empty())
            return fallback;
        return platform::parseLong32(text.ToUtf8());
    }

    // The key's leading number; false when absent, empty or not starting with a number.
    bool Double(const char16_t* section, const char16_t* key, double& value) const
    {
        const CQD_String text = Text(section, key);
        if (text.empty())
            return false;
        size_t consumed = 0;
        const double v = platform::parseDouble(text.ToUtf8(), &consumed);
        // The consumed length separates a genuine 0 from text that is not a number. On false,
        // value is not written.
        if (consumed == 0)
            return false;
        value = v;
        return true;
    }

private:
    CQD_String Text(const char16_t* section, const char16_t* key) const
    {
        CQD_String text = ini_.ReadText(section, key);
        // The cut comes before parsing, so digits beyond the limit do not take part in the number.
        if (text.size() > kMaxText)
            text.resize(kMaxText);
        return text;
    }

    const ModelIniReader& ini_;
};

template <class T>
void IntInRange(const IniKeys& keys, const char16_t* key, T& field, long long low, long long high)
{
    // The field's present value is the fallback, so an absent key changes nothing. The range is
    // checked on the wide integer before narrowing; otherwise 300 in an 8-bit field would wrap to
    // 44 and seem valid.
    const long long v = keys.Int(u"VIDEOSETUP", key, field);
    if (v >= low && v <= high)
        field = T(v);
}

// "0 or more, low 16 bits kept".
void Low16(const IniKeys& keys, const char16_t* key, uint16_t& field)
{
    // Negative values leave the field alone. Larger ones wrap: 70000 is stored as 4464.
    const long long v = keys.Int(u"VIDEOSETUP", key, field);
    if (v >= 0)
        field = uint16_t(v & 0xFFFF);
}

void DoubleInRange(const IniKeys& keys, const char16_t* section, const char16_t* key, double& field, double above,
                   double atMost)
{
    double v;
    // The lower bound is excluded and the upper one included: with 0 and 1, a value of 0 is
    // refused and 1 is accepted. The range test runs only after a successful read, since v is
    // otherwise uninitialised.
    if (keys.Double(section, key, v) && v > above && v <= atMost)
        field = v;
}

// A fusion integer: fixed default when absent, accepted from `low` up, low 16 bits kept.
void FusionInt(const IniKeys& keys, const char16_t* key, int32_t& field, long long fallback, long long low)
{
    // Unlike the video keys, an absent key here puts the field back to the fixed fallback rather
    // than keeping its value. Only a value below low leaves the field as it was.
    const long long v = keys.Int(u"FUSION", key, fallback);
    if (v >= low)
        field = int32_t(v & 0xFFFF);
}

// A fusion distance; returns the value read, or `current` when the key is absent.
double FusionDistance(const IniKeys& keys, const char16_t* key, double& squaredField, double factor)
{
    double v;
    if (!keys.Double(u"FUSION", key, v))
        return squaredField;
    // The square is stored. DepthMax = 10 with factor 0.5 stores 50, while 10 itself is returned
    // for the log.
    if (v > 0 && v <= 100)
        squaredField = factor * v * v;
    return v;
}

// The model's own file, read through the profile functions.
class FileIniReader : public ModelIniReader {
public:
    explicit FileIniReader(const CQD_String& path) { file_.SetFileName(path); }
    CQD_String ReadText(const char16_t* section, const char16_t* key) const override
    {
        CQD_String text;
        // With no file name set, each key reads as empty, so the callers fall back to their
        // defaults.
        if (!file_.GetFileName().empty())
            file_.ReadString(CQD_String(section), CQD_String(key), text);
        return text;
    }

private:
    CQD_IniFile file_;
};

} // namespace

bool VideoSetupDefaults(CQD_Calibration& calibration)
{
    CQD_String path;
    // A copy takes whatever this first path lookup writes to its second argument. The overload
    // called below repeats the lookup on the real defaults.
    ModelVideoDefaults probe = calibration.m_VideoDefaults;
    calibration.GetModelIniPath(path, probe);
    // The temporary reader lives until the end of this full expression, which covers the whole
    // call that holds a reference to it.
    return VideoSetupDefaults(calibration, FileIniReader(path));
}

bool VideoSetupDefaults(CQD_Calibration& calibration, const ModelIniReader& ini)
{
    CQD_String path;
    ModelVideoDefaults& d = calibration.m_VideoDefaults;
    // The path is not used afterwards; the call is made with the real defaults as its argument. It
    // must stay ahead of the key reads, because the values in d then serve as their fallbacks.
    calibration.GetModelIniPath(path, d);
    const IniKeys keys(ini);

    IntInRange(keys, u"DefaultLUTThreshold", d.DefaultLUTThreshold, 2, 255);
    {
        const long long v = keys.Int(u"VIDEOSETUP", u"DefaultLaserPower", d.DefaultLaserPower);
        // 1 is refused: only 0 and 2 to 6 are accepted, a gap that IntInRange cannot express.
        if (v == 0 || (v >= 2 && v <= 6))
            d.DefaultLaserPower = uint8_t(v);
    }
    IntInRange(keys, u"DefaultIntegrationTime", d.DefaultIntegrationTime, 0, 14);
    IntInRange(keys, u"DefaultHardwareFilter", d.DefaultHardwareFilter, 0, 4);
    DoubleInRange(keys, u"VIDEOSETUP", u"DefaultSoftwareFilter", d.DefaultSoftwareFilter, 0, 1);
    {
        const long long v = keys.Int(u"VIDEOSETUP", u"DefaultCleanEdges", d.DefaultCleanEdges);
        // Clearing the lowest bit rounds odd values down, so 1 becomes 0 and 3 becomes 2, leaving
        // 0, 2 or 4.
        if (v >= 0 && v <= 4)
            d.DefaultCleanEdges = uint8_t(v & ~1LL);
    }
    IntInRange(keys, u"DefaultAQC", d.DefaultAQC, 0, 10);

    // The active filters from the built-in limits: the INI's own limits are read afterwards.
    SetBlendedFilters(d, d, d.DefaultAQC, true);

    IntInRange(keys, u"DefaultMINDepthOfField", d.DefaultMINDepthOfField, 0, 100);
    IntInRange(keys, u"DefaultMAXDepthOfField", d.DefaultMAXDepthOfField, 0, 100);
    IntInRange(keys, u"DefaultMINWidthOfField", d.DefaultMINWidthOfField, 0, 100);
    IntInRange(keys, u"DefaultMAXWidthOfField", d.DefaultMAXWidthOfField, 0, 100);
    IntInRange(keys, u"DefaultMINMaximumInclination", d.DefaultMINMaximumInclination, 0, 90);
    IntInRange(keys, u"DefaultMAXMaximumInclination", d.DefaultMAXMaximumInclination, 0, 90);
    Low16(keys, u"DefaultMINIsolatedPointsRemoval", d.DefaultMINIsolatedPointsRemoval);
    Low16(keys, u"DefaultMAXIsolatedPointsRemoval", d.DefaultMAXIsolatedPointsRemoval);
    Low16(keys, u"DefaultMINExposureTolerance", d.DefaultMINExposureTolerance);
    Low16(keys, u"DefaultMAXExposureTolerance", d.DefaultMAXExposureTolerance);
    IntInRange(keys, u"AutomaticVideoSetupAvailable", d.AutomaticVideoSetupAvailable, 0, 1);
    DoubleInRange(keys, u"VIDEOSETUP", u"AutomaticVideoSetupExposure", d.AutomaticVideoSetupExposure, 0, 8192);
    IntInRange(keys, u"AutomaticVideoSetupContrastAreaCeiling", d.AutomaticVideoSetupContrastAreaCeiling, 0, 8192);
    IntInRange(keys, u"AutomaticVideoSetupContrastAreaThreshold", d.AutomaticVideoSetupContrastAreaThreshold, 0,
               8192);
    DoubleInRange(keys, u"VIDEOSETUP", u"AutomaticVideoSetupDelta", d.AutomaticVideoSetupDelta, 0, 32);

    {
        double v;
        // Both ends, 1 and 500, are accepted; DoubleInRange would exclude the lower one.
        if (keys.Double(u"MISC", u"StripeWidth", v) && v >= 1 && v <= 500)
            d.StripeWidth = v;
    }
    DoubleInRange(keys, u"MISC", u"SourceLaserU", calibration.m_SourceLaserU, -1000, 1000);
    DoubleInRange(keys, u"MISC", u"SourceLaserV", calibration.m_SourceLaserV, -1000, 1000);

    // The last two arguments are the fallback for an absent key and the smallest accepted value.
    FusionInt(keys, u"FusionON", calibration.m_FusionOn, 1, 0);
    FusionInt(keys, u"StripeFilter", calibration.m_StripeFilter, 15, 1);
    FusionInt(keys, u"PointFilter", calibration.m_PointFilter, 50, 1);
    // The three distances are kept for the log as read from the file. For an absent key the log
    // shows the stored squared value instead.
    const double depthMax = FusionDistance(keys, u"DepthMax", calibration.m_DepthMaxSq, 0.5);
    const double widthMax = FusionDistance(keys, u"WidthMax", calibration.m_WidthMaxSq, 1);
    const double distMin = FusionDistance(keys, u"DistMin", calibration.m_DistMinSq, 1);
    FusionInt(keys, u"QFactorMax", calibration.m_QFactorMax, 100, 0);

    platform::log("FUSION_ON=%i STRIPE_FILTER=%i POINT_FILTER=%i DEPTH_MAX=%f WIDTH_MAX=%f DIST_MIN=%f "
                "SOURCE_LASER_U=%f SOURCE_LASER_V=%f Q_FACTOR_MAX=%i\n",
                calibration.m_FusionOn, calibration.m_StripeFilter, calibration.m_PointFilter, depthMax, widthMax,
                distMin, calibration.m_SourceLaserU, calibration.m_SourceLaserV, calibration.m_QFactorMax);

    // Draws a starting value for the counter. With a stripe filter of 15, r = 0 gives 1, r = 16384
    // gives 8 and r = 32767 gives 15. The stripe filter must already have been read, since it sets
    // the upper end.
    const double r = CalRand();
    calibration.m_LearnCounter = int32_t((calibration.m_StripeFilter - 1) * r / 32767 + 1);
    return true;
}
