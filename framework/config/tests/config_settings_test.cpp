// Tests of the Config and per-sensor settings: defaults, limits, sections, forced values, discovery.
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"

#include "temp_registry.h"

#include "platform/text.h"

#include <cmath>
#include <fstream>

using ConfigSettings = TempRegistry;

TEST_F(ConfigSettings, DefaultsFromAnEmptyStore)
{
    EXPECT_EQ(QD_GetConfigSensor(), u"PXS");
    EXPECT_EQ(QD_GetSensorConfigCalibrationMethod(), 1);
    EXPECT_TRUE(QD_GetSensorConfigBlueLed());
    EXPECT_EQ(QD_GetSensorConfigFrequency(), u"OPTIMIZED_FREQUENCY");
    EXPECT_EQ(QD_GetSensorConfigLastVideoSetup(), u"<Default>");
    EXPECT_EQ(QD_GetSensorConfigTemperatureDelay(), 7);
    EXPECT_EQ(QD_GetConfigStep(), u"0.200000");
    EXPECT_TRUE(QD_GetConfigSelectIn());
    EXPECT_EQ(QD_GetConfigVideoSetupPrecision(), 1);
    EXPECT_EQ(QD_GetConfigCurrentHead(), u"PH10.HDR");
    EXPECT_EQ(QD_GetConfigSphereDiameter(), u"24.999");
    EXPECT_TRUE(QD_GetConfigPositioningOneShot());
    EXPECT_FALSE(QD_GetConfigPositioningRunning());
    // Kept as text and parsed into a float, so it is compared with the float nearest to 0.1.
    EXPECT_FLOAT_EQ(QD_GetConfigPositioningStep(), 0.1f);
    EXPECT_EQ(QD_GetConfigClearanceAxis(), u"Z");
    EXPECT_FLOAT_EQ(QD_GetConfigGlCoefGradient(), 0.25f);
    EXPECT_EQ(QD_GetConfigPGShadingKernelDegree(), 2);
    EXPECT_DOUBLE_EQ(QD_GetConfigPGShadingKernelRadius(), 0.6);
    EXPECT_EQ(QD_GetConfigLanguage(), u"US");
    EXPECT_TRUE(QD_GetConfigGeomagicProbeItem());
    EXPECT_FALSE(QD_GetConfigClearanceOld()) << "the negation of Clearance, true by default";
    // Must come after all the reads above: even the key may not exist, so a default is never
    // written back to the user's hive.
    EXPECT_EQ(user().keyExists(key(true, u"Config")), false) << "getters of absent values write nothing";
}

TEST_F(ConfigSettings, LimitRulesOfTheGetters)
{
    // The same bits give different results by rule. 4294967295 is compared unsigned for
    // VideoSetupPrecision and reads as 5, while -4 is compared signed for Decimation and reads as
    // 1. SelectMode has no limit and returns -3.
    struct Case {
        const char16_t* key;
        int32_t (*get)();
        uint32_t stored;
        int32_t expected;
    } cases[] = {
        {u"VideoSetupPrecision", QD_GetConfigVideoSetupPrecision, 0, 1},
        {u"VideoSetupPrecision", QD_GetConfigVideoSetupPrecision, 3, 3},
        {u"VideoSetupPrecision", QD_GetConfigVideoSetupPrecision, 5, 5},
        {u"VideoSetupPrecision", QD_GetConfigVideoSetupPrecision, 6, 5},
        {u"VideoSetupPrecision", QD_GetConfigVideoSetupPrecision, 4294967295u, 5},
        {u"Decimation", QD_GetConfigDecimation, 0, 1},
        {u"Decimation", QD_GetConfigDecimation, static_cast<uint32_t>(-4), 1},
        {u"Decimation", QD_GetConfigDecimation, 1, 1},
        {u"Decimation", QD_GetConfigDecimation, 7, 7},
        {u"glBitmapMode", QD_GetConfigGlBitmapMode, 0, 0},
        {u"glBitmapMode", QD_GetConfigGlBitmapMode, 1, 1},
        {u"glBitmapMode", QD_GetConfigGlBitmapMode, 2, 0},
        {u"glBitmapMode", QD_GetConfigGlBitmapMode, 4294967295u, 0},
        {u"SelectMode", QD_GetConfigSelectMode, static_cast<uint32_t>(-3), -3},
    };
    for (const Case& c : cases) {
        // Planted straight into the hive, so the getters' limits are tested without help from the
        // setters.
        plantDword(user(), u"Config", c.key, c.stored);
        // The message shows the first five characters of the key, so each key in the table needs
        // at least that many.
        EXPECT_EQ(c.get(), c.expected) << std::string(c.key, c.key + 5) << " stored " << c.stored;
    }
    // -4 is 0xFFFFFFFC, stored lowest byte first; the getter would answer 1 for it.
    ASSERT_TRUE(QD_SetConfigDecimation(-4));
    EXPECT_EQ(raw(user(), u"Config", u"Decimation"), (std::vector<uint8_t>{0xFC, 0xFF, 0xFF, 0xFF})) << "setters don't clamp";
}

