// The first-generation Pellix application against the simulated control unit: bringing the unit into
// service by its release, the modes and their flags, the pacing of requested lines, notifications.
#include "scanner/pxs/app/pxs_app.h"

#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "framework/config/setting_access.h"
#include "framework/config/hardware_path.h"
#include "platform/text.h"
#include "scanner/pxs/include/pxs_machine_record.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/qt/message_window.h"
#include "platform/registry.h"
#include "platform/thread.h"
#include "scanner/framework/include/counter_axis_config.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/include/scanner_messages.h"
#include "scanner/pxs/ecu.h"
#include "framework/calibration/calfile_writer.h"
#include "scanner/pxs/app/tests/pxs_app_fixture.h"
#include "testing/pxs_unit_sim/pxs_unit_sim.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace pxs_test;
using testing_sim::PxsUnitSim;

// The application takes plain functions as its callbacks, so what they record has to live at file
// scope. These lists outlast each test, and the fixture's SetUp empties them.
std::vector<int64_t> g_lineTimes;
// Filled only while the application has a unit, so an index matches g_lineTimes only as long as
// the unit is there for each line.
std::vector<uint32_t> g_requestTimes; // when the request behind each line was sent
std::vector<int32_t> g_errors;
// Lets OnLine reach the unit. It does not own the application: the fixture holds that, and the
// pointer is set only once the base SetUp has run.
CQDPXSApp* g_app = nullptr;

// The request time is read from the unit at the moment of delivery, so it belongs to this line
// only because the next request has not yet gone out.
void OnLine(LaserLineProfile* line)
{
    // A null line is not counted, so pumpUntilLines waits for real lines only.
    if (!line)
        return;
    g_lineTimes.push_back(platform::tickCount());
    if (g_app && g_app->Ecu())
        g_requestTimes.push_back(g_app->Ecu()->LastRequestTime());
}

void OnError(int32_t code) { g_errors.push_back(code); }

class PxsApp : public PxsAppFixture {
protected:
    void SetUp() override
    {
        g_lineTimes.clear();
        g_requestTimes.clear();
        g_errors.clear();
        PxsAppFixture::SetUp();
        g_app = app.get();
    }
    void TearDown() override
    {
        PxsAppFixture::TearDown();
        g_app = nullptr;
    }
    // Runs the message loop until enough lines have arrived or maxMs has passed, and doesn't say
    // which, so callers check g_lineTimes afterwards. The count runs from SetUp and not from the
    // call: a second acquisition in the same test has to add its lines to those already seen.
    void pumpUntilLines(size_t lines, uint32_t maxMs)
    {
        platform::pumpMessagesUntil([&] { return g_lineTimes.size() >= lines; }, maxMs);
    }
};

