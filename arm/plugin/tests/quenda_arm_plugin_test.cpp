// QDQuendaArm.so as the core loads it, over the Torvik driver QuendaArm2.so and armsim's serial arm on a pty.
#include "arm/plugin/tests/quenda_arm_fixture.h"

#include "arm/include/arm_contract.h"
#include "arm/include/arm_plugin_api.h"
#include "arm/plugin/quenda_arm_app.h"
#include "platform/message_box.h"
#include "arm/plugin/quenda_arm_driver.h"
#include "framework/config/arm_settings.h"
#include "platform/archive.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "testing/armsim/armsim_servers.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/kinematics.h"
#include "torvik/link/tab_file.h"
#include "torvik/link/torvik_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using quendaarm::test::QuendaArmPlugin;
using quendaarm::test::serialArm;

// Goes through one whole connection using only the library's exported functions: refusals before
// it, parameters and a pose during it, and refusal again after it. The pose is checked against the
// same kinematics computed in the test's own process.
TEST_F(QuendaArmPlugin, ConnectsThroughTheDriverAndDeliversTheChainsPoses)
{
    load();
    // dlsym() returns an untyped address, so the type given to bound() has to be the one that
    // belongs to the name; the compiler cannot catch a mismatch.
    auto begin = bound<arm_api::BeginArmWithCalibration>("BeginArmWithCalibration");
    auto connected = bound<arm_api::IsConnected>("IsConnected");
    auto current = bound<arm_api::GetCurrentPosition>("GetCurrentPosition");
    auto mode = bound<arm_api::GetAcquisitionMode>("GetAcquisitionMode");
    auto getParameter = bound<arm_api::GetParameter>("GetParameter");
    auto end = bound<arm_api::EndArm>("EndArm");
    double pose[16];
    EXPECT_EQ(current(pose, nullptr), arm::QD_ARM_NOT_CONNECTED);
    double diameter = 0;
    EXPECT_FALSE(getParameter("ProbeDiameter", &diameter)) << "not connected";

    ASSERT_EQ(begin(tab_.c_str()), arm::QD_ARM_OK);
    EXPECT_EQ(connected(), 1);
    const char* model = nullptr;
    ASSERT_TRUE(getParameter("ArmModel", &model));
    EXPECT_STREQ(model, "Quenda Torvik") << "a serial arm cannot tell its identity";
    int32_t buttons = 0;
    ASSERT_TRUE(getParameter("NbButtons", &buttons));
    EXPECT_EQ(buttons, 3);
    // Connecting with a calibration path also stores that path in the arm's settings, which the
    // test can read because it shares the plug-in's registry folder.
    EXPECT_EQ(QD_GetQuendaArmConfigCalibrationFile(), platform::fromUtf8(tab_));

    const std::array<int32_t, 6> counts = {1200, 3400, 560, 7800, 900, 2500};
    arm_.update([&](armsim::ArmState& s) {
        s.axes = counts;
        // Button bits are low when pressed: 0xFE is 1111 1110, so only the lowest bit is down, and
        // it arrives as pressed[1].
        s.buttons = 0xFE; // button 1 down
    });
    // The 9s are neither pressed nor released, so an entry the plug-in failed to write would not
    // pass for a real answer.
    uint8_t pressed[3] = {9, 9, 9};
    ASSERT_EQ(current(pose, pressed), arm::QD_ARM_OK);
    // No acquisition was begun here; asking for a position while connected is enough to enter this
    // mode.
    EXPECT_EQ(mode(), arm::CURRENT_POS) << "switched by itself";
    EXPECT_EQ(pressed[1], 1);

    // The same chain in this process, on the same counts, read column by column.
    const std::array<double, 16> expected = armsim::serialArmPose(counts);
    // The reference is row-major and the plug-in's pose column-major, hence the swapped indices.
    // The x translation, row 0 and column 3, is expected[3] but pose[12].
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(pose[4 * col + row], expected[4 * row + col], 1e-9) << row << " " << col;
        // Entries 3, 7 and 11 are the first three of the matrix's bottom row; the fourth, entry
        // 15, must be 1 and is checked after the loop.
        EXPECT_EQ(pose[4 * row + 3], 0);
    }
    EXPECT_EQ(pose[15], 1.0);

    EXPECT_EQ(end(), arm::QD_ARM_OK);
    EXPECT_EQ(connected(), 0);
    // Ending twice is reported as not connected, so a host can tell that the second call had
    // nothing to end.
    EXPECT_EQ(end(), arm::QD_ARM_NOT_CONNECTED);
}