TEST_F(ConfigSettings, TextRulesAndNumbersStoredAsText)
{
    plantText(user(), u"Config", u"Step", u"");
    EXPECT_EQ(QD_GetConfigStep(), u"0.200000");
    // A space is not an empty text, so the default does not replace it.
    plantText(user(), u"Config", u"Step", u" ");
    EXPECT_EQ(QD_GetConfigStep(), u" ");
    // No number begins this text, so it reads as 0 and not as the default 0.25.
    plantText(user(), u"Config", u"glCoefGradient", u"abc");
    EXPECT_EQ(QD_GetConfigGlCoefGradient(), 0.0f);
    // Parsing stops at the first character that cannot continue the number, so the unit is
    // ignored.
    plantText(user(), u"Config", u"glCoefGradient", u"0.5mm");
    EXPECT_EQ(QD_GetConfigGlCoefGradient(), 0.5f);
    // A valid double, but far above the largest float, about 3.4e38.
    plantText(user(), u"Config", u"glCoefGradient", u"1e300");
    EXPECT_TRUE(std::isinf(QD_GetConfigGlCoefGradient())) << "beyond the float range, not undefined";

    ASSERT_TRUE(QD_SetConfigPGShadingKernelRadius(1.25));
    // Six decimals make eight characters, "1.250000"; with the terminator, at two bytes each, the
    // value takes 18 bytes.
    EXPECT_EQ(raw(user(), u"Config", u"PGShadingKernelRadius"),
              (std::vector<uint8_t>{'1', 0, '.', 0, '2', 0, '5', 0, '0', 0, '0', 0, '0', 0, '0', 0, 0, 0}));
    EXPECT_DOUBLE_EQ(QD_GetConfigPGShadingKernelRadius(), 1.25);
    ASSERT_TRUE(QD_SetConfigPositioningStep(0.1f));
    CQD_String text;
    ReadRegistryString(u"v20.2.0", u"Config", u"PositioningStep", u"", text, true);
    // 0.1f is slightly more than 0.1 when widened to double; six decimals round that away, and the
    // text reads back as the same float.
    EXPECT_EQ(text, u"0.100000");
    EXPECT_FLOAT_EQ(QD_GetConfigPositioningStep(), 0.1f);
}

TEST_F(ConfigSettings, PerSensorSettingsFollowTheSensorFamily)
{
    ASSERT_TRUE(QD_SetSensorConfigPositioningFrequency(11)); // Sensor absent: family PXS
    EXPECT_TRUE(raw(user(), u"ConfigPXS", u"PositioningFrequency").has_value());
    ASSERT_TRUE(QD_SetConfigSensor(u"Harlen"));
    // Nothing is stored under ConfigHarlen yet, so the default 3 is returned and the 11 stays in
    // ConfigPXS.
    EXPECT_EQ(QD_GetSensorConfigPositioningFrequency(), 3) << "another family's section";
    ASSERT_TRUE(QD_SetSensorConfigPositioningFrequency(12));
    EXPECT_TRUE(raw(user(), u"ConfigHarlen", u"PositioningFrequency").has_value());
    // An empty text is a stored value and differs from an absent one: absent gives the family PXS,
    // empty gives no suffix.
    ASSERT_TRUE(QD_SetConfigSensor(u""));
    ASSERT_TRUE(QD_SetSensorConfigPositioningFrequency(13));
    EXPECT_TRUE(raw(user(), u"Config", u"PositioningFrequency").has_value()) << "empty Sensor: Config itself";
    ASSERT_TRUE(QD_SetConfigSensor(u"PXS"));
    // Switching back finds the 11 again: the writes of 12 and 13 went to other sections.
    EXPECT_EQ(QD_GetSensorConfigPositioningFrequency(), 11);
}