// 47 and 46 sit on either side of the lowest accepted release, and 65535 shows that a high number
// alone is not enough: it is answered as a failed connection, not as a newer firmware.
TEST_F(PxsApp, TheUnitsReleaseDecidesWhetherItIsTakenIntoService)
{
    struct Case {
        uint16_t release;
        int expected;
        const char16_t* box; // the start of the box shown, or null
    };
    const Case cases[] = {
        {47, 1, nullptr},
        {46, 0, u"Error! A newer version of the E.C.U. firmware (at least 0047) than the one you have (0046) is needed."},
        {65535, 0, u"Can not connect the ECU."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        // Ends the previous case's link, so that BeginSensor reads the release set for this case,
        // and the boxes are emptied so that each case counts its own.
        app->EndSensor();
        app->boxes.clear();
        sim.update([&](PxsUnitSim::State& s) { s.release = c.release; });
        EXPECT_EQ(app->BeginSensor(), c.expected);
        EXPECT_EQ(app->IsConnected(), c.expected == 1);
        if (c.box) {
            ASSERT_EQ(app->boxes.size(), 1u);
            // rfind with position 0 can match only at the very start, so this tests a prefix and
            // leaves the rest of the box's text free.
            EXPECT_EQ(app->boxes[0].rfind(c.box, 0), 0u);
        } else {
            EXPECT_TRUE(app->boxes.empty());
        }
    }
}

// The first BeginSensor makes two connections, the silent retry being the second, and the next
// call adds just one, hence 2 and then 3. Both counts need the retry to be still unspent when the
// test begins.
TEST_F(PxsApp, AReleaseOfZeroIsRetriedSilentlyOnceAProcess)
{
    sim.update([](PxsUnitSim::State& s) { s.release = 0; });
    EXPECT_EQ(app->BeginSensor(), 0);
    EXPECT_EQ(sim.connections(), 2) << "the first answer of 0 connects once more without a word";
    ASSERT_EQ(app->boxes.size(), 1u) << "the second answer of 0 asks the user";
    app->boxes.clear();
    EXPECT_EQ(app->BeginSensor(), 0);
    EXPECT_EQ(sim.connections(), 3) << "no second silent retry in the process";
    EXPECT_EQ(app->boxes.size(), 1u);
}

TEST_F(PxsApp, StartingTheSensorSendsItsSettings)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    // At least one frame of each code is asked for, not exactly one, and the order is not checked:
    // a setting may be sent again during the start without failing the test.
    for (uint8_t code : {pxs::code::kSoftwareRelease, pxs::code::kSensorState, pxs::code::kTuning,
                         pxs::code::kSetIdleLaserPower, pxs::code::kSetLaserPermanent, pxs::code::kSetBlueLed,
                         pxs::code::kSetTriggerDuration, pxs::code::kSetAcquisitionDelay})
        EXPECT_GE(framesWithCode(code), 1u) << "command " << int(code);
    EXPECT_EQ(QD_GetSensorConfigLastVideoSetup(), u"<Default>");

    char parameters[120] = {};
    // Taken before the call, so that an unchanged counter afterwards proves the calibration was
    // not read again.
    const int reads = app->reads;
    ASSERT_TRUE(app->GetSensorParameters(parameters));
    EXPECT_STREQ(parameters, "PXS-TEST");
    EXPECT_EQ(app->reads, reads) << "the same calibration is answered from the cache";
    // Switching the configured calibration must also defeat the cache: the name answered a moment
    // ago may not be given for a calibration that does not fit.
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Other.cal")));
    EXPECT_FALSE(app->GetSensorParameters(parameters)) << "a calibration of another sensor type";
}

TEST_F(PxsApp, ModesAndTheirFlags)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    EXPECT_FALSE(app->BeginAcquisition(OnLine, 3, 20, 1)) << "before BeginDigitization";
    ASSERT_TRUE(app->BeginDigitization(OnError, nullptr, nullptr));
    // A true result does not mean that something runs: modes 6 and -1 are accepted without an
    // error, and only the two running flags show that nothing was started.
    EXPECT_TRUE(app->BeginAcquisition(OnLine, 6, 20, 1)) << "an unknown mode starts nothing";
    EXPECT_TRUE(app->BeginAcquisition(OnLine, -1, 20, 1));
    EXPECT_FALSE(app->IsAcquisitionRunning() || app->IsTriggeredAcquisitionRunning());
    // In mode 1 the time between requests comes from the rate, and a rate of 0 gives no period, so
    // the call is refused outright, unlike an unknown mode.
    EXPECT_FALSE(app->BeginAcquisition(OnLine, 1, 0, 1)) << "no rate, no pacing";

    // Mode 4 sets the triggered flag and mode 3 the plain one, while SensorScanning is true for
    // both. Each is ended before the next begins.
    ASSERT_TRUE(app->BeginAcquisition(OnLine, 4, 20, 1));
    EXPECT_TRUE(app->IsTriggeredAcquisitionRunning());
    EXPECT_TRUE(app->SensorScanning());
    pumpUntilLines(1, 20000);
    EXPECT_GE(g_lineTimes.size(), 1u) << "the start asks for the first line";
    ASSERT_TRUE(app->EndAcquisition(nullptr));
    EXPECT_FALSE(app->SensorScanning());

    ASSERT_TRUE(app->BeginAcquisition(OnLine, 3, 20, 1));
    EXPECT_TRUE(app->IsAcquisitionRunning());
    EXPECT_FALSE(app->IsTriggeredAcquisitionRunning());
    EXPECT_TRUE(app->SensorScanning());
    ASSERT_TRUE(app->EndAcquisition(nullptr));
}

TEST_F(PxsApp, PacedModeRequestsEachLineNoSoonerThanItsPeriod)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    ASSERT_TRUE(app->BeginDigitization(OnError, nullptr, nullptr));
    // Kept so that the end of the scan can be compared with whatever class the process had,
    // instead of assuming the normal one.
    const uint32_t before = app->CurrentPriorityClass();
    ASSERT_TRUE(app->BeginAcquisition(OnLine, 1, 20, 1));
    EXPECT_EQ(app->CurrentPriorityClass(), platform::PriorityClass::High);
    pumpUntilLines(5, 10000);
    ASSERT_GE(g_lineTimes.size(), 5u);
    // Starts at 2, so the gap between the first two requests is not judged; five lines leave three
    // gaps to check. The times are unsigned, so a difference stays right even when the tick count
    // wraps between two requests.
    for (size_t i = 2; i < g_requestTimes.size(); ++i)
        EXPECT_GE(g_requestTimes[i] - g_requestTimes[i - 1], 50u) << "line " << i << ": at 20 lines/s, 50 ms apart";
    ASSERT_TRUE(app->EndAcquisition(nullptr));
    EXPECT_EQ(app->CurrentPriorityClass(), before) << "the class before the scan comes back";
}

