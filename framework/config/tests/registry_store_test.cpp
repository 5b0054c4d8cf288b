// Tests of the store's version component, key paths, typed reads with fallback and direct operations.
#include "framework/config/registry_store.h"

#include "temp_registry.h"

using Store = TempRegistry;

// Instances 0 and 1 share the plain version, so they share their settings too; from 2 up the
// number becomes a suffix. The instance is cast to int in the messages because a uint8_t would
// print as a character.
TEST_F(Store, InstanceNumbersGiveVersionComponents)
{
    struct Case {
        uint8_t instance;
        const char16_t* version;
    } cases[] = {{0, u"v20.2.0"}, {1, u"v20.2.0"}, {2, u"v20.2.0_Instance2"}, {3, u"v20.2.0_Instance3"},
                 {255, u"v20.2.0_Instance255"}};
    for (const Case& c : cases) {
        SetRegistryInstance(c.instance);
        EXPECT_EQ(GetRegistryVersionKey(), c.version) << int(c.instance);
    }
    SetRegistryInstance(3);
    EXPECT_EQ(QD_SettingsKeyPath(true, GetRegistryVersionKey(), u"Config"),
              u"Software\\Quenda Technologies\\v20.2.0_Instance3\\Config");
    // An empty component is left out together with its backslash, so no path ends in a separator.
    EXPECT_EQ(QD_SettingsKeyPath(false, u"v20.2.0", u""), u"SOFTWARE\\Quenda Technologies\\v20.2.0");
    EXPECT_EQ(QD_SettingsKeyPath(true, u"", u""), u"Software\\Quenda Technologies");
}

TEST_F(Store, InstancesKeepDisjointKeys)
{
    SetRegistryInstance(2);
    ASSERT_TRUE(WriteRegistryDword(GetRegistryVersionKey(), u"Config", u"N", 2, true));
    SetRegistryInstance(1);
    uint32_t value = 0;
    // A miss returns false but still fills the output with the caller's default, here 9. The value
    // written by instance 2 must not be seen from instance 1.
    EXPECT_FALSE(ReadRegistryDword(GetRegistryVersionKey(), u"Config", u"N", 9, value, true));
    EXPECT_EQ(value, 9u);
    SetRegistryInstance(2);
    EXPECT_TRUE(ReadRegistryDword(GetRegistryVersionKey(), u"Config", u"N", 9, value, true));
    EXPECT_EQ(value, 2u);
    EXPECT_TRUE(user().keyExists(u"Software\\Quenda Technologies\\v20.2.0_Instance2\\Config"));
}

// The typed reads look in the user hive, then in the machine hive, then take the default. A value
// found in the machine hive is written to the user hive with its type kept, so a read can change
// the store.
TEST_F(Store, MachineValueIsReturnedAndCopiedIntoTheUserHive)
{
    plantDword(machine(), u"Config", u"Dw", 7);
    plantBool(machine(), u"Config", u"Fl", 1);
    plantText(machine(), u"Config", u"Tx", u"machine");
    uint32_t dw = 0;
    uint8_t fl = 0;
    CQD_String tx;
    EXPECT_TRUE(ReadRegistryDword(u"v20.2.0", u"Config", u"Dw", 0, dw, true));
    EXPECT_TRUE(ReadRegistryBool(u"v20.2.0", u"Config", u"Fl", 0, fl, true));
    EXPECT_TRUE(ReadRegistryString(u"v20.2.0", u"Config", u"Tx", u"", tx, true));
    EXPECT_EQ(dw, 7u);
    EXPECT_EQ(fl, 1);
    EXPECT_EQ(tx, u"machine");
    uint32_t type = 0;
    EXPECT_EQ(raw(user(), u"Config", u"Dw", &type), (std::vector<uint8_t>{7, 0, 0, 0}));
    EXPECT_EQ(type, platform::kRegDword);
    EXPECT_EQ(raw(user(), u"Config", u"Fl", &type), (std::vector<uint8_t>{1}));
    EXPECT_EQ(type, platform::kRegBinary);
    EXPECT_TRUE(raw(user(), u"Config", u"Tx", &type).has_value());
    EXPECT_EQ(type, platform::kRegSz);

    // From then on the user's copy is read; the machine value no longer matters.
    ASSERT_EQ(machine().deleteValue(key(false, u"Config"), u"Dw"), platform::RegistryStatus::Ok);
    // One machine value is deleted and the other changed, to show that neither kind of later
    // change gets past the user's copy.
    plantText(machine(), u"Config", u"Tx", u"changed");
    EXPECT_TRUE(ReadRegistryDword(u"v20.2.0", u"Config", u"Dw", 0, dw, true));
    EXPECT_EQ(dw, 7u);
    EXPECT_TRUE(ReadRegistryString(u"v20.2.0", u"Config", u"Tx", u"", tx, true));
    EXPECT_EQ(tx, u"machine");
}

