// Tests of the scan dump file: its name, its text written out by hand, and files it must never replace.
#include "core/scan_dump.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/laser_queues.h"
#include "framework/geometry/qd_camera_point.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

// Runs core::ScanDump on real files in a temporary folder and compares what they contain byte for
// byte. open() takes the folder and picks the first free ScanN.txt, writeLine() adds one text line
// per point, and close() ends the acquisition, after which open() may be called again. The fixture
// gives each test its own root folder, and readText fetches a file's whole content without any
// newline conversion. A last test checks the condition for wanting a dump at all.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds one dump and a root folder per test. SetUp makes only the root; the "Production" folder
// inside is left to the test, which may make it or put it out of reach.
class Dump : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, the counter the tests
        // within one program.
        root = fs::temp_directory_path() / ("scan_dump_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        fs::create_directories(root);
        folder = root / "Production";
    }
    void TearDown() override
    {
        // With an error code remove_all does not throw, so a failed clean-up does not fail the
        // test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::u16string folder16() const { return platform::fromUtf8(folder.string()); }

    fs::path root, folder;
    // Destroyed after TearDown, so a dump still open has its file removed first; POSIX allows
    // that.
    core::ScanDump dump;
};

TEST_F(Dump, TakesTheFirstFreeNumberAndWritesOneTextLinePerPoint)
{
    fs::create_directories(folder);
    std::ofstream(folder / "Scan1.txt") << "one";
    std::ofstream(folder / "Scan2.txt") << "two";
    ASSERT_TRUE(dump.open(folder16()));
    EXPECT_EQ(dump.path(), platform::fromUtf8((folder / "Scan3.txt").string()));

    // Three coordinates per point, in the order of the sensor points: the first three belong to
    // sensor[0], the rest to sensor[1].
    const double output[6] = {1.5, -2.0, 1234567.0, 0.1, 100.0, -0.000125};
    const CQD_CameraPoint sensor[2] = {{0.25, 3.0, 1e-7}, {-7.5, 2.0 / 3.0, 250.0}};
    dump.writeLine(output, sensor, 2);
    dump.writeLine(nullptr, sensor, 1); // points output as the sensor gave them
    dump.writeLine(output, sensor, 0);  // an empty line adds nothing and keeps the number
    // Only the two lines with points counted, as 0 and 1, so the next would be 2. In the text each
    // point has the line number, three output and three sensor coordinates, with six significant
    // digits: 1234567 becomes 1.23457e+06.
    EXPECT_EQ(dump.lineNumber(), 2u);
    // Written before the close: a line reaches the file when it is written.
    const std::string expected = "0 1.5 -2 1.23457e+06 0.25 3 1e-07\n"
                                 "0 0.1 100 -0.000125 -7.5 0.666667 250\n"
                                 "1 0.25 3 1e-07 0.25 3 1e-07\n";
    EXPECT_EQ(readText(folder / "Scan3.txt"), expected);
    dump.close();
    EXPECT_EQ(readText(folder / "Scan3.txt"), expected);
    EXPECT_EQ(readText(folder / "Scan1.txt"), "one");
    EXPECT_EQ(readText(folder / "Scan2.txt"), "two");

    // Scan3 now exists beside Scan1 and Scan2, so 4 is the first free number.
    ASSERT_TRUE(dump.open(folder16())); // the next acquisition: the next number, numbering from 0 again
    EXPECT_EQ(dump.path(), platform::fromUtf8((folder / "Scan4.txt").string()));
    EXPECT_EQ(dump.lineNumber(), 0u);
}

TEST_F(Dump, NeverWritesThroughALinkInTheFilesPlace)
{
    fs::create_directories(folder);
    const fs::path victim = root / "victim.txt";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, folder / "Scan1.txt");
    // A check that follows links would report this name as free, and writing there would create
    // absent.txt.
    fs::create_symlink(root / "absent.txt", folder / "Scan2.txt"); // dangling: still not followed
    ASSERT_TRUE(dump.open(folder16()));
    EXPECT_EQ(dump.path(), platform::fromUtf8((folder / "Scan3.txt").string()));
    const CQD_CameraPoint sensor[1] = {{1, 2, 3}};
    dump.writeLine(nullptr, sensor, 1);
    dump.close();
    EXPECT_EQ(readText(victim), "keep");
    EXPECT_FALSE(fs::exists(root / "absent.txt"));
}

TEST_F(Dump, AFolderThatCannotBeMadeLeavesNoDumpAndWritesAreHarmless)
{
    std::ofstream(root / "file") << "x";
    // A regular file stands where a parent folder is needed, so the folder cannot be created
    // whatever the user's rights.
    folder = root / "file" / "Production";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(dump.open(folder16()));
    // Ends the capture before the checks, so their own messages reach the console again.
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("Scan dump"), std::string::npos) << logged;
    EXPECT_FALSE(dump.isOpen());
    const CQD_CameraPoint sensor[1] = {{1, 2, 3}};
    // Without an open file both calls must simply return; reaching the end is the check.
    dump.writeLine(nullptr, sensor, 1);
    dump.close();
}

TEST(ScanDumpWanted, OnlyWithSpyOutsidePositioning)
{
    EXPECT_TRUE(core::scanDumpWanted(true, 0, false));
    // These two method bits do not prevent a dump. Each false case below differs from the first
    // call in just one argument.
    EXPECT_TRUE(core::scanDumpWanted(true, core::kMethodRequest | core::kMethodNoPositions, false));
    EXPECT_FALSE(core::scanDumpWanted(false, 0, false));
    EXPECT_FALSE(core::scanDumpWanted(true, core::kMethodPositioning, false));
    EXPECT_FALSE(core::scanDumpWanted(true, 0, true));
}

} // namespace
