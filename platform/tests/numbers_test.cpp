// Locale-independent parsing and 32-bit long semantics.
#include "platform/numbers.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

// Checks that integers are parsed into a 32-bit range on any platform, and that doubles are read
// and written with a point whatever the process locale says.
TEST(Numbers, ParseLong32SaturatesAtThirtyTwoBits)
{
    // Leading blanks and the sign count as consumed: "  -17xyz" gives 2 + 3 = 5. On overflow the
    // value stops at the limit, yet all digits are consumed.
    struct Case { const char* text; int32_t value; bool overflow; size_t consumed; };
    const Case cases[] = {
        {"42", 42, false, 2},
        {"  -17xyz", -17, false, 5},
        {"2147483647", INT32_MAX, false, 10},
        {"2147483648", INT32_MAX, true, 10},
        {"-2147483648", INT32_MIN, false, 11},
        {"-2147483649", INT32_MIN, true, 11},
        {"99999999999999999999", INT32_MAX, true, 20},
        {"abc", 0, false, 0},
        {"", 0, false, 0},
        {"-", 0, false, 0},
    };
    for (const auto& c : cases) {
        size_t consumed = 99;
        // Both outputs start at wrong values, so a call that left them untouched would fail.
        bool overflow = !c.overflow;
        EXPECT_EQ(parseLong32(c.text, 10, &consumed, &overflow), c.value) << c.text;
        EXPECT_EQ(overflow, c.overflow) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    EXPECT_EQ(parseLong32("0x1F", 16), 31);
    // Base 0 lets the prefix decide: 0x means hexadecimal, a leading 0 octal, so 017 is 8 + 7.
    EXPECT_EQ(parseLong32("0x1F", 0), 31);
    EXPECT_EQ(parseLong32("017", 0), 15);
}

TEST(Numbers, DoublesIgnoreTheProcessLocale)
{
    // A decimal comma locale must not change how files are read or written.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the next setlocale call may overwrite the text behind the pointer.
    std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    size_t consumed = 0;
    EXPECT_DOUBLE_EQ(parseDouble("12.5mm", &consumed), 12.5);
    EXPECT_EQ(consumed, 4u);
    EXPECT_EQ(formatC("%.3f", 1.25), "1.250");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(parseDouble("abc", &consumed), 0.0);
    EXPECT_EQ(consumed, 0u);
    EXPECT_TRUE(std::isinf(parseDouble("inf")));
}