TEST_F(Store, AbsentEverywhereGivesTheDefaultAndWritesNothing)
{
    // The outputs start with values other than the defaults, so the test shows that a miss
    // overwrites them. A default is never copied into the user hive; the key isn't even created.
    uint32_t dw = 1;
    CQD_String tx = u"old";
    EXPECT_FALSE(ReadRegistryDword(u"v20.2.0", u"Config", u"None", 42, dw, true));
    EXPECT_FALSE(ReadRegistryString(u"v20.2.0", u"Config", u"None", u"dflt", tx, true));
    EXPECT_EQ(dw, 42u);
    EXPECT_EQ(tx, u"dflt");
    EXPECT_FALSE(user().keyExists(key(true, u"Config")));
}

// A non-administrator can't open the machine key for writing; reads still see its values.
TEST_F(Store, ReadOnlyMachineHiveIsStillRead)
{
    plantDword(machine(), u"Config", u"Dw", 5);
    plantBool(machine(), u"Config", u"Fl", 1);
    plantText(machine(), u"Config", u"Tx", u"seen");
    // Switched on only after the values are planted, since planting writes to this hive. The user
    // hive stays writable, so copying the values found there can still work.
    machine().setReadOnly(true);
    uint32_t dw = 0;
    uint8_t fl = 0;
    CQD_String tx;
    EXPECT_TRUE(ReadRegistryDword(u"v20.2.0", u"Config", u"Dw", 0, dw, true));
    EXPECT_TRUE(ReadRegistryBool(u"v20.2.0", u"Config", u"Fl", 0, fl, true));
    EXPECT_TRUE(ReadRegistryString(u"v20.2.0", u"Config", u"Tx", u"", tx, true));
    EXPECT_EQ(dw, 5u);
    EXPECT_EQ(fl, 1);
    EXPECT_EQ(tx, u"seen");
    // The last argument selects the hive: false writes to the machine hive, which refuses.
    EXPECT_FALSE(WriteRegistryDword(u"v20.2.0", u"Config", u"Dw", 1, false));
}

TEST_F(Store, WrongTypeOrSizeReadsAsAbsent)
{
    // A bool must be a binary value of exactly one byte. The rows break the type, the size or
    // both, and the text row holds the character 1 to show that nothing is converted.
    struct Case {
        const char* what;
        uint32_t type;
        std::vector<uint8_t> data;
    } bools[] = {
        {"a DWORD where a bool is expected", platform::kRegDword, {1, 0, 0, 0}},
        {"a binary of two bytes", platform::kRegBinary, {1, 1}},
        {"an empty binary", platform::kRegBinary, {}},
        {"a text", platform::kRegSz, {'1', 0, 0, 0}},
    };
    for (const Case& c : bools) {
        plant(user(), u"Config", u"Fl", c.type, c.data);
        // The start value 9 and the default 3 differ, so an output that was never written can be
        // told from one set to the default.
        uint8_t fl = 9;
        EXPECT_FALSE(ReadRegistryBool(u"v20.2.0", u"Config", u"Fl", 3, fl, true)) << c.what;
        EXPECT_EQ(fl, 3) << c.what;
        EXPECT_EQ(raw(user(), u"Config", u"Fl"), c.data) << "the user's value is left alone: " << c.what;
    }
    // The first value has the right four bytes under the wrong type, the second the right type
    // with only two bytes. Both count as absent.
    plant(user(), u"Config", u"Dw", platform::kRegBinary, {1, 0, 0, 0});
    plant(user(), u"Config", u"Dw2", platform::kRegDword, {1, 0});
    uint32_t dw = 0;
    EXPECT_FALSE(ReadRegistryDword(u"v20.2.0", u"Config", u"Dw", 8, dw, true));
    EXPECT_FALSE(ReadRegistryDword(u"v20.2.0", u"Config", u"Dw2", 8, dw, true));
    EXPECT_EQ(dw, 8u);

    // With a right-typed machine value, that value replaces the user's.
    plantBool(machine(), u"Config", u"Fl", 1);
    uint8_t fl = 0;
    EXPECT_TRUE(ReadRegistryBool(u"v20.2.0", u"Config", u"Fl", 0, fl, true));
    EXPECT_EQ(fl, 1);
    // The loop left a text under this name. The copy replaces its type as well as its bytes, so a
    // wrongly typed user value lasts only until a usable machine value turns up.
    EXPECT_EQ(raw(user(), u"Config", u"Fl"), (std::vector<uint8_t>{1}));
}