TEST_F(QuendaArmPlugin, ParametersOfTheContract)
{
    load();
    auto getParameter = bound<arm_api::GetParameter>("GetParameter");
    auto setParameter = bound<arm_api::SetParameter>("SetParameter");
    // The odd starting value shows that an unknown name leaves the caller's variable untouched.
    int32_t value = -7;
    EXPECT_FALSE(getParameter("NoSuchParameter", &value));
    EXPECT_EQ(value, -7);
    // Values are written through an untyped pointer, so the variable must have the parameter's own
    // width: 16 bits here, 32 for NbButtons, 8 for Tracker.
    int16_t duration = 0;
    ASSERT_TRUE(getParameter("TriggerDuration", &duration));
    EXPECT_EQ(duration, 200);
    uint8_t on = 1, off = 0;
    // With no arm connected in this test, switching the tracker on is refused while switching it
    // off is accepted.
    EXPECT_FALSE(setParameter("Tracker", &on));
    EXPECT_TRUE(setParameter("Tracker", &off));
    EXPECT_FALSE(setParameter("FullMode", &on)) << "stored and in effect, answered false";
    int32_t forced = 3;
    EXPECT_FALSE(setParameter("ForceMouseControl", &forced));
    // The Torvik driver has no battery or Wi-Fi queries of its own.
    uint8_t record[32] = {};
    EXPECT_FALSE(getParameter("PowerSupply", record));
    EXPECT_FALSE(getParameter("Wifi", record));
}

// The settings file's folders: absolute, or below the settings file; bare file names only.
TEST(QuendaArmDriverFolder, IniFoldersAndTheirDefaults)
{
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    const fs::path folder = fs::path(::testing::TempDir()) / ("quendaarm-ini-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::u16string ini = platform::fromNativePath((folder / "QDQuendaArm.ini").string());
    // Opening the stream truncates the file, so each case starts from the bare section and no key
    // of the case before survives.
    auto write = [&](const std::string& text) {
        std::ofstream(folder / "QDQuendaArm.ini") << "[QUENDAARM.DLL]\n" << text;
    };
    std::u16string file, spare;
    write("");
    // With an empty section the folder and both file names fall back to their defaults.
    EXPECT_EQ(quendaarm::driverFolderFromIni(ini, u"/plugins", file, spare),
              u"/opt/Quenda Technologies/QuendaArm/QuendaArmDLL/");
    EXPECT_EQ(file, u"QuendaArmADK.dll");
    EXPECT_EQ(spare, u"QuendaArm.dll");
    write("BASEDIR=ProgramFiles\nSUBDIR=Drivers\n");
    // BASEDIR=ProgramFiles stands for /opt and SUBDIR is added below it. The result ends in a
    // slash, so a file name can be appended directly.
    EXPECT_EQ(quendaarm::driverFolderFromIni(ini, u"/plugins", file, spare), u"/opt/Drivers/");
    write("SUBDIR=/srv/arm\nFILENAME=Mine.so\n");
    // An absolute SUBDIR is taken as it is, with no base put in front, and FILENAME replaces the
    // default driver name.
    EXPECT_EQ(quendaarm::driverFolderFromIni(ini, u"/plugins", file, spare), u"/srv/arm/");
    EXPECT_EQ(file, u"Mine.so");
    write("SUBDIR=relative/folder\n");
    EXPECT_EQ(quendaarm::driverFolderFromIni(ini, u"/plugins", file, spare),
              platform::fromNativePath(folder.string()) + u"/relative/folder/")
        << "the settings file's folder, never the host's current directory";
    fs::remove_all(folder);
}

} // namespace

