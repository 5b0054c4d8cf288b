// Tests of the set-up command: display-settings defaults, ranges on loading, and what storing leaves alone.
#include "framework/ui/cmd_setup.h"

#include "framework/config/tests/temp_registry.h"

#include <cstring>

namespace {

using CmdSetupTest = TempRegistry;

// Reads the record before any DisplayConfiguration call, so these are the values a new object
// starts with.
TEST_F(CmdSetupTest, DefaultsOfTheRecord)
{
    CQD_CmdSetup setup;
    const DisplaySettings& s = setup.Settings();
    EXPECT_EQ(setup.GetName(), u"Setup");
    EXPECT_EQ(s.size, 136u) << "a plug-in given this record sees 136 first";
    EXPECT_EQ(s.version, 1u);
    EXPECT_EQ(s.MovingNbStripes, 2u);
    EXPECT_EQ(s.MovingNbPoints, 10u);
    EXPECT_EQ(s.MovingMaxPoints, 100000u);
    EXPECT_EQ(s.glShadeMode, 2u);
    EXPECT_EQ(s.glAmbiantLight, 18);
    EXPECT_EQ(s.glDiffuseLight1, 65);
    EXPECT_EQ(s.glDiffuseLight2, 149);
    EXPECT_EQ(s.glBackGround, 0xFFF0AAu);
    EXPECT_FLOAT_EQ(s.glPointSize, 2.0f);
    EXPECT_EQ(s.glGridColor, 0x60A460u);
    EXPECT_FLOAT_EQ(s.GridBoundsAngle, 65.0f);
    EXPECT_EQ(s.SizeTree, 16u);
    EXPECT_DOUBLE_EQ(s.settingA, 0.05);
    EXPECT_DOUBLE_EQ(s.settingB, 0.65);
    EXPECT_EQ(s.TPEnableSound, 1);
    uint32_t first;
    // Copies the first four bytes of the record, so the test fails if a field is ever put ahead of
    // size.
    std::memcpy(&first, &s, 4);
    EXPECT_EQ(first, 136u);
}

// One row per loading case; the member pointer names the field to read back, so a single loop can
// check different fields.
struct DwordCase {
    const char16_t* key;
    uint32_t stored;
    uint32_t loaded;
    uint32_t DisplaySettings::*field;
};

// Values out of range are handled in two ways. MovingNbStripes is clamped, 0 to 1 and 250 to 100,
// while MovingMaxPoints 999, glShadeMode 9 and glBackGround 0x1000000 fall back to the defaults
// 100000, 2 and 0xFFF0AA.
TEST_F(CmdSetupTest, LoadingAppliesTheRanges)
{
    const DwordCase cases[] = {
        {u"MovingNbStripes", 0, 1, &DisplaySettings::MovingNbStripes},
        {u"MovingNbStripes", 250, 100, &DisplaySettings::MovingNbStripes},
        {u"MovingMaxPoints", 999, 100000, &DisplaySettings::MovingMaxPoints},
        {u"MovingMaxPoints", 1000, 1000, &DisplaySettings::MovingMaxPoints},
        {u"glBitmapMode", 5, 5, &DisplaySettings::glBitmapMode},
        {u"glBitmapMode", 6, 0, &DisplaySettings::glBitmapMode},
        {u"glForcePixel", 32, 32, &DisplaySettings::glForcePixel},
        {u"glForcePixel", 33, 0, &DisplaySettings::glForcePixel},
        {u"glShadeMode", 8, 8, &DisplaySettings::glShadeMode},
        {u"glShadeMode", 9, 2, &DisplaySettings::glShadeMode},
        {u"glBackGround", 0x1000000, 0xFFF0AA, &DisplaySettings::glBackGround},
        {u"SizeTree", 0, 16, &DisplaySettings::SizeTree},
        {u"SizeTree", 255, 255, &DisplaySettings::SizeTree},
    };
    // Shared by the rows, so a refused value must replace what an earlier row loaded: glBitmapMode
    // has to go from 5 to 0.
    CQD_CmdSetup setup;
    for (const DwordCase& c : cases) {
        SCOPED_TRACE(CQD_String(c.key).ToUtf8() + " " + std::to_string(c.stored));
        plantDword(user(), u"Config", c.key, c.stored);
        // Mode 1 loads from the registry; mode 0, used further down, stores.
        setup.DisplayConfiguration(1);
        EXPECT_EQ(setup.Settings().*c.field, c.loaded);
    }
}

// The texts 0 and 12 are out of range and x is no number, so these give 2.0. As x follows 3.5, the
// load has to reset the field, not merely skip it.
TEST_F(CmdSetupTest, PointSizeTextRange)
{
    const std::pair<const char16_t*, float> cases[] = {{u"0", 2.0f}, {u"12", 2.0f}, {u"3.5", 3.5f}, {u"x", 2.0f}};
    CQD_CmdSetup setup;
    for (const auto& [text, expected] : cases) {
        plantText(user(), u"Config", u"glPointSize", text);
        setup.DisplayConfiguration(1);
        EXPECT_FLOAT_EQ(setup.Settings().glPointSize, expected);
    }
}

TEST_F(CmdSetupTest, StoringWritesOnlyTheChangeableFields)
{
    CQD_CmdSetup setup;
    setup.Settings().glBackGround = 0x123456;
    setup.Settings().MovingNbStripes = 7;
    setup.DisplayConfiguration(0);
    uint32_t type = 0;
    auto background = raw(user(), u"Config", u"glBackGround", &type);
    ASSERT_TRUE(background);
    EXPECT_EQ(type, platform::kRegDword);
    // The DWORD is stored low byte first, so 0x123456 begins with 0x56.
    EXPECT_EQ((*background)[0], 0x56);
    auto pointSize = raw(user(), u"Config", u"glPointSize");
    ASSERT_TRUE(pointSize);
    // The text is UTF-16 with two bytes a character, so the low bytes of "2.0" lie at 0, 2 and 4.
    EXPECT_EQ((*pointSize)[0], '2');
    EXPECT_EQ((*pointSize)[2], '.');
    EXPECT_EQ((*pointSize)[4], '0');
    // The test plants none of these values, so finding one would mean that storing had created it.
    for (const char16_t* untouched : {u"glGridColor", u"glStripeColor", u"glSectionColor", u"glFacetColor",
                                      u"glGeomColor", u"glSelectColor", u"glBitmapMode", u"glForcePixel",
                                      u"GridBoundsAngle", u"ConfirmDelete", u"FullPath", u"SizeTree"})
        EXPECT_FALSE(raw(user(), u"Config", untouched)) << CQD_String(untouched).ToUtf8();
    setup.DisplayConfiguration(1);
    EXPECT_EQ(setup.Settings().MovingNbStripes, 7u);
    setup.DisplayConfiguration(5); // any other mode does nothing
}

TEST_F(CmdSetupTest, SavedPointSizeReadsBackExactly)
{
    // One decimal would store 2.25 as "2.2" or "2.3": the saved text keeps the value.
    CQD_CmdSetup setup;
    setup.Settings().glPointSize = 2.25f;
    setup.DisplayConfiguration(0);
    // Overwrites the field so that 2.25 has to come back from the registry.
    setup.Settings().glPointSize = 1.0f;
    setup.DisplayConfiguration(1);
    // An exact comparison works because 2.25 has an exact binary form.
    EXPECT_EQ(setup.Settings().glPointSize, 2.25f);
}

} // namespace
