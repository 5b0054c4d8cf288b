// Tests of the display settings record: its layout, defaults, ranges, storing, and the six-byte real.
#include "framework/config/display_settings.h"

#include "framework/config/config_settings.h"
#include "temp_registry.h"

#include <cstring>
#include <stdexcept>

using DisplaySettings = TempRegistry;

namespace {

// Runs mode 1, the load, on the shared current record and returns a copy, so a later load can't
// change a result already taken. Fields that mode 1 doesn't load come back with whatever the
// shared record held before.
QD_DisplaySettings loaded()
{
    QD_SerializeDisplaySettings(nullptr, 1);
    return *CurrentDisplaySettings;
}

// Works on a local record instead of the shared one. The defaults are set first, so nothing from
// an earlier load can show up in the result, and the whole record has known bytes for the tests
// that compare it with memcmp.
QD_DisplaySettings loadedAll()
{
    QD_DisplaySettings s;
    QD_SetDefaultDisplaySettings(s);
    QD_LoadAllDisplaySettings(s);
    return s;
}

} // namespace

// The layout itself is checked at compile time in the header; here its bytes as a plug-in sees them.
TEST_F(DisplaySettings, RecordBytesAreLittleEndianAtTheirOffsets)
{
    QD_DisplaySettings s;
    QD_SetDefaultDisplaySettings(s);
    uint8_t bytes[136];
    std::memcpy(bytes, &s, sizeof bytes);
    // Builds the number from single bytes, so the result doesn't depend on the byte order of the
    // machine running the test. The top byte is widened to unsigned before the shift because a
    // value of 128 or more shifted by 24 doesn't fit a signed int.
    auto u32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24; };
    EXPECT_EQ(u32(0), 136u);
    EXPECT_EQ(u32(4), 1u);
    // In memory this colour is AA F0 FF 00, lowest byte first.
    EXPECT_EQ(u32(48), 0xFFF0AAu);
    EXPECT_EQ(u32(72), 0x1010F0u);
    EXPECT_EQ(u32(104), 16u);
    EXPECT_EQ(bytes[40], 18);
    EXPECT_EQ(bytes[44], 149);
    // Copied out rather than read through a cast pointer, since a byte array has neither the
    // alignment nor the type of a float.
    float pointSize = 0;
    std::memcpy(&pointSize, bytes + 52, 4);
    EXPECT_EQ(pointSize, 2.0f);
    double b = 0;
    std::memcpy(&b, bytes + 120, 8);
    EXPECT_EQ(b, 0.65);
    // These offsets must be zero, not merely unused: other tests compare whole records with
    // memcmp, where one stray byte would make two equal records differ.
    for (size_t reserved : {27, 45, 46, 47, 61, 67, 96, 99, 102, 103, 108, 111, 130, 135})
        EXPECT_EQ(bytes[reserved], 0) << reserved;
}

TEST_F(DisplaySettings, LoadingFromAnEmptyStoreGivesTheDefaults)
{
    // 77 is also above the highest shade mode that the full load accepts, which is 8. If mode 1
    // did load this field, the 77 couldn't survive by passing a range check.
    CurrentDisplaySettings->glShadeMode = 77; // not among the loaded fields
    const QD_DisplaySettings s = loaded();
    EXPECT_EQ(s.glPointSize, 2.0f);
    EXPECT_EQ(s.glFog, 0);
    EXPECT_EQ(s.glStripeColor, 0x1010F0u);
    EXPECT_EQ(s.MovingNbStripes, 2u);
    EXPECT_EQ(s.MovingNbPoints, 10u);
    EXPECT_EQ(s.MovingBiggerPoints, 0);
    EXPECT_EQ(s.glBackGround, 0xFFF0AAu);
    EXPECT_EQ(s.MovingMaxPoints, 100000u);
    EXPECT_EQ(s.glBitmapMode, 0u);
    EXPECT_EQ(s.glGradient, 1);
    EXPECT_EQ(s.glShadeMode, 77u) << "other fields keep what they hold";
    // Mode 0 stores and mode 1 loads; 2 is neither. The check after it covers both calls, because
    // either one writing would have created the key.
    QD_SerializeDisplaySettings(nullptr, 2);
    EXPECT_FALSE(user().keyExists(key(true, u"Config"))) << "neither loading nor another mode writes";
}

