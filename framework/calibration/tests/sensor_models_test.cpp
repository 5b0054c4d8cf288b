// The model table, the lookup by full name and the model INI path with its built-in defaults.
#include "framework/calibration/calibration.h"
#include "framework/calibration/sensor_models.h"
#include "framework/config/hardware_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Checks the sensor model table through its lookups and per-type rules, then the INI path a
// calibration derives from its model number. Types run from 1 to 20 and the loops sweep that whole
// range, so a model that departs from the common value appears as a named exception. The path test
// sets the hardware path first, because the expected file name is built under it.
TEST(SensorModels, LookupByFullNameIsWholeAndCaseSensitive)
{
    struct Case {
        const char16_t* name;
        int type;
        const char16_t* family;
    };
    const Case cases[] = {
        {u"Pellix PL60", 2, u"PXS"},         {u"Brisel BR60", 4, u"BXS"},
        {u"Corvel Lite CVL120", 9, u"Corvel"}, {u"PellixII P2-80", 11, u"PXII"},
        {u"Fictor SIM", 10, u"Fictor"},      {u"PellixIII P3-60", 20, u"HarlenP3"},
    };
    for (const Case& c : cases) {
        const SensorModel* model = FindSensorModelByName(c.name);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->type, c.type);
        EXPECT_EQ(std::u16string(model->family), c.family);
    }
    // A change of case, a prefix of a listed name (PL6 for PL60) and an empty name each give null:
    // the whole string has to match.
    EXPECT_EQ(FindSensorModelByName(u"pellix pl60"), nullptr);
    EXPECT_EQ(FindSensorModelByName(u"Pellix PL6"), nullptr);
    EXPECT_EQ(FindSensorModelByName(u""), nullptr);
    // 0 and 21 lie just outside the valid types 1 to 20.
    EXPECT_EQ(FindSensorModel(0), nullptr);
    EXPECT_EQ(FindSensorModel(21), nullptr);
}

TEST(SensorModels, WeightsAndThermalCompensation)
{
    for (int type = 1; type <= 20; ++type) {
        const int expected = (type == 4 || type == 12 || type == 13 || type == 14) ? 100 : type == 11 ? 75 : 20;
        EXPECT_EQ(FieldRestrictionWeight(type), expected) << type;
    }
    const bool thermal[21] = {false, false, false, false, false, false, true, false, true, true, false,
                              true,  true,  true,  false, true,  true,  true,  true, true,  true};
    // Starts at 0, unlike the loop above: the array is indexed by type, and its entry 0 requires
    // false when there is no model.
    for (int type = 0; type <= 20; ++type)
        EXPECT_EQ(HasThermalCompensation(type), thermal[type]) << type;
}

TEST(SensorModels, BuiltInVideoDefaultsSingleOutTheirModels)
{
    for (int type = 1; type <= 20; ++type) {
        ModelVideoDefaults d;
        std::memset(&d, 0, sizeof d);
        const bool filled = ApplyBuiltInVideoDefaults(type, d);
        EXPECT_EQ(filled, type != 5) << type;
        // Checked before the skip, because type 5 gets its ModelParameter of 14 even though the
        // call returns false.
        EXPECT_EQ(d.ModelParameter, type >= 15 ? 16 : 14) << type;
        if (!filled)
            continue;
        EXPECT_EQ(d.AutomaticVideoSetupAvailable, type != 3 && type != 14) << type;
        // Both sides are truth values: the filter is zero for type 14 and nonzero for the other
        // filled types.
        EXPECT_EQ(d.DefaultHardwareFilter == 0, type == 14) << type;
        EXPECT_EQ(d.DefaultAQC, 10);
        EXPECT_EQ(d.DefaultMAXIsolatedPointsRemoval, 2000);
        EXPECT_DOUBLE_EQ(d.DefaultSoftwareFilter, 0.8);
    }
    ModelVideoDefaults d{};
    ApplyBuiltInVideoDefaults(4, d);
    EXPECT_EQ(d.DefaultLUTThreshold, 35);
    EXPECT_DOUBLE_EQ(d.AutomaticVideoSetupExposure, 540);
    EXPECT_EQ(d.AutomaticVideoSetupContrastAreaCeiling, 2000);
    EXPECT_DOUBLE_EQ(d.StripeWidth, 40);
}

TEST(SensorModels, ModelIniPathInTheVersionedDataFolder)
{
    ASSERT_TRUE(QD_SetHardwarePath(u"/srv/quenda-data"));
    CQD_Calibration calibration;
    calibration.m_ModelNumber = 19;
    CQD_String path;
    ModelVideoDefaults d{};
    calibration.GetModelIniPath(path, d);
    EXPECT_EQ(path.ToUtf8(), "/srv/quenda-data/v20.2.0/P3-120.ini");
    EXPECT_EQ(d.DefaultIntegrationTime, 10);
    EXPECT_EQ(d.ModelParameter, 16);

    // No INI file: no path, the record unchanged but for ModelParameter.
    calibration.m_ModelNumber = 5;
    CQD_String none = u"unchanged";
    ModelVideoDefaults kept{};
    // Marker values show what the call touches: 77 has to survive, 99 has to become 14.
    kept.DefaultLUTThreshold = 77;
    kept.ModelParameter = 99;
    calibration.GetModelIniPath(none, kept);
    EXPECT_EQ(none, u"unchanged");
    EXPECT_EQ(kept.DefaultLUTThreshold, 77);
    EXPECT_EQ(kept.ModelParameter, 14);

    // No model: nothing at all.
    calibration.m_ModelNumber = 0;
    calibration.GetModelIniPath(none, kept);
    EXPECT_EQ(kept.ModelParameter, 14);
    EXPECT_EQ(none, u"unchanged");
}
