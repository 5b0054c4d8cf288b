// QDQuendaArm over a driver the test steers: the connection's failures, probe profiles, full mode and the driver's own windows.
#include "arm/plugin/tests/quenda_arm_fixture.h"

#include "arm/include/arm_contract.h"
#include "arm/plugin/quenda_arm_app.h"
#include "arm/plugin/quenda_arm_driver.h"
#include "framework/config/arm_settings.h"
#include "framework/config/config_settings.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using quendaarm::test::QuendaArmPlugin;

// The stub's control side, bound from the same library the plug-in loads.
struct StubControl {
    // Sets a named value in the stub. The tests use it to make a driver function return a chosen
    // code, and to steer it through keys such as "OpenProbeManagement.chooses".
    void (*set)(const char*, int64_t) = nullptr;
    // Reads a named value back: call counts under keys ending in ".calls", and arguments the
    // driver received under keys such as "AddProfile.diameter".
    int64_t (*get)(const char*) = nullptr;
    // Runs before each test, before each connection case and again in TearDown, so that neither
    // forced results nor call counts carry over.
    void (*reset)() = nullptr;
};

// Gives each test its own plug-in folder whose settings file names the stub library, opens that
// same library for steering, and replaces the message box with a recorder.
class QuendaArmStubDriver : public QuendaArmPlugin {
protected:
    void SetUp() override
    {
        QuendaArmPlugin::SetUp();
        pluginFolder_ = folder_ / "plugin";
        fs::create_directories(pluginFolder_);
        writeIni("BASEDIR=" + platform::nativePath(platform::executableFolder()) + "\n");
        // The path is the folder and file name that the settings file gives. The loader keeps one
        // instance per library and counts its users, so these functions act on the state the
        // plug-in's driver uses. RTLD_NOW makes an unresolved symbol fail here, where dlerror can
        // still tell why.
        stub_ = ::dlopen((platform::nativePath(platform::executableFolder()) + "/QuendaArmStub.so").c_str(),
                         RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(stub_, nullptr) << ::dlerror();
        control.set = reinterpret_cast<decltype(control.set)>(::dlsym(stub_, "StubArmDriver_Set"));
        control.get = reinterpret_cast<decltype(control.get)>(::dlsym(stub_, "StubArmDriver_Get"));
        control.reset = reinterpret_cast<decltype(control.reset)>(::dlsym(stub_, "StubArmDriver_Reset"));
        ASSERT_TRUE(control.set && control.get && control.reset);
        control.reset();
        // Boxes are recorded and answered at once with `answer`, so no test waits for a user. The
        // handler captures this fixture, which is why TearDown puts the previous one back first.
        previous_ = platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return answer;
        });
    }
    void TearDown() override
    {
        platform::setMessageBoxHandler(previous_);
        // GoogleTest runs TearDown even when an assertion in SetUp failed, so the library may
        // never have been opened.
        if (stub_) {
            control.reset();
            ::dlclose(stub_);
        }
        QuendaArmPlugin::TearDown();
    }
    // Replaces the whole file at each call. A test that wants another folder or driver calls this
    // again before it makes its app.
    void writeIni(const std::string& folderLines, const std::string& file = "QuendaArmStub.so")
    {
        std::ofstream(pluginFolder_ / "QDQuendaArm.ini") << "[QUENDAARM.DLL]\nFILENAME=" << file << "\n"
                                                         << folderLines;
    }
    std::unique_ptr<CQDQuendaArmApp> makeApp()
    {
        auto app = std::make_unique<CQDQuendaArmApp>(platform::fromNativePath(pluginFolder_.string()));
        // An EXPECT, because the ASSERT macros can only be used in functions returning void. A
        // driver that is not ready therefore fails the test without ending it.
        EXPECT_TRUE(app->ready());
        return app;
    }
    bool boxSaid(std::u16string_view text) const
    {
        for (const std::u16string& b : boxes)
            if (b.find(text) != std::u16string::npos)
                return true;
        return false;
    }

    fs::path pluginFolder_;
    // The fixture's own handle on the library, released in TearDown after the last reset.
    void* stub_ = nullptr;
    StubControl control;
    platform::MessageBoxHandler previous_;
    std::vector<std::u16string> boxes;
    // What the next box returns. The connection cases set it to IDCANCEL to decline a question.
    int answer = platform::IDOK;
};

