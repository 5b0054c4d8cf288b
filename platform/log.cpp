// Log output, the wide printf formatter and the tee list.
#include "platform/log.h"

#include "platform/log_switch.h"

#include <sys/stat.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <cwchar>
#include <locale.h>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Formats printf-style messages, narrow or wide, and hands each as one UTF-8 string to emit, which
// writes it to the log file or standard output if the switch wants it and then passes it to the
// tees. Each vlog first asks silent, so a line that nobody receives costs no formatting. Wide
// formats are parsed here by hand, because %s means a UTF-16 string in them; their numeric
// conversions are rebuilt as narrow formats and left to snprintf. One mutex guards both the tee
// list and the writing, while the tees themselves run after it is released.
struct Tee {
    int id;
    LogTee sink;
};

// A local static is built at first use, so logging from another file's static initialiser finds it
// ready.
std::mutex& logMutex()
{
    static std::mutex m;
    return m;
}

// Callers hold logMutex() for as long as they use the returned list.
std::vector<Tee>& tees()
{
    static std::vector<Tee> list;
    return list;
}

int nextTeeId = 1;
std::atomic<size_t> teeCount{0}; // read without the lock: nothing to format when 0 and the log is off
thread_local bool insideTee = false;

// The file destination, opened at its first line and kept (appended to, so the copies of a process
// and several processes share it line by line).
FILE* logFile()
{
    // The initialiser runs once per process. If the open fails, the null is kept and not retried:
    // emit then skips the write, but the tees still get the line.
    static FILE* file = [] {
        const std::string path = logFilePath();
        // The folders up to the file, as the data folder may not exist yet.
        for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
            ::mkdir(path.substr(0, at).c_str(), 0755);
        return std::fopen(path.c_str(), "a");
    }();
    return file;
}

bool wanted(const LogSwitch& chosen, const std::string& utf8)
{
    return chosen.level == LogLevel::all || (chosen.level == LogLevel::failures && reportsFailure(utf8));
}

// Formatting in the "C" locale for the calling thread, whatever the process locale
// is (a Qt application sets the user's locale at start).
class CLocaleScope {
public:
    CLocaleScope()
    {
        // Created once and shared by all threads; uselocale switches only the calling thread.
        static locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        // If the locale could not be made, previous_ is zero and the destructor leaves the
        // thread's locale alone.
        previous_ = cLocale ? ::uselocale(cLocale) : static_cast<locale_t>(0);
    }
    ~CLocaleScope()
    {
        if (previous_)
            ::uselocale(previous_);
    }

private:
    locale_t previous_;
};