TEST_F(PxsApp, NotificationsClearTheModesAndReachTheHost)
{
    ASSERT_EQ(app->BeginSensor(), 1);
    ASSERT_TRUE(app->BeginDigitization(OnError, nullptr, nullptr));
    // Posts nothing and pumps nothing: the message goes straight to the application's frame
    // window, and the checks after each call rely on its having been handled by the time send
    // returns.
    auto notify = [&](uintptr_t code, intptr_t value) {
        platform::MessageWindow::send(platform::WindowHandle(app->FrameHandle()),
                                      platform::WindowMessage{kLinkMessage, code, value});
    };
    ASSERT_TRUE(app->BeginAcquisition(OnLine, 4, 20, 1));
    notify(10001, 0);
    EXPECT_TRUE(app->IsTriggeredAcquisitionRunning()) << "a line error leaves the modes as they are";
    notify(387, 0);
    EXPECT_TRUE(app->IsTriggeredAcquisitionRunning()) << "387 with 0 is ignored";
    notify(1155, 0);
    EXPECT_TRUE(app->IsTriggeredAcquisitionRunning());
    notify(10000, 0);
    EXPECT_FALSE(app->IsTriggeredAcquisitionRunning()) << "the unit closed the connection";
    // The exact list also proves what was not reported: neither 387 with 0 nor 1155 reached the
    // host's callback.
    EXPECT_EQ(g_errors, (std::vector<int32_t>{10001, 10000}));
    // The flag is already cleared by the closed connection, yet ending the acquisition must still
    // succeed, and a new one can then be started.
    ASSERT_TRUE(app->EndAcquisition(nullptr));
    ASSERT_TRUE(app->BeginAcquisition(OnLine, 4, 20, 1));
    // For 387 the host receives the value, here 131, whereas for 10001 and 10000 it receives the
    // code itself.
    notify(387, 131);
    EXPECT_FALSE(app->IsTriggeredAcquisitionRunning()) << "the unit ended the acquisition";
    EXPECT_EQ(g_errors.back(), 131);
}

TEST_F(PxsApp, MaximumAuthorizedFrequencyFollowsTheExposure)
{
    EXPECT_EQ(app->MaximumAuthorizedFrequency(), 0) << "no unit";
    ASSERT_EQ(app->BeginSensor(), 1);
    const uint8_t integration = app->Ecu()->GetIntegrationIndex();
    // Exposure in milliseconds for each integration index, from the longest to the shortest; the
    // index read from the unit selects the entry.
    const double exposure[15] = {1000.0 / 60,   1000.0 / 90,  8,    1000.0 / 180, 4,    1000.0 / 350, 2,
                                 1000.0 / 700,  1,            1000.0 / 1400, 0.5,  1000.0 / 2800, 0.25,
                                 1000.0 / 5600, 0.125};
    // Guards the table: an index above 14 would read past its fifteen entries.
    ASSERT_LE(integration, 14);
    // The period is the exposure plus 17 ms and the rate is cut down to a whole number. At index
    // 2, 1000 / (8 + 17) gives 40; at index 6, 1000 / (2 + 17) is 52.6 and gives 52.
    EXPECT_EQ(app->MaximumAuthorizedFrequency(), int32_t(1000.0 / (exposure[integration] + 17)));
    EXPECT_EQ(app->GetFrequencyMax(), 60.0);
}

} // namespace

