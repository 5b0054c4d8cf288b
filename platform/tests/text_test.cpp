// UTF-16, UTF-8 and code-page conversions.
#include "platform/text.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Text, Utf8RoundTripIncludingSurrogatePairs)
{
    // The text covers UTF-8 forms of one to four bytes. U+1F600 takes two UTF-16 units and must
    // come back as the same pair.
    const WideString wide = u"Mesure \u00e9t\u00e9 \u6e2c\u5b9a \U0001F600";
    const std::string utf8 = toUtf8(wide);
    EXPECT_EQ(utf8, "Mesure \xc3\xa9t\xc3\xa9 \xe6\xb8\xac\xe5\xae\x9a \xf0\x9f\x98\x80");
    EXPECT_EQ(fromUtf8(utf8), wide);
}

TEST(Text, InvalidSequencesBecomeReplacementCharacters)
{
    struct Case { std::string in; WideString out; };
    // A malformed sequence costs one byte at a time, so \xe6\xb8 gives two replacements. The
    // overlong and surrogate forms are complete sequences and give one each.
    const Case cases[] = {
        {"a\xff" "b", u"a\ufffd" u"b"},
        {"\xc3", u"\ufffd"},                 // truncated two-byte sequence
        {"\xe6\xb8", u"\ufffd\ufffd"},       // truncated three-byte sequence
        {"\xc0\x80", u"\ufffd"},             // overlong NUL
        {"\xed\xa0\x80", u"\ufffd"},         // encoded surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromUtf8(c.in), c.out) << c.in;
    // A high surrogate with nothing after it is encoded as U+FFFD, three bytes.
    EXPECT_EQ(toUtf8(WideString(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

TEST(Text, CodePageTable)
{
    EXPECT_EQ(codePageToUnicode(0x80), u'\u20ac');
    EXPECT_EQ(codePageToUnicode(0x9F), u'\u0178');
    EXPECT_EQ(codePageToUnicode(0x81), u'\u0081'); // unassigned byte maps to itself
    EXPECT_EQ(codePageToUnicode(0xE9), u'\u00e9');
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    // The unassigned bytes survive too, since both directions map them to the code point of the
    // same number.
    EXPECT_EQ(toCodePage(fromCodePage(all)), all);
    EXPECT_EQ(toCodePage(u"\u6e2c"), "?");
    EXPECT_EQ(wideLength(u"abc"), 3u);
    EXPECT_EQ(wideLength(nullptr), 0u);
}