TEST_F(ConfigSettings, FamiliesForceTwoDisplayFlags)
{
    // BXS forces both flags, Fictor and Dravel just the update flag. "bxs" keeps the stored
    // values, because the names are compared with case.
    struct Case {
        const char16_t* sensor;
        bool pause, update; // with both stored the other way round
    } cases[] = {
        {u"BXS", false, true}, {u"Fictor", true, true}, {u"Dravel", true, true}, {u"bxs", true, false}, {u"PXS", true, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QD_SetConfigSensor(c.sensor));
        // Stored anew for each sensor, since the section changes with it. The values are the
        // opposite of the forced ones, so a forced flag cannot be mistaken for a stored one.
        ASSERT_TRUE(QD_SetSensorConfigDisplayLaserLineDuringPause(true));
        ASSERT_TRUE(QD_SetSensorConfigUpdateViewDuringScan(false));
        EXPECT_EQ(QD_GetSensorConfigDisplayLaserLineDuringPause(), c.pause) << platform::toUtf8(c.sensor);
        EXPECT_EQ(QD_GetSensorConfigUpdateViewDuringScan(), c.update) << platform::toUtf8(c.sensor);
    }
    ASSERT_TRUE(QD_SetConfigSensor(u"Fictor"));
    std::u16string section = u"ConfigFictor";
    EXPECT_EQ(raw(user(), section, u"UpdateViewDuringScan"), (std::vector<uint8_t>{0})) << "the setter still stores";
}

TEST_F(ConfigSettings, ClearanceOldDefaultsToTheNegationOfClearance)
{
    ASSERT_TRUE(QD_SetConfigClearance(false));
    // ClearanceOld itself is not stored yet, so the answer is derived from Clearance: false gives
    // true.
    EXPECT_TRUE(QD_GetConfigClearanceOld());
    ASSERT_TRUE(QD_SetConfigClearanceOld(false));
    // The negation of Clearance would still be true here; the stored false takes precedence over
    // it.
    EXPECT_FALSE(QD_GetConfigClearanceOld());
}

TEST_F(ConfigSettings, BoolStoredAsDwordReadsAsAbsent)
{
    // A 0 that would read as false if its form were accepted, so the true below must be the
    // default.
    plantDword(user(), u"Config", u"SelectIn", 0);
    EXPECT_TRUE(QD_GetConfigSelectIn()) << "the default";
    // The unfit value in the user's hive does not end the search: the machine's hive is still
    // asked.
    plantBool(machine(), u"Config", u"SelectIn", 0);
    EXPECT_FALSE(QD_GetConfigSelectIn()) << "the machine's value";
}

TEST_F(ConfigSettings, PositioningRunningFollowsEveryWriteInEveryInstance)
{
    // Instance 0 uses "v20.2.0" and instance 3 "v20.2.0_Instance3", so the second round starts
    // from an absent value again and must not see what the first one left.
    for (uint8_t instance : {0, 3}) {
        SetRegistryInstance(instance);
        EXPECT_FALSE(QD_GetConfigPositioningRunning());
        // Planted after a read has already answered false, so a value kept from that read would
        // show up as a failure.
        plantBool(machine(), u"Config", u"PositioningRunning", 1);
        EXPECT_TRUE(QD_GetConfigPositioningRunning()) << "the machine's value";
        EXPECT_EQ(raw(user(), u"Config", u"PositioningRunning"), (std::vector<uint8_t>{1})) << "copied";
        // The machine's hive still holds 1; the user's 0 hides it.
        ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
        EXPECT_FALSE(QD_GetConfigPositioningRunning());
        ASSERT_TRUE(QD_SetConfigPositioningRunning(true));
        EXPECT_TRUE(QD_GetConfigPositioningRunning());
    }
}

