// Number parsing and printing in the "C" locale.
#include "platform/numbers.h"

#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace platform {

namespace {

// Reads and prints numbers by the rules of the "C" locale, so a process locale with a decimal
// comma changes nothing. parseDouble hands the shared locale object made here to strtod_l, while
// formatC has to switch its thread for a moment because vsnprintf takes no locale. parseLong32
// needs neither, since it classifies the characters itself. The locale object is created on first
// use and never freed.
locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

// RAII switch of the calling thread to the "C" locale.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    // A copy would restore the previous locale a second time, possibly in the middle of another
    // scope.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

double parseDouble(std::string_view text, size_t* consumed)
{
    // A string_view need not end in a NUL, which strtod_l relies on to stop.
    std::string copy(text);
    char* end = nullptr;
    double value = strtod_l(copy.c_str(), &end, cLocale());
    if (consumed)
        *consumed = static_cast<size_t>(end - copy.c_str());
    return value;
}

int32_t parseLong32(std::string_view text, int base, size_t* consumed, bool* overflow)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if ((base == 0 || base == 16) && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (base == 0) {
        // The leading 0 is not skipped: it counts as a digit, so a lone "0" is still a number, and
        // "010" gives 8.
        base = (i < text.size() && text[i] == '0') ? 8 : 10;
    }
    const size_t digitsStart = i;
    int64_t magnitude = 0;
    bool over = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
        else break;
        if (d >= base)
            break;
        // After an overflow the remaining digits are still consumed but no longer added, so the
        // 64-bit magnitude cannot overflow and `consumed` covers the whole number.
        if (!over) {
            magnitude = magnitude * base + d;
            // One above INT32_MAX is let through because "-2147483648" is valid; the same digits
            // without the minus are caught by the range check below.
            if (magnitude > int64_t(INT32_MAX) + 1)
                over = true;
        }
    }
    if (i == digitsStart) {
        if (consumed) *consumed = 0;
        if (overflow) *overflow = false;
        return 0;
    }
    if (consumed)
        *consumed = i;
    int64_t value = negative ? -magnitude : magnitude;
    if (over || value > INT32_MAX || value < INT32_MIN) {
        if (overflow) *overflow = true;
        return negative ? INT32_MIN : INT32_MAX;
    }
    if (overflow)
        *overflow = false;
    return static_cast<int32_t>(value);
}

std::string formatC(const char* format, ...)
{
    // Covers both vsnprintf calls, so the measured length fits the text printed.
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so the printing pass needs a second one.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // vsnprintf also writes a NUL: "1.50" measures 4, is printed into 5 and then cut back to
        // 4.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

} // namespace platform
