// The whole chain through libQuendaCore.so's exports: the scanner simulator's stripes, the arm
// simulator's poses, and the millimetre points a host gets, against formulas evaluated here.
#include "testing/simulated_setup/core_library.h"
#include "testing/simulated_setup/scan_check.h"
#include "testing/simulated_setup/simulated_scan.h"
#include "testing/simulated_setup/simulated_setup.h"
#include "platform/qt/message_window.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QWidget>

#include <cmath>
#include <filesystem>

namespace {

// Every line once, with its pose, every point of its generated stripe where it belongs.
void expectSound(const simulated::ScanResult& scan, const simulated::ScanOptions& options)
{
    const simulated::ScanCheck check = simulated::checkScan(scan, options);
    EXPECT_EQ(check.misnumbered, 0u) << "none lost, none twice";
    EXPECT_EQ(check.withoutGivenPose, 0u);
    EXPECT_EQ(check.wrongPose, 0u);
    EXPECT_EQ(check.unanswered, 0u);
    EXPECT_EQ(check.offTheArmsCurve, 0u) << "arm: each line under the pose the arm simulator latched for it";
    EXPECT_EQ(check.wrongPointCount, 0u) << "all 752 points of every stripe";
    EXPECT_EQ(check.points, 752 * check.lines);
    EXPECT_LE(check.largestDeviation, 1e-9) << "mm";
    EXPECT_TRUE(check.passed());
    int previousFrame = -1;
    for (const simulated::ScannedLine& line : scan.lines) {
        EXPECT_GT(line.frameId, previousFrame) << "line " << line.lineNumber;
        previousFrame = line.frameId;
    }
}

// One private set-up and one toolkit library for the program: a library once loaded keeps the
// folders it read at its first use, even after it is freed.
class SimulatedChain : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setup = new simulated::SimulatedSetup;
        core = new simulated::CoreLibrary(simulated::programFolder() + "/libQuendaCore.so");
    }
    static void TearDownTestSuite()
    {
        delete core;
        delete setup;
        core = nullptr;
        setup = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(setup->writeSensorCalibration());
        ASSERT_TRUE(core->ok()) << core->error();
    }

    static simulated::SimulatedSetup* setup;
    static simulated::CoreLibrary* core;
};
simulated::SimulatedSetup* SimulatedChain::setup = nullptr;
simulated::CoreLibrary* SimulatedChain::core = nullptr;

// A machine whose poses come from the scanner's counters (none configured: the identity), one line
// per request and continuously, under a positioning matrix and a sphere centre: q = M0 p + S.
TEST_F(SimulatedChain, ScannerLinesAreTheCalibrationOfTheGeneratedStripesUnderThePositioning)
{
    for (unsigned char method : {1, 0}) { // request mode (the toolkit asks for every line), continuous
        SCOPED_TRACE(method == 1 ? "request mode" : "continuous");
        simulated::ScanOptions options;
        options.machineType = 9;
        options.method = method;
        options.frequency = 100;
        options.lines = 15;
        const double c = std::cos(0.5), s = std::sin(0.5);
        options.positioning = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 10, -20, 30, 1};
        options.sphereCentre = {0.25, -0.5, 4};
        const simulated::ScanResult scan = simulated::runScan(*core, nullptr, options);
        ASSERT_EQ(scan.failure, "");
        EXPECT_TRUE(scan.asyncErrors.empty());
        EXPECT_EQ(scan.positionRequests, 0u) << "the core makes a counter machine's poses itself";
        ASSERT_GE(scan.lines.size(), options.lines);
        for (const simulated::ScannedLine& line : scan.lines)
            EXPECT_EQ(line.pose, simulated::identityPose()) << "line " << line.lineNumber;
        expectSound(scan, options);
    }
}

