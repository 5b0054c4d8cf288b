// Tests of the application base's defaults, the video set-up command, calibration dates and folder removal.
#include "testing/test_scanner_plugin/test_scanner.h"

#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/tests/calfile_test_support.h"

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/qt/message_window.h"
#include "scanner/framework/calibration_date.h"
#include "scanner/framework/folder_removal.h"
#include "scanner/framework/laser_line_profile_allocation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

TEST(ScannerBase, DefaultsOfTheOptionalOperations)
{
    // Constructing the scanner is enough to make it the one that the static Application() returns;
    // nothing below needs Install.
    TestScanner s;
    EXPECT_EQ(CQD_ScannerBase::Application(), &s);
    EXPECT_TRUE(s.CN_MODE(3));
    EXPECT_TRUE(s.CN_POSITION());
    void* position = s.CN_POSITION_COURANTE();
    ASSERT_NE(position, nullptr);
    // Both calls must give the same address, a lasting buffer whose first 128 bytes are zero.
    EXPECT_EQ(position, s.CN_POSITION_COURANTE());
    const unsigned char zeros[128] = {};
    EXPECT_EQ(std::memcmp(position, zeros, 128), 0);
    EXPECT_TRUE(s.COUNTER_RESET());
    EXPECT_FALSE(s.SensorSwitchOffByUser());
    EXPECT_EQ(s.GetSensorState(), 0);
    EXPECT_EQ(s.GetTimeStamp(), 0);
    EXPECT_FALSE(s.IsBusy());
    uint8_t sensorParameters[136];
    // The fill pattern would reveal a write to the first byte, which is the one checked.
    std::memset(sensorParameters, 0xAB, sizeof sensorParameters);
    EXPECT_TRUE(s.GetSensorParameters(sensorParameters));
    EXPECT_EQ(sensorParameters[0], 0xAB) << "writes nothing";

    VideoParameters p;
    // Filled with ones beforehand, so the zeros found below must come from the call.
    std::memset(&p, 0xFF, sizeof p);
    EXPECT_TRUE(s.GetVideoSettingsParameters(&p));
    const unsigned char zero48[48] = {};
    EXPECT_EQ(std::memcmp(&p, zero48, 48), 0) << "48 zero bytes before any parameter";
}

TEST(ScannerBase, CapabilitiesAreExactNames)
{
    TestScanner s;
    EXPECT_TRUE(s.IsSupported("HasTouchProbe"));
    EXPECT_TRUE(s.IsSupported("Decimation"));
    EXPECT_FALSE(s.IsSupported(""));
    // Names are matched with their case. An empty or null name is answered with false.
    EXPECT_FALSE(s.IsSupported("hascounter"));
    EXPECT_FALSE(s.IsSupported(nullptr));
    const char* const none[] = {"Busy"};
    EXPECT_FALSE(IsCapabilityIn("HasTouchProbe", none, 1));
}

TEST(ScannerBase, SetupKeepsOnlyARecordOfSize136)
{
    TestScanner s;
    // The first word states the record's size in bytes. The array is 34 * 4 = 136 bytes in both
    // cases, so only the stated size tells the two records apart.
    uint32_t wrong[34] = {135};
    EXPECT_EQ(s.Setup(wrong), nullptr) << "null the first time";
    uint32_t right[34] = {136};
    EXPECT_EQ(s.Setup(right), right);
    // Setup returns the record it holds after the call. A refused record or a null leaves the
    // earlier one in place. It is the caller's own pointer that comes back, so the record has to
    // outlive its use.
    EXPECT_EQ(s.Setup(wrong), right);
    EXPECT_EQ(s.Setup(nullptr), right);
}

TEST(ScannerBase, InstallNeedsAHostWindow)
{
    TestScanner s;
    EXPECT_FALSE(s.Install(nullptr));
    EXPECT_EQ(s.FrameHandle(), 0u);
    // Declared after the scanner and so destroyed before it: the scanner's destructor runs when
    // its host window is already gone. The other tests here use the same order.
    QWidget host;
    EXPECT_TRUE(s.Install(&host));
    const uintptr_t first = s.FrameHandle();
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(s.Install(&host));
    EXPECT_NE(s.FrameHandle(), first) << "an earlier frame is replaced";
    EXPECT_EQ(s.MainWindow(), &host);
}