// In process, with the tracker program below the plug-in's folder: the question, then poses in
// tracker coordinates, the transform applied once whichever side applies it.
namespace {

// Builds a plug-in folder with its own settings file and tracker program, and replaces message
// boxes by a handler that records each text and returns `answer`. Tests must choose the driver and
// write the tracker file before they create the app or connect.
class QuendaArmTracker : public QuendaArmPlugin {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it creates folder_ and points XDG_DATA_HOME into it, and
        // the tracker file's path, asked for below, depends on that.
        QuendaArmPlugin::SetUp();
        pluginFolder_ = folder_ / "plugin";
        fs::create_directories(pluginFolder_ / "Tracker");
        // An empty file is enough, since the tests only need the tracker program to be present and
        // never run it.
        std::ofstream(pluginFolder_ / "Tracker" / "QuendaTrackmate") << "";
        useDriver("QuendaArm2.so");
        trackerFile_ = platform::nativePath(trackerInfoFilePath());
        fs::create_directories(fs::path(trackerFile_).parent_path());
        // The handler captures this fixture, so the previous one is kept and must be put back
        // before the fixture is destroyed.
        previous_ = platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return answer;
        });
    }
    void TearDown() override
    {
        platform::setMessageBoxHandler(previous_);
        fs::remove(trackerFile_);
        QuendaArmPlugin::TearDown();
    }
    void useDriver(const char* file)
    {
        // The file is rewritten whole, so a later call replaces the driver chosen in SetUp().
        // BASEDIR is the test's executable folder, where the drivers are looked up.
        std::ofstream(pluginFolder_ / "QDQuendaArm.ini") << "[QUENDAARM.DLL]\nFILENAME=" << file
                                                         << "\nBASEDIR="
                                                         << platform::nativePath(platform::executableFolder()) << "\n";
    }
    // The tracker file, enabled or not, with a transform that moves every point by `shift`.
    void writeTrackerFile(bool enabled)
    {
        ArmToTrackerTransform t;
        t.enabled = enabled;
        // Elements 12 to 14 are the translation of a column-major 4x4 matrix; the other elements
        // keep the defaults of ArmToTrackerTransform.
        for (int i = 0; i < 3; ++i)
            t.transform[12 + i] = shift[i];
        ASSERT_TRUE(WriteTrackerInfo(t));
    }
    // One connection's current position, translation only (the tests' transforms only shift).
    std::array<double, 3> positionOnce(int reply)
    {
        CQDQuendaArmApp app(platform::fromNativePath(pluginFolder_.string()));
        EXPECT_TRUE(app.ready());
        // The question is raised inside BeginArmWithCalibration(), so the reply has to be in place
        // before that call.
        answer = reply;
        std::array<double, 3> p{};
        // googletest's ASSERT macros need a function returning void, so the failure is recorded by
        // hand and zeros are returned.
        if (app.BeginArmWithCalibration(tab_.c_str()) != arm::QD_ARM_OK) {
            ADD_FAILURE() << "no connection";
            return p;
        }
        double pose[16];
        EXPECT_EQ(app.GetCurrentPosition(pose, nullptr), arm::QD_ARM_OK);
        EXPECT_EQ(app.EndArm(), arm::QD_ARM_OK);
        return {pose[12], pose[13], pose[14]};
    }
    // Every axis has its own non-zero shift, so a transform left out, applied twice or mixed
    // between axes shows: x would be off by 1000 if it were applied twice.
    static constexpr double shift[3] = {1000, -250, 40};
    fs::path pluginFolder_;
    std::string trackerFile_;
    platform::MessageBoxHandler previous_;
    std::vector<std::u16string> boxes;
    int answer = platform::IDYES;
};

