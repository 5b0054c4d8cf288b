// Tests of the window placements kept in the user's hive.
#include "framework/config/window_placement.h"

#include "temp_registry.h"

#include <cstring>

using WindowPlacement = TempRegistry;

namespace {

// All ten stored fields differ and most coordinates are negative, so a swapped pair or a lost sign
// shows up in a comparison.
QD_WindowPlacement sample()
{
    QD_WindowPlacement p{};
    p.length = sizeof p;
    p.flags = 2;
    p.showCmd = 3;
    p.ptMinPosition = {-1, -2};
    p.ptMaxPosition = {-1920, 0};
    p.rcNormalPosition = {-1910, -30, -100, 700};
    return p;
}

// Gives the path the store uses for a window, so that tests can write or query single values
// beneath it.
CQD_String windowKey(std::u16string_view name)
{
    return QD_SettingsKeyPath(true, GetRegistryVersionKey(), CQD_String(u"Windows\\" + std::u16string(name)));
}

} // namespace

TEST_F(WindowPlacement, NeverSavedLoadsFalseAndLeavesAnEmptyKey)
{
    QD_WindowPlacement p = sample();
    const QD_WindowPlacement before = p;
    EXPECT_FALSE(QD_LoadWindowPlacement(u"Scan", p));
    // A load that fails on its first value must leave the whole record alone. Comparing bytes is
    // sound because the record is eleven 4-byte fields without padding.
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
    // The path is spelled out here rather than built with windowKey, so the test also pins the
    // layout of the key.
    EXPECT_TRUE(user().keyExists(u"Software\\Quenda Technologies\\v20.2.0\\Windows\\Scan"));
    EXPECT_FALSE(machine().keyExists(u"SOFTWARE\\Quenda Technologies\\v20.2.0\\Windows\\Scan"));
}

TEST_F(WindowPlacement, NegativeCoordinatesSurviveASaveAndALoad)
{
    const QD_WindowPlacement saved = sample();
    ASSERT_TRUE(QD_SaveWindowPlacement(u"Positioning", &saved));
    QD_WindowPlacement loaded{};
    // Any number other than the 44 in the saved record would do; it shows whether the load touches
    // the field.
    loaded.length = 99;
    ASSERT_TRUE(QD_LoadWindowPlacement(u"Positioning", loaded));
    EXPECT_EQ(loaded.length, 99u) << "left to the caller";
    // Made equal by hand, so that the comparison below depends only on the ten stored fields.
    loaded.length = saved.length;
    EXPECT_EQ(std::memcmp(&loaded, &saved, sizeof saved), 0);
    uint32_t type = 0;
    uint32_t size = 4;
    int32_t value = 0;
    // Looks past the loader at the stored form: a DWORD whose 32 bits, read as signed, give -1910.
    ASSERT_EQ(user().queryValue(windowKey(u"Positioning"), u"NormalLeft", &type, &value, &size), platform::RegistryStatus::Ok);
    EXPECT_EQ(type, platform::kRegDword);
    EXPECT_EQ(value, -1910);
}

TEST_F(WindowPlacement, IncompleteKeyLoadsItsFirstValuesAndReturnsFalse)
{
    const CQD_String path = windowKey(u"Part");
    const char16_t* names[] = {u"Flags", u"showCmd", u"XMin", u"YMin"};
    // Plants the first four values in the order the loader reads them, as 10 to 13. The load then
    // stops at the fifth, XMax.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(WriteUserRegistryDword(platform::RegistryRoot::CurrentUser, path, names[i], 10 + i));
    QD_WindowPlacement p = sample();
    EXPECT_FALSE(QD_LoadWindowPlacement(u"Part", p));
    EXPECT_EQ(p.flags, 10u);
    EXPECT_EQ(p.showCmd, 11u);
    EXPECT_EQ(p.ptMinPosition.x, 12);
    EXPECT_EQ(p.ptMinPosition.y, 13);
    EXPECT_EQ(p.ptMaxPosition.x, -1920) << "the rest keeps its contents";
}

TEST_F(WindowPlacement, SavingWithoutARecordForgetsAndInstancesKeepTheirOwn)
{
    const QD_WindowPlacement saved = sample();
    ASSERT_TRUE(QD_SaveWindowPlacement(u"Main", &saved));
    SetRegistryInstance(2);
    QD_WindowPlacement p{};
    EXPECT_FALSE(QD_LoadWindowPlacement(u"Main", p)) << "another instance";
    SetRegistryInstance(0);
    EXPECT_TRUE(QD_LoadWindowPlacement(u"Main", p));
    // Saving a null record deletes the key, so the same load that succeeded one line earlier has
    // to fail afterwards.
    EXPECT_TRUE(QD_SaveWindowPlacement(u"Main", nullptr));
    EXPECT_FALSE(QD_LoadWindowPlacement(u"Main", p));
}
