// Trace file with a bounded number of lines, the stop-watch and small utilities of the dialogs.
#include "framework/ui/trace_log.h"

#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QString>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One trace file and one measurement at a time, as the dialogs use them.
struct TraceState {
    std::string path;
    bool on = false;
    bool echo = false;
    std::u16string prefix;
};

// The state is a function-local static, so it is built on the first call and the trace functions
// can already run while other files' static objects are being constructed.
TraceState& trace()
{
    static TraceState state;
    return state;
}

// The start tick has a meaning only while running is true; both FinMesureTemps overloads test the
// flag before they subtract.
struct StopWatch {
    uint64_t start = 0;
    bool running = false;
};

StopWatch& stopWatch()
{
    static StopWatch watch;
    return watch;
}

// Lines counted as the platform's text reader did: pieces of at most 1000 characters.
size_t countLines(std::FILE* file)
{
    // One byte of the buffer holds the terminating zero, so a line of 2500 characters plus its
    // newline counts as three pieces. The trimming loop in OpenTraceLog must use the same size, or
    // its skip count no longer matches this count.
    char buffer[1001];
    size_t lines = 0;
    while (std::fgets(buffer, sizeof buffer, file))
        ++lines;
    return lines;
}

} // namespace

void OpenTraceLog(const char16_t* path, bool reset, bool echo, const char16_t* echoPrefix, int lineCount)
{
    // A null or empty path leaves an earlier trace and its settings as they were.
    if (!path || !*path)
        return;
    TraceState& state = trace();
    state.path = platform::nativePath(path);
    state.on = true;
    state.echo = echo;
    // Without echo the old prefix stays in place unread, since TraceLog uses it only when echo is
    // on.
    if (echo)
        state.prefix = echoPrefix ? echoPrefix : u"";
    // A file that does not exist is no error here. The next TraceLog opens in append mode and
    // creates it, and lineCount plays no part.
    if (reset) {
        std::error_code ignored;
        std::filesystem::remove(state.path, ignored);
        return;
    }
    // Failure to open for reading leaves tracing on, because the file may simply not exist yet.
    std::FILE* file = std::fopen(state.path.c_str(), "r");
    if (!file)
        return;
    const size_t lines = countLines(file);
    // Zero or a negative count keeps nothing, so a file with any text is rewritten as empty.
    const size_t keep = lineCount > 0 ? size_t(lineCount) : 0;
    if (lines <= keep) {
        std::fclose(file);
        return;
    }
    std::rewind(file);
    std::string kept;
    char buffer[1001];
    // With 120 pieces and lineCount 100, the first 20 are read and dropped and the last 100 are
    // gathered in memory. The file is closed before it is replaced under the same path.
    size_t skip = lines - keep;
    while (std::fgets(buffer, sizeof buffer, file)) {
        if (skip > 0) {
            --skip;
            continue;
        }
        kept += buffer;
    }
    std::fclose(file);
    if (!platform::replaceFile(state.path, kept))
        state.on = false;
}

bool IsTraceLogOn() { return trace().on; }

// Opens and closes the file on each call, so no handle is held between calls. No line ending is
// added: the format must bring its own, or successive texts run together and OpenTraceLog counts
// them as one line.
void TraceLog(const char16_t* format, ...)
{
    TraceState& state = trace();
    if (!format || !state.on)
        return;
    std::FILE* file = std::fopen(state.path.c_str(), "a");
    // Without echo there is nowhere left to write, so tracing stays off until OpenTraceLog is
    // called again. With echo the text still goes to the platform log and tracing stays on.
    if (!file && !state.echo) {
        state.on = false;
        return;
    }
    va_list args;
    va_start(args, format);
    std::u16string text = platform::vformatWide(format, args);
    va_end(args);
    // The limit counts UTF-16 units before conversion, so the UTF-8 text written can be longer
    // than 9999 bytes.
    if (text.size() > 9999)
        text.resize(9999);
    const std::string utf8 = platform::toUtf8(text);
    if (file)
        std::fwrite(utf8.data(), 1, utf8.size(), file); // not a format a second time
    if (state.echo)
        platform::log("%s%s", platform::toUtf8(state.prefix).c_str(), utf8.c_str());
    if (file)
        std::fclose(file);
}

void DebutMesureTemps()
{
    stopWatch().start = platform::tickCount64();
    stopWatch().running = true;
}

// Ends the measurement and writes to the platform log whether or not tracing is on. A start at
// tick 5000 and an end at 5250 with "%d ms" gives "250 ms". A second call without a new
// DebutMesureTemps logs only the message about the missing start.
void FinMesureTemps(const char* format)
{
    StopWatch& watch = stopWatch();
    if (!watch.running) {
        platform::log("FinMesureTemps(%s) sans appel precedent a DebutMesureTemps !!!\n", format ? format : "");
        return;
    }
    const int elapsed = int(platform::tickCount64() - watch.start);
    char text[10000];
    std::snprintf(text, sizeof text, format ? format : "", elapsed);
    platform::log("%s", text);
    watch.running = false;
}

void FinMesureTemps(const char16_t* format)
{
    StopWatch& watch = stopWatch();
    if (!watch.running) {
        platform::log("FinMesureTemps(%s) sans appel precedent a DebutMesureTemps !!!\n",
                      platform::toUtf8(format ? format : u"").c_str());
        return;
    }
    const int elapsed = int(platform::tickCount64() - watch.start);
    // The result goes through TraceLog, so it is dropped when tracing is off or the format is
    // null; the watch is stopped all the same.
    TraceLog(format, elapsed);
    watch.running = false;
}

void ShowLastErrorBox()
{
    // errno is copied first because the translation and string calls below may change it.
    const int code = errno;
    const std::u16string text = QCoreApplication::translate("CQD_TraceLog", "Error %1:\n%2")
                                    .arg(unsigned(code))
                                    .arg(QString::fromLocal8Bit(std::strerror(code)))
                                    .toStdU16String();
    const std::u16string caption = QCoreApplication::translate("CQD_TraceLog", "Error").toStdU16String();
    platform::messageBox(nullptr, std::u16string_view(text), std::u16string_view(caption), platform::MB_ICONINFORMATION);
}

// Looks for the last digit from 1 to 9, first after the point and then before it. "0.050" finds
// the 5 at index 1 of the fraction and gives 0.01; "120.00" has only zeros after the point, so the
// whole part decides and gives 10. A text without such a digit, such as "0" or an empty one, gives
// 1.
double GetNumberResolution(const std::u16string& text)
{
    const size_t point = text.find(u'.');
    // Without a point, find returns npos and the whole text is taken.
    const std::u16string whole = text.substr(0, point);
    if (point != std::u16string::npos) {
        const std::u16string fraction = text.substr(point + 1);
        for (size_t i = fraction.size(); i-- > 0;)
            if (fraction[i] >= u'1' && fraction[i] <= u'9')
                return std::pow(10.0, -double(i + 1));
    }
    int places = 0;
    for (size_t i = whole.size(); i-- > 0; ++places)
        if (whole[i] >= u'1' && whole[i] <= u'9')
            return std::pow(10.0, places);
    return 1.0;
}
