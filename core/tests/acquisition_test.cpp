// Tests of acquisition control through the application object: the scan dump and the counter preset.
#include "core/toolkit_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/counter_preset.h"
#include "core/tests/plugin_test_support.h"
#include "core/tests/toolkit_test_support.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/setting_access.h"
#include "scanner/framework/include/laser_line_profile.h"

namespace fs = std::filesystem;

namespace {

// Drives whole scans through the application object, from init and InitAcquisition over
// BeginAcquisition to EndAcquisition or a shut-down, with a recording plug-in in place of real
// hardware. The fixture lends its calibration to the recorder, and scanOneLine feeds one laser
// line with its pose through the running scan. The tests then judge the outcome from outside: the
// dump files on disk, the process's open descriptors, the plug-in's call log and the values given
// to a replaced preset dialog.
class Acquisition : public core_test::ToolkitStartUp {
protected:
    void SetUp() override
    {
        ToolkitStartUp::SetUp();
        ASSERT_TRUE(recorder.ok());
        // Just the raw pointer is handed over; the fixture stays the owner and must outlive its
        // use.
        recorder.setCalibration(calibration.get());
    }
    void TearDown() override
    {
        ToolkitStartUp::TearDown();
        // Withdrawn after the base class has finished its own part and before the calibration is
        // destroyed with the fixture.
        recorder.setCalibration(nullptr);
    }
    fs::path production() const { return fs::path(platform::toUtf8(QD_GetHardwarePath(1))) / "Production"; }
    // One line of two points and its pose; false when it did not come out.
    bool scanOneLine(double x)
    {
        uint16_t words[] = {3, 4, 300, 500 * 32, 310, 520 * 32};
        LaserLineProfile record{};
        record.words = words;
        record.wordCount = 6;
        record.temperature = 22.0;
        recorder.postLine(&record);
        // The matrix is column-major, so x at index 12 is a shift along X and the rest is the
        // identity.
        const double P[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1};
        app().SetMachinePosition(P, nullptr);
        int32_t n1 = 0, n2 = 0, number = 0, frame = 0;
        double xyz[6], pose[16];
        uint8_t data;
        return app().GetXYZLaserLine({&n1, &n2, xyz, pose, &data, &number, &frame, nullptr}) > 0 && n1 == 2;
    }