// The two counts are limited to the nearest bound: with a range of 1 to 100, a stored 0 loads as 1
// and 250 as 100, not as the default 2. The other fields fall back to their default instead, so a
// MovingMaxPoints of 999, just under the minimum of 1000, loads as 100000.
TEST_F(DisplaySettings, LoadedValuesOutsideTheirRangeGiveTheDefault)
{
    struct Case {
        const char16_t* key;
        uint32_t stored;
        uint32_t QD_DisplaySettings::*field;
        uint32_t expected;
    } cases[] = {
        {u"MovingNbStripes", 0, &QD_DisplaySettings::MovingNbStripes, 1},
        {u"MovingNbStripes", 100, &QD_DisplaySettings::MovingNbStripes, 100},
        {u"MovingNbStripes", 250, &QD_DisplaySettings::MovingNbStripes, 100},
        {u"MovingNbPoints", 0, &QD_DisplaySettings::MovingNbPoints, 1},
        {u"MovingNbPoints", 4294967295u, &QD_DisplaySettings::MovingNbPoints, 100},
        {u"MovingMaxPoints", 999, &QD_DisplaySettings::MovingMaxPoints, 100000},
        {u"MovingMaxPoints", 1000, &QD_DisplaySettings::MovingMaxPoints, 1000},
        {u"MovingMaxPoints", 100000, &QD_DisplaySettings::MovingMaxPoints, 100000},
        {u"glBitmapMode", 5, &QD_DisplaySettings::glBitmapMode, 5},
        {u"glBitmapMode", 6, &QD_DisplaySettings::glBitmapMode, 0},
        {u"glBackGround", 16777215, &QD_DisplaySettings::glBackGround, 16777215},
        {u"glBackGround", 16777216, &QD_DisplaySettings::glBackGround, 0xFFF0AA},
        {u"glStripeColor", 16777216, &QD_DisplaySettings::glStripeColor, 0x1010F0},
    };
    // Every case loads into the same shared record, so a refused value is also checked against
    // what the record held before. After 16777215 (0xFFFFFF) was loaded as background, the refused
    // 16777216 must give 0xFFF0AA and not keep the earlier colour.
    for (const Case& c : cases) {
        plantDword(user(), u"Config", c.key, c.stored);
        EXPECT_EQ(loaded().*c.field, c.expected) << c.stored;
    }
    // The point size is stored as text and must be above 0 and at most 10. The accepted 0.5 comes
    // just before the refused -1, so getting 2.0 there shows a return to the default and not a
    // leftover of the previous load.
    struct Text {
        const char16_t* stored;
        float expected;
    } sizes[] = {{u"10", 10.0f}, {u"10.5", 2.0f}, {u"0", 2.0f}, {u"abc", 2.0f}, {u"0.5", 0.5f}, {u"-1", 2.0f}, {u"inf", 2.0f}};
    for (const Text& t : sizes) {
        plantText(user(), u"Config", u"glPointSize", t.stored);
        EXPECT_EQ(loaded().glPointSize, t.expected);
    }
    plantDword(user(), u"Config", u"glFog", 1);
    EXPECT_EQ(loaded().glFog, 0) << "a DWORD is not a bool";
    // Replaces the DWORD under the same name. Any nonzero flag is expected to load as exactly 1,
    // so the 7 doesn't reach the record.
    plantBool(user(), u"Config", u"glFog", 7);
    EXPECT_EQ(loaded().glFog, 1);
}

TEST_F(DisplaySettings, FullLoadAppliesEveryRange)
{
    QD_DisplaySettings s;
    QD_SetDefaultDisplaySettings(s);
    QD_DisplaySettings empty = loadedAll();
    EXPECT_EQ(std::memcmp(&s, &empty, sizeof s), 0) << "an empty store loads the defaults";

    // The field is read through a function here, not a member pointer, because the light fields
    // aren't 32 bits wide and need widening before the comparison. Their range must be checked
    // before the value is narrowed to a byte: 256 would otherwise wrap to 0 and 300 to 44, instead
    // of giving the defaults 18 and 149.
    struct Case {
        const char16_t* key;
        uint32_t stored, expected;
        uint32_t (*field)(const QD_DisplaySettings&);
    } cases[] = {
        {u"glForcePixel", 32, 32, [](const QD_DisplaySettings& d) { return d.glForcePixel; }},
        {u"glForcePixel", 33, 0, [](const QD_DisplaySettings& d) { return d.glForcePixel; }},
        {u"glShadeMode", 8, 8, [](const QD_DisplaySettings& d) { return d.glShadeMode; }},
        {u"glShadeMode", 9, 2, [](const QD_DisplaySettings& d) { return d.glShadeMode; }},
        {u"glAmbiantLight", 255, 255, [](const QD_DisplaySettings& d) { return uint32_t(d.glAmbiantLight); }},
        {u"glAmbiantLight", 256, 18, [](const QD_DisplaySettings& d) { return uint32_t(d.glAmbiantLight); }},
        {u"glDiffuseLight2", 300, 149, [](const QD_DisplaySettings& d) { return uint32_t(d.glDiffuseLight2); }},
        {u"SizeTree", 0, 16, [](const QD_DisplaySettings& d) { return d.SizeTree; }},
        {u"SizeTree", 1, 1, [](const QD_DisplaySettings& d) { return d.SizeTree; }},
        {u"SizeTree", 255, 255, [](const QD_DisplaySettings& d) { return d.SizeTree; }},
        {u"SizeTree", 256, 16, [](const QD_DisplaySettings& d) { return d.SizeTree; }},
        {u"glSelectColor", 16777216, 0, [](const QD_DisplaySettings& d) { return d.glSelectColor; }},
        {u"glGridColor", 0x123456, 0x123456, [](const QD_DisplaySettings& d) { return d.glGridColor; }},
    };
    for (const Case& c : cases) {
        plantDword(user(), u"Config", c.key, c.stored);
        EXPECT_EQ(c.field(loadedAll()), c.expected) << c.stored;
    }
}

