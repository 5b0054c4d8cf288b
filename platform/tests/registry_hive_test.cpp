// Tests of the in-memory hive: key rules, names without case, and the `.reg` text form.
#include "platform/registry_hive.h"

#include <gtest/gtest.h>

using platform::RegistryHive;

namespace {

// Checks the in-memory hive without touching any file: what format writes, what parse accepts, and
// how keys and values are found, created and deleted. Expected string data is built as UTF-16 code
// units, low byte first, with a two-byte zero at the end, the same bytes the hive keeps for a
// string value. The text tests go each way alone and then feed format's output back into parse, so
// a change to one side that the other does not follow shows up as unequal hives or as lines
// counted bad.
std::vector<uint8_t> sz(std::u16string_view text)
{
    std::vector<uint8_t> out;
    for (char16_t c : text) {
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

RegistryHive parsed(std::string_view text, size_t expectedBadLines = 0)
{
    RegistryHive hive(u"HKEY_CURRENT_USER");
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void. A wrong count is
    // reported and the caller still gets the hive to look into.
    EXPECT_EQ(hive.parse(text).badLines, expectedBadLines) << text;
    return hive;
}

} // namespace

TEST(RegistryHiveText, WritesTheRegFormLineByLine)
{
    RegistryHive hive(u"HKEY_CURRENT_USER");
    // The bytes are stored lowest first, so 07 00 00 80 is the number 80000007 in the text.
    ASSERT_TRUE(hive.setValue(u"Software\\Quenda Technologies\\v20.2.0\\Config", u"Decimation", platform::kRegDword,
                              {0x07, 0x00, 0x00, 0x80}));
    ASSERT_TRUE(hive.setValue(u"Software\\Quenda Technologies\\v20.2.0\\Config", u"glFog", platform::kRegBinary, {0x01}));
    // Checks both escapes and the encoding: backslash and quote each gain a backslash, and U+00E9
    // becomes the UTF-8 bytes C3 A9.
    ASSERT_TRUE(hive.setValue(u"Software\\Quenda Technologies\\v20.2.0\\Config", u"Step", platform::kRegSz,
                              sz(u"C:\\a \"b\" \u00e9")));
    // Set after the deeper Config key but printed before it, as keys come out in path order and
    // not in the order they were made. The empty name is written as @.
    ASSERT_TRUE(hive.setValue(u"Software\\Quenda Technologies", u"", platform::kRegSz, sz(u"default")));
    ASSERT_TRUE(hive.createKey(u"Software\\Quenda Technologies\\v20.2.0\\Windows\\Main"));
    // Parents made along the way get header lines too, even with no values, so reading the text
    // back restores empty keys.
    EXPECT_EQ(hive.format(),
              "Windows Registry Editor Version 5.00\r\n"
              "\r\n[HKEY_CURRENT_USER\\Software]\r\n"
              "\r\n[HKEY_CURRENT_USER\\Software\\Quenda Technologies]\r\n"
              "@=\"default\"\r\n"
              "\r\n[HKEY_CURRENT_USER\\Software\\Quenda Technologies\\v20.2.0]\r\n"
              "\r\n[HKEY_CURRENT_USER\\Software\\Quenda Technologies\\v20.2.0\\Config]\r\n"
              "\"Decimation\"=dword:80000007\r\n"
              "\"glFog\"=hex:01\r\n"
              "\"Step\"=\"C:\\\\a \\\"b\\\" \xC3\xA9\"\r\n"
              "\r\n[HKEY_CURRENT_USER\\Software\\Quenda Technologies\\v20.2.0\\Windows]\r\n"
              "\r\n[HKEY_CURRENT_USER\\Software\\Quenda Technologies\\v20.2.0\\Windows\\Main]\r\n");
}

TEST(RegistryHiveText, ReadsTheRegFormBack)
{
    // Starts with a UTF-8 byte-order mark and has LF line ends, and the "long" value goes on over
    // a second, indented line.
    RegistryHive hive = parsed("\xEF\xBB\xBFWindows Registry Editor Version 5.00\n"
                               "; a comment\n"
                               "[HKEY_CURRENT_USER\\Software\\Q]\n"
                               "\"n\"=dword:0000002A\n"
                               "\"b\"=hex:00,ff\n"
                               "\"long\"=hex(3):01,02,\\\n"
                               "  03\n"
                               "\"q\"=hex(b):01,00,00,00,00,00,00,00\n"
                               "\"s\"=\"x\\\\y\"\n"
                               "@=\"unnamed\"\n");
    // Looked up in another case than the text has, for both key and value.
    const platform::RegistryValue* n = hive.findValue(u"software\\q", u"N");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->type, platform::kRegDword);
    // 0000002A is 42, stored lowest byte first.
    EXPECT_EQ(n->data, (std::vector<uint8_t>{42, 0, 0, 0}));
    EXPECT_EQ(hive.findValue(u"Software\\Q", u"b")->data, (std::vector<uint8_t>{0, 255}));
    EXPECT_EQ(hive.findValue(u"Software\\Q", u"long")->data, (std::vector<uint8_t>{1, 2, 3}));
    // The b in hex(b) is the type number in hex, so the value must come back as a qword and not as
    // plain binary.
    EXPECT_EQ(hive.findValue(u"Software\\Q", u"q")->type, platform::kRegQword);
    EXPECT_EQ(hive.findValue(u"Software\\Q", u"s")->data, sz(u"x\\y"));
    EXPECT_EQ(hive.findValue(u"Software\\Q", u"")->data, sz(u"unnamed"));
}

// The export tool of the original platform writes UTF-16LE with a byte-order mark and CRLF.
TEST(RegistryHiveText, ReadsTheExportToolsUtf16Form)
{
    const std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n"
                                u"[HKEY_CURRENT_USER\\Software\\Q\\\u00e9t\u00e9]\r\n"
                                u"\"n\"=dword:0000002A\r\n"
                                u"\"long\"=hex(3):01,02,\\\r\n"
                                u"  03\r\n"
                                u"\"s\"=\"C:\\\\donn\u00e9es \U0001F600\"\r\n";
    // FF FE is the byte-order mark of little-endian UTF-16, so each unit below is appended with
    // its low byte first. The emoji takes two units, which go in one after the other and keep the
    // pair whole.
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    RegistryHive hive = parsed(bytes);
    const std::u16string key = u"Software\\Q\\\u00e9t\u00e9";
    ASSERT_NE(hive.findValue(key, u"n"), nullptr) << hive.format();
    EXPECT_EQ(hive.findValue(key, u"n")->data, (std::vector<uint8_t>{42, 0, 0, 0}));
    EXPECT_EQ(hive.findValue(key, u"long")->data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(hive.findValue(key, u"s")->data, sz(u"C:\\donn\u00e9es \U0001F600"));
    // Written back in the store's own form.
    EXPECT_EQ(hive.format().rfind("Windows Registry Editor Version 5.00\r\n", 0), 0u);

    // A last byte without its pair, or half a surrogate pair, is not understood.
    parsed(bytes + "x", 1);
    std::string lone = "\xFF\xFE";
    // The quoted text holds the first half of a surrogate pair with no second half. That line
    // alone is bad; the b line after it must still be read into the same key.
    for (const char16_t c : std::u16string(u"[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"\xD800\"\r\n\"b\"=dword:1\r\n")) {
        lone.push_back(static_cast<char>(c & 0xFF));
        lone.push_back(static_cast<char>(c >> 8));
    }
    EXPECT_NE(parsed(lone, 1).findValue(u"K", u"b"), nullptr);
}

// Whatever a value holds comes back exactly: texts the quoted form can't carry go as hex(1).
TEST(RegistryHiveText, RoundTripKeepsEveryValueExactly)
{
    RegistryHive hive(u"HKEY_LOCAL_MACHINE");
    // Each entry is stored as a string value although most are not well-formed strings; the hive
    // must keep the bytes as given and not tidy them up.
    const std::vector<std::vector<uint8_t>> odd = {
        {},                       // empty REG_SZ
        {0x41, 0x00},             // no terminator
        {0x41, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00}, // embedded zero
        {0x0A, 0x00, 0x00, 0x00}, // a line break
        {0x00, 0xD8, 0x00, 0x00}, // a lone surrogate
        {0x41},                   // odd size
    };
    for (size_t i = 0; i < odd.size(); ++i)
        ASSERT_TRUE(hive.setValue(u"K", std::u16string(1, static_cast<char16_t>(u'a' + i)), platform::kRegSz, odd[i]));
    // Two bytes where a dword has four, so the dword form can't carry it and the text needs
    // another form that keeps both type and length.
    ASSERT_TRUE(hive.setValue(u"K", u"short dword", platform::kRegDword, {1, 2}));
    ASSERT_TRUE(hive.setValue(u"K", u"wide \U0001F600 name", platform::kRegSz, sz(u"\u65e5\u672c \U0001F600")));
    // Brackets, quotes and an equals sign inside names could be mistaken for the syntax around
    // them. The empty binary value must come back as present with no data.
    ASSERT_TRUE(hive.setValue(u"K\\Sub ] key", u"[x]=\"y\"", platform::kRegBinary, {}));
    // Needs the same root name as the first hive, because key lines under another root are counted
    // as bad.
    RegistryHive back(u"HKEY_LOCAL_MACHINE");
    ASSERT_EQ(back.parse(hive.format()).badLines, 0u) << hive.format();
    // Equal hives show that no data was lost, and the second check that the text does not change
    // from one round trip to the next.
    EXPECT_TRUE(back == hive) << hive.format();
    EXPECT_EQ(back.format(), hive.format());
}

TEST(RegistryHiveText, CountsLinesItDoesNotUnderstand)
{
    struct Case {
        const char* text;
        size_t bad;
    } cases[] = {
        {"[HKEY_LOCAL_MACHINE\\Software]\n\"a\"=dword:1\n", 2},        // another hive's key, and its value
        {"\"a\"=dword:1\n", 1},                                         // value before any key
        {"[HKEY_CURRENT_USER\\K]\n\"a\"=dword:123456789\n", 1},         // nine digits
        {"[HKEY_CURRENT_USER\\K]\n\"a\"=\"x\\n\"\n", 1},                // unknown escape
        {"[HKEY_CURRENT_USER\\K]\n\"a\"=hex:1,2\n", 1},                 // one-digit bytes
        {"[HKEY_CURRENT_USER\\K]\n\"a\"=\"x\" junk\n", 1},
        {"[HKEY_CURRENT_USER\\K]\n\"a\"=-\n", 1},                       // deletions are not ours
        {"[HKEY_CURRENT_USER\\K\\\\L]\n", 1},                           // empty component
        {"[HKEY_CURRENT_USER\\K]\n\"\xC3\"=dword:1\n", 1},              // broken UTF-8
        {"[HKEY_CURRENT_USER\\K]\n\nnonsense\n\"ok\"=dword:1\n", 1},
    };
    for (const Case& c : cases) {
        // A new hive for each case, so no key from an earlier text can take in a later one's
        // values.
        RegistryHive hive(u"HKEY_CURRENT_USER");
        RegistryHive::ParseResult r = hive.parse(c.text);
        EXPECT_EQ(r.badLines, c.bad) << c.text;
        // Lines count from 1, so 0 would mean that no bad line was recorded.
        EXPECT_GT(r.firstBadLine, 0u) << c.text;
    }
    // The bad line stands between the header and the good value; it must not end the current key.
    RegistryHive hive = parsed("[HKEY_CURRENT_USER\\K]\n\nnonsense\n\"ok\"=dword:1\n", 1);
    EXPECT_NE(hive.findValue(u"K", u"ok"), nullptr) << "good lines are still read";
}

TEST(RegistryHiveKeys, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    RegistryHive hive(u"HKEY_CURRENT_USER");
    ASSERT_TRUE(hive.setValue(u"Software\\Quenda", u"Value", platform::kRegDword, {1, 0, 0, 0}));
    // Names the same key and value in another case, so it replaces the data, 1 becoming 2, while
    // both names keep the spelling of the first call.
    ASSERT_TRUE(hive.setValue(u"SOFTWARE\\quenda", u"VALUE", platform::kRegDword, {2, 0, 0, 0}));
    EXPECT_EQ(hive.keyCount(), 3u); // root, Software, Software\Quenda
    EXPECT_EQ(hive.findKey(u"software\\QUENDA")->path, u"Software\\Quenda");
    EXPECT_EQ(hive.findKey(u"software\\QUENDA")->values.size(), 1u);
    EXPECT_EQ(hive.findValue(u"Software\\Quenda", u"value")->data[0], 2);
    EXPECT_EQ(hive.findValue(u"Software\\Quenda", u"value")->name, u"Value");
}

TEST(RegistryHiveKeys, DeleteRefusesKeysWithSubkeys)
{
    RegistryHive hive(u"HKEY_CURRENT_USER");
    ASSERT_TRUE(hive.createKey(u"A\\B"));
    // The hyphen (2D) comes before the backslash (5C), so looking only at the key right after A
    // would find A-C and miss the subkey A\B. A-C itself must not count as a child of A.
    ASSERT_TRUE(hive.createKey(u"A-C")); // sorts between "A" and "A\B"
    EXPECT_TRUE(hive.hasSubkeys(u"A"));
    EXPECT_FALSE(hive.deleteKey(u"A"));
    EXPECT_NE(hive.findKey(u"A"), nullptr);
    EXPECT_FALSE(hive.hasSubkeys(u"A-C"));
    EXPECT_TRUE(hive.deleteKey(u"A\\B"));
    // With its child gone the key can be deleted, whatever the case of the name; a second try
    // finds nothing and returns false.
    EXPECT_TRUE(hive.deleteKey(u"a"));
    EXPECT_FALSE(hive.deleteKey(u"A"));
    EXPECT_FALSE(hive.deleteKey(u"")) << "the root stays";
}

TEST(RegistryHiveKeys, RefusesNamesTheRegistryCantHold)
{
    // One character over the limit for a single component; the check with 255 below is the longest
    // that passes.
    const std::u16string longPart(256, u'x');
    for (std::u16string_view bad : {std::u16string_view(u"A\\\\B"), std::u16string_view(u"\\A"), std::u16string_view(u"A\\"),
                                    std::u16string_view(u"A\nB"), std::u16string_view(longPart)})
        EXPECT_FALSE(RegistryHive::validKeyPath(bad)) << platform::RegistryHive::validKeyPath(bad);
    EXPECT_TRUE(RegistryHive::validKeyPath(std::u16string(255, u'x')));
    // The empty path stands for the root, which is why it is valid although an empty component
    // inside a path is not.
    EXPECT_TRUE(RegistryHive::validKeyPath(u""));
    EXPECT_FALSE(RegistryHive::validValueName(u"a\tb"));
    EXPECT_TRUE(RegistryHive::validValueName(u"Display absolute axes"));
    RegistryHive hive(u"HKEY_CURRENT_USER");
    EXPECT_FALSE(hive.setValue(u"A\\\\B", u"x", platform::kRegDword, {0, 0, 0, 0}));
    // The refused write must leave nothing behind, not even the parent A: the root is still the
    // only key.
    EXPECT_EQ(hive.keyCount(), 1u);
}
