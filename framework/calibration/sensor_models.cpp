// The table of scanner models and their built-in video-setting defaults.
#include "framework/calibration/sensor_models.h"

#include "framework/calibration/model_video_defaults.h"

#include <iterator>
#include <string_view>

namespace {

// Holds the fixed facts of each scanner model and answers lookups by type number or by full name.
// Two tables run in parallel, one for the model and one for its video settings, and both are
// indexed by type - 1, so a row's place in them decides which type it serves. FindSensorModel is
// the range check the other lookups by type rely on: they go through it and choose their own
// answer for an unknown type. ApplyBuiltInVideoDefaults joins both tables, adding values common to
// the models.
constexpr SensorModel kModels[] = {
    {1, u"Pellix PL30", u"PXS", u"PL30.ini", 20, false},
    {2, u"Pellix PL60", u"PXS", u"PL60.ini", 20, false},
    {3, u"Pellix PL120", u"PXS", u"PL120.ini", 20, false},
    {4, u"Brisel BR60", u"BXS", u"BR60.ini", 100, false},
    {5, u"Brisel BRmono", u"BXS", nullptr, 20, false},
    {6, u"Corvel CV120", u"Corvel", u"CV120.ini", 20, true},
    {7, u"Dravel DV80", u"Dravel", u"DV80.ini", 20, false},
    {8, u"PellixII P2-120", u"PXII", u"P2-120.ini", 20, true},
    {9, u"Corvel Lite CVL120", u"Corvel", u"CVL120.ini", 20, true},
    {10, u"Fictor SIM", u"Fictor", u"Fictor.ini", 20, false},
    {11, u"PellixII P2-80", u"PXII", u"P2-80.ini", 75, true},
    {12, u"Corvel Blue CB120", u"Corvel", u"CB120.ini", 100, true},
    {13, u"Corvel Blue CBC70", u"Corvel", u"CBC70.ini", 100, true},
    {14, u"Ensenso N10", u"Ensenso", u"Ensenso.ini", 100, false},
    {15, u"Harlen Wide HW210", u"HarlenP3", u"HW210.ini", 20, true},
    {16, u"Harlen Eyes HE110", u"HarlenP3", u"HE110.ini", 20, true},
    {17, u"Harlen Open HO110", u"HarlenP3", u"HO110.ini", 20, true},
    {18, u"PellixIII P3-160", u"HarlenP3", u"P3-160.ini", 20, true},
    {19, u"PellixIII P3-120", u"HarlenP3", u"P3-120.ini", 20, true},
    {20, u"PellixIII P3-60", u"HarlenP3", u"P3-60.ini", 20, true},
};
// Checks the number of rows only, not their order: a row out of place would compile and be
// returned for the wrong type.
static_assert(std::size(kModels) == kLastSensorModel);

// The per-model columns of the built-in video defaults.
struct VideoRow {
    // The rows below fill these fields by position, so a change of order here must be made in
    // every row. Row 4 reads as threshold 35, power 6, integration time 8, filter 1, and ends with
    // a stripe width of 40. A constant too large for its field, such as 300 in a uint8_t, does not
    // compile.
    uint8_t lutThreshold, laserPower, integrationTime, hardwareFilter;
    bool automaticSetup;
    double exposure, delta;
    uint16_t contrastCeiling, contrastThreshold;
    uint8_t minWidthOfField;
    uint16_t minIsolated, maxExposureTolerance;
    double stripeWidth;
};

// Indexed by type - 1; type 5 has no INI file and no row of its own (never used).
constexpr VideoRow kVideoRows[] = {
    {15, 3, 8, 3, true, 7.0, 0.5, 0, 0, 90, 70, 12, 20},        // 1
    {15, 6, 8, 3, true, 6.0, 0.5, 0, 0, 90, 100, 12, 40},       // 2
    {15, 6, 6, 3, false, 4.0, 0.5, 0, 0, 80, 200, 12, 90},      // 3
    {35, 6, 8, 1, true, 540, 0, 2000, 50, 80, 70, 12, 40},      // 4
    {0, 0, 0, 0, false, 0, 0, 0, 0, 0, 0, 0, 0},                // 5
    {15, 6, 8, 1, true, 400, 0, 1200, 40, 80, 200, 12, 90},     // 6
    {15, 6, 8, 1, true, 400, 0, 1200, 40, 80, 200, 12, 65},     // 7
    {22, 6, 8, 1, true, 440, 0, 1200, 40, 80, 70, 12, 40},      // 8
    {15, 6, 8, 1, true, 400, 0, 1200, 40, 80, 200, 12, 90},     // 9
    {15, 6, 8, 1, true, 400, 0, 1200, 40, 60, 200, 12, 65},     // 10
    {22, 6, 8, 1, true, 260, 0, 1200, 40, 90, 70, 12, 40},      // 11
    {12, 6, 8, 1, true, 300, 0, 1200, 40, 80, 200, 12, 90},     // 12
    {12, 6, 8, 1, true, 300, 0, 1200, 40, 80, 200, 12, 90},     // 13
    {15, 6, 8, 0, false, 400, 0, 1200, 40, 90, 200, 12, 90},    // 14
    {100, 6, 8, 1, true, 350, 0, 1200, 40, 60, 200, 5, 180},    // 15
    {100, 6, 10, 1, true, 350, 0, 1200, 40, 60, 200, 5, 100},   // 16
    {100, 6, 8, 1, true, 350, 0, 1200, 40, 60, 200, 5, 100},    // 17
    {100, 6, 8, 1, true, 350, 0, 1200, 40, 60, 200, 5, 150},    // 18
    {100, 6, 10, 1, true, 350, 0, 1200, 40, 60, 200, 5, 100},   // 19
    {100, 6, 8, 1, true, 350, 0, 1200, 40, 60, 200, 5, 50},     // 20
};
// A new model needs a row in both tables, even if, like type 5, it has no settings to give.
static_assert(std::size(kVideoRows) == kLastSensorModel);

} // namespace