namespace {

TEST_F(PxsApp, CountersGoThroughTheUnit)
{
    double values[6] = {};
    CounterAxisConfig config{};
    EXPECT_FALSE(app->COUNTER_CURRENT_READ(values)) << "no unit";
    EXPECT_FALSE(app->COUNTER_PRESET(&config, values));
    ASSERT_EQ(app->BeginSensor(), 1);

    // The configuration counts from 0, the frames from 1: entries 1 and 4 are axes 2 and 5 in the
    // unit's frames.
    config.m_Enabled[1] = config.m_Enabled[4] = 1;
    const double presets[6] = {1, 2.5, 3, 4, -5.25, 6};
    sim.clearFrames();
    ASSERT_TRUE(app->COUNTER_PRESET(&config, const_cast<double*>(presets)));
    std::vector<std::pair<int, double>> sent; // axis, value of each preset frame
    // A preset frame has its code at byte 1, a 1 at byte 2, the axis at byte 3 and an eight-byte
    // double from byte 4, which makes the least length 12. The size is tested first so that
    // shorter frames are not read beyond their end.
    for (const auto& f : sim.frames())
        if (f.size() >= 12 && f[1] == pxs::code::kCsynToMm && f[2] == 1) {
            double v;
            // Copied byte by byte because the value sits at an arbitrary place in the frame, where
            // reading it through a double pointer would not be valid.
            std::memcpy(&v, &f[4], sizeof v);
            sent.emplace_back(f[3], v);
        }
    EXPECT_EQ(sent, (std::vector<std::pair<int, double>>{{2, 2.5}, {5, -5.25}})) << "only the enabled axes, 1-based";

    // The simulated unit answers with its own six values whatever was just preset: axis 2 reads 20
    // although 2.5 was sent. This checks how values are carried, not the effect of a preset.
    ASSERT_TRUE(app->COUNTER_CURRENT_READ(values));
    EXPECT_EQ(std::vector<double>(values, values + 6), (std::vector<double>{10, 20, 30, 40, 50, 60}));

    // Neither 0 nor 1, so that a refused call which wrote an answer anyway would be noticed.
    int32_t done = -1;
    EXPECT_FALSE(app->COUNTER_DUMMY("presetdone", nullptr, &done)) << "the keyword's case counts";
    EXPECT_EQ(done, -1);
    sim.update([](PxsUnitSim::State& s) { s.presetDone = false; });
    ASSERT_TRUE(app->COUNTER_DUMMY("PresetDone", nullptr, &done));
    EXPECT_EQ(done, 0);
    sim.update([](PxsUnitSim::State& s) { s.presetDone = true; });
    ASSERT_TRUE(app->COUNTER_DUMMY("PresetDone", nullptr, &done));
    EXPECT_EQ(done, 1);
}

} // namespace