// Every way the connection can fail, with its result, its box, and nothing left open.
TEST_F(QuendaArmStubDriver, ConnectionFailuresGiveTheirResultsAndBoxes)
{
    struct Case {
        const char* what;
        const char* function; // the stub function that fails, and how
        int64_t result;
        const char16_t* port;
        int32_t customisation;
        int reply; // the answer to a question
        int32_t expected;
        const char16_t* box; // null: none
    };
    // ReadArmInfo shows how one function leads to different outcomes: -1000 is refused outright,
    // -999 asks the user and follows the answer, and -7 fails on "USB" but is accepted on "com3",
    // where no box appears.
    const Case cases[] = {
        {"port does not open", "OpenArmConnection", -5, u"USB", 0, platform::IDOK, arm::QD_ARM_NOT_CONNECTED,
         u"Unable to connect to the arm."},
        {"calibration unreadable", "ReadArmParameters", -3, u"USB", 0, platform::IDOK,
         arm::QD_ARM_PARAMETERS_UNREADABLE, u"Unable to read arm parameters.\nPlease check the TAB calibration file."},
        {"calibration of another model", "ReadArmInfo", -1000, u"USB", 0, platform::IDOK, arm::QD_ARM_FAILED,
         u"Error: The selected TAB file does not match the detected arm model!"},
        {"calibration of another arm, declined", "ReadArmInfo", -999, u"USB", 0, platform::IDCANCEL,
         arm::QD_ARM_FAILED, u"Warning: wrong S/N! The selected TAB file is for another arm."},
        {"calibration of another arm, accepted", "ReadArmInfo", -999, u"USB", 0, platform::IDOK, arm::QD_ARM_OK,
         u"Warning: wrong S/N! The selected TAB file is for another arm."},
        {"arm information unreadable", "ReadArmInfo", -7, u"USB", 0, platform::IDOK,
         arm::QD_ARM_PARAMETERS_UNREADABLE, u"Unable to connect to the arm."},
        {"a serial arm cannot tell its identity", "ReadArmInfo", -7, u"com3", 0, platform::IDOK, arm::QD_ARM_OK,
         nullptr},
        {"InitArm asked of a driver without it", "", 0, u"USB", 1, platform::IDOK, arm::QD_ARM_DRIVER_TOO_OLD,
         u"Your QuendaArm driver is too old. Please update it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control.reset();
        // The last case names no function: it fails through customisation bit 0, with the stub
        // left as reset.
        if (*c.function)
            control.set(c.function, c.result);
        // The port lives in the shared configuration, not in the app, so every case sets it.
        // Otherwise the "com3" of the serial case would still apply to the one after it.
        QD_SetQuendaArmConfigPort(CQD_String(c.port));
        boxes.clear();
        answer = c.reply;
        auto app = makeApp();
        // SetParameter takes an untyped pointer, so the value is first copied into a variable of
        // the type the parameter is passed as.
        int32_t bits = c.customisation;
        ASSERT_TRUE(app->SetParameter("CustomizeQuenda", &bits));
        EXPECT_EQ(app->BeginArmWithCalibration(tab_.c_str()), c.expected);
        if (c.box) {
            // Fatal on purpose: without exactly one box, the index in the next check could reach
            // past the end.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.box);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        const bool connected = c.expected == arm::QD_ARM_OK;
        // The && binds tighter than the ?:, so the whole condition picks 1 or 0.
        EXPECT_EQ(app->IsConnected(), connected && !(c.customisation & 1) ? 1 : 0);
        if (connected) {
            EXPECT_EQ(app->EndArm(), arm::QD_ARM_OK);
        } else if (*c.function && std::string(c.function) != "OpenArmConnection") {
            // Applies to the cases where the port opened and a later step failed. A port that
            // never opened has nothing to close, so that case is left out.
            EXPECT_EQ(control.get("CloseArmConnection.calls"), 1) << "an opened arm is closed again";
        }
    }
}

// A relative driver folder in the settings file is the settings file's own, never the current directory's.
TEST_F(QuendaArmStubDriver, RelativeDriverFolderIsTheSettingsFilesOwn)
{
    // The link gives the settings folder a "drivers" entry that leads to the real library, so the
    // relative name can be resolved and also loaded.
    fs::create_directory_symlink(platform::nativePath(platform::executableFolder()), pluginFolder_ / "drivers");
    writeIni("BASEDIR=\nSUBDIR=drivers\n");
    std::u16string file, spare;
    const std::u16string ini = platform::fromNativePath((pluginFolder_ / "QDQuendaArm.ini").string());
    // The "/elsewhere" argument must not show up in the result: an empty BASEDIR with a relative
    // SUBDIR starts from the folder of the settings file.
    EXPECT_EQ(quendaarm::driverFolderFromIni(ini, u"/elsewhere", file, spare),
              platform::fromNativePath((pluginFolder_ / "drivers").string()) + u"/");
    const fs::path cwd = fs::current_path();
    // If the relative folder were looked up from the current directory, the driver would not be
    // found from here and the app would not be ready.
    fs::current_path("/"); // where "drivers" does not exist
    auto app = makeApp();
    // Restored before any further check. The check inside makeApp does not leave the test, so this
    // line is reached even when the driver was not found.
    fs::current_path(cwd);
    EXPECT_TRUE(app->ready());
    // Backslashes are accepted as separators, and the one at the end of SUBDIR does not lead to a
    // doubled slash. The ".." stays in the result as written, because the path is joined and not
    // simplified.
    writeIni("BASEDIR=..\\plugin\nSUBDIR=drivers\\\n");
    EXPECT_EQ(quendaarm::driverFolderFromIni(ini, u"/elsewhere", file, spare),
              platform::fromNativePath((pluginFolder_ / ".." / "plugin" / "drivers").string()) + u"/");
}

TEST_F(QuendaArmStubDriver, ProbeInfoOfEachProfile)
{
    auto app = makeApp();
    arm::ArmProbeInfo info{};
    // The index is the request and is filled in by the caller; the other fields are the answer.
    info.index = 0;
    ASSERT_TRUE(app->GetParameter("ProbeInfo", &info));
    EXPECT_EQ(info.type, 1);
    EXPECT_EQ(info.diameter, 6.0);
    EXPECT_EQ(std::u16string(info.name), u"Ball 6");
    EXPECT_EQ(info.firstFlag, 1);
    EXPECT_EQ(info.secondFlag, 1) << "the driver's second flag negated";
    // Cleared between requests, so that a field the second call failed to write cannot pass with
    // the first profile's value.
    info = {};
    info.index = 1;
    ASSERT_TRUE(app->GetParameter("ProbeInfo", &info));
    EXPECT_EQ(info.type, arm::kProbeTypeScanner);
    EXPECT_EQ(std::u16string(info.name), u"Scanner head");
    EXPECT_EQ(info.firstFlag, 0);
    EXPECT_EQ(info.secondFlag, 0);
    info = {};
    // The stub's highest index is 1, so 7 names no profile and the request is refused.
    info.index = 7;
    EXPECT_FALSE(app->GetParameter("ProbeInfo", &info));
    int32_t count = 0;
    ASSERT_TRUE(app->GetParameter("NbProbeProfiles", &count));
    // Profiles 0 and 1 both exist, so a caller walking through them has to include the returned
    // value itself.
    EXPECT_EQ(count, 1) << "the highest index, as the driver counts";
}

// The driver lacking the probe functions: every profile operation answers -1.
TEST_F(QuendaArmStubDriver, ProbeProfileOperationsReachTheDriverWithTheSecondFlagInverted)
{
    auto app = makeApp();
    EXPECT_EQ(app->AddQuendaArmProbeProfile("Long probe", 4.5, 1, 1, 1), arm::QD_ARM_OK);
    EXPECT_EQ(control.get("AddProfile.nameLength"), 10);
    // Diameters reach the driver as whole thousandths: 4.5 becomes 4500 here, and 3.0 becomes 3000
    // in the update below.
    EXPECT_EQ(control.get("AddProfile.diameter"), 4500);
    EXPECT_EQ(control.get("AddProfile.type"), 1);
    EXPECT_EQ(control.get("AddProfile.flag1"), 1);
    EXPECT_EQ(control.get("AddProfile.flag2"), 0) << "second flag 1 passes 0";
    // The values 77 and -5 must arrive unchanged, sign included. The last argument is the second
    // flag, so its 0 reaches the driver as 1.
    EXPECT_EQ(app->UpdateQuendaArmProbeProfile(1, 77, 3.0, 2, -5, 0, 0), arm::QD_ARM_OK);
    EXPECT_EQ(control.get("UpdateProfile.index"), 1);
    EXPECT_EQ(control.get("UpdateProfile.a"), 77);
    EXPECT_EQ(control.get("UpdateProfile.diameter"), 3000);
    EXPECT_EQ(control.get("UpdateProfile.type"), 2);
    EXPECT_EQ(control.get("UpdateProfile.b"), -5);
    EXPECT_EQ(control.get("UpdateProfile.flag1"), 0);
    EXPECT_EQ(control.get("UpdateProfile.flag2"), 1);
    EXPECT_EQ(app->DeleteQuendaArmProbeProfile(3), arm::QD_ARM_OK);
    EXPECT_EQ(control.get("DeleteProfile.index"), 3);
    char report[8] = {};
    EXPECT_EQ(app->GenerateQuendaArmReport(report, 9, 10, 11), arm::QD_ARM_OK);
    EXPECT_EQ(report[0], 'R');
    EXPECT_EQ(control.get("GenerateReport.value"), 9);
    EXPECT_EQ(control.get("GenerateReport.b"), 11);
    // A null report buffer is refused with QD_ARM_FAILED, although the same numbers worked with a
    // buffer.
    EXPECT_EQ(app->GenerateQuendaArmReport(nullptr, 9, 10, 11), arm::QD_ARM_FAILED);
    for (const char* refusing : {"AddProfile", "UpdateProfile", "DeleteProfile", "GenerateReport"})
        control.set(refusing, 4);
    // The stub now answers 4 to all four functions. Callers do not see that code: each operation
    // turns it into QD_ARM_FAILED.
    EXPECT_EQ(app->AddQuendaArmProbeProfile("x", 1, 1, 0, 0), arm::QD_ARM_FAILED);
    EXPECT_EQ(app->UpdateQuendaArmProbeProfile(0, 0, 1, 1, 0, 0, 0), arm::QD_ARM_FAILED);
    EXPECT_EQ(app->DeleteQuendaArmProbeProfile(0), arm::QD_ARM_FAILED);
    EXPECT_EQ(app->GenerateQuendaArmReport(report, 0, 0, 0), arm::QD_ARM_FAILED);

    // The Torvik driver has none of these.
    writeIni("BASEDIR=" + platform::nativePath(platform::executableFolder()) + "\n", "QuendaArm2.so");
    // The settings file now names the other library, so this app loads it while the first app
    // still exists with the stub.
    auto torvik = makeApp();
    EXPECT_EQ(torvik->AddQuendaArmProbeProfile("x", 1, 1, 0, 0), arm::QD_ARM_FAILED);
    EXPECT_EQ(torvik->UpdateQuendaArmProbeProfile(0, 0, 1, 1, 0, 0, 0), arm::QD_ARM_FAILED);
    EXPECT_EQ(torvik->DeleteQuendaArmProbeProfile(0), arm::QD_ARM_FAILED);
    EXPECT_EQ(torvik->GenerateQuendaArmReport(report, 0, 0, 0), arm::QD_ARM_FAILED);
}

// Full mode: the driver's extra data lands in the caller's record behind the pose.
TEST_F(QuendaArmStubDriver, FullModeExtrasReachTheCallersRecord)
{
    auto app = makeApp();
    ASSERT_EQ(app->BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_OK);
    uint8_t on = 1;
    // The false answer does not mean that full mode stayed off: the reads below still deliver the
    // extra data. A caller cannot judge the mode by this result.
    EXPECT_FALSE(app->SetParameter("FullMode", &on));
    // Aligned for double because the start of the buffer is also used as the pose. The 16 doubles
    // of the pose take 128 bytes, which leaves room for the extras behind it.
    alignas(double) uint8_t record[256];
    // A known filler: an extra that was never written would read as 0xEE bytes and not match the
    // expected values.
    std::memset(record, 0xEE, sizeof record);
    auto* pose = reinterpret_cast<double*>(record);
    ASSERT_EQ(app->GetCurrentPosition(pose, nullptr), arm::QD_ARM_OK);
    EXPECT_GE(control.get("ReadArmData3.calls"), 1);
    // The pose is stored column by column, so elements 12 to 14 are the position and element 15 is
    // the constant 1 of the matrix.
    EXPECT_EQ(pose[12], 120.0);
    EXPECT_EQ(pose[15], 1.0);
    double first[3];
    // Copied out bytewise, so the check does not depend on how the offset is aligned.
    std::memcpy(first, record + arm::kFullModeExtraOffset1, sizeof first);
    EXPECT_EQ(first[0], 11.5);
    EXPECT_EQ(first[1], -22.25);
    EXPECT_EQ(first[2], 33.125);
    int32_t second = 0;
    std::memcpy(&second, record + arm::kFullModeExtraOffset2, sizeof second);
    EXPECT_EQ(second, 0x51ab);
    // Triggered reads in touch-probe mode hand them out too.
    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(app->BeginAcquisition(arm::TOUCH_PROBE), arm::QD_ARM_OK);
    ASSERT_EQ(app->GetTriggeredPosition(pose, nullptr), arm::QD_ARM_OK);
    // The record was filled with 0xEE again after the first read, so a match here can only come
    // from the triggered read.
    std::memcpy(&second, record + arm::kFullModeExtraOffset2, sizeof second);
    EXPECT_EQ(second, 0x51ab);
    EXPECT_EQ(app->EndArm(), arm::QD_ARM_OK);
}

// The driver's repeatability acquisition: the plug-in's own polling leaves first, and stays away.
TEST_F(QuendaArmStubDriver, RepAcquisitionStopsThePluginsPollingFirst)
{
    auto app = makeApp();
    ASSERT_EQ(app->BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_OK);
    // After its second of quiet the background thread polls in its own mode.
    for (int i = 0; i < 3000 && control.get("ReadArmData.calls") < 6; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above stops as soon as six reads were counted and gives up after 3000 pauses of 10
    // ms, about 30 seconds. A thread that never polls thus fails here and does not hang the test.
    ASSERT_GE(control.get("ReadArmData.calls"), 6);
    ASSERT_TRUE(app->backgroundAlive());
    int32_t value = 12;
    EXPECT_TRUE(app->SetParameter("RepAcquisition", &value));
    EXPECT_EQ(control.get("OpenRepAcquisition"), 12);
    EXPECT_FALSE(app->backgroundAlive()) << "stopped before the driver's acquisition";
    EXPECT_EQ(app->GetAcquisitionMode(), arm::IDLE);
    // The stub notes its read count at the moment the acquisition is opened. Comparing it with the
    // count 100 ms later catches a read that comes after the call, and also a polling thread that
    // was started again.
    const int64_t reads = control.get("OpenRepAcquisition.readsAtCall");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(control.get("ReadArmData.calls"), reads) << "and not restarted";
    EXPECT_EQ(app->EndArm(), arm::QD_ARM_OK);
}

TEST_F(QuendaArmStubDriver, ProbesManagementPausesPollingAndAdoptsTheChosenProfile)
{
    auto app = makeApp();
    // Before BeginArmWithCalibration there is no connection, and the call is refused.
    EXPECT_EQ(app->OpenQuendaArmProbesManagement(), arm::QD_ARM_NOT_CONNECTED);
    int32_t bits = 2 | 4; // probe bookkeeping; the driver's tray icon hidden
    ASSERT_TRUE(app->SetParameter("CustomizeQuenda", &bits));
    // Starts from the name of profile 0, so that the change to profile 1 can be seen in the
    // configuration afterwards.
    QD_SetConfigCurrentProbe(CQD_String(u"Ball 6"));
    ASSERT_EQ(app->BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_OK);
    control.set("OpenProbeManagement.chooses", 1); // the user picks the scanner's profile there
    EXPECT_EQ(app->OpenQuendaArmProbesManagement(), arm::QD_ARM_OK);
    EXPECT_FALSE(app->backgroundAlive());
    EXPECT_EQ(control.get("OpenProbeManagement.trayAtCall"), 1) << "the tray icon shown while the window is open";
    EXPECT_EQ(control.get("EnableTrayIcon"), 0) << "hidden again after";
    // The choice made in the driver's window has to arrive twice: as the app's current profile
    // and, by name, in the configuration.
    EXPECT_EQ(app->currentProfile(), 1);
    EXPECT_EQ(std::u16string(QD_GetConfigCurrentProbe()), u"Scanner head");
    // A driver code other than success, here 3, comes back as QD_ARM_FAILED.
    control.set("OpenProbeManagement", 3);
    EXPECT_EQ(app->OpenQuendaArmProbesManagement(), arm::QD_ARM_FAILED);
    EXPECT_EQ(app->EndArm(), arm::QD_ARM_OK);
}

// An older driver returns before its window closes: the call waits for the window, serving events.
TEST_F(QuendaArmStubDriver, ProbesManagementOfAnOlderDriverWaitsForItsWindow)
{
    // A QDialog can only be created under a QApplication, so a plain core application ends the
    // test here.
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    // Set before the app is made, so that it sees the old version whenever it asks for it.
    control.set("ReadDllVersion", 4400);
    auto app = makeApp();
    ASSERT_EQ(app->BeginArmWithCalibration(tab_.c_str()), arm::QD_ARM_OK);
    QDialog window;
    window.setWindowTitle("Quenda Arm: Gestione Tastatore");
    window.show();
    // Tells a window closed by the timer from a call that returned for another reason. The test
    // runs no event loop itself, so the timer can only fire if the call under test processes
    // events while it waits.
    bool closedByTimer = false;
    // Served from inside the wait: the window closes a few event loop turns later.
    QTimer::singleShot(50, &window, [&] {
        closedByTimer = true;
        window.close();
    });
    EXPECT_EQ(app->OpenQuendaArmProbesManagement(), arm::QD_ARM_OK);
    EXPECT_TRUE(closedByTimer);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(app->EndArm(), arm::QD_ARM_OK);
}

// Customisation bit 4 asks for the driver's own probe calibration: a driver without it gives -1
// where the base algorithm would have succeeded.
TEST_F(QuendaArmStubDriver, DriverCalibrationAskedOfADriverWithoutIt)
{
    // The fixed seed gives the same poses at every run, so a failure can be repeated.
    std::mt19937 rng(58);
    std::normal_distribution<double> g(0, 1);
    const Eigen::Vector3d tip(3.5, -2.0, 152.0), centre(400, -120, 60);
    // With the ball touching the sphere, their centres are half the sum of the diameters apart:
    // (25.4 + 6.0) / 2 = 15.7.
    const double sphere = 25.4, ball = 6.0, reach = (sphere + ball) / 2;
    std::vector<double> poses;
    for (int i = 0; i < 30; ++i) {
        // Four normally distributed numbers, normalised to a unit quaternion, give orientations
        // spread evenly over all rotations.
        const Eigen::Matrix3d r = Eigen::Quaterniond(g(rng), g(rng), g(rng), g(rng)).normalized().toRotationMatrix();
        // The ball's centre at a touch: a random direction from the sphere's centre, at the
        // distance `reach`.
        const Eigen::Vector3d touch = centre + reach * Eigen::Vector3d(g(rng), g(rng), g(rng)).normalized();
        Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
        m.topLeftCorner<3, 3>() = r;
        // The translation is chosen so that the pose carries the tip onto the touch point: r * tip
        // + (touch - r * tip) = touch.
        m.topRightCorner<3, 1>() = touch - r * tip;
        // Eigen stores matrices column by column by default, so each pose adds 16 doubles with its
        // translation at 12 to 14.
        poses.insert(poses.end(), m.data(), m.data() + 16);
    }
    uint8_t record[64] = {};
    // The ball diameter is an input: the caller puts it into the probe record before the
    // calibration.
    std::memcpy(record + CQD_ArmBase::kProbeDiameterOffset, &ball, sizeof ball);
    auto app = makeApp();
    ASSERT_EQ(app->ProbeCalibration(30, poses.data(), 1, record, sphere), arm::QD_ARM_OK) << "the base algorithm";
    double found[3];
    std::memcpy(found, record + CQD_ArmBase::kProbeTipOffset, sizeof found);
    EXPECT_NEAR(found[2], tip.z(), 0.01);
    // Bits are counted from 0, so bit 4 has the value 16.
    int32_t bits = 16;
    ASSERT_TRUE(app->SetParameter("CustomizeQuenda", &bits));
    // The 32 bytes are four doubles, the tip's X, Y and Z and the quality. With them cleared, the
    // zero checked below shows that the refused call wrote no tip.
    std::memset(record + CQD_ArmBase::kProbeTipOffset, 0, 32);
    EXPECT_EQ(app->ProbeCalibration(30, poses.data(), 1, record, sphere), arm::QD_ARM_FAILED);
    std::memcpy(found, record + CQD_ArmBase::kProbeTipOffset, sizeof found);
    EXPECT_EQ(found[2], 0.0) << "nothing stored";
}

} // namespace