// An arm (machine type 10) in continuous mode: the host answers each position request with the arm
// simulator's triggered pose; every line comes out under the pose given for it. The simulator's
// time is its own clock read at the request, so the pose is taken as the core received it and
// checked against the simulator's curve (0.05 t, 10 sin(t / 500), 0.05 t) by expectSound.
TEST_F(SimulatedChain, ArmLinesComeOutUnderTheSimulatedPoseGivenForThem)
{
    simulated::SimulatedArmLibrary arm(simulated::programFolder() + "/Simu/QDSimu.so");
    ASSERT_TRUE(arm.ok()) << arm.error();
    simulated::ScanOptions options;
    options.machineType = 10;
    options.frequency = 100;
    options.lines = 25;
    const simulated::ScanResult scan = simulated::runScan(*core, &arm, options);
    ASSERT_EQ(scan.failure, "");
    EXPECT_TRUE(scan.asyncErrors.empty());
    ASSERT_GE(scan.lines.size(), options.lines);
    EXPECT_EQ(scan.positionRequests, scan.lines.size()) << "every line asked for its pose once and came out";
    EXPECT_EQ(scan.posesGiven.size(), scan.lines.size());
    for (const simulated::ScannedLine& line : scan.lines) {
        const auto given = scan.posesGiven.find(line.lineNumber);
        ASSERT_NE(given, scan.posesGiven.end()) << "line " << line.lineNumber;
        EXPECT_EQ(line.pose, given->second) << "line " << line.lineNumber;
    }
    EXPECT_GT(scan.lines.back().pose[14], scan.lines.front().pose[14]) << "the arm moved";
    expectSound(scan, options);
}

// A host that answers some position requests with "no position", inside the request as it comes: that
// line, not yet queued, is the one dropped; every other line keeps the pose given for it.
TEST_F(SimulatedChain, ArmLineAnsweredWithoutPositionIsDroppedAndTheOthersKeepTheirPoses)
{
    simulated::SimulatedArmLibrary arm(simulated::programFolder() + "/Simu/QDSimu.so");
    ASSERT_TRUE(arm.ok()) << arm.error();
    simulated::ScanOptions options;
    options.frequency = 100;
    options.lines = 18;
    options.noPositionEvery = 4;
    const simulated::ScanResult scan = simulated::runScan(*core, &arm, options);
    ASSERT_EQ(scan.failure, "");
    ASSERT_GE(scan.lines.size(), options.lines);
    EXPECT_EQ(scan.withoutPosition.size(), scan.positionRequests / options.noPositionEvery);
    EXPECT_GE(scan.withoutPosition.size(), options.lines / 4);
    for (const simulated::ScannedLine& line : scan.lines)
        EXPECT_EQ(scan.withoutPosition.count(line.lineNumber), 0u) << "line " << line.lineNumber;
    expectSound(scan, options);
}

