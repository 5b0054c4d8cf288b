// Log output to standard output, the wide printf rules and the tees.
#include "platform/log.h"
#include "platform/log_switch.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Collects what is logged while it lives.
class Capture {
public:
    // The tee keeps the address of this object. lines_ is declared before id_ and so exists before
    // the tee is registered; swapping the two would let a line arrive at a string not yet built.
    Capture() : id_(addLogTee([this](std::string_view text) { lines_ += text; })) {}
    // Runs before the members are destroyed, so the tee is gone before the string it appends to.
    ~Capture() { removeLogTee(id_); }
    const std::string& text() const { return lines_; }

private:
    std::string lines_;
    int id_;
};

} // namespace

TEST(Log, EightBitLinesReachStandardOutputAndTees)
{
    Capture capture;
    testing::internal::CaptureStdout();
    log("# Loading sensor DLL: %s\n", "QDFictor.DLL");
    log("%d %.3f %s\n", -12, 2.5, "caf\xc3\xa9"); // UTF-8 passes unchanged
    log("caf\xe9\n");                              // code-page text becomes UTF-8
    const std::string out = testing::internal::GetCapturedStdout();
    // One expected text serves both outputs: the tee gets the line after formatting and
    // conversion, with the lone byte E9 already turned into the UTF-8 pair C3 A9.
    const std::string expected = "# Loading sensor DLL: QDFictor.DLL\n-12 2.500 caf\xc3\xa9\ncaf\xc3\xa9\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(capture.text(), expected);
}

TEST(Log, WideFormatFollowsTheOriginalPlatform)
{
    const char16_t* wide = u"\u00e9t\u00e9";
    const char* narrow = "QDFictor.DLL";
    // Starts at a value that no count of characters could have, so any store by %n would show.
    int written = -1;
    struct Case { WideString got; WideString expected; };
    // In a wide format %s takes UTF-16 and %S takes 8-bit text. A width of -3 means left-aligned
    // in 3, and a negative precision counts as none, so "all" and 12 come out whole. %hd keeps 16
    // bits, 70000 - 65536 = 4464, and %hhu keeps 8, 300 - 256 = 44. 2.25 lies exactly between two
    // results and rounds to the even digit, 2.2. The unknown %q and a lone % at the end are copied
    // as they stand.
    const Case cases[] = {
        {formatWide(u"# Retrying with absolute path: %s\n", u"/opt/QDFictor.so"), u"# Retrying with absolute path: /opt/QDFictor.so\n"},
        {formatWide(u"[%s|%ls|%ws]", wide, wide, wide), u"[\u00e9t\u00e9|\u00e9t\u00e9|\u00e9t\u00e9]"},
        {formatWide(u"[%S|%hs]", narrow, narrow), u"[QDFictor.DLL|QDFictor.DLL]"},
        {formatWide(u"[%5s|%-5s|%.2s]", u"ab", u"ab", u"abcdef"), u"[   ab|ab   |ab]"},
        {formatWide(u"[%*s|%-*d|%.*s|%.*d]", 4, u"x", -3, 7, -1, u"all", -5, 12), u"[   x|7  |all|12]"},
        {formatWide(u"[%c%C%hc%lc]", u'\u00e9', 'a', 'b', u'\u20ac'), u"[\u00e9ab\u20ac]"},
        {formatWide(u"%d %i %u %x %X %o %05d %+d", -5, 7, 4000000000u, 255, 255, 8, 42, 3), u"-5 7 4000000000 ff FF 10 00042 +3"},
        {formatWide(u"%ld %lld %I64d %zu %hd %hhu", 1L, -2LL, INT64_C(-9000000000), size_t(5), 70000, 300), u"1 -2 -9000000000 5 4464 44"},
        {formatWide(u"%.3f %e %g %.1lf", 3.14159, 1.5, 0.0001, 2.25), u"3.142 1.500000e+00 0.0001 2.2"},
        {formatWide(u"100%% %s", static_cast<const char16_t*>(nullptr)), u"100% (null)"},
        {formatWide(u"%n|%q|%", &written), u"|%q|%"},
    };
    // Both sides are turned into UTF-8 so that a failed case prints as readable text.
    for (const auto& c : cases)
        EXPECT_EQ(toUtf8(c.got), toUtf8(c.expected));
    EXPECT_EQ(written, -1); // %n never writes
}

