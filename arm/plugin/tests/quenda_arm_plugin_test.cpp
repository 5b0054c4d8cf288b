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

TEST_F(QuendaArmPlugin, ConnectsThroughTheDriverAndDeliversTheChainsPoses)
{
    load();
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
    EXPECT_EQ(QD_GetQuendaArmConfigCalibrationFile(), platform::fromUtf8(tab_));

    const std::array<int32_t, 6> counts = {1200, 3400, 560, 7800, 900, 2500};
    arm_.update([&](armsim::ArmState& s) {
        s.axes = counts;
        s.buttons = 0xFE; // button 1 down
    });
    uint8_t pressed[3] = {9, 9, 9};
    ASSERT_EQ(current(pose, pressed), arm::QD_ARM_OK);
    EXPECT_EQ(mode(), arm::CURRENT_POS) << "switched by itself";
    EXPECT_EQ(pressed[1], 1);

    // The same chain in this process, on the same counts, read column by column.
    torvik::ArmRecord r = serialArm();
    for (size_t i = 0; i < 8; ++i)
        torvik::GetArmReading().countsPerDegree[i] = r.encoderLines[i] * 4 / 360.0;
    double joints[torvik::kJointValues] = {};
    for (size_t i = 0; i < 6; ++i)
        joints[i] = counts[i];
    auto k = r.kinematics;
    double expected[16];
    torvik::ArmForwardKinematics(r, k.data(), joints, {0, 0, 0}, expected);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(pose[4 * col + row], expected[4 * row + col], 1e-9) << row << " " << col;
        EXPECT_EQ(pose[4 * row + 3], 0);
    }
    EXPECT_EQ(pose[15], 1.0);

    EXPECT_EQ(end(), arm::QD_ARM_OK);
    EXPECT_EQ(connected(), 0);
    EXPECT_EQ(end(), arm::QD_ARM_NOT_CONNECTED);
}