// The Torvik driver reads the tracker file with its calibration and has no switch for it: the
// plug-in leaves the transform to it, says so once, and asks its question before the driver reads.
TEST_F(QuendaArmTracker, LeftToTheTorvikDriverWhichCannotSwitchItsCopyOff)
{
    writeTrackerFile(false);
    // With the file disabled this reading is in arm coordinates; it is the reference for the
    // shifted and declined readings below.
    const std::array<double, 3> armCoordinates = positionOnce(platform::IDYES);
    EXPECT_TRUE(boxes.empty()) << "no question for a disabled file";

    writeTrackerFile(true);
    ::testing::internal::CaptureStdout();
    {
        // The app lives in an inner block, so it is destroyed before the captured output is
        // collected and its last messages are in the log too.
        CQDQuendaArmApp app(platform::fromNativePath(pluginFolder_.string()));
        ASSERT_TRUE(app.trackerAvailable());
        EXPECT_FALSE(app.trackerByPlugin());
        // Cancelling must abandon the connection altogether, and the same app must still be able
        // to connect when the question is answered Yes afterwards.
        answer = platform::IDCANCEL;
        EXPECT_EQ(app.BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_FAILED) << "the tracker question cancelled";
        EXPECT_EQ(app.IsConnected(), 0);
        answer = platform::IDYES;
        ASSERT_EQ(app.BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_OK);
        double pose[16];
        ASSERT_EQ(app.GetCurrentPosition(pose, nullptr), arm::QD_ARM_OK);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pose[12 + i], armCoordinates[size_t(i)] + shift[i], 1e-9) << "applied once, by the driver";
        // Starting an acquisition on a connected arm must not raise the question again; the count
        // of boxes after the block depends on it.
        EXPECT_EQ(app.BeginAcquisition(arm::CURRENT_POS), arm::QD_ARM_OK);
        EXPECT_EQ(app.EndAcquisition(), arm::QD_ARM_OK);
        EXPECT_EQ(app.EndArm(), arm::QD_ARM_OK);
    }
    const std::string log = ::testing::internal::GetCapturedStdout();
    const std::string said = "leaves the transform to the driver";
    ASSERT_NE(log.find(said), std::string::npos) << log;
    // The first and last occurrence coincide only when the text appears exactly once.
    EXPECT_EQ(log.find(said), log.rfind(said)) << "said once";
    // One box belongs to the cancelled attempt and one to the accepted one.
    EXPECT_EQ(boxes.size(), 2u) << "asked at each connection, not again at the acquisition";

    // Answered No before the driver read the file: arm coordinates, and the file is off for everyone.
    const std::array<double, 3> declined = positionOnce(platform::IDNO);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(declined[size_t(i)], armCoordinates[size_t(i)], 1e-9);
    // Answering No is written back to the tracker file, which is why the file has to be enabled
    // again for the next part.
    ArmToTrackerTransform back;
    ASSERT_TRUE(ReadTrackerInfo(back));
    EXPECT_FALSE(back.enabled);

    // Arm coordinates asked for (`Tracker` 0) while the file is enabled: this driver cannot give
    // them, and the connection says so instead of delivering tracker coordinates silently.
    writeTrackerFile(true);
    // The declined connection above also asked its question, so the list is emptied to count only
    // what follows.
    boxes.clear();
    CQDQuendaArmApp armOnly(platform::fromNativePath(pluginFolder_.string()));
    uint8_t off = 0;
    // The switch is set before connecting, because it decides whether the connection asks its
    // question.
    ASSERT_TRUE(armOnly.SetParameter("Tracker", &off));
    ASSERT_EQ(armOnly.BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_OK);
    // The handler still returns IDNO from the declined connection, yet the arm connected: the
    // warning's answer does not stop it.
    ASSERT_EQ(boxes.size(), 1u) << "no tracker question, one warning";
    EXPECT_NE(boxes[0].find(u"tracker's coordinate system"), std::u16string::npos);
    EXPECT_EQ(armOnly.EndArm(), arm::QD_ARM_OK);
}

// A driver with the switch: the plug-in turns the driver's copy off and applies the transform itself.
TEST_F(QuendaArmTracker, AppliedByThePluginWhenTheDriverCanSwitchItsCopyOff)
{
    // This replaces the driver set in SetUp() and has to precede the app, which is given only the
    // folder.
    useDriver("QuendaArmStub.so");
    writeTrackerFile(true);
    CQDQuendaArmApp app(platform::fromNativePath(pluginFolder_.string()));
    ASSERT_TRUE(app.ready());
    EXPECT_TRUE(app.trackerByPlugin());
    ASSERT_EQ(app.BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_OK);
    // RTLD_NOLOAD returns a handle only if the library is already loaded, so the query below
    // reaches the very copy the plug-in uses. The handle counts as a reference of its own and is
    // closed at the end.
    void* stub = ::dlopen((platform::nativePath(platform::executableFolder()) + "/QuendaArmStub.so").c_str(),
                          RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(stub, nullptr);
    auto trackerOn = reinterpret_cast<int32_t (*)()>(::dlsym(stub, "StubArmDriver_TrackerOn"));
    ASSERT_NE(trackerOn, nullptr);
    EXPECT_EQ(trackerOn(), 0) << "the driver's copy switched off";
    EXPECT_EQ(boxes.size(), 1u);
    // The stub's pose (row-major translation 120, -45, 310) in tracker coordinates.
    const double stubPosition[3] = {120, -45, 310};
    double pose[16];
    ASSERT_EQ(app.GetCurrentPosition(pose, nullptr), arm::QD_ARM_OK);
    // With the shift added once, the expected position is 1120, -295, 350.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pose[12 + i], stubPosition[i] + shift[i], 1e-9);
    uint8_t off = 0;
    // The switch takes effect on the open connection: the very next position is back at 120, -45,
    // 310 without reconnecting.
    ASSERT_TRUE(app.SetParameter("Tracker", &off));
    ASSERT_EQ(app.GetCurrentPosition(pose, nullptr), arm::QD_ARM_OK);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pose[12 + i], stubPosition[i], 1e-9) << "arm coordinates for the tracker program";
    EXPECT_EQ(app.EndArm(), arm::QD_ARM_OK);
    ::dlclose(stub);
}

} // namespace

