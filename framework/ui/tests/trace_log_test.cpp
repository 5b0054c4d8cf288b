// Tests of the bounded trace file, the stop-watch complaint and the number resolution.
#include "framework/ui/trace_log.h"

#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs the trace log on real files, each fixture test in its own temporary folder that is removed
// afterwards. A test may write numbered lines first, then opens the log on the path and looks at
// what is on disk. The log's state is global, so every fixture test opens it again for its own
// path. The stop watch and number tests need no folder: one captures stdout, the other checks
// returned values.
class TraceLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X in place, so this has to be a writable array.
        char pattern[] = "/tmp/quenda-trace-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/trace log (1).txt";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void writeLines(int n)
    {
        std::ofstream out(path_);
        for (int i = 0; i < n; ++i)
            out << "line " << i << "\n";
    }
    std::string contents() const
    {
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::u16string path16() const { return platform::fromNativePath(path_); }

    std::string folder_;
    std::string path_;
};

TEST_F(TraceLogTest, KeepsTheLastLinesOfALongFile)
{
    writeLines(250);
    OpenTraceLog(path16().c_str(), false, false, nullptr, 100);
    const std::string text = contents();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
    EXPECT_EQ(text.substr(0, 9), "line 150\n");
    EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
}

TEST_F(TraceLogTest, LeavesAShortFileAlone)
{
    writeLines(60);
    const std::string before = contents();
    OpenTraceLog(path16().c_str(), false, false, nullptr, 100);
    EXPECT_EQ(contents(), before);
}

TEST_F(TraceLogTest, ResetDeletesTheFileAndTracingGoesOn)
{
    writeLines(5);
    OpenTraceLog(path16().c_str(), true, false, nullptr, 100);
    // The reset leaves no file behind; the first TraceLog call creates it again.
    EXPECT_FALSE(std::filesystem::exists(path_));
    EXPECT_TRUE(IsTraceLogOn());
    TraceLog(u"%d%% done %s\n", 50, u"now");
    EXPECT_EQ(contents(), "50% done now\n");
    // A text holding "%" is written as it is, not formatted again.
    TraceLog(u"%s", u"100%d");
    // The second text is appended directly, and no newline is added for the caller.
    EXPECT_EQ(contents(), "50% done now\n100%d");
}

TEST_F(TraceLogTest, UnwritableFileSwitchesTracingOff)
{
    const std::u16string missing = platform::fromNativePath(folder_ + "/no/such/folder/trace.txt");
    OpenTraceLog(missing.c_str(), false, false, nullptr, 10);
    // Opening does not reveal the bad path; the first write fails and switches tracing off.
    EXPECT_TRUE(IsTraceLogOn());
    TraceLog(u"x");
    EXPECT_FALSE(IsTraceLogOn());
}

TEST(StopWatch, SecondEndComplains)
{
    DebutMesureTemps();
    testing::internal::CaptureStdout();
    FinMesureTemps("took %d ms\n");
    // The first end used up the start, so this one complains, quoting its format with %d
    // unexpanded.
    FinMesureTemps("took %d ms\n");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("took "), std::string::npos);
    EXPECT_NE(out.find("FinMesureTemps(took %d ms\n) sans appel precedent a DebutMesureTemps !!!\n"), std::string::npos);
}

TEST(NumberResolution, PlaceOfTheLastNonZeroDigit)
{
    EXPECT_DOUBLE_EQ(GetNumberResolution(u"123.4"), 0.1);
    EXPECT_DOUBLE_EQ(GetNumberResolution(u"1.50"), 0.1);
    // The last non-zero digit is the 2, in the hundreds place.
    EXPECT_DOUBLE_EQ(GetNumberResolution(u"1200"), 100);
    EXPECT_DOUBLE_EQ(GetNumberResolution(u"7.000"), 1);
    // With no non-zero digit at all, the result is 1.
    EXPECT_DOUBLE_EQ(GetNumberResolution(u"0.0"), 1);
    EXPECT_DOUBLE_EQ(GetNumberResolution(u"0.025"), 0.001);
}

} // namespace