    // Declared before the recorder, so it is destroyed after it.
    std::unique_ptr<CQD_Calibration> calibration =
        calibration_test::MakeSingleCell(calibration_test::ProjectiveMap(), {0, 1023, 0, 1279});
    core_test::RecorderHooks recorder;
};

// Whether the process holds the file open.
bool heldOpen(const fs::path& path)
{
    // With the error_code overload a descriptor that vanishes during the walk gives an empty path,
    // which matches no file, in place of an exception. The links hold absolute paths, so the path
    // asked for must be absolute too.
    std::error_code error;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", error))
        if (fs::read_symlink(fd.path(), error) == path)
            return true;
    return false;
}

std::vector<std::string> linesOf(const fs::path& path)
{
    // A file that cannot be opened gives an empty list, the same as an empty file.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(Acquisition, SpyDumpsEachScanToTheNextFileAndPositioningScansNone)
{
    ASSERT_TRUE(qd_config::setBool(qd_config::sectionConfig(), u"Spy", true));
    ASSERT_TRUE(init("rec.cal", 10));
    ASSERT_TRUE(app().InitAcquisition(0, 100, 0.0f, nullptr, 1));
    fs::create_directories(production());
    // The number 1 is taken, so the dump has to go to Scan2.txt; the last check on this file
    // proves that it was neither overwritten nor extended.
    std::ofstream(production() / "Scan1.txt") << "older";
    ASSERT_TRUE(app().BeginAcquisition(0));
    EXPECT_TRUE(fs::exists(production() / "Scan2.txt"));
    ASSERT_TRUE(scanOneLine(0));
    ASSERT_TRUE(scanOneLine(10));
    // Nothing waits for the end of the scan: both lines are in the file already.
    EXPECT_EQ(linesOf(production() / "Scan2.txt").size(), 4u);
    EXPECT_TRUE(app().EndAcquisition());
    EXPECT_FALSE(heldOpen(production() / "Scan2.txt"));
    const std::vector<std::string> lines = linesOf(production() / "Scan2.txt");
    ASSERT_EQ(lines.size(), 4u);
    // Each point has its own text line that begins with the number of its laser line: two lines
    // with 0, then two with 1.
    EXPECT_EQ(lines[0].rfind("0 ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("1 ", 0), 0u);
    std::istringstream fields(lines[3]);
    int number;
    double v[6];
    fields >> number >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5];
    // The stream is true only if the number and all six coordinates could be read.
    ASSERT_TRUE(fields);
    EXPECT_NEAR(v[0] - v[3], 10.0, 1e-3); // output = sensor point moved by the pose
    EXPECT_EQ(linesOf(production() / "Scan1.txt"), std::vector<std::string>{"older"});

    // Spy is still on and the numbers 1 and 2 are used, so a missing Scan3.txt can only come from
    // the method.
    ASSERT_TRUE(app().InitAcquisition(core::kMethodPositioning, 100, 0.0f, nullptr, 1));
    ASSERT_TRUE(app().BeginAcquisition(0));
    ASSERT_TRUE(scanOneLine(20));
    EXPECT_TRUE(app().EndAcquisition());
    EXPECT_FALSE(fs::exists(production() / "Scan3.txt"));
}

TEST_F(Acquisition, WithoutSpyNoDump)
{
    ASSERT_TRUE(init("rec.cal", 10));
    ASSERT_TRUE(app().InitAcquisition(0, 100, 0.0f, nullptr, 1));
    ASSERT_TRUE(app().BeginAcquisition(0));
    ASSERT_TRUE(scanOneLine(0));
    EXPECT_TRUE(app().EndAcquisition());
    // Without the setting not even the folder is made.
    EXPECT_FALSE(fs::exists(production()));
}

TEST_F(Acquisition, ADumpThatCannotBeMadeDoesNotStopTheScan)
{
    ASSERT_TRUE(qd_config::setBool(qd_config::sectionConfig(), u"Spy", true));
    // A plain file under the folder's name makes it impossible to create the folder.
    std::ofstream(production()) << "a file where the folder goes";
    ASSERT_TRUE(init("rec.cal", 10));
    ASSERT_TRUE(app().InitAcquisition(0, 100, 0.0f, nullptr, 1));
    testing::internal::CaptureStdout();
    const bool begun = app().BeginAcquisition(0);
    // The capture ends before the first assertion on the result, so a failed start cannot leave
    // the output redirected.
    const std::string logged = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(begun);
    EXPECT_NE(logged.find("Scan dump"), std::string::npos);
    EXPECT_TRUE(scanOneLine(0));
    EXPECT_TRUE(app().EndAcquisition());
}

// The recording plug-in's counters answer "PresetDone" with 1: a preset counter machine shows no dialog.
TEST_F(Acquisition, PresetCountersShowNoDialogAtTheStart)
{
    int shown = 0;
    // The replaced runner counts its calls instead of opening a window; the previous one is put
    // back at the end because the setting outlives the test.
    core::PresetDialogRunner previous = core::setPresetDialogRunner([&](void*, core::PresetRequest&) {
        ++shown;
        return false;
    });
    ASSERT_TRUE(init("rec.cal", 9));
    ASSERT_TRUE(app().InitAcquisition(0, 100, 0.0f, nullptr, 1));
    ASSERT_TRUE(app().BeginAcquisition(0));
    EXPECT_EQ(shown, 0);
    EXPECT_NE(recorder.plugin.callLog("TestPlugin_CallLog").find("BeginAcquisition(0)"), std::string::npos);
    EXPECT_TRUE(app().EndAcquisition());
    core::setPresetDialogRunner(previous);
}

TEST_F(Acquisition, TheMethodAndTheMachineChooseThePluginsMode)
{
    struct Row {
        int machineType;
        uint8_t method;
        char mode;
    };
    // Machine 9 gives mode 0 and machine 10 mode 1; a request scan adds 3, which makes 3 and 4.
    // Mode 5 wins over both the machine and the request bit, and kMethodNoPositions leaves the
    // machine's mode as it is.
    const Row rows[] = {
        {9, 0, '0'}, {9, core::kMethodRequest, '3'}, {9, core::kMethodMode5, '5'},
        {9, core::kMethodMode5 | core::kMethodRequest, '5'}, {10, 0, '1'}, {10, core::kMethodRequest, '4'},
        {10, core::kMethodNoPositions, '1'}, {10, core::kMethodMode5 | core::kMethodRequest, '5'},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(init("rec.cal", row.machineType));
        ASSERT_TRUE(app().InitAcquisition(row.method, 100, 0.0f, nullptr, 1));
        auto clear = reinterpret_cast<void (*)()>(recorder.plugin.symbol("TestPlugin_ClearLog"));
        // Cleared after InitAcquisition, so that the log searched below holds only what
        // BeginAcquisition causes.
        clear();
        ASSERT_TRUE(app().BeginAcquisition(0));
        EXPECT_NE(recorder.plugin.callLog("TestPlugin_CallLog").find(std::string("BeginAcquisition(") + row.mode + ")"),
                  std::string::npos)
            << row.machineType << " " << int(row.method);
        EXPECT_TRUE(app().EndAcquisition());
        // Each row needs a fresh init, since the machine type is given there.
        app().EndQUENDA(1);
    }
}

TEST_F(Acquisition, AHeldScanBegunWithoutTheStartFlagLeavesTheScannerStopped)
{
    ASSERT_TRUE(init("rec.cal", 10));
    ASSERT_TRUE(app().InitAcquisition(core::kMethodNoPositions, 100, 0.0f, nullptr, 1));
    ASSERT_TRUE(app().BeginAcquisition(QD_START));
    // The lock is taken while the first scan runs, and the next start finds it still held.
    ASSERT_TRUE(app().LockScan());
    auto clear = reinterpret_cast<void (*)()>(recorder.plugin.symbol("TestPlugin_ClearLog"));
    auto calls = [this] { return recorder.plugin.callLog("TestPlugin_CallLog"); };
    clear();
    // Success is reported to the caller although the plug-in gets no BeginAcquisition, as the next
    // check on the log shows.
    EXPECT_TRUE(app().BeginAcquisition(QD_START_RESUME)) << "the start counts as successful";
    EXPECT_EQ(calls().find("BeginAcquisition("), std::string::npos) << calls();
    EXPECT_TRUE(app().EndAcquisition());
    // The start flag starts the scanner, held or not.
    clear();
    EXPECT_TRUE(app().BeginAcquisition(QD_START));
    EXPECT_NE(calls().find("BeginAcquisition("), std::string::npos) << calls();
    EXPECT_TRUE(app().EndAcquisition());
    app().EndQUENDA(1);
}

TEST_F(Acquisition, ShutDownWithoutEndClosesTheDump)
{
    ASSERT_TRUE(qd_config::setBool(qd_config::sectionConfig(), u"Spy", true));
    ASSERT_TRUE(init("rec.cal", 10));
    ASSERT_TRUE(app().InitAcquisition(0, 100, 0.0f, nullptr, 1));
    ASSERT_TRUE(app().BeginAcquisition(0));
    ASSERT_TRUE(scanOneLine(0));
    // Checked while the scan runs, so that the opposite answer after the shut-down has a meaning.
    EXPECT_TRUE(heldOpen(production() / "Scan1.txt"));
    app().EndQUENDA(1);
    EXPECT_FALSE(heldOpen(production() / "Scan1.txt"));
    // One laser line of two points: both are in the file although EndAcquisition was never called.
    EXPECT_EQ(linesOf(production() / "Scan1.txt").size(), 2u);
    ASSERT_TRUE(init("rec.cal", 10));
    ASSERT_TRUE(app().InitAcquisition(0, 100, 0.0f, nullptr, 1));
    ASSERT_TRUE(app().BeginAcquisition(0)); // the next scan still finds its own file
    EXPECT_TRUE(fs::exists(production() / "Scan2.txt"));
}

// Counters that are not preset: the start asks the user for the enabled axes, opening on the counters'
// current values, and presets the counters with what was typed.
TEST_F(Acquisition, CountersNotPresetAreAskedForAndPresetAtTheStart)
{
    core::PresetRequest shown;
    int runs = 0;
    core::PresetDialogRunner previous = core::setPresetDialogRunner([&](void*, core::PresetRequest& request) {
        // The copy is made before the values are changed, so it keeps what the dialog would have
        // opened with.
        shown = request;
        ++runs;
        // Only the values of the used axes are typed; the other four go back as they came, which
        // gives the expected 1.5, 20, -7.25, 40, 50, 60.
        request.values[0] = 1.5;
        request.values[2] = -7.25;
        return true;
    });
    ASSERT_TRUE(init("rec.cal", 1));
    // A 0 in the first array means no counter for that axis: {1, 0, 2} turns into used = true,
    // false, true.
    const QD_MachineData machine{{1, 0, 2}, {}, {0.001, 0.001, 0.001}};
    ASSERT_TRUE(app().InitMachine(&machine)); // X and Z on counters, Y not
    ASSERT_TRUE(app().InitAcquisition(0, 100, 0.0f, nullptr, 1));
    ::setenv("QUENDA_TEST_PRESET_NOT_DONE", "1", 1);
    // Cleared first, so that the 0 read after the start belongs to this start.
    core::setLastError(0);
    // The result is kept and asserted later, because the environment variable and the dialog
    // runner must be restored even when the start fails.
    const bool begun = app().BeginAcquisition(0);
    ::unsetenv("QUENDA_TEST_PRESET_NOT_DONE");
    core::setPresetDialogRunner(previous);
    ASSERT_TRUE(begun);
    EXPECT_EQ(core::takeLastError(), 0u);
    ASSERT_EQ(runs, 1);
    const bool used[6] = {true, false, true, false, false, false};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(shown.used[k], used[k]) << k;
        EXPECT_EQ(shown.values[k], 10.0 * (k + 1)) << k; // the recording counters read 10, 20, ... 60
    }
    EXPECT_FALSE(shown.axisCompensation);
    auto lastPreset = reinterpret_cast<int32_t (*)(double*)>(recorder.plugin.symbol("TestPlugin_LastPreset"));
    ASSERT_TRUE(lastPreset);
    double preset[6];
    ASSERT_EQ(lastPreset(preset), 1);
    const double expected[6] = {1.5, 20, -7.25, 40, 50, 60};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(preset[k], expected[k]) << k;
    EXPECT_TRUE(app().EndAcquisition());
}

} // namespace