const SensorModel* FindSensorModel(int32_t type)
{
    // Types 0 and 21 both end here; 1 to 20 map to indices 0 to 19. The pointer returned refers to
    // a constant table, so it stays valid and is not the caller's to free.
    if (type < 1 || type > kLastSensorModel)
        return nullptr;
    return &kModels[type - 1];
}

const SensorModel* FindSensorModelByName(const char16_t* fullName)
{
    if (!fullName)
        return nullptr;
    // The view makes the comparison below one of characters rather than of pointers. The match is
    // exact, including case and spaces: "Pellix PL30" finds type 1, "PL30" finds nothing.
    const std::u16string_view name(fullName);
    for (const SensorModel& model : kModels) {
        if (name == model.fullName)
            return &model;
    }
    return nullptr;
}

// Type 4 gives 100 and type 11 gives 75; an unknown type gets 20 instead of an error.
int32_t FieldRestrictionWeight(int32_t type)
{
    const SensorModel* model = FindSensorModel(type);
    return model ? model->fieldRestrictionWeight : 20;
}

// An unknown type counts as having no compensation.
bool HasThermalCompensation(int32_t type)
{
    const SensorModel* model = FindSensorModel(type);
    return model && model->thermalCompensation;
}

bool ApplyBuiltInVideoDefaults(int32_t type, ModelVideoDefaults& d)
{
    // Set before the checks, so this one field changes even when the function returns false; the
    // others then keep what the caller had in them.
    d.ModelParameter = 14;
    const SensorModel* model = FindSensorModel(type);
    // Type 5 is a known model without an INI file and stops here, which keeps its row of zeros
    // from being applied.
    if (!model || !model->iniFile)
        return false;
    // The index is in range because FindSensorModel has already accepted the type.
    const VideoRow& row = kVideoRows[type - 1];
    d.DefaultLUTThreshold = row.lutThreshold;
    d.DefaultLaserPower = row.laserPower;
    d.DefaultIntegrationTime = row.integrationTime;
    d.DefaultHardwareFilter = row.hardwareFilter;
    d.AutomaticVideoSetupAvailable = row.automaticSetup;
    d.AutomaticVideoSetupExposure = row.exposure;
    d.AutomaticVideoSetupDelta = row.delta;
    d.AutomaticVideoSetupContrastAreaCeiling = row.contrastCeiling;
    d.AutomaticVideoSetupContrastAreaThreshold = row.contrastThreshold;
    d.DefaultMINWidthOfField = row.minWidthOfField;
    d.DefaultMINIsolatedPointsRemoval = row.minIsolated;
    d.DefaultMAXExposureTolerance = row.maxExposureTolerance;
    d.StripeWidth = row.stripeWidth;

    // Common to every model that has an INI file.
    d.DefaultSoftwareFilter = 0.8;
    d.DefaultCleanEdges = 0;
    d.DefaultAQC = 10;
    d.DefaultMINDepthOfField = 40;
    d.DefaultMAXDepthOfField = 100;
    // The common limits pair with limits taken from the row: minimum widths of 60 to 90 stay below
    // this 100, minimum isolated points of 70 to 200 below 2000, and maximum exposure tolerances
    // of 5 to 12 above 2. A new row has to keep that order.
    d.DefaultMAXWidthOfField = 100;
    d.DefaultMINMaximumInclination = 15;
    d.DefaultMAXMaximumInclination = 90;
    d.DefaultMAXIsolatedPointsRemoval = 2000;
    d.DefaultMINExposureTolerance = 2;
    // Replaces the value set at the start: types 15 to 20 get 16, the lower ones keep 14.
    d.ModelParameter = type >= 15 ? 16 : 14;
    return true;
}