// The per-line read keeps its value only while no hive changed: another process's write (a handle of its
// own on the same file), and a hive file appearing, are seen at the next read.
TEST_F(ConfigSettings, PositioningRunningSeesOtherProcessesWrites)
{
    ASSERT_TRUE(QD_SetConfigPositioningRunning(true));
    EXPECT_TRUE(QD_GetConfigPositioningRunning());
    // Taken after a read, so the hives have already been loaded and a further read has no reason
    // to move the number.
    const uint64_t stamp = SettingsStamp();
    EXPECT_TRUE(QD_GetConfigPositioningRunning());
    EXPECT_EQ(SettingsStamp(), stamp) << "an unchanged hive keeps its stamp";

    // A second object on the same file knows nothing of the first one's state, just as another
    // process would not.
    platform::RegistryFile other(platform::RegistryRoot::CurrentUser, user().path());
    const uint8_t off = 0, on = 1;
    const std::u16string config = key(true, u"Config");
    // Written as one binary byte, the form a bool setting is read in; any other type would be
    // passed over for the default.
    ASSERT_EQ(other.setValue(config, u"PositioningRunning", platform::kRegBinary, &off, 1),
              platform::RegistryStatus::Ok);
    EXPECT_FALSE(QD_GetConfigPositioningRunning());
    ASSERT_EQ(other.setValue(config, u"PositioningRunning", platform::kRegBinary, &on, 1),
              platform::RegistryStatus::Ok);
    EXPECT_TRUE(QD_GetConfigPositioningRunning());
    // Removed from the user's hive: the machine's value (planted by another handle too) is read.
    platform::RegistryFile otherMachine(platform::RegistryRoot::LocalMachine, machine().path());
    // The user's hive still holds 1 at this point, so this 0 has no effect until that value is
    // deleted.
    ASSERT_EQ(otherMachine.setValue(key(false, u"Config"), u"PositioningRunning", platform::kRegBinary, &off, 1),
              platform::RegistryStatus::Ok);
    ASSERT_EQ(other.deleteValue(config, u"PositioningRunning"), platform::RegistryStatus::Ok);
    // The user's last value was 1, so a false answer shows that the deletion was noticed and the
    // machine's hive was read.
    EXPECT_FALSE(QD_GetConfigPositioningRunning());
}

TEST_F(ConfigSettings, SettersReportAndLogFailedWrites)
{
    // Makes the writes below fail in the store, for a bool, two texts and a number kept as text.
    user().setReadOnly(true);
    EXPECT_FALSE(QD_SetConfigSelectIn(false));
    EXPECT_FALSE(QD_SetConfigSensor(u"BXS"));
    EXPECT_FALSE(QD_SetSensorConfigFrequency(u"100"));
    EXPECT_FALSE(QD_SetConfigPositioningStep(0.5f));
    // Writable again, so that the next refusal can come from the length alone: 260 characters
    // against the 259 allowed.
    user().setReadOnly(false);
    EXPECT_FALSE(QD_SetConfigCurrentMachine(CQD_String(std::u16string(260, u'm')))) << "too long to store";
    // A refused text leaves nothing behind, not even its first 259 characters.
    EXPECT_EQ(QD_GetConfigCurrentMachine(), u"");
}

TEST_F(ConfigSettings, CurrentSensorIsFoundInTheCalibrationFolder)
{
    ASSERT_TRUE(QD_SetHardwarePath(CQD_String(platform::fromUtf8(folder_ + "/data"))));
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"") << "no calibration folder";
    const std::string calibration = folder_ + "/data/Calibration";
    std::filesystem::create_directories(calibration);
    // Two *.mir files but a single *.cal. The upper-case "CAL" must match and "x.calx" must not,
    // so the extension is compared whole and without regard to case.
    for (const char* name : {"Scanner 12.CAL", "a.mir", "b.mir", "notes.txt", "x.calx"})
        std::ofstream(calibration + "/" + name) << "x";
    // Method 0 looks for *.mir files and method 1 for *.cal. With two candidates there is no
    // choice, so the answer is empty and nothing is stored.
    ASSERT_TRUE(QD_SetSensorConfigCalibrationMethod(0));
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"") << "two *.mir files";
    EXPECT_FALSE(raw(user(), u"Config", u"CurrentSensor").has_value());
    ASSERT_TRUE(QD_SetSensorConfigCalibrationMethod(1));
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"Scanner 12.CAL");
    EXPECT_TRUE(raw(user(), u"Config", u"CurrentSensor").has_value()) << "and stored";
    // A new search would now find two *.cal files and answer with an empty name, so the old name
    // can come only from the store.
    std::ofstream(calibration + "/second.cal") << "x";
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"Scanner 12.CAL") << "the stored name wins from now on";
    // An empty stored name counts as none, so the folder is searched again.
    ASSERT_TRUE(QD_SetConfigCurrentSensor(u""));
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"") << "two *.cal files";
}

// The console flag is read once per process: a change waits for the next process.
TEST_F(ConfigSettings, ConsoleIsReadOncePerProcess)
{
    // An earlier read in the same process may already have fixed the value, so the test compares
    // with whatever comes first instead of expecting a certain default.
    const bool first = QD_GetConfigConsole();
    ASSERT_TRUE(QD_SetConfigConsole(!first));
    EXPECT_EQ(QD_GetConfigConsole(), first) << "the cached value stays";
    uint8_t stored = 0;
    // Reads the store directly, past the cached flag, to show that the setter did write.
    ASSERT_TRUE(ReadRegistryBool(u"v20.2.0", u"Config", u"Console", 0, stored, true));
    EXPECT_EQ(stored != 0, !first) << "what the next process reads";
}