// Decodes strict UTF-8 into `out` (when given); false at the first invalid sequence.
bool decodeUtf8(std::string_view text, WideString* out)
{
    // On a false return `out` still holds what was decoded before the bad byte, so the caller must
    // discard it, as fromEightBit does.
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        int extra;
        char32_t cp;
        if (b < 0x80) {
            if (out)
                *out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        else if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
        else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
        else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
        else return false;
        // The last continuation byte sits at i + extra and must lie inside the text: a three-byte
        // lead at 0 in a text of 2 bytes gives 0 + 2 >= 2 and is refused.
        if (i + extra >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point that needs each length, indexed by `extra`. It refuses overlong
        // forms: C0 80 decodes to 0, below 0x80. Surrogates and values above 0x10FFFF are refused
        // with them.
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (out) {
            // Code points from 0x10000 up become a surrogate pair: for U+1F600 the remainder
            // 0xF600 splits into 0x3D and 0x200, giving D83D DE00.
            if (cp < 0x10000) {
                *out += static_cast<char16_t>(cp);
            } else {
                *out += static_cast<char16_t>(0xD800 | ((cp - 0x10000) >> 10));
                *out += static_cast<char16_t>(0xDC00 | ((cp - 0x10000) & 0x3FF));
            }
        }
        i += extra + 1;
    }
    return true;
}

bool isValidUtf8(std::string_view text)
{
    return decodeUtf8(text, nullptr);
}

// The text is judged as a whole: one invalid sequence makes all of it count as code-page text.
std::string toOutput(std::string text)
{
    return isValidUtf8(text) ? text : toUtf8(fromCodePage(text));
}

void emit(const std::string& utf8)
{
    // The sinks are copied under the lock and called without it, so a tee can add or remove tees
    // without deadlocking on the mutex.
    std::vector<LogTee> sinks;
    {
        // Read before logMutex is taken, so the switch's own mutex is not locked inside it here.
        const LogSwitch chosen = logSwitch();
        std::lock_guard<std::mutex> lock(logMutex());
        if (wanted(chosen, utf8)) {
            FILE* out = chosen.destination == LogDestination::file ? logFile() : stdout;
            if (out) {
                // Write and flush happen under the lock, so lines from different threads do not
                // mix.
                std::fwrite(utf8.data(), 1, utf8.size(), out);
                std::fflush(out);
            }
        }
        if (!insideTee)
            for (const Tee& t : tees())
                sinks.push_back(t.sink);
    }
    insideTee = true;
    for (const LogTee& sink : sinks)
        sink(utf8);
    insideTee = false;
}

std::string vformatNarrow(const char* format, va_list args)
{
    CLocaleScope cLocale;
    va_list copy;
    // The first vsnprintf uses up its list, so it gets the copy and `args` stays fresh for a
    // second pass.
    va_copy(copy, args);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // n is the full length without the terminator: 511 characters fit in the buffer, 512 do not
    // and are formatted again at the exact size.
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

// One conversion of a wide format: what was read between '%' and the conversion.
struct Spec {
    std::string flags;
    // -1 means not given, for the precision too, where 0 is a real value with its own effect.
    int width = -1;
    int precision = -1;
    std::string length; // "", "hh", "h", "l", "ll", "L", "z", "j", "t", "I64", "I32", "I", "w"
    char16_t conversion = 0;
};

// The width counts UTF-16 units and pads with spaces only: "abc" at width 5 gets two. A longer
// body is never cut here.
void pad(WideString& out, const WideString& body, const Spec& spec)
{
    const bool left = spec.flags.find('-') != std::string::npos;
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    const size_t fill = body.size() < width ? width - body.size() : 0;
    if (!left)
        out.append(fill, u' ');
    out += body;
    if (left)
        out.append(fill, u' ');
}

// Builds a narrow format for a single value, such as "%-8.2lld". Widths and precisions given as
// `*` are already numbers by now, so the value is the only argument left to pass.
std::string numberSpec(const Spec& spec, const char* length, char conversion)
{
    std::string s = "%" + spec.flags;
    if (spec.width >= 0)
        s += std::to_string(spec.width);
    if (spec.precision >= 0)
        s += "." + std::to_string(spec.precision);
    s += length;
    s += conversion;
    return s;
}

// T must be the type that the length and conversion in `spec` call for, as snprintf cannot check
// it. Output of 128 characters or more takes a second pass.
template <typename T>
std::string formatOne(const std::string& spec, T value)
{
    char small[128];
    const int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), spec.c_str(), value);
    out.resize(static_cast<size_t>(n));
    return out;
}

// The list comes by reference so that the caller's position moves on. Each branch must read
// exactly the type its length names, or all later arguments shift.
void formatInteger(WideString& out, const Spec& spec, va_list& args)
{
    const char c = static_cast<char>(spec.conversion);
    const bool isSigned = c == 'd' || c == 'i';
    const std::string& l = spec.length;
    std::string text;
    if (l == "ll" || l == "I64" || l == "j") {
        text = isSigned ? formatOne(numberSpec(spec, "ll", c), va_arg(args, long long))
                        : formatOne(numberSpec(spec, "ll", c), va_arg(args, unsigned long long));
    } else if (l == "l") {
        text = isSigned ? formatOne(numberSpec(spec, "l", c), va_arg(args, long))
                        : formatOne(numberSpec(spec, "l", c), va_arg(args, unsigned long));
    } else if (l == "z" || l == "I" || l == "t") {
        text = isSigned ? formatOne(numberSpec(spec, "z", c), va_arg(args, ssize_t))
                        : formatOne(numberSpec(spec, "z", c), va_arg(args, size_t));
    } else {
        // Arguments shorter than int arrive promoted, so an int is read and printf narrows it:
        // %hhd with 300 prints 44. Lengths without a branch above are read as plain int as well.
        const char* sub = l == "hh" ? "hh" : l == "h" ? "h" : "";
        text = isSigned ? formatOne(numberSpec(spec, sub, c), va_arg(args, int))
                        : formatOne(numberSpec(spec, sub, c), va_arg(args, unsigned int));
    }
    out += fromUtf8(text);
}

