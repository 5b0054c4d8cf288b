// printf-style logging where the switch sends it (log_switch.h), 8-bit and wide, with tees for consoles and log files.
#pragma once

#include "platform/text.h"

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// One formatted text to the switch's destination (off by default), flushed at once, "C" locale numbers.
// 8-bit texts of our own code are UTF-8; a text that is not valid UTF-8 is taken as
// the 8-bit code page, so standard output always receives valid UTF-8.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vlog(const char* format, va_list args);

// The wide variant follows the original platform's wide printf: %s and %c take
// char16_t strings and characters (as do %ls, %ws, %lc), %S, %hs, %C and %hc
// 8-bit ones; the rest is printf. %n writes nothing.
void log(const char16_t* format, ...);
void vlog(const char16_t* format, va_list args);

// The wide formatter itself, for callers that need the text rather than the log line.
WideString formatWide(const char16_t* format, ...);
WideString vformatWide(const char16_t* format, va_list args);

// An 8-bit text of the system as UTF-16, by the rule above (UTF-8 when valid, else
// the 8-bit code page).
WideString fromEightBit(std::string_view text);

// Tees receive every logged text (UTF-8), whatever the switch says: the
// debug console and the plug-ins' log files hang here. A tee may log itself; such
// nested lines reach standard output only. Called on the logging thread.
using LogTee = std::function<void(std::string_view utf8)>;
int addLogTee(LogTee tee);
void removeLogTee(int id);

} // namespace platform