namespace {

// Turns a unit file into text for comparison. The length comes from the vector, so zero bytes are
// kept and an extra or missing byte makes the comparison fail.
std::string bytesOf(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST_F(PxsApp, TheProgramAndBitstreamAreInstalledWhenTheUnitAsks)
{
    const auto unit = folder / "QDPXS";
    std::filesystem::create_directories(unit / "SUB");
    // Each stream is a temporary, closed at the end of its statement, so the content is on disk
    // before the installation reads the folder.
    std::ofstream(unit / "PECUT12.EXE") << "program";
    std::ofstream(unit / "Pellix.bit") << "bitstream";
    std::ofstream(unit / "EXTRA.TXT") << "a file for the unit";
    std::ofstream(unit / "a long name.txt") << "no DOS name";
    app->unitFolder = unit.string();
    app->SetInstallTimings({200, 0, 0, 0, 0});
    // Prepares both start-up conditions: an AutoExec.bat opening with the marker line, which
    // allows it to be rewritten, and the factory program's name, which is put into the new lines
    // without its line end.
    sim.update([](PxsUnitSim::State& s) {
        s.files["C:\\AutoExec.bat"] = {};
        const std::string marker = "rem --- Autoexec.bat genere par Meshara ---\r\nrest\r\n";
        s.files["C:\\AutoExec.bat"].assign(marker.begin(), marker.end());
        const std::string factory = "PECUT05\r\n";
        s.files["C:\\CONFIG\\PECUT.TXT"].assign(factory.begin(), factory.end());
    });
    ASSERT_EQ(app->BeginSensor(), 1);
    // A copy of the unit's files taken after the start, so the checks below all look at the same
    // state.
    const auto files = sim.state().files;
    ASSERT_TRUE(files.count("C:\\PECUT12.EXE"));
    EXPECT_EQ(bytesOf(files.at("C:\\PECUT12.EXE")), "program");
    ASSERT_TRUE(files.count("C:\\Pellix.bit"));
    EXPECT_EQ(bytesOf(files.at("C:\\Pellix.bit")), "bitstream");
    ASSERT_TRUE(files.count("C:\\EXTRA.TXT")) << "every file of the folder goes to the unit";
    EXPECT_EQ(bytesOf(files.at("C:\\EXTRA.TXT")), "a file for the unit");
    EXPECT_FALSE(files.count("C:\\a long name.txt")) << "a name the unit cannot hold stays";
    EXPECT_FALSE(files.count("C:\\SUB")) << "a folder is neither counted nor sent";
    EXPECT_EQ(bytesOf(files.at("C:\\EXEC.BAT")),
              ":DEBUT\r\nC:\r\nCD\\\r\nPECUT12.EXE\r\nIF EXIST EXEC2.BAT CALL EXEC2.BAT\r\nGOTO DEBUT\r\n");
    const std::string autoexec = bytesOf(files.at("C:\\AutoExec.bat"));
    EXPECT_NE(autoexec.find("Copy C:\\PECUT05\\PECUT05.EXE C:\\\r\nCopy C:\\PECUT05\\PELLIX.BIT C:\\\r\ncall loop.bat\r\n"),
              std::string::npos);
    EXPECT_NE(bytesOf(files.at("C:\\Loop.bat")).find("CD\\\r\nPECUT05\r\nC:\r\n"), std::string::npos);
    EXPECT_GE(sim.connections(), 3) << "a new link after the start-up files and after the installation";
    EXPECT_TRUE(std::filesystem::is_empty(folder / "tmp")) << "no copy of a unit file left";
    // Three files qualify, the program, the bitstream and EXTRA.TXT, so 1 + 3 makes 4; the folder
    // and the long name add no step.
    EXPECT_EQ(app->LastUnitProgress().maximum, 4) << "one step to start and one a file sent";
    EXPECT_EQ(app->LastUnitProgress().position, 4);
}

TEST_F(PxsApp, TwoProgramsBesideThePlugInAreReportedAndTheLastOneIsInstalled)
{
    const auto unit = folder / "QDPXS";
    std::filesystem::create_directories(unit);
    std::ofstream(unit / "PECUT11.EXE") << "older";
    // The lower-case name shows that programs are recognised whatever their case, and the batch
    // file below must keep that spelling.
    std::ofstream(unit / "pecut12.exe") << "newer";
    app->unitFolder = unit.string();
    app->SetInstallTimings({200, 0, 0, 0, 0});
    ASSERT_EQ(app->BeginSensor(), 1);
    const std::u16string warning =
        u"More than one E.C.U release  found in directory :\n" + platform::fromUtf8(unit.string()) + u"\n";
    ASSERT_FALSE(app->boxes.empty());
    // The warning may appear more than once during the start, so its text is checked each time and
    // its number is left open.
    for (const auto& box : app->boxes)
        EXPECT_EQ(std::u16string(box), warning);
    const auto files = sim.state().files;
    EXPECT_TRUE(files.count("C:\\PECUT11.EXE") && files.count("C:\\pecut12.exe")) << "both files are copied";
    ASSERT_TRUE(files.count("C:\\EXEC.BAT"));
    EXPECT_EQ(bytesOf(files.at("C:\\EXEC.BAT")),
              ":DEBUT\r\nC:\r\nCD\\\r\npecut12.exe\r\nIF EXIST EXEC2.BAT CALL EXEC2.BAT\r\nGOTO DEBUT\r\n");
}

TEST_F(PxsApp, AStartUpFileOfTheUnitsOwnIsLeftAndAnUnsafeFactoryNameIsNotWritten)
{
    const auto unit = folder / "QDPXS";
    std::filesystem::create_directories(unit);
    std::ofstream(unit / "PECUT12.EXE") << "program";
    app->unitFolder = unit.string();
    app->SetInstallTimings({200, 0, 0, 0, 0});
    const std::string own = "rem --- Autoexec.bat genere par Meshara --- \r\n"; // a blank more: not the marker
    sim.update([&](PxsUnitSim::State& s) { s.files["C:\\AutoExec.bat"].assign(own.begin(), own.end()); });
    ASSERT_EQ(app->BeginSensor(), 1);
    EXPECT_EQ(bytesOf(sim.state().files.at("C:\\AutoExec.bat")), own);
    EXPECT_FALSE(sim.state().files.count("C:\\Loop.bat"));

    // The start-up files are examined when the sensor begins, so the link has to be ended before
    // the second half can test new contents.
    app->EndSensor();
    const std::string marker = "rem --- Autoexec.bat genere par Meshara ---\r\n";
    // In a batch file the ampersand would start a second command, so a name like this must not be
    // copied into one. The loop then uses PECUT01 followed by PECUT05.
    const std::string factory = "PECUT05 & DEL *.*\r\n";
    sim.update([&](PxsUnitSim::State& s) {
        s.files["C:\\AutoExec.bat"].assign(marker.begin(), marker.end());
        s.files["C:\\CONFIG\\PECUT.TXT"].assign(factory.begin(), factory.end());
    });
    ASSERT_EQ(app->BeginSensor(), 1);
    const std::string loop = bytesOf(sim.state().files.at("C:\\Loop.bat"));
    EXPECT_EQ(loop.find("DEL"), std::string::npos) << "the factory name never reaches a batch file";
    EXPECT_NE(loop.find("PECUT01\r\nPECUT05\r\n"), std::string::npos);
}

} // namespace

namespace {

std::vector<double> g_currentSeen;
// Plays the host: it keeps the eight positions it is given and answers 100 to 107. An empty
// g_currentSeen therefore means that the host was never asked.
void PresetFromHost(const double* current, double* preset)
{
    g_currentSeen.assign(current, current + 8);
    for (int i = 0; i < 8; ++i)
        preset[i] = 100.0 + i;
}

// Adds a machine with a driver folder on disk and a matching record to the application tests, and
// starts the sensor, so each test begins with a connected unit.
class PxsMachine : public PxsApp {
protected:
    void SetUp() override
    {
        PxsApp::SetUp();
        app->SetInstallTimings({200, 0, 0, 0, 0, 0});
        driverFolder = std::filesystem::path(platform::toUtf8(QD_GetHardwarePath(0))) / "MACH1";
        std::filesystem::create_directories(driverFolder);
        std::ofstream(driverFolder / "DRV.EXE") << "driver";
        std::ofstream(driverFolder / "A.PAR") << "a";
        std::ofstream(driverFolder / "B.PAR") << "b";
        std::strcpy(record.driverFolder, "MACH1");
        // Axes 0 and 1 are both enabled but only axis 0 is of kind 1, so a start speed sent for
        // axis 1 would show up as a second frame.
        record.axisEnabled[0] = record.axisEnabled[1] = 1;
        record.axisKind[0] = 1;
        record.axisSpeed[0] = 12.5;
        record.axisSpeed[1] = 99; // kind 0: no start speed
        g_currentSeen.clear();
        // A fatal failure here makes gtest skip the test's body, so the tests can count on a
        // running sensor.
        ASSERT_EQ(app->BeginSensor(), 1);
    }
    void TearDown() override
    {
        // The application is taken down first and the driver folder deleted afterwards, so nothing
        // is removed while the application may still use it.
        PxsApp::TearDown();
        std::filesystem::remove_all(driverFolder);
    }
    // Frames of a code since the last clearFrames, as their parameter bytes.
    std::vector<testing_sim::Frame> framesOf(uint8_t code)
    {
        // Frames are returned whole: the code stays at byte 1, and the parameters begin at byte 2.
        std::vector<testing_sim::Frame> out;
        for (const auto& f : sim.frames())
            if (f.size() > 1 && f[1] == code)
                out.push_back(f);
        return out;
    }