// The limit of 259 excludes the terminator, so the longest text takes 260 characters of storage.
// Reading and writing keep the same limit: a text of 260 reads as the default and can't be
// written.
TEST_F(Store, TextsHoldAtMost259Characters)
{
    const std::u16string longest(259, u'x'), tooLong(260, u'x');
    CQD_String tx;
    plantText(user(), u"Config", u"T259", longest);
    plantText(user(), u"Config", u"T260", tooLong);
    EXPECT_TRUE(ReadRegistryString(u"v20.2.0", u"Config", u"T259", u"", tx, true));
    EXPECT_EQ(tx, longest);
    EXPECT_FALSE(ReadRegistryString(u"v20.2.0", u"Config", u"T260", u"d", tx, true));
    EXPECT_EQ(tx, u"d");
    EXPECT_TRUE(WriteRegistryString(u"v20.2.0", u"Config", u"W", CQD_String(longest), true));
    EXPECT_FALSE(WriteRegistryString(u"v20.2.0", u"Config", u"W", CQD_String(tooLong), true)) << "refused, not cut";
    // Reading the earlier text back shows that the refused write left the stored value as it was.
    EXPECT_TRUE(ReadRegistryString(u"v20.2.0", u"Config", u"W", u"", tx, true));
    EXPECT_EQ(tx, longest);
    // A text read stops at its first zero.
    plant(user(), u"Config", u"Z", platform::kRegSz, {'a', 0, 0, 0, 'b', 0, 0, 0});
    EXPECT_TRUE(ReadRegistryString(u"v20.2.0", u"Config", u"Z", u"", tx, true));
    EXPECT_EQ(tx, u"a");
}