// The range (0, 10] leaves out the default 65: a refused value falls back to 65, so the default
// stored by the set-up command still loads as 65, and small angles load as stored.
TEST_F(DisplaySettings, GridBoundsAngleKeepsItsDefault)
{
    struct Case {
        const char16_t* stored;
        float expected;
    } cases[] = {{u"30", 65.0f}, {u"5.5", 5.5f}, {u"10", 10.0f}, {u"65.0", 65.0f}, {u"0", 65.0f}, {u"x", 65.0f}};
    // The refused rows all end at 65, which an unread store would give too. Only the rows 5.5 and
    // 10 prove that the stored text is used.
    for (const Case& c : cases) {
        plantText(user(), u"Config", u"GridBoundsAngle", c.stored);
        EXPECT_EQ(loadedAll().GridBoundsAngle, c.expected);
    }
}

TEST_F(DisplaySettings, StoringWritesTheMovingValuesAndTheBackground)
{
    // Mode 0 takes its values from the shared record, so the test has to change that one. Each
    // value set here differs from its default, so stored defaults couldn't pass.
    QD_DisplaySettings& s = *CurrentDisplaySettings;
    s.MovingNbStripes = 3;
    s.MovingNbPoints = 4;
    s.MovingMaxPoints = 5000;
    s.MovingBiggerPoints = 1;
    s.glBackGround = 0x102030;
    // Mode 1 loads the stripe colour but mode 0 doesn't store it. A changed colour is therefore
    // lost unless the full store is used.
    s.glStripeColor = 0x405060;
    QD_SerializeDisplaySettings(nullptr, 0);
    EXPECT_EQ(raw(user(), u"Config", u"MovingNbStripes"), (std::vector<uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(raw(user(), u"Config", u"MovingNbPoints"), (std::vector<uint8_t>{4, 0, 0, 0}));
    // 5000 is 0x1388, stored as 88 13 00 00.
    EXPECT_EQ(raw(user(), u"Config", u"MovingMaxPoints"), (std::vector<uint8_t>{0x88, 0x13, 0, 0}));
    EXPECT_EQ(raw(user(), u"Config", u"MovingBiggerPoints"), (std::vector<uint8_t>{1}));
    EXPECT_EQ(raw(user(), u"Config", u"glBackGround"), (std::vector<uint8_t>{0x30, 0x20, 0x10, 0}));
    EXPECT_FALSE(raw(user(), u"Config", u"glStripeColor").has_value());
}

TEST_F(DisplaySettings, FullStoreAndLoadRoundTrip)
{
    QD_DisplaySettings s;
    QD_SetDefaultDisplaySettings(s);
    s.glPointSize = 2.25f;
    // The angle has to lie within (0, 10] to survive the trip; a larger one would be stored but
    // load as 65.
    s.GridBoundsAngle = 7.5f;
    s.glShadeMode = 5;
    s.displayAbsoluteAxes = 0;
    s.invertZoom = 1;
    s.TPEnableSound = 0;
    s.ShowReference = 1;
    ASSERT_TRUE(QD_StoreAllDisplaySettings(s));
    CQD_String text;
    ReadRegistryString(u"v20.2.0", u"Config", u"GridBoundsAngle", u"", text, true);
    EXPECT_EQ(text, u"7.5");
    // The load starts from the defaults, so a changed field that the store left out would come
    // back as its default and fail the comparison.
    QD_DisplaySettings back = loadedAll();
    EXPECT_EQ(std::memcmp(&s, &back, sizeof s), 0);
    QD_SetDefaultDisplaySettings(s);
    ASSERT_TRUE(QD_StoreAllDisplaySettings(s));
    ReadRegistryString(u"v20.2.0", u"Config", u"glPointSize", u"", text, true);
    // A whole number keeps one decimal in its text form, so 2 is written as "2.0".
    EXPECT_EQ(text, u"2.0");
}

TEST_F(DisplaySettings, DisplayAndMachineSectionsUseTheUserHiveOnly)
{
    // The default is true, so a planted machine value of 0 would be noticed if it were read. This
    // differs from the general typed reads, which fall back to the machine hive and copy what they
    // find into the user's.
    plantBool(machine(), u"Display", u"Display absolute axes", 0);
    EXPECT_TRUE(QD_GetDisplayConfigDisplayAbsoluteAxes()) << "the machine value is not seen";
    EXPECT_FALSE(raw(user(), u"Display", u"Display absolute axes").has_value()) << "nor copied";
    EXPECT_FALSE(QD_GetDisplayConfigDisplayBoundingBox());
    EXPECT_TRUE(QD_GetDisplayConfigDisplayRelativeAxes());
    EXPECT_FALSE(QD_GetMachineConfigDriven());
    ASSERT_TRUE(QD_SetMachineConfigDriven(true));
    EXPECT_TRUE(QD_GetMachineConfigDriven());
    EXPECT_EQ(raw(user(), u"Machine", u"Driven"), (std::vector<uint8_t>{1}));
    ASSERT_TRUE(QD_SetDisplayConfigDisplayAbsoluteAxes(false));
    EXPECT_FALSE(QD_GetDisplayConfigDisplayAbsoluteAxes());
}

TEST_F(DisplaySettings, ResetPointsAtTheRecordAndClearsTheBitmapMode)
{
    QD_DisplaySettings other{};
    // The shared pointer now refers to a local variable. The reset must move it back before this
    // test ends, or later tests would use a dead record.
    CurrentDisplaySettings = &other;
    QD_ResetDisplaySettings();
    EXPECT_NE(CurrentDisplaySettings, &other);
    CurrentDisplaySettings->glBitmapMode = 4;
    // Constructing the link object is the only step between the two values, so its constructor
    // does the clearing. The 4 is a valid bitmap mode and wouldn't be dropped by a range check.
    CQD_DisplaySettingsLink link;
    EXPECT_EQ(CurrentDisplaySettings->glBitmapMode, 0u);
}

// The first byte is the exponent, biased so that 129 means a factor of 1, and the top bit of the
// last byte is the sign. The other bits are a fraction after an implied leading 1. For ten, 132
// gives 2^3 = 8 and 0x20 adds a quarter: 8 * 1.25 = 10. An exponent of 0 means zero whatever the
// other bytes hold.
TEST(SixByteReal, DecodesTheFortyEightBitForm)
{
    const uint8_t one[6] = {129, 0, 0, 0, 0, 0x00};
    const uint8_t minusOne[6] = {129, 0, 0, 0, 0, 0x80};
    const uint8_t zero[6] = {0, 1, 2, 3, 4, 5};
    const uint8_t threeHalves[6] = {129, 0, 0, 0, 0, 0x40};
    const uint8_t ten[6] = {132, 0, 0, 0, 0, 0x20};
    EXPECT_EQ(real(one).AsDouble(), 1.0);
    EXPECT_EQ(real(minusOne).AsDouble(), -1.0);
    EXPECT_EQ(real(zero).AsDouble(), 0.0);
    EXPECT_EQ(real(threeHalves).AsDouble(), 1.5);
    EXPECT_EQ(real(ten).AsDouble(), 10.0);
    EXPECT_EQ(static_cast<float>(real(ten)), 10.0f);
    // The conversion to float is stricter than AsDouble: it throws for zero and for negative
    // numbers, which AsDouble returns normally.
    EXPECT_THROW(static_cast<void>(static_cast<float>(real(zero))), std::range_error);
    EXPECT_THROW(static_cast<void>(static_cast<float>(real(minusOne))), std::range_error);
    EXPECT_EQ(real().AsDouble(), 0.0);
}

TEST(SixByteReal, EncodesAcceptedDoubles)
{
    // The fraction has 39 bits, a relative precision of about 2e-12, so the tolerance scales with
    // the value and leaves some room above that.
    for (double v : {1.0, 1.5, 10.0, 0.1, 3.0e38 / 2.0e1, 1.2e-38})
        EXPECT_NEAR(real(v).AsDouble(), v, v * 1e-11) << v;
    EXPECT_THROW(real(0.0), std::range_error);
    EXPECT_THROW(real(-1.0), std::range_error);
    EXPECT_THROW(real(3.5e38), std::range_error);
    // 3.0e38 lies between 2^127 and 2^128, so its exponent byte would have to be 127 + 129 = 256,
    // one more than a byte holds.
    EXPECT_THROW(real(3.0e38), std::range_error) << "in the float range but beyond the six-byte exponent";
}