    std::filesystem::path driverFolder;
    // Zeroed, so the axes that SetUp does not name are disabled and of kind 0.
    CNMachineRecord record{};
};

TEST_F(PxsMachine, AReinstalledDriverGoesToTheUnitBetweenTwoRestarts)
{
    app->answer = platform::IDYES;
    const int before = sim.connections();
    sim.clearFrames();
    // The callback travels as an untyped pointer, so the compiler cannot check its signature: it
    // must take the current positions and the presets exactly as PresetFromHost does.
    ASSERT_TRUE(app->CN_INITIALISE(&record, reinterpret_cast<void*>(&PresetFromHost)));
    ASSERT_EQ(app->boxes.size(), 1u);
    EXPECT_EQ(app->boxes[0], u"Driver DRIVER is already installed.\nDo you want to re-install it?");
    const auto files = sim.state().files;
    EXPECT_EQ(bytesOf(files.at("C:\\DRV.EXE")), "driver");
    EXPECT_EQ(bytesOf(files.at("C:\\A.PAR")), "a");
    EXPECT_EQ(bytesOf(files.at("C:\\B.PAR")), "b");
    EXPECT_EQ(bytesOf(files.at("C:\\EXEC2.BAT")), "C:\\DRV.EXE\r\n") << "rewritten with the program alone";
    EXPECT_EQ(sim.connections(), before + 2) << "the link replaced twice";
    EXPECT_EQ(g_currentSeen, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8})) << "the host presets the machine";
    const auto speeds = framesOf(pxs::code::kDriverMotorSpeed);
    ASSERT_EQ(speeds.size(), 1u) << "only the enabled axis of kind 1";
    EXPECT_EQ(speeds[0][2], 1);
    double speed;
    std::memcpy(&speed, &speeds[0][3], sizeof speed);
    EXPECT_EQ(speed, 12.5);
    const auto presets = framesOf(pxs::code::kDriverPresetPositions);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0][2], 1);
    double first;
    std::memcpy(&first, &presets[0][3], sizeof first);
    // 100.0 is what PresetFromHost wrote for its first axis, so the host's answer, not the current
    // position 1, reached the unit.
    EXPECT_EQ(first, 100.0);
    EXPECT_EQ(framesOf(pxs::code::kDriverInitParams).size(), 2u) << "in the installation and once more after it";
}