// Whether a library of the program's folder is loaded in the process now.
bool loaded(const std::string& relativePath)
{
    const std::string path = simulated::programFolder() + "/" + relativePath;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

bool simuLoaded() { return loaded("Simu/QDSimu.so"); }

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The high-level arm scan: QDHL_InitializeQuendaToolkit on the simulated arm's machine description,
// then an acquisition the host runs itself, continuously and in request mode, under a positioning
// matrix and a sphere centre. The core's own event callback answers each line's position request
// (code 31) with the pose the arm latched at its trigger; the host hears of no request and takes
// every queued line. QD_BeginAcquisition puts the arm in the triggered mode the toolkit's scan
// window would choose (asynchronous, or synchronous in request mode) and QD_EndAcquisition takes
// it back to idle before the shut-down ends the arm.
TEST_F(SimulatedChain, HighLevelArmScanGivesEveryLineTheArmsTriggeredPose)
{
    ASSERT_TRUE(setup->writeArmMachine());
    // The arm tests' host keeps its own mapping of the arm plug-in when they ran in this process.
    const bool heldByTheHost = simuLoaded();
    for (unsigned char method : {0, 1}) {
        const std::string mode = method == 1 ? "4" : "3";
        SCOPED_TRACE(method == 1 ? "request mode" : "continuous");
        simulated::ScanOptions options;
        options.highLevel = true;
        options.method = method;
        options.frequency = 100;
        options.lines = 25;
        const double c = std::cos(-1.2), s = std::sin(-1.2);
        options.positioning = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, -5, 12.5, 40, 1};
        options.sphereCentre = {-3, 0.75, 2};
        testing::internal::CaptureStdout();
        const simulated::ScanResult scan = simulated::runScan(*core, nullptr, options);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_EQ(scan.failure, "") << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
        EXPECT_EQ(scan.positionRequests, 0u) << "the core answers them itself";
        ASSERT_GE(scan.lines.size(), options.lines);
        EXPECT_GT(scan.lines.back().pose[14], scan.lines.front().pose[14]) << "the arm moved";
        expectSound(scan, options);

        // One pose asked of the arm per line, all in the scan's mode, the arm idle again before it ends.
        EXPECT_EQ(occurrences(log, "QDSimu::GetTriggeredPosition\n"), scan.lines.size());
        const size_t begun = log.find("QDSimu::BeginAcquisition(Mode=" + mode + ")\n");
        const size_t firstPose = log.find("QDSimu::GetTriggeredPosition\n");
        const size_t lastPose = log.rfind("QDSimu::GetTriggeredPosition\n");
        const size_t idle = log.find("QDSimu::EndAcquisition\n", lastPose);
        const size_t ended = log.find("QDSimu::EndArm\n");
        ASSERT_NE(begun, std::string::npos) << log;
        EXPECT_LT(begun, firstPose);
        EXPECT_EQ(occurrences(log, "QDSimu::BeginAcquisition("), 1u) << "nothing else after the scan";
        EXPECT_LT(idle, ended);
        EXPECT_NE(ended, std::string::npos);
        // The shut-down freed both plug-ins.
        EXPECT_FALSE(loaded("QDFictor.so"));
        if (!heldByTheHost) {
            EXPECT_FALSE(simuLoaded());
        }
    }
}