// A dialog that records what the command gives it.
class FakeVideoDialog : public CQD_VideoSetupDialogBase {
public:
    FakeVideoDialog(CQD_Cmd* command, QWidget* parent) : CQD_VideoSetupDialogBase(6121, parent, command) {}
    void LayOut(int layout) override { lastLayout = layout; }
    void ShowLine(const LaserLineProfile* line, const VideoLineStatistics& statistics) override
    {
        // Stores the id and not the pointer, since a test may free or change the line afterwards.
        // -100 marks a null line, a value that no test uses as an id.
        lines.push_back(line ? line->triggerId : -100);
        lastStatistics = statistics;
    }
    void EnableSensorControls(bool enable) override { enabled = enable; }
    int lastLayout = 0;
    std::vector<int> lines;
    VideoLineStatistics lastStatistics;
    bool enabled = true;
};

TEST(VideoSetupCommand, NoSuccessWithoutADialog)
{
    TestScanner s; // no dialog factory
    QWidget host;
    s.Install(&host);
    // A non-null start value, so the null found below proves that the failed call wrote to it.
    void* window = reinterpret_cast<void*>(1);
    EXPECT_FALSE(s.VideoSetup(1, 0, &window, nullptr, nullptr, nullptr));
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(s.NumberOfVideoSetting(), 0) << "no presets file";
}