TEST_F(PxsMachine, AnInstalledDriverKeptCopiesNothingAndAsksTheHostNothing)
{
    app->answer = platform::IDNO;
    // Declining the re-installation is no failure: the call still succeeds with the driver already
    // on the unit.
    ASSERT_TRUE(app->CN_INITIALISE(&record, reinterpret_cast<void*>(&PresetFromHost)));
    EXPECT_FALSE(sim.state().files.count("C:\\DRV.EXE"));
    EXPECT_TRUE(g_currentSeen.empty());
    EXPECT_TRUE(framesOf(pxs::code::kDriverPresetPositions).empty()) << "no preset without the driver's flag";
}

TEST_F(PxsMachine, ADriverFolderThatLeavesTheDataFolderIsRefused)
{
    // With no driver on the unit the question about re-installing does not come up, so the single
    // box counted below is the refusal.
    sim.update([](PxsUnitSim::State& s) { s.driverInstalled = false; });
    for (const char* folder : {"", "..", "../MACH1", "a\\b"}) {
        SCOPED_TRACE(folder);
        std::strcpy(record.driverFolder, folder);
        app->boxes.clear();
        EXPECT_FALSE(app->CN_INITIALISE(&record, nullptr));
        EXPECT_EQ(app->boxes.size(), 1u);
        EXPECT_FALSE(sim.state().files.count("C:\\DRV.EXE"));
    }
}

TEST_F(PxsMachine, MachineControlSlots)
{
    EXPECT_TRUE(app->CN_MODE(0)) << "no link taken yet: nothing to do";
    app->answer = platform::IDNO;
    ASSERT_TRUE(app->CN_INITIALISE(&record, nullptr));
    sim.clearFrames();
    EXPECT_TRUE(app->CN_VITESSE(3, 4.0));
    EXPECT_TRUE(app->CN_VITESSE(3, 4.0));
    EXPECT_EQ(framesOf(pxs::code::kDriverMotorSpeed).size(), 1u) << "the same speed again is not sent";
    // Axes are numbered from 0 here, so 7 is the last and 8 is refused.
    EXPECT_FALSE(app->CN_VITESSE(8, 1.0)) << "the unit keeps eight axes";
    const double target[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // With 0 as the second argument the call succeeds but no move is executed; only 1 sends the
    // execute command.
    EXPECT_TRUE(app->CN_DEPLACEMENT(const_cast<double*>(target), 0));
    EXPECT_TRUE(framesOf(pxs::code::kDriverExecuteMove).empty());
    EXPECT_TRUE(app->CN_DEPLACEMENT(const_cast<double*>(target), 1));
    EXPECT_EQ(framesOf(pxs::code::kDriverExecuteMove).size(), 1u);
    auto* first = static_cast<double*>(app->CN_POSITION_COURANTE());
    sim.update([](PxsUnitSim::State& s) { s.axisPositions[0] = 42; });
    auto* second = static_cast<double*>(app->CN_POSITION_COURANTE());
    // Both calls return the same buffer, refreshed in place, so a pointer kept by the caller shows
    // 42 after the second call, and a value needed later must be copied out.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second[0], 42.0);
    EXPECT_TRUE(app->CN_REFERENCE(7));
    EXPECT_EQ(framesOf(pxs::code::kDriverMotorReference).size(), 1u);
}

} // namespace

