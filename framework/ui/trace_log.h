// The bounded trace file, the millisecond stop-watch, the last-error box and the number resolution.
#pragma once

#include <string>

// Turns tracing on into `path`; trims the file to its last `lineCount` lines, or deletes it with `reset`.
void OpenTraceLog(const char16_t* path, bool reset, bool echo, const char16_t* echoPrefix, int lineCount);
// Appends the formatted text (the original platform's wide printf) to the trace file.
void TraceLog(const char16_t* format, ...);
// Whether the trace functions are on (they switch off when the file cannot be written).
bool IsTraceLogOn();

void DebutMesureTemps();
// The format takes the elapsed milliseconds as its one integer.
void FinMesureTemps(const char* format);
void FinMesureTemps(const char16_t* format);

void ShowLastErrorBox();

// Place value of the last non-zero digit of a number text: 0.1 for "123.4", 100 for "1200".
double GetNumberResolution(const std::u16string& text);
