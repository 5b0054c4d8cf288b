// Locale-independent number parsing and printing with the original platform's integer widths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// strtod in the "C" locale whatever the process locale is. `consumed` receives the
// number of characters read (0 when no number was found).
double parseDouble(std::string_view text, size_t* consumed = nullptr);

// strtol with a 32-bit long, as on the original platform: saturates at
// INT32_MIN / INT32_MAX and flags the overflow.
int32_t parseLong32(std::string_view text, int base = 10, size_t* consumed = nullptr, bool* overflow = nullptr);

// printf-style formatting in the "C" locale.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace platform