TEST_F(QuendaArmPlugin, ParametersOfTheContract)
{
    load();
    auto getParameter = bound<arm_api::GetParameter>("GetParameter");
    auto setParameter = bound<arm_api::SetParameter>("SetParameter");
    int32_t value = -7;
    EXPECT_FALSE(getParameter("NoSuchParameter", &value));
    EXPECT_EQ(value, -7);
    int16_t duration = 0;
    ASSERT_TRUE(getParameter("TriggerDuration", &duration));
    EXPECT_EQ(duration, 200);
    uint8_t on = 1, off = 0;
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

// The settings file's folders: absolute only, bare file names only.
TEST(QuendaArmDriverFolder, IniFoldersAndTheirDefaults)
{
    const fs::path folder = fs::path(::testing::TempDir()) / ("quendaarm-ini-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::u16string ini = platform::fromNativePath((folder / "QDQuendaArm.ini").string());
    auto write = [&](const std::string& text) {
        std::ofstream(folder / "QDQuendaArm.ini") << "[QUENDAARM.DLL]\n" << text;
    };
    std::u16string file, spare;
    write("");
    EXPECT_EQ(quendaarm::driverFolderFromIni(ini, u"/plugins", file, spare),
              u"/opt/Quenda Technologies/QuendaArm/QuendaArmDLL/");
    EXPECT_EQ(file, u"QuendaArmADK.dll");
    EXPECT_EQ(spare, u"QuendaArm.dll");
    write("BASEDIR=ProgramFiles\nSUBDIR=Drivers\n");
    EXPECT_EQ(quendaarm::driverFolderFromIni(ini, u"/plugins", file, spare), u"/opt/Drivers/");
    write("SUBDIR=/srv/arm\nFILENAME=Mine.so\n");
    EXPECT_EQ(quendaarm::driverFolderFromIni(ini, u"/plugins", file, spare), u"/srv/arm/");
    EXPECT_EQ(file, u"Mine.so");
    write("SUBDIR=relative/folder\n");
    EXPECT_EQ(quendaarm::driverFolderFromIni(ini, u"/plugins", file, spare), u"") << "never relative to the host";
    fs::remove_all(folder);
}

} // namespace

// In process, with the tracker program below the plug-in's folder: the question, then poses in tracker coordinates.
namespace {

class QuendaArmTracker : public QuendaArmPlugin {
protected:
    void SetUp() override
    {
        QuendaArmPlugin::SetUp();
        pluginFolder_ = folder_ / "plugin";
        fs::create_directories(pluginFolder_ / "Tracker");
        std::ofstream(pluginFolder_ / "Tracker" / "QuendaTrackmate") << "";
        std::ofstream(pluginFolder_ / "QDQuendaArm.ini")
            << "[QUENDAARM.DLL]\nFILENAME=QuendaArm2.so\nBASEDIR=" << platform::nativePath(platform::executableFolder())
            << "\n";
        trackerFile_ = platform::nativePath(trackerInfoFilePath());
        fs::create_directories(fs::path(trackerFile_).parent_path());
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
    fs::path pluginFolder_;
    std::string trackerFile_;
    platform::MessageBoxHandler previous_;
    std::vector<std::u16string> boxes;
    int answer = platform::IDYES;
};

TEST_F(QuendaArmTracker, PosesComeInTrackerCoordinatesOnceConfirmed)
{
    ArmToTrackerTransform t;
    t.enabled = true;
    const double shift[3] = {1000, -250, 40};
    t.transform[12] = shift[0], t.transform[13] = shift[1], t.transform[14] = shift[2];
    ASSERT_TRUE(WriteTrackerInfo(t));

    CQDQuendaArmApp app(platform::fromNativePath(pluginFolder_.string()));
    ASSERT_TRUE(app.ready());
    ASSERT_TRUE(app.trackerAvailable());
    answer = platform::IDCANCEL;
    EXPECT_EQ(app.BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_FAILED) << "the tracker question cancelled";
    answer = platform::IDYES;
    ASSERT_EQ(app.BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_OK);
    EXPECT_EQ(boxes.size(), 2u);
    double arm[16], tracker[16];
    uint8_t off = 0;
    ASSERT_EQ(app.GetCurrentPosition(tracker, nullptr), arm::QD_ARM_OK);
    ASSERT_TRUE(app.SetParameter("Tracker", &off));
    ASSERT_EQ(app.GetCurrentPosition(arm, nullptr), arm::QD_ARM_OK);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(tracker[12 + i], arm[12 + i] + shift[i], 1e-9);
    EXPECT_EQ(app.EndArm(), arm::QD_ARM_OK);

    // Answered No: the file is switched off for every later user.
    CQDQuendaArmApp second(platform::fromNativePath(pluginFolder_.string()));
    answer = platform::IDNO;
    ASSERT_EQ(second.BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_OK);
    ArmToTrackerTransform back;
    ASSERT_TRUE(ReadTrackerInfo(back));
    EXPECT_FALSE(back.enabled);
    EXPECT_EQ(second.EndArm(), arm::QD_ARM_OK);
}

} // namespace

namespace {

TEST_F(QuendaArmTracker, BackgroundPollingWhileTheHostIsIdle)
{
    CQDQuendaArmApp app(platform::fromNativePath(pluginFolder_.string()));
    ASSERT_EQ(app.BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_OK);
    const size_t before = arm_.serialBytes().size();
    // After its second of quiet the thread polls the arm in its own mode, which hosts see as idle.
    for (int i = 0; i < 300 && arm_.serialBytes().size() < before + 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(arm_.serialBytes().size(), before + 200);
    EXPECT_EQ(app.GetAcquisitionMode(), arm::IDLE);
    // A host acquisition stops it first.
    ASSERT_EQ(app.BeginAcquisition(arm::CURRENT_POS), arm::QD_ARM_OK);
    EXPECT_EQ(app.GetAcquisitionMode(), arm::CURRENT_POS);
    double pose[16];
    EXPECT_EQ(app.GetCurrentPosition(pose, nullptr), arm::QD_ARM_OK);
    EXPECT_EQ(app.EndArm(), arm::QD_ARM_OK);
}

} // namespace

namespace {

// A TAB whose first probe profile is a scanner's.
class QuendaArmScannerProfile : public QuendaArmTracker {
protected:
    void adjust(torvik::ArmRecord& r) override
    {
        r.profileCount = 1;
        torvik::ArmRecord scanner = r;
        scanner.probeName = u"Scanner head";
        scanner.scannerTriggerProbe = 1;
        *torvik::GetProbeProfileRecord(0) = scanner;
    }
    void TearDown() override
    {
        *torvik::GetProbeProfileRecord(0) = torvik::ArmRecord{};
        QuendaArmTracker::TearDown();
    }
};

TEST_F(QuendaArmScannerProfile, ScanningSwitchesToTheScannerProfileAndBack)
{
    CQDQuendaArmApp app(platform::fromNativePath(pluginFolder_.string()));
    int32_t bits = 2; // the software probe auto-switch
    ASSERT_TRUE(app.SetParameter("CustomizeQuenda", &bits));
    ASSERT_EQ(app.BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_OK);
    int32_t index = -1;
    ASSERT_TRUE(app.GetParameter("CurrentProbeIndex", &index));
    EXPECT_EQ(index, 0);
    ASSERT_EQ(app.BeginAcquisition(arm::ASYNCHRONOUS), arm::QD_ARM_OK);
    ASSERT_TRUE(app.GetParameter("CurrentProbeIndex", &index));
    EXPECT_EQ(index, 1) << "the scanner's profile while scanning";
    EXPECT_EQ(app.EndAcquisition(), arm::QD_ARM_OK);
    ASSERT_TRUE(app.GetParameter("CurrentProbeIndex", &index));
    EXPECT_EQ(index, 0) << "the user's probe again";
    EXPECT_EQ(app.EndArm(), arm::QD_ARM_OK);
}

} // namespace