// Numbers are stored lowest byte first, a bool as a single binary byte, and a text as two-byte
// characters including its terminator, so "ab" takes six bytes.
TEST_F(Store, WritesStoreTheFormsExactly)
{
    ASSERT_TRUE(WriteRegistryDword(u"v20.2.0", u"Config", u"Dw", 0xFFFFFFFE, true));
    ASSERT_TRUE(WriteRegistryBool(u"v20.2.0", u"Config", u"Fl", 1, true));
    ASSERT_TRUE(WriteRegistryString(u"v20.2.0", u"Config", u"Tx", u"ab", true));
    uint32_t type = 0;
    EXPECT_EQ(raw(user(), u"Config", u"Dw", &type), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(type, platform::kRegDword);
    EXPECT_EQ(raw(user(), u"Config", u"Fl", &type), (std::vector<uint8_t>{1}));
    EXPECT_EQ(type, platform::kRegBinary);
    EXPECT_EQ(raw(user(), u"Config", u"Tx", &type), (std::vector<uint8_t>{'a', 0, 'b', 0, 0, 0}));
    EXPECT_EQ(type, platform::kRegSz);
    user().setReadOnly(true);
    EXPECT_FALSE(WriteRegistryDword(u"v20.2.0", u"Config", u"Dw", 1, true));
    user().setReadOnly(false);
}

// These functions take a hive and a full path, with no version, default or machine fallback. They
// differ from the general reads in three ways: a failed read leaves the output alone, the key is
// created even by a read, and the stored type isn't checked.
TEST_F(Store, DirectReadsCreateTheKeyAndIgnoreTypes)
{
    const CQD_String path = u"Software\\Quenda Technologies\\v20.2.0\\Direct";
    int32_t dw = 77;
    EXPECT_FALSE(ReadUserRegistryDword(platform::RegistryRoot::CurrentUser, path, u"None", dw));
    EXPECT_EQ(dw, 77) << "a failed read leaves the output";
    EXPECT_TRUE(user().keyExists(path)) << "but creates the key";

    const uint8_t shortData[] = {0xFF, 0xFF};
    ASSERT_EQ(user().setValue(path, u"Short", platform::kRegBinary, shortData, 2), platform::RegistryStatus::Ok);
    // The two bytes FF FF fill the low half and the rest is zero, giving 65535. Sign extension
    // would have given -1.
    EXPECT_TRUE(ReadUserRegistryDword(platform::RegistryRoot::CurrentUser, path, u"Short", dw));
    EXPECT_EQ(dw, 0xFFFF) << "completed with zero bytes";
    // Starts as true so that the false read from the empty value is visible; no data at all counts
    // as zero.
    bool flag = true;
    ASSERT_EQ(user().setValue(path, u"Empty", platform::kRegBinary, nullptr, 0), platform::RegistryStatus::Ok);
    EXPECT_TRUE(ReadUserRegistryBool(platform::RegistryRoot::CurrentUser, path, u"Empty", flag));
    EXPECT_FALSE(flag);
    // Written as unsigned 0xFFFFFFFB and read back as signed -5. Read as a bool, the same bytes
    // are true because they aren't zero.
    ASSERT_TRUE(WriteUserRegistryDword(platform::RegistryRoot::CurrentUser, path, u"Neg", static_cast<uint32_t>(-5)));
    EXPECT_TRUE(ReadUserRegistryBool(platform::RegistryRoot::CurrentUser, path, u"Neg", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(ReadUserRegistryDword(platform::RegistryRoot::CurrentUser, path, u"Neg", dw));
    EXPECT_EQ(dw, -5);
    ASSERT_TRUE(WriteUserRegistryString(platform::RegistryRoot::CurrentUser, path, u"S", u"text"));
    CQD_String s;
    EXPECT_TRUE(ReadUserRegistryString(platform::RegistryRoot::CurrentUser, path, u"S", s));
    EXPECT_EQ(s, u"text");
    // The direct text functions have their own limit, 999 characters plus the terminator, which is
    // 2000 bytes. A text of 1000 is refused.
    EXPECT_TRUE(WriteUserRegistryString(platform::RegistryRoot::CurrentUser, path, u"S999", std::u16string(999, u'x').c_str()));
    EXPECT_TRUE(ReadUserRegistryString(platform::RegistryRoot::CurrentUser, path, u"S999", s));
    EXPECT_EQ(s.size(), 999u);
    EXPECT_FALSE(WriteUserRegistryString(platform::RegistryRoot::CurrentUser, path, u"S1000", std::u16string(1000, u'x').c_str()));
    // 2002 bytes is one character over the 2000-byte limit. The read fails instead of cutting the
    // text, and the output keeps its old value.
    const std::vector<uint8_t> big(2002, 'a');
    ASSERT_EQ(user().setValue(path, u"Big", platform::kRegSz, big.data(), 2002), platform::RegistryStatus::Ok);
    s = u"kept";
    EXPECT_FALSE(ReadUserRegistryString(platform::RegistryRoot::CurrentUser, path, u"Big", s));
    EXPECT_EQ(s, u"kept");
}

// Deleting isn't recursive, so a tree has to be removed from its leaves upwards.
// DeleteCompanyRegistryKey takes a path below the company key, while DeleteRegistryKey takes a
// hive and the full path.
TEST_F(Store, KeyMaintenance)
{
    ASSERT_TRUE(WriteRegistryDword(u"v20.2.0", u"Sub\\Leaf", u"x", 1, true));
    EXPECT_FALSE(DeleteCompanyRegistryKey(u"v20.2.0\\Sub")) << "it has a subkey";
    EXPECT_TRUE(user().keyExists(key(true, u"Sub\\Leaf")));
    EXPECT_TRUE(DeleteCompanyRegistryKey(u"v20.2.0\\Sub\\Leaf"));
    EXPECT_TRUE(DeleteRegistryKey(platform::RegistryRoot::CurrentUser, key(true, u"Sub")));
    // Deleting a key that is already gone reports failure.
    EXPECT_FALSE(DeleteRegistryKey(platform::RegistryRoot::CurrentUser, key(true, u"Sub")));

    CQD_String value = u"untouched";
    // The result is a status code, not a bool: 0 is success and a missing key gives 2, with the
    // output untouched.
    EXPECT_EQ(ReadRegistryDefaultValue(platform::RegistryRoot::CurrentUser, u"Software\\Nothing", value), 2);
    EXPECT_EQ(value, u"untouched");
    // Deleting the subkeys left the version key itself in place, and this check relies on that. A
    // key that exists without an unnamed value succeeds with an empty text.
    EXPECT_EQ(ReadRegistryDefaultValue(platform::RegistryRoot::CurrentUser, key(true, u""), value), 0);
    EXPECT_EQ(value, u"");
    plantText(user(), u"", u"", u"unnamed");
    EXPECT_EQ(ReadRegistryDefaultValue(platform::RegistryRoot::CurrentUser, key(true, u""), value), 0);
    EXPECT_EQ(value, u"unnamed");
}

// The per-line read gives what the general bool read gives, in every instance and for every place the value
// may be found, and copies a machine value into the user's hive in the same way.
TEST_F(Store, InPlaceBoolReadMatchesTheGeneralRead)
{
    // At 157 characters this section is far longer than the others, so building the key path is
    // also checked on a long input.
    const std::u16string longSection = u"Config\\" + std::u16string(150, u's');
    struct Case {
        uint8_t instance;
        std::u16string section;
        int user, machine;  // -1: absent
        uint8_t expected;
        bool found;
    } cases[] = {
        {0, u"Config", 1, -1, 1, true},   {0, u"Config", 0, 1, 0, true},  {0, u"Config", -1, 1, 1, true},
        {0, u"Config", -1, -1, 7, false}, {2, u"Config", 1, -1, 1, true}, {12, u"Config", -1, 1, 1, true},
        {255, u"Config", 0, -1, 0, true}, {0, u"", 1, -1, 1, true},       {0, longSection, -1, 1, 1, true},
    };
    for (const Case& c : cases) {
        // Each case needs an empty store, because a read may copy a machine value into the user
        // hive. Without the reset, the copy made by the third case would be found by the fourth,
        // which expects nothing. The pair is called in this order so that the fixture is set up
        // again when the framework tears it down.
        TearDown();
        SetUp();
        SetRegistryInstance(c.instance);
        if (c.user >= 0)
            plantBool(user(), c.section, u"Flag", uint8_t(c.user));
        if (c.machine >= 0)
            plantBool(machine(), c.section, u"Flag", uint8_t(c.machine));
        // 9 is neither a planted value nor the default 7, so an output left unwritten would fail.
        uint8_t value = 9;
        EXPECT_EQ(ReadSettingBool(c.section, u"Flag", 7, value), c.found) << int(c.instance) << " " << c.user;
        EXPECT_EQ(value, c.expected) << int(c.instance) << " " << c.user;
        // The general read runs second, so in a machine-only case it meets the user hive as the
        // in-place read left it.
        uint8_t general = 9;
        EXPECT_EQ(ReadRegistryBool(GetRegistryVersionKey(), CQD_String(c.section), u"Flag", 7, general, true), c.found);
        EXPECT_EQ(general, c.expected);
        // This covers both sources: a user value must stay as it was, even a 0 beside a machine 1,
        // and a machine value must have been copied.
        if (c.found)
            EXPECT_EQ(raw(user(), c.section, u"Flag"), (std::vector<uint8_t>{c.expected})) << "in the user's hive";
        else
            EXPECT_FALSE(user().keyExists(key(true, c.section))) << "nothing written";
    }
}

// Guards against a read that keeps an earlier result. The flag goes from 1 to 0 and back, so a
// stale value would show in either direction.
TEST_F(Store, InPlaceBoolReadSeesEachChange)
{
    uint8_t value = 0;
    for (uint8_t v : {1, 0, 1}) {
        ASSERT_TRUE(WriteRegistryBool(GetRegistryVersionKey(), u"Config", u"Flag", v, true));
        ReadSettingBool(u"Config", u"Flag", 0, value);
        EXPECT_EQ(value, v);
    }
    // A value of another type is not a bool: the default.
    plantDword(user(), u"Config", u"Flag", 1);
    EXPECT_FALSE(ReadSettingBool(u"Config", u"Flag", 0, value));
    // The output last held 1 and the planted DWORD is 1 as well, so only the default can explain
    // the 0.
    EXPECT_EQ(value, 0);
}