// The high-level start-up on the machine description of the simulated arm: arm mode, the arm
// plug-in loaded and begun; shut-down ends and frees it.
TEST_F(SimulatedChain, HighLevelStartUpOnTheSimulatedArmMachineBeginsTheArmAndShutDownFreesIt)
{
    ASSERT_TRUE(setup->writeArmMachine());
    // The arm test's host keeps its own mapping of the plug-in when it ran in this process.
    bool heldByTheHost = simuLoaded();
    QWidget window;
    testing::internal::CaptureStdout();
    const bool started = core->InitializeQuendaToolkit(&window, 5, nullptr);
    // Unmapped after this start-up, the plug-in's thread-local state now and then crashes the leak
    // checker's tracer at exit: it stays mapped, so the shut-down is shown by its ending the arm.
    const std::string simu = simulated::programFolder() + "/Simu/QDSimu.so";
    if (::dlopen(simu.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
        heldByTheHost = true;
    const std::string startLog = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << core->GetLastErrorCode() << "\n" << startLog;
    EXPECT_NE(startLog.find("QDSimu::BeginArm\n"), std::string::npos) << startLog;
    EXPECT_TRUE(simuLoaded());
    testing::internal::CaptureStdout();
    core->EndQUENDA(1);
    const std::string endLog = testing::internal::GetCapturedStdout();
    EXPECT_NE(endLog.find("QDSimu::EndArm\n"), std::string::npos) << endLog;
    if (!heldByTheHost) {
        EXPECT_FALSE(simuLoaded());
    }
}

// The high-level positioning on the simulated arm: QDHL_Positioning opens the toolkit's window, Scan
// (pressed by the host's QD_BeginAcquisition, as a click would) switches the arm to its triggered mode
// and starts the scanner, whose lines reach the window under the arm's poses; Stop writes them as the
// sphere scan, Compute runs the identification on them, Close hands the result to the toolkit.
TEST_F(SimulatedChain, HighLevelPositioningOnTheSimulatedArmReceivesLinesAndComputes)
{
    ASSERT_TRUE(setup->writeArmMachine());
    void* library = ::dlopen((simulated::programFolder() + "/libQuendaCore.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    const auto positioning = reinterpret_cast<void (*)()>(::dlsym(library, "QDHL_Positioning"));
    const auto taskWindow = reinterpret_cast<void* (*)()>(::dlsym(library, "QDHost_TaskWindow"));
    const auto sendCommand = reinterpret_cast<bool (*)(void*, int32_t)>(::dlsym(library, "QDHost_SendCommand"));
    const auto stopScan = reinterpret_cast<void (*)()>(::dlsym(library, "QD_StopScan"));
    const auto isOpen = reinterpret_cast<bool (*)()>(::dlsym(library, "QD_IsPositioningWindowOpened"));
    const auto close = reinterpret_cast<bool (*)()>(::dlsym(library, "QD_ClosePositioningWindow"));
    ASSERT_TRUE(positioning && taskWindow && sendCommand && stopScan && isOpen && close);
    const std::filesystem::path sphere =
        setup->root() / "data" / "Quenda Technologies" / "v20.2.0" / "Fictor" / "QDSphere0_Arm.cwq";
    std::filesystem::remove(sphere);

    QWidget window;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(core->InitializeQuendaToolkit(&window, 5, nullptr)) << core->GetLastErrorCode();
    positioning();
    void* open = taskWindow();
    ASSERT_NE(open, nullptr) << "QDHL_Positioning opened no window: " << core->GetLastErrorCode();
    ASSERT_TRUE(core->BeginAcquisition(1));
    // At the window's 15 lines per second, many lines.
    platform::pumpMessagesFor(3000);
    stopScan();
    platform::pumpMessagesFor(50);
    const std::string log = testing::internal::GetCapturedStdout();
    // The window scans in request mode: the arm's synchronous triggered mode.
    EXPECT_NE(log.find("QDSimu::BeginAcquisition(Mode=4)\n"), std::string::npos) << "the arm's triggered mode";
    EXPECT_GT(occurrences(log, "QDSimu::GetTriggeredPosition\n"), 0u) << "no line asked the arm for its pose";
    EXPECT_TRUE(std::filesystem::exists(sphere)) << "Stop wrote no sphere scan: the window held no line\n"
                                                 << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    // The scan is no sphere: the identification runs and says so ("Diamètre incorrect").
    testing::internal::CaptureStdout();
    EXPECT_TRUE(sendCommand(open, 1)) << "Compute";
    platform::pumpMessagesFor(50);
    const std::string computed = testing::internal::GetCapturedStdout();
    EXPECT_NE(computed.find("Capteur type QUENDA_CALIBRATION_SIM"), std::string::npos) << "the identification did not run:\n"
                                                                                << computed;
    // Close asks whether to leave unsaved (declined unattended); the client's close does not ask.
    EXPECT_TRUE(close());
    platform::pumpMessagesFor(50);
    EXPECT_FALSE(isOpen());
    core->EndQUENDA(1);
    ::dlclose(library);
}

// QDHL_VideoSetup shows the scanner plug-in's video set-up window (the simulator's), as a child of the
// toolkit's window; the low-level close closes it.
TEST_F(SimulatedChain, HighLevelVideoSetupShowsThePluginsWindow)
{
    ASSERT_TRUE(setup->writeArmMachine());
    void* library = ::dlopen((simulated::programFolder() + "/libQuendaCore.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    const auto videoSetup = reinterpret_cast<void (*)()>(::dlsym(library, "QDHL_VideoSetup"));
    const auto isOpen = reinterpret_cast<bool (*)()>(::dlsym(library, "QD_IsVideoSettingWindowOpened"));
    const auto close = reinterpret_cast<bool (*)()>(::dlsym(library, "QD_CloseVideoSettingWindow"));
    ASSERT_TRUE(videoSetup && isOpen && close);
    QWidget window;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(core->InitializeQuendaToolkit(&window, 5, nullptr)) << core->GetLastErrorCode();
    EXPECT_FALSE(isOpen());
    videoSetup();
    platform::pumpMessagesFor(50);
    EXPECT_TRUE(isOpen()) << "QDHL_VideoSetup showed nothing";
    EXPECT_EQ(core->GetLastErrorCode(), 0u);
    EXPECT_TRUE(close());
    EXPECT_FALSE(isOpen());
    core->EndQUENDA(1);
    testing::internal::GetCapturedStdout();
    ::dlclose(library);
}

} // namespace