void formatFloating(WideString& out, const Spec& spec, va_list& args)
{
    const char c = static_cast<char>(spec.conversion);
    // Only L changes the type read; %lf and %f both take a double, to which a float argument is
    // promoted.
    const std::string text = spec.length == "L" ? formatOne(numberSpec(spec, "L", c), va_arg(args, long double))
                                                : formatOne(numberSpec(spec, "", c), va_arg(args, double));
    out += fromUtf8(text);
}

void formatString(WideString& out, const Spec& spec, bool wide, va_list& args)
{
    WideString body;
    if (wide) {
        const char16_t* s = va_arg(args, const char16_t*);
        // The string is read up to its terminator even when a precision is given, so an
        // unterminated buffer cannot be printed with %.*s.
        body = s ? WideString(s) : WideString(u"(null)");
    } else {
        const char* s = va_arg(args, const char*);
        body = s ? fromEightBit(s) : WideString(u"(null)");
    }
    // The precision is applied after decoding, so it counts UTF-16 units and not bytes of an 8-bit
    // string.
    if (spec.precision >= 0 && body.size() > static_cast<size_t>(spec.precision))
        body.resize(static_cast<size_t>(spec.precision));
    pad(out, body, spec);
}

void formatChar(WideString& out, const Spec& spec, bool wide, va_list& args)
{
    // A character passed through `...` arrives as an int, wide or not.
    const int value = va_arg(args, int);
    WideString body;
    if (wide)
        body = WideString(1, static_cast<char16_t>(value));
    else
        body = WideString(1, codePageToUnicode(static_cast<unsigned char>(value)));
    pad(out, body, spec);
}

} // namespace

WideString fromEightBit(std::string_view text)
{
    WideString out;
    // Enough for valid UTF-8, as no sequence yields more UTF-16 units than it has bytes; four
    // bytes give two.
    out.reserve(text.size());
    if (decodeUtf8(text, &out))
        return out;
    return fromCodePage(text);
}

