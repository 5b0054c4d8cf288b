// Tests of the positioning tool path reader.
#include "core/toolpath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/text.h"

namespace {

// The outcome of one ParseToolpath call: its return value, the count it reported and the pose
// buffer it was given. The buffer has the requested capacity, so entries at or beyond count are
// just value-initialised poses.
struct Parsed {
    bool ok;
    int count;
    std::vector<ToolpathPose> poses;
};

Parsed parse(std::string_view text, size_t capacity = 16)
{
    // The count starts at -1, so a test that expects 0 also proves that the parser wrote it.
    Parsed result{false, -1, std::vector<ToolpathPose>(capacity)};
    result.ok = ParseToolpath(text, &result.count, result.poses.data(), capacity);
    return result;
}

} // namespace

TEST(Toolpath, CommentsAndBlankLinesAreSkippedAfterTrimming)
{
    const Parsed p = parse("# comment\n\n   \t\n; other\n$ third\n  # indented comment\r\n");
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.count, 0);
}

TEST(Toolpath, LineKeepsItsFirstFourNumbers)
{
    // Each line carries eight numbers, and d0 to d3 take the first four. Line two mixes an
    // exponent, a plus sign and a tab: -1.5e1 becomes -15.
    const Parsed p = parse("   1 2 3 4 5 6 7 8   \r\n-1.5e1\t+2.25 0.1 -0 9 9 9 -3\n");
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.count, 2);
    EXPECT_EQ(p.poses[0].d0, 1.0);
    EXPECT_EQ(p.poses[0].d3, 4.0);
    EXPECT_EQ(p.poses[1].d0, -15.0);
    EXPECT_EQ(p.poses[1].d1, 2.25);
    // Single-precision reading, widened: 0.1 is not the double 0.1.
    EXPECT_EQ(p.poses[1].d2, static_cast<double>(0.1f));
}

TEST(Toolpath, FirstShortLineEndsReadingAndFails)
{
    // The third line has seven numbers, so reading stops there with a count of 2, and the valid
    // fourth line is not reached.
    const Parsed p = parse("1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7\n1 2 3 4 5 6 7 8\n");
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.count, 2);
    // The eighth field must be numeric even though no pose field keeps it.
    const Parsed q = parse("1 2 3 4 5 6 7 x\n");
    EXPECT_FALSE(q.ok);
    EXPECT_EQ(q.count, 0);
}

TEST(Toolpath, CountingWithoutArrayAndNeverWritingPastIt)
{
    int count = -1;
    // A null array with capacity 0 only counts the lines, and that succeeds.
    EXPECT_TRUE(ParseToolpath("1 2 3 4 5 6 7 8\n2 2 3 4 5 6 7 8\n", &count, nullptr, 0));
    EXPECT_EQ(count, 2);
    // With room for two poses, a third line turns the result to false, while the two stored poses
    // and their count stay usable.
    const Parsed p = parse("1 2 3 4 5 6 7 8\n2 2 3 4 5 6 7 8\n3 2 3 4 5 6 7 8\n", 2);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.poses[1].d0, 2.0);
}

TEST(Toolpath, MissingFileIsAnEmptyToolpath)
{
    int count = -1;
    EXPECT_TRUE(ImportToolpath(u"/nonexistent/folder/toolpath.txt", &count, nullptr, 0));
    EXPECT_EQ(count, 0);
}

TEST(Toolpath, FileIsReadWithBackslashSeparators)
{
    const auto dir = std::filesystem::temp_directory_path() / ("toolpath_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "path.txt") << "# header\n10 20 30 40 0 0 0 1\n";
    std::u16string path = platform::fromUtf8((dir / "path.txt").string());
    // Every slash is replaced, the leading one included, so the file opens only if ImportToolpath
    // converts the separators itself.
    for (char16_t& c : path)
        if (c == u'/')
            c = u'\\';
    int count = 0;
    ToolpathPose pose{};
    EXPECT_TRUE(ImportToolpath(path, &count, &pose, 1));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(pose.d2, 30.0);
    std::filesystem::remove_all(dir);
}