TEST(Log, WideLinesAreWrittenAsUtf8)
{
    Capture capture;
    testing::internal::CaptureStdout();
    log(u"Impossible de charger la DLL %s ! V\u00e9rifiez votre installation.\n", u"QDFictor.DLL");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Impossible de charger la DLL QDFictor.DLL ! V\xc3\xa9rifiez votre installation.\n");
    EXPECT_EQ(capture.text(), "Impossible de charger la DLL QDFictor.DLL ! V\xc3\xa9rifiez votre installation.\n");
}

TEST(Log, NumbersIgnoreTheProcessLocale)
{
    // A Qt application switches the process to the user's locale at start.
    const char* switched = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    // Tries a second locale that also writes a decimal comma; under either one, a plain printf
    // would give 1,50.
    if (!switched)
        switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    Capture capture;
    testing::internal::CaptureStdout();
    log("%.2f\n", 1.5);
    log(u"%.2f\n", 1.5);
    testing::internal::GetCapturedStdout();
    // The locale belongs to the whole process, so it is put back before anything else formats
    // numbers.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(capture.text(), "1.50\n1.50\n");
    // Comes after the check, so the result in the C locale still counts even when the test is
    // reported as skipped.
    if (!switched)
        GTEST_SKIP() << "no other locale installed; only the C locale was checked";
}

TEST(Log, TeesMayLogAndBeRemovedFromAnyThread)
{
    std::vector<std::string> seen;
    // The tee writes to a local vector by reference, so it has to be removed before the test
    // returns.
    const int id = addLogTee([&](std::string_view text) {
        seen.emplace_back(text);
        log("nested\n"); // reaches standard output only, no recursion
    });
    testing::internal::CaptureStdout();
    // Joining at once means the tee has finished with the vector before this thread reads it.
    std::thread([] { log("from a thread %d\n", 1); }).join();
    removeLogTee(id);
    log("after removal\n");
    const std::string out = testing::internal::GetCapturedStdout();
    // One entry only: the nested line logged inside the tee was not handed back to it.
    EXPECT_EQ(seen, (std::vector<std::string>{"from a thread 1\n"}));
    // The thread's line stands before the nested one, so a line reaches standard output before the
    // tees are called.
    EXPECT_EQ(out, "from a thread 1\nnested\nafter removal\n");
}

TEST(Log, EightBitTextsBecomeUtf16)
{
    EXPECT_EQ(fromEightBit("caf\xc3\xa9"), u"caf\u00e9");
    // E9 followed by a space is not valid UTF-8, so the whole text is read as Windows-1252, where
    // E9 is é and 80 is the euro sign.
    EXPECT_EQ(fromEightBit("caf\xe9 \x80"), u"caf\u00e9 \u20ac");
    EXPECT_EQ(fromEightBit(""), u"");
    // The first character lies above U+FFFF and becomes two UTF-16 units, a surrogate pair.
    EXPECT_EQ(fromEightBit("\xf0\x9f\x98\x80 \xe6\xb8\xac"), u"\U0001F600 \u6e2c");
    // Anything that is not strict UTF-8 is the code page, byte for byte.
    EXPECT_EQ(fromEightBit("\xc0\x80"), u"\u00c0\u20ac");      // overlong NUL
    EXPECT_EQ(fromEightBit("\xed\xa0\x80"), u"\u00ed\u00a0\u20ac"); // encoded surrogate
    // One bad byte at the end is enough to send the whole text, valid start included, to the code
    // page.
    EXPECT_EQ(fromEightBit("ok\xc3"), u"ok\u00c3");               // truncated sequence
}

