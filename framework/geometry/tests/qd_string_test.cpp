// CQD_String path splitting and number conversions.
#include "framework/geometry/qd_string.h"

#include <gtest/gtest.h>

// Checks how a path is cut into directory, title and extension, and how text becomes numbers.
// Results come back through reference arguments, with a bool for success. The number conversions
// differ on purpose-built edge cases: which text they accept, and what they leave in the output
// when they refuse.
TEST(QDString, SplitsWindowsAndUnixPaths)
{
    const CQD_String path(u"C:\\Data\\scan.cwq");
    EXPECT_EQ(path.GetFileTitle(), u"scan");
    CQD_String dir(u"keep"), name(u"keep"), ext(u"keep");
    path.SplitPath(dir, name, ext);
    EXPECT_EQ(dir, u"C:\\Data\\");
    EXPECT_EQ(name, u"scan");
    EXPECT_EQ(ext, u".cwq");

    CQD_String dir2(u"old"), name2, ext2(u"old");
    CQD_String(u"bare").SplitPath(dir2, name2, ext2);
    EXPECT_EQ(dir2, u"old");  // no directory part: untouched
    EXPECT_EQ(name2, u"bare");
    EXPECT_EQ(ext2, u"old");  // no extension: untouched

    CQD_String dir3, name3, ext3;
    // The directory ends at the last separator, and only the last dot after it starts the
    // extension. Dots in directory names do not count.
    CQD_String(u"/home/u/a.b/file.tar.gz").SplitPath(dir3, name3, ext3);
    EXPECT_EQ(dir3, u"/home/u/a.b/");
    EXPECT_EQ(name3, u"file.tar");
    EXPECT_EQ(ext3, u".gz");
    EXPECT_EQ(CQD_String(u"/dir.d/noext").GetFileTitle(), u"noext");
    // A drive alone is all directory and leaves an empty title.
    EXPECT_EQ(CQD_String(u"C:").GetFileTitle(), u"");
}

TEST(QDString, DoubleAndFloatConversions)
{
    struct Case { const char16_t* text; bool ok; double value; };
    // A leading number is enough and text after it is ignored, but with no number at the start the
    // conversion fails.
    const Case cases[] = {
        {u"12.5mm", true, 12.5},
        {u"  -3e2", true, -300.0},
        {u"abc", false, 0},
        {u"inf", false, 0},
        {u"-inf", false, 0},  // non-finite: refused, not reported as a number
        {u"nan", false, 0},
        {u"", false, 0},
    };
    for (const auto& c : cases) {
        double d = 0;
        EXPECT_EQ(CQD_String(c.text).ToDouble(d), c.ok) << CQD_String(c.text).ToUtf8();
        if (c.ok) {
            EXPECT_DOUBLE_EQ(d, c.value);
        }
        float f = 0;
        EXPECT_EQ(CQD_String(c.text).ToFloat(f), c.ok);
    }
    float f = 0;
    EXPECT_FALSE(CQD_String(u"1e300").ToFloat(f)); // beyond float range
}

TEST(QDString, IntegerConversionsKeepThirtyTwoBitLong)
{
    int32_t v = -1;
    EXPECT_TRUE(CQD_String(u"42").ToInt(v));
    EXPECT_EQ(v, 42);
    EXPECT_FALSE(CQD_String(u"abc").ToInt(v));
    // 4294967296 is 2^32, which would wrap to 0 if cut to 32 bits.
    EXPECT_FALSE(CQD_String(u"4294967296").ToInt(v));

    // Unlike ToInt, text without digits succeeds and gives 0.
    EXPECT_TRUE(CQD_String(u"abc").ToLong(v));
    EXPECT_EQ(v, 0);
    // Both ends of the 32-bit range are refused although they fit. Too large a value is clamped to
    // the same end, so the two cases cannot be told apart.
    EXPECT_FALSE(CQD_String(u"2147483647").ToLong(v));
    EXPECT_FALSE(CQD_String(u"-2147483648").ToLong(v));
    EXPECT_FALSE(CQD_String(u"9999999999").ToLong(v));
    EXPECT_EQ(v, 2147483647);
    EXPECT_TRUE(CQD_String(u"-2147483647").ToLong(v));
    EXPECT_EQ(v, -2147483647);
}

TEST(QDString, IsNumericForEntryFields)
{
    // Only the characters are checked, with a minus accepted just at the front, so text that
    // passes need not be a complete number.
    for (const char16_t* yes : {u"-", u".", u"-12.5", u"1.2.3", u"0"})
        EXPECT_TRUE(CQD_String(yes).IsNumeric()) << CQD_String(yes).ToUtf8();
    for (const char16_t* no : {u"12a", u"", u"--1", u" 1", u"1e5"})
        EXPECT_FALSE(CQD_String(no).IsNumeric()) << CQD_String(no).ToUtf8();
}