TEST(VideoSetupCommand, SensorOffOrUnreachableRunsNothing)
{
    // Set only by the factory, so it is still null at the end if none of the three calls got as
    // far as making a dialog.
    FakeVideoDialog* made = nullptr;
    TestScanner s([&](CQD_CmdVideoSetup& command, QWidget* parent) {
        return made = new FakeVideoDialog(&command, parent);
    });
    QWidget host;
    s.Install(&host);
    s.switchedOff = true;
    // Answers message boxes with OK and records them, so the test neither waits for a user nor
    // misses a box.
    platform::ScopedMessageBoxAnswer answer(platform::IDOK);
    EXPECT_FALSE(s.VideoSetup(1, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(answer.count(), 0u) << "silent inside the toolkit";
    // The flag is static and outlives this scanner, so it is put back right after the call;
    // otherwise later tests would run as the scanning application.
    CQD_ScannerBase::SetHostIsScanningApplication(true);
    EXPECT_FALSE(s.VideoSetup(1, 0, nullptr, nullptr, nullptr, nullptr));
    CQD_ScannerBase::SetHostIsScanningApplication(false);
    EXPECT_EQ(answer.lastText(), u"Error! You must switch on the sensor to use it.");
    // Switched on again, so the next refusal can only come from the failed connection.
    s.switchedOff = false;
    s.connectable = false;
    EXPECT_FALSE(s.VideoSetup(1, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(made, nullptr);
}

TEST(VideoSetupCommand, OpensTheDialogAndFeedsItLines)
{
    FakeVideoDialog* made = nullptr;
    TestScanner s([&](CQD_CmdVideoSetup& command, QWidget* parent) {
        return made = new FakeVideoDialog(&command, parent);
    });
    QWidget host;
    host.show();
    s.Install(&host);
    void* window = nullptr;
    ASSERT_TRUE(s.VideoSetup(1, 0, &window, nullptr, nullptr, nullptr));
    ASSERT_NE(made, nullptr);
    // The window comes back as a void pointer to the QWidget part, hence the cast: with several
    // base classes that address may differ from the dialog's own.
    EXPECT_EQ(window, static_cast<QWidget*>(made));
    // Layout byte 0 selects layout 2.
    EXPECT_EQ(made->lastLayout, 2);
    EXPECT_TRUE(made->isVisible());

    // One line serves both calls below, and the test frees it itself, so the command must neither
    // free it nor keep it.
    LaserLineProfile* line = AllocateLaserLineProfile(16, 0);
    line->words[0] = 4;
    // Four words: two of header and one pair of index and value.
    line->wordCount = 4;
    line->validPointCount = 1;
    line->triggerId = 42;
    line->meanWidth = 3.5;
    // Goes straight to the command manager, so the dialog has the line on return, without pumping
    // messages.
    s.CommandManager().OnScannerVideoSetup(line, 0);
    // The id is still 42, so the -100 expected for this call shows that the point count alone
    // decides.
    line->validPointCount = 0;
    s.CommandManager().OnScannerVideoSetup(line, 0);
    s.CommandManager().OnScannerVideoSetup(nullptr, 0);
    FreeLaserLineProfile(line);
    ASSERT_EQ(made->lines.size(), 3u);
    EXPECT_EQ(made->lines[0], 42);
    EXPECT_EQ(made->lines[1], -100) << "no valid point: no stripe";
    EXPECT_EQ(made->lines[2], -100);
    // The 3.5 of the first line must not linger once a call brings no stripe.
    EXPECT_EQ(made->lastStatistics.meanWidth, 0.0);

    // A second run replaces the dialog; layout 1 for a non-zero layout byte, hidden without the show flag.
    QPointer<FakeVideoDialog> first = made;
    ASSERT_TRUE(s.VideoSetup(0, 1, &window, nullptr, nullptr, nullptr));
    EXPECT_NE(made, first.data());
    EXPECT_EQ(made->lastLayout, 1);
    EXPECT_FALSE(made->isVisible());
    // Deferred deletions wait for an event loop, and none runs here, so the test delivers them
    // itself. Only then does the QPointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // Closing the dialog ends the command: lines stop there.
    made->show();
    made->reject();
    // The command lets go of the window at once, before the deferred deletion is carried out.
    EXPECT_EQ(s.videoCommand()->GetWindow(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Comes after the pending deletions on purpose: a line arriving now must find no dialog to go
    // to.
    s.CommandManager().OnScannerVideoSetup(nullptr, 0);
}

// Global because recordOrder receives nothing but the line and has nowhere else to store the id.
std::vector<int32_t> g_order;
void recordOrder(LaserLineProfile* line) { g_order.push_back(line ? line->triggerId : -1); }

TEST(VideoSetupCommand, AnOpenDialogKeepsTheLinesInOrder)
{
    FakeVideoDialog* made = nullptr;
    TestScanner s([&](CQD_CmdVideoSetup& command, QWidget* parent) {
        return made = new FakeVideoDialog(&command, parent);
    });
    QWidget host;
    s.Install(&host);
    ASSERT_TRUE(s.VideoSetup(1, 0, nullptr, nullptr, nullptr, nullptr));
    // The global outlives a test, so a repeated run in the same process would otherwise start with
    // old ids.
    g_order.clear();
    s.BeginDigitization(nullptr, nullptr, nullptr);
    s.BeginAcquisition(recordOrder, 1, 0, 1);
    for (int i = 0; i < 50; ++i) {
        // Each line is a fresh allocation that the test does not free after posting, unlike the
        // single line of the test above.
        LaserLineProfile* line = AllocateLaserLineProfile(8, 0);
        line->words[0] = 4;
        line->wordCount = 4;
        line->validPointCount = 1;
        line->triggerId = i;
        s.PostLine(line);
    }
    // Posted lines arrive while messages are pumped, so the counts are checked only after this.
    platform::pumpMessages();
    // Stops the test here on a wrong count, before the loop indexes up to 49.
    ASSERT_EQ(g_order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(g_order[i], i);
    // The dialog gets each line in addition to the acquisition callback, not instead of it.
    EXPECT_EQ(made->lines.size(), 50u);
}

TEST(VideoSetupCommand, ReadyFlagAnswersFalseOnce)
{
    TestScanner s;
    EXPECT_EQ(s.videoCommand()->IsReady(), 1);
    // Asking has a side effect: the first IsReady after this answers 0 and sets the flag back, so
    // the second answers 1. A caller that asks twice loses the signal.
    s.videoCommand()->SetReady(false);
    EXPECT_EQ(s.videoCommand()->IsReady(), 0);
    EXPECT_EQ(s.videoCommand()->IsReady(), 1);
}

TEST(CalibrationDates, SetOnlyWithEveryField)
{
    // One zero field is enough to make a date unset, here the year; the next line does the same
    // with the day.
    EXPECT_FALSE((CalibrationDate{31, 12, 0}.IsSet()));
    EXPECT_FALSE((CalibrationDate{0, 12, 2020}.IsSet()));
    EXPECT_TRUE((CalibrationDate{1, 2, 2021}.IsSet()));
    // The year weighs most, so 31/12/2020 sorts before 1/1/2021 although its day and month are
    // larger.
    EXPECT_LT((CalibrationDate{31, 12, 2020}.SortKey()), (CalibrationDate{1, 1, 2021}.SortKey()));
    CQD_Calibration calibration;
    calibration.m_CertifiedDay = 3;
    calibration.m_CertifiedMonth = 4;
    calibration.m_CertifiedYear = 2019;
    // The certified fields alone make the first date; a second exists only once the calibrated
    // fields are filled.
    EXPECT_FALSE(HasSecondDate(calibration));
    calibration.m_CalibratedDay = 5;
    calibration.m_CalibratedMonth = 6;
    calibration.m_CalibratedYear = 2020;
    EXPECT_TRUE(HasSecondDate(calibration));
    // Month 4 comes from the certified fields and year 2020 from the calibrated ones, which shows
    // which source feeds which date.
    EXPECT_EQ(FirstCalibrationDate(calibration).GetMonth(), 4u);
    EXPECT_EQ(SecondCalibrationDate(calibration).GetYear(), 2020);
}

TEST(CalibrationDates, AgeWarningAndDisplay)
{
    const CalibrationDate date{10, 3, 2024};
    // Counted from local midnight of the date, in seconds, with 86400 to a day.
    const int64_t midnight = platform::fromLocalTime(2024, 3, 10);
    EXPECT_TRUE(IsOlderThanOneYear(date, midnight + 366LL * 86400));
    // The limit itself does not count as older: exactly 365 days gives false, 366 gives true.
    EXPECT_FALSE(IsOlderThanOneYear(date, midnight + 365LL * 86400));
    // An unset date never raises the age warning, not even 5000 days on.
    EXPECT_FALSE(IsOlderThanOneYear(CalibrationDate{31, 12, 0}, midnight + 5000LL * 86400));
    EXPECT_EQ(FormatCalibrationDate(date), u"10/03/2024");
    EXPECT_EQ(FormatCalibrationDate(CalibrationDate{31, 12, 0}), u"Not available");
}

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/quenda-folders-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::filesystem::path root_;
};

TEST_F(FolderTest, RemovesExactlyTheNamedFolder)
{
    // The name is full of characters a shell would act on. Split at the semicolon, it would name
    // the sibling "SN 123" instead, so the sibling's survival shows that the name is taken
    // literally.
    const auto target = root_ / "SN 123; rm -rf $(HOME) & 'x'";
    const auto sibling = root_ / "SN 123";
    std::filesystem::create_directories(target / "deep" / "deeper");
    std::filesystem::create_directories(sibling);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the removal.
    std::ofstream(target / "deep" / "file.txt") << "x";
    std::ofstream(sibling / "keep.txt") << "x";
    DeleteFolder(nullptr, platform::fromNativePath(target.string()));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::exists(sibling / "keep.txt"));
    DeleteFolder(nullptr, platform::fromNativePath((root_ / "missing").string())); // nothing happens
    std::ofstream(root_ / "plain") << "x";
    DeleteFolder(nullptr, platform::fromNativePath((root_ / "plain").string()));
    EXPECT_TRUE(std::filesystem::exists(root_ / "plain")) << "a file is no folder";
}

TEST_F(FolderTest, LinkedFolderIsNotFollowed)
{
    std::filesystem::create_directories(root_ / "outside");
    std::ofstream(root_ / "outside" / "keep.txt") << "x";
    // Removing through the link must not reach into the folder it points to; the file there is
    // what the test checks.
    std::filesystem::create_directory_symlink(root_ / "outside", root_ / "link");
    DeleteFolder(nullptr, platform::fromNativePath((root_ / "link").string()));
    EXPECT_TRUE(std::filesystem::exists(root_ / "outside" / "keep.txt"));
}

using CalFileTestInPlugin = calfile_test::CalFileTest;

TEST(FolderNames, TypedNamesCannotLeaveTheirFolder)
{
    // Refused are the empty name, the two dot names and names with a slash or backslash, whichever
    // of the two the platform uses as separator.
    for (const char16_t* bad : {u"", u".", u"..", u"../x", u"a/b", u"a\\b", u"..\\..", u"/abs"})
        EXPECT_FALSE(IsSafeFolderName(bad)) << CQD_String(bad).ToUtf8();
    // The length is given explicitly; without it the string would end at the zero and the harmless
    // name "a" would be tested.
    EXPECT_FALSE(IsSafeFolderName(std::u16string(u"a\0b", 3)));
    // Dots are refused only as the whole names "." and "..", so "x..y" and "..." pass.
    for (const char16_t* good : {u"123", u"SN 00042", u"x..y", u"...", u"Harlen P3 #7"})
        EXPECT_TRUE(IsSafeFolderName(good)) << CQD_String(good).ToUtf8();
    // An empty result means the name was refused, so callers have to check for it before using the
    // path.
    EXPECT_EQ(ChildFolder(u"/data/Production", u".."), u"");
    EXPECT_EQ(ChildFolder(u"/data/Production", u"123"), u"/data/Production/123");
}

// The plug-in's own copy of the CAL reader reports an unknown sensor type with the plug-in's text
// through its application's rule: only inside the scanning application. The invalid-file box
// that follows is the reader's own.
TEST_F(CalFileTestInPlugin, UnknownSensorTypeIsThePluginsTextInsideTheScanningApplication)
{
    calfile_test::Bytes file;
    file.text("CAL5").record(1, calfile_test::Bytes().u32(21).i32(1));
    Save("unknown.cal", file.b);
    const CQD_String name(WidePath("unknown.cal"));
    const std::u16string pluginText = u"Error! The sensor type is not recognized. Check your calibration file.";

    struct Case {
        bool scanningApplication;
        bool expectShown;
    };
    // Inside the scanning application two boxes are expected, the plug-in's text and then the
    // reader's; outside it only the reader's.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.scanningApplication);
        // Lives for one round only, so after the loop no application object is left, which the
        // last part of the test relies on.
        TestScanner s;
        CQD_ScannerBase::SetHostIsScanningApplication(c.scanningApplication);
        platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
        CQD_Calibration calibration;
        EXPECT_FALSE(ReadCalibrationFile(calibration, name, true));
        // Reset before the checks, because a failing ASSERT leaves the test at once and the static
        // flag would stay set.
        CQD_ScannerBase::SetHostIsScanningApplication(false);
        const auto requests = boxes.requests();
        ASSERT_EQ(requests.size(), c.expectShown ? 2u : 1u);
        if (c.expectShown) {
            EXPECT_EQ(requests[0].text, pluginText);
            EXPECT_EQ(requests[0].flags, platform::MB_OK);
        }
        // The last box is the reader's own in both cases; when the plug-in stays silent it is also
        // the only one.
        EXPECT_NE(requests.back().text, pluginText);
    }
    // Without the plug-in's application object the reader shows its default text.
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    CQD_Calibration calibration;
    // The host flag is false here, yet two boxes are expected: the default text does not follow
    // the plug-in application's rule.
    EXPECT_FALSE(ReadCalibrationFile(calibration, name, true));
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.requests()[0].text,
              u"Error! The sensor type is not recognized by the program. Check your calibration file.");
}

} // namespace