WideString vformatWide(const char16_t* format, va_list args)
{
    WideString out;
    if (!format)
        return out;
    CLocaleScope cLocale;
    va_list ap;
    // The copy leaves the caller's list untouched. It is also a true va_list that can bind to the
    // helpers' references, whereas a parameter decays to a pointer where va_list is an array.
    va_copy(ap, args);
    for (const char16_t* p = format; *p;) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        // Remembers the '%', so that an unknown or cut-off conversion can be shown as written.
        const char16_t* start = p++;
        if (*p == u'%') {
            out += u'%';
            ++p;
            continue;
        }
        Spec spec;
        // strchr also finds its own terminator, so the test of *p stops the loop at the end of the
        // format. The cast keeps only the low byte, so U+0130 would pass for '0' without the <
        // 0x80 test.
        while (*p && std::strchr("-+ #0'", static_cast<char>(*p)) && *p < 0x80)
            spec.flags += static_cast<char>(*p++);
        if (*p == u'*') {
            spec.width = va_arg(ap, int);
            // As in printf, a negative `*` width means left-aligned: -8 becomes the '-' flag and
            // width 8.
            if (spec.width < 0) {
                spec.flags += '-';
                spec.width = -spec.width;
            }
            ++p;
        } else {
            while (*p >= u'0' && *p <= u'9')
                spec.width = (spec.width < 0 ? 0 : spec.width) * 10 + (*p++ - u'0');
        }
        if (*p == u'.') {
            ++p;
            // A dot without digits means precision 0, so "%.f" prints no decimals.
            spec.precision = 0;
            if (*p == u'*') {
                spec.precision = va_arg(ap, int);
                if (spec.precision < 0) // as if no precision was given
                    spec.precision = -1;
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9')
                    spec.precision = spec.precision * 10 + (*p++ - u'0');
            }
        }
        // Bounds keep a runaway width from allocating without limit.
        if (spec.width > 4096)
            spec.width = 4096;
        // The comparison stops at the first difference, so it never reads beyond the format's
        // terminator.
        auto startsWith = [&](const char16_t* what) {
            size_t k = 0;
            while (what[k] && p[k] == what[k])
                ++k;
            return what[k] == 0;
        };
        // Longer prefixes are tried first; otherwise I64 would be taken as I, with '6' as the
        // conversion. I32 leaves the length empty, as it is a plain int.
        if (startsWith(u"I64")) { spec.length = "I64"; p += 3; }
        else if (startsWith(u"I32")) { spec.length = ""; p += 3; }
        else if (startsWith(u"hh")) { spec.length = "hh"; p += 2; }
        else if (startsWith(u"ll")) { spec.length = "ll"; p += 2; }
        else if (*p == u'h' || *p == u'l' || *p == u'L' || *p == u'z' || *p == u'j' || *p == u't' || *p == u'w' || *p == u'I') {
            spec.length = std::string(1, static_cast<char>(*p));
            ++p;
        }
        spec.conversion = *p;
        // The format ended inside a conversion: "50%" keeps its last '%'.
        if (!*p) {
            out.append(start, p);
            break;
        }
        // Stepped over before the switch, so that the default case copies the conversion character
        // too.
        ++p;
        // For numbers the precision creates digits and so needs a bound; for strings it can only
        // shorten.
        if (spec.precision > 4096 && spec.conversion != u's' && spec.conversion != u'S')
            spec.precision = 4096;
        switch (spec.conversion) {
        case u'd': case u'i': case u'u': case u'o': case u'x': case u'X':
            formatInteger(out, spec, ap);
            break;
        case u'e': case u'E': case u'f': case u'F': case u'g': case u'G': case u'a': case u'A':
            formatFloating(out, spec, ap);
            break;
        case u's':
            formatString(out, spec, spec.length != "h", ap);
            break;
        case u'S':
            formatString(out, spec, spec.length == "l" || spec.length == "w", ap);
            break;
        case u'c':
            formatChar(out, spec, spec.length != "h", ap);
            break;
        case u'C':
            formatChar(out, spec, spec.length == "l" || spec.length == "w", ap);
            break;
        case u'p':
            // Flags, width and precision are read but not applied to pointers.
            out += fromUtf8(formatOne("%p", va_arg(ap, void*)));
            break;
        case u'n':
            // Writing through a pointer from a format is never wanted here.
            (void)va_arg(ap, void*);
            break;
        default:
            // Not a conversion: shown as written, nothing consumed.
            out.append(start, p);
            break;
        }
    }
    va_end(ap);
    return out;
}

WideString formatWide(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    WideString out = vformatWide(format, args);
    va_end(args);
    return out;
}

namespace {

// Nothing asks for the line: it is not even formatted.
bool silent() { return teeCount.load(std::memory_order_relaxed) == 0 && logSwitch().level == LogLevel::off; }

} // namespace

void vlog(const char* format, va_list args)
{
    if (!format || silent())
        return;
    emit(toOutput(vformatNarrow(format, args)));
}

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vlog(format, args);
    va_end(args);
}

void vlog(const char16_t* format, va_list args)
{
    if (!format || silent())
        return;
    // The result is UTF-8 by construction and does not need toOutput, unlike the narrow variant.
    emit(toUtf8(vformatWide(format, args)));
}

void log(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    vlog(format, args);
    va_end(args);
}

int addLogTee(LogTee tee)
{
    std::lock_guard<std::mutex> lock(logMutex());
    // Numbers count up and are not handed out again after a removal, so an old id cannot remove
    // someone else's tee.
    const int id = nextTeeId++;
    tees().push_back({id, std::move(tee)});
    // Updated with the list under the lock, since silent reads only this count.
    teeCount = tees().size();
    return id;
}

// An unknown id does nothing. Another thread already in emit may still call its copy of the tee
// after this returns, so what the tee captures must outlive that call.
void removeLogTee(int id)
{
    std::lock_guard<std::mutex> lock(logMutex());
    auto& list = tees();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->id == id) {
            list.erase(it);
            teeCount = list.size();
            return;
        }
    }
}

} // namespace platform