namespace {

// Watches the traffic on the simulated serial line to see the background thread at work, since the
// reported mode does not reveal it.
TEST_F(QuendaArmTracker, BackgroundPollingWhileTheHostIsIdle)
{
    CQDQuendaArmApp app(platform::fromNativePath(pluginFolder_.string()));
    ASSERT_EQ(app.BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_OK);
    // Counted after connecting, so the connection's own traffic is not taken for polling.
    const size_t before = arm_.serialBytes().size();
    // After its second of quiet the thread polls the arm in its own mode, which hosts see as idle.
    for (int i = 0; i < 3000 && arm_.serialBytes().size() < before + 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above also ends after 3000 rounds of 10 ms, about 30 seconds, so the count is
    // checked again to tell polling from a timeout.
    EXPECT_GT(arm_.serialBytes().size(), before + 200);
    EXPECT_EQ(app.GetAcquisitionMode(), arm::IDLE);
    // A host acquisition stops it first.
    ASSERT_EQ(app.BeginAcquisition(arm::CURRENT_POS), arm::QD_ARM_OK);
    EXPECT_EQ(app.GetAcquisitionMode(), arm::CURRENT_POS);
    double pose[16];
    EXPECT_EQ(app.GetCurrentPosition(pose, nullptr), arm::QD_ARM_OK);
    // The arm is ended with the acquisition still open, and this must succeed as well.
    EXPECT_EQ(app.EndArm(), arm::QD_ARM_OK);
}

} // namespace

namespace {

// A TAB whose first probe profile is a scanner's.
class QuendaArmScannerProfile : public QuendaArmTracker {
protected:
    void adjust(torvik::ArmRecord& r) override
    {
        // The base SetUp() calls this just before it writes the TAB, so the profile table must be
        // filled here. The count is set before the copy is taken, so both records carry it, while
        // the name and trigger change only in the copy.
        r.profileCount = 1;
        torvik::ArmRecord scanner = r;
        scanner.probeName = u"Scanner head";
        scanner.scannerTriggerProbe = 1;
        *torvik::GetProbeProfileRecord(0) = scanner;
    }
    void TearDown() override
    {
        *torvik::GetProbeProfileRecord(0) = torvik::ArmRecord{};
        // The profile table outlives the fixture, so its entry is reset first; otherwise later
        // tests in this process would find the scanner profile.
        QuendaArmTracker::TearDown();
    }
};

// Index 0 is the TAB's own probe and the profile stored in slot 0 of the table is index 1, so the
// expected sequence is 0, 1, 0.
TEST_F(QuendaArmScannerProfile, ScanningSwitchesToTheScannerProfileAndBack)
{
    CQDQuendaArmApp app(platform::fromNativePath(pluginFolder_.string()));
    // The value is a set of bits: 2 is binary 10, so only the second one is on. It is set before
    // connecting.
    int32_t bits = 2; // the software probe auto-switch
    ASSERT_TRUE(app.SetParameter("CustomizeQuenda", &bits));
    ASSERT_EQ(app.BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_OK);
    // Starting from -1, which is no probe's index, makes the 0 below a value that was really
    // delivered.
    int32_t index = -1;
    ASSERT_TRUE(app.GetParameter("CurrentProbeIndex", &index));
    EXPECT_EQ(index, 0);
    // Beginning the asynchronous acquisition is what triggers the change of probe; nothing else is
    // called between the two readings.
    ASSERT_EQ(app.BeginAcquisition(arm::ASYNCHRONOUS), arm::QD_ARM_OK);
    ASSERT_TRUE(app.GetParameter("CurrentProbeIndex", &index));
    EXPECT_EQ(index, 1) << "the scanner's profile while scanning";
    EXPECT_EQ(app.EndAcquisition(), arm::QD_ARM_OK);
    ASSERT_TRUE(app.GetParameter("CurrentProbeIndex", &index));
    // Ending the acquisition restores the earlier probe while the arm is still connected, before
    // EndArm().
    EXPECT_EQ(index, 0) << "the user's probe again";
    EXPECT_EQ(app.EndArm(), arm::QD_ARM_OK);
}

} // namespace