namespace {

// The unit's dead-pixel correction: the calibration's list goes with the sensor's settings; a list
// longer than the unit's one command is refused whole, never cut.
TEST_F(PxsApp, TheCalibrationsDeadPixelsGoToTheUnitAndALongerListIsRefused)
{
    // Has to be set before BeginSensor, because the dead pixels leave with the settings sent
    // during the start.
    app->adjust = [](CQD_Calibration& c) {
        const int32_t columns[3] = {10, 20, 639}, rows[3] = {5, 6, 479};
        ASSERT_TRUE(::SetDeadPixels(c, 1, 3, columns, rows));
    };
    ASSERT_EQ(app->BeginSensor(), 1);
    using Pairs = std::vector<std::pair<uint16_t, uint16_t>>;
    EXPECT_EQ(sim.state().deadPixels, (Pairs{{10, 5}, {20, 6}, {639, 479}}));

    // One more than the longest accepted list: 150 is refused and 149 goes through. Its last entry
    // is i = 148, hence column 148 and row 296.
    std::vector<int32_t> columns(150), rows(150);
    for (int i = 0; i < 150; ++i)
        columns[size_t(i)] = i, rows[size_t(i)] = 2 * i;
    const int before = sim.state().deadPixelCommands;
    EXPECT_FALSE(app->SendDeadPixels(150, columns.data(), rows.data()));
    EXPECT_EQ(sim.state().deadPixelCommands, before) << "nothing sent";
    EXPECT_EQ(sim.state().deadPixels.size(), 3u) << "the unit keeps its list";
    EXPECT_TRUE(app->SendDeadPixels(149, columns.data(), rows.data()));
    EXPECT_EQ(sim.state().deadPixels.size(), 149u);
    EXPECT_EQ(sim.state().deadPixels.back(), (std::pair<uint16_t, uint16_t>{148, 296}));
    // An empty list is a valid command that clears the unit's correction, and the pointers may
    // then be null.
    EXPECT_TRUE(app->SendDeadPixels(0, nullptr, nullptr));
    EXPECT_TRUE(sim.state().deadPixels.empty());
}

} // namespace

TEST_F(PxsMachine, EachFailureOfTheDriverInstallationShowsItsBox)
{
    sim.update([](PxsUnitSim::State& s) { s.driverInstalled = false; }); // no question first
    const std::string level0 = platform::toUtf8(QD_GetHardwarePath(0));
    const std::u16string where = platform::fromUtf8(level0) + u"\\MACH1\n";
    // prepare breaks one thing in an otherwise complete set-up; box is the whole text expected,
    // and result tells a warning, after which the installation goes on, from a failure.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::u16string box;
        bool result;
    } cases[] = {
        {"no driver folder in the machine record", [&] { record.driverFolder[0] = 0; },
         u"Driver directory not defined for machine ", false},
        {"no program in the folder", [&] { std::filesystem::remove(driverFolder / "DRV.EXE"); },
         u"Unable to find the driver in directory :\n" + where, false},
        {"two programs: the last one is installed", [&] { std::ofstream(driverFolder / "ZZZ.EXE") << "newer"; },
         u"More than one driver found in directory :\n" + where, true},
        {"no parameter file",
         [&] {
             std::filesystem::remove(driverFolder / "A.PAR");
             std::filesystem::remove(driverFolder / "B.PAR");
         },
         u"Unable to find the file parameters for the driver in directory :\n" + where, false},
        {"the unit finds no driver after the installation",
         [&] { sim.update([](PxsUnitSim::State& s) { s.driverDetected = false; }); },
         u"Error during the installation procedure", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything an earlier case may have removed, added or switched off is restored before
        // prepare runs, so the cases do not depend on their order. Removing a ZZZ.EXE that does
        // not exist is not an error.
        std::strcpy(record.driverFolder, "MACH1");
        std::ofstream(driverFolder / "DRV.EXE") << "driver";
        std::ofstream(driverFolder / "A.PAR") << "a";
        std::ofstream(driverFolder / "B.PAR") << "b";
        std::filesystem::remove(driverFolder / "ZZZ.EXE");
        sim.update([](PxsUnitSim::State& s) {
            s.driverDetected = true;
            // Emptied so that an EXEC2.BAT left by an earlier case cannot satisfy the check at the
            // end.
            s.files.clear();
        });
        c.prepare();
        app->boxes.clear();
        EXPECT_EQ(app->CN_INITIALISE(&record, nullptr), c.result);
        ASSERT_EQ(app->boxes.size(), 1u);
        EXPECT_EQ(std::u16string(app->boxes[0]), c.box);
        // Only the case with two programs succeeds, and the start-up batch must then name ZZZ.EXE,
        // the later of the two, and not DRV.EXE.
        if (c.result) {
            EXPECT_EQ(bytesOf(sim.state().files.at("C:\\EXEC2.BAT")), "C:\\ZZZ.EXE\r\n");
        }
    }
}
