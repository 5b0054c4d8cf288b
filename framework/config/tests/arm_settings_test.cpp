// Tests of the arm settings: their sections and the two limit rules.
#include "framework/config/arm_settings.h"

#include "temp_registry.h"

using ArmSettings = TempRegistry;

TEST_F(ArmSettings, MaxFrequencyIsCappedAt500AndNegativeReadsAsTheDefault)
{
    // Nothing has been stored yet, so this is the default that the cases below fall back to.
    EXPECT_EQ(QD_GetArmsConfigArmMaxFrequency(), u"250");
    struct Case {
        const char16_t *stored, *expected;
    } cases[] = {{u"750", u"500"}, {u"500", u"500"}, {u"500.01", u"500"}, {u"499.5", u"499.5"}, {u"fast", u"fast"}, {u"", u""},
                 // below the limits, or no number at all: the default, never a frequency without bound
                 {u"-1", u"250"}, {u"-0.5", u"250"}, {u"nan", u"250"}, {u"inf", u"500"}, {u"0", u"0"}};
    // The setter stores each text as given, so any difference comes from the getter. "fast" and
    // the empty text convert to 0, which lies within the limits, and so come back as they are.
    for (const Case& c : cases) {
        ASSERT_TRUE(QD_SetArmsConfigArmMaxFrequency(c.stored));
        EXPECT_EQ(QD_GetArmsConfigArmMaxFrequency(), c.expected);
    }
    ASSERT_TRUE(QD_SetArmsConfigArmMaxFrequency(u"750"));
    CQD_String stored;
    // Reads past the getter and its limit, from the key of instance 0.
    ReadRegistryString(u"v20.2.0", u"Arms", u"ArmMaxFrequency", u"", stored, true);
    EXPECT_EQ(stored, u"750") << "the stored text is not changed";
}

TEST_F(ArmSettings, ButtonIndicesAboveFiveGiveTheDefault)
{
    // The accessors share one signature, so a single table covers three buttons with different
    // defaults: 2, 0 and 1. An index of 5 is still accepted and 6 is not; 4294967295 is compared
    // unsigned and counts as too large.
    struct Case {
        uint32_t (*get)();
        bool (*set)(uint32_t);
        uint32_t stored, expected;
    } cases[] = {
        {QD_GetArmsConfigProbingButtonUndo, QD_SetArmsConfigProbingButtonUndo, 9, 2},
        {QD_GetArmsConfigProbingButtonUndo, QD_SetArmsConfigProbingButtonUndo, 5, 5},
        {QD_GetArmsConfigProbingButtonUndo, QD_SetArmsConfigProbingButtonUndo, 4294967295u, 2},
        {QD_GetArmsConfigProbingButtonProbe, QD_SetArmsConfigProbingButtonProbe, 6, 0},
        {QD_GetArmsConfigProbingButtonProbe, QD_SetArmsConfigProbingButtonProbe, 0, 0},
        {QD_GetArmsConfigProbingButtonNextComp, QD_SetArmsConfigProbingButtonNextComp, 6, 1},
        {QD_GetArmsConfigProbingButtonNextComp, QD_SetArmsConfigProbingButtonNextComp, 3, 3},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.set(c.stored));
        EXPECT_EQ(c.get(), c.expected) << c.stored;
    }
}

TEST_F(ArmSettings, EachFamilyHasItsSection)
{
    // These reads find nothing stored and show the defaults; the writes further down show which
    // section each family uses.
    EXPECT_EQ(QD_GetQuendaArmConfigNbButtons(), 2u);
    EXPECT_EQ(QD_GetQuendaArmConfigPort(), u"USB");
    EXPECT_EQ(QD_GetNDIConfigCamFile(), u"standard");
    EXPECT_EQ(QD_GetNDIConfigToolTrayMaxRate(), u"64.0");
    EXPECT_EQ(QD_GetMicroScribeConfigMaxDelay(), u"20.0");
    EXPECT_EQ(QD_GetMicroScribeConfigMaxDistance(), u"0.3");
    EXPECT_TRUE(QD_GetCimcoreConfigCimcoreBeep());
    EXPECT_TRUE(QD_GetFaroConfigFaroWithoutTR());
    ASSERT_TRUE(QD_SetNDIConfigScanRate(60));
    ASSERT_TRUE(QD_SetQuendaArmConfigNbButtons(3));
    ASSERT_TRUE(QD_SetCimcoreConfigCimcoreBeep(false));
    // A DWORD is stored as four bytes, lowest first, so 60 is 60, 0, 0, 0; a bool takes a single
    // byte.
    EXPECT_EQ(raw(user(), u"Arms\\NDI", u"ScanRate"), (std::vector<uint8_t>{60, 0, 0, 0}));
    EXPECT_EQ(raw(user(), u"Arms\\QuendaArm", u"NbButtons"), (std::vector<uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(raw(user(), u"Arms\\Cimcore", u"CimcoreBeep"), (std::vector<uint8_t>{0}));
    plantText(machine(), u"Arms\\MicroScribe", u"MaxDelay", u"35.5");
    EXPECT_EQ(QD_GetMicroScribeConfigMaxDelay(), u"35.5") << "set only from outside";
    // The planted 1 would read as true if the DWORD form were accepted, so false shows that the
    // default was used.
    plantDword(user(), u"Arms\\NDI", u"StrictMode", 1);
    EXPECT_FALSE(QD_GetNDIConfigStrictMode()) << "a bool stored as a DWORD reads as its default";
}