TEST(LogSwitch, ValuesOfTheSwitch)
{
    struct Case {
        const char* value;
        std::optional<LogSwitch> expected;
    };
    // A level without a destination means the terminal, and capitals are accepted. A colon with
    // nothing after it is refused rather than taken as the default.
    const Case cases[] = {
        {"off", LogSwitch{LogLevel::off, LogDestination::terminal}},
        {"all", LogSwitch{LogLevel::all, LogDestination::terminal}},
        {"FAILURES:file", LogSwitch{LogLevel::failures, LogDestination::file}},
        {"all:terminal", LogSwitch{LogLevel::all, LogDestination::terminal}},
        {"", std::nullopt},
        {"verbose", std::nullopt},
        {"all:", std::nullopt},
        {"all:syslog", std::nullopt},
        {"1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<LogSwitch> got = parseLogSwitch(c.value);
        // Stops the test on a mismatch, so the values below are compared only when both sides have
        // one.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->level, c.expected->level);
            EXPECT_EQ(got->destination, c.expected->destination);
        }
    }
}

TEST(LogSwitch, FailureLinesAreTheOnesThatSayFailure)
{
    // French and English words both count, in either case, and an INFO tag doesn't hide an "Echec"
    // later in the line. The literal is split after \xa9 because the c that follows is a hex digit
    // and would become part of the escape.
    for (const char* line : {"Erreur : QD_ERR_UNKNOW_MACHINE_TYPE (QD_InitQUENDA)\n", "Error: failed to connect\n",
                             "<CQDToolkit INFO> (Fictor)... Echec !\n", "<CQD_CmdScan> \xc3\xa9" "chec initialisation\n",
                             "Fichier '/x.cal' introuvable\n", "PellixII_LoadDPX FAILED (3)\n"})
        EXPECT_TRUE(reportsFailure(line)) << line;
    for (const char* line : {"# Loading sensor DLL: QDFictor.so\n", "<CQDToolkit INFO> (Fictor)... OK\n", "Lock Scan\n"})
        EXPECT_FALSE(reportsFailure(line)) << line;
}

// Quiet by default; the level picks lines; tees hear every line whatever the switch says.
TEST(LogSwitch, TheSwitchDecidesWhatReachesStandardOutput)
{
    // The switch is shared by the whole process, so it is saved here and restored at the end for
    // the other tests.
    const LogSwitch before = logSwitch();
    struct Case {
        LogLevel level;
        std::string expected;
    };
    const std::string failure = "Erreur : toolkit non initialise\n";
    const std::string info = "# Current Dir is: /tmp\n";
    for (const Case& c : {Case{LogLevel::off, ""}, Case{LogLevel::failures, failure}, Case{LogLevel::all, failure + info}}) {
        setLogSwitch(LogSwitch{c.level, LogDestination::terminal});
        Capture capture;
        testing::internal::CaptureStdout();
        log("%s", failure.c_str());
        // %S takes 8-bit text in a wide format, so this line goes through the wide log and the
        // other through the narrow one, and the switch has to filter both.
        log(u"%S", info.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
        EXPECT_EQ(capture.text(), failure + info);
    }
    setLogSwitch(before);
}

TEST(LogSwitch, TheFileDestinationAppendsToTheDataFolder)
{
    const LogSwitch before = logSwitch();
    const std::string path = logFilePath();
    EXPECT_NE(path.find("/Quenda Technologies/Logs/platform_tests.log"), std::string::npos) << path;
    // The log appends, so lines left by an earlier run would spoil the comparison. A file that
    // doesn't exist is no problem, as the result is ignored.
    std::remove(path.c_str());
    setLogSwitch(LogSwitch{LogLevel::all, LogDestination::file});
    testing::internal::CaptureStdout();
    log("first line %d\n", 1);
    log("second line\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    setLogSwitch(before);
    // Nothing closes the log explicitly, so both lines must already be in the file at this point.
    std::ifstream in(path);
    // The extra parentheses keep the compiler from reading this line as the declaration of a
    // function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "first line 1\nsecond line\n");
}
