// The whole chain on the two simulators: QDFictor's lines and QDSimu.so's poses through the core's queues.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <QWidget>

#include "arm/simu/arm_contract.h"
#include "core/arm_manager.h"
#include "core/arm_names.h"
#include "core/laser_queues.h"
#include "core/toolkit_error.h"
#include "core/xyz_output.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "platform/clock.h"
#include "platform/named_mutex.h"
#include "platform/qt/message_window.h"
#include "platform/registry.h"
#include "scanner/fictor/fictor_app.h"
#include "scanner/framework/laser_line_profile.h"

namespace {

// The scanner simulator with its calibration from memory (the simulator's model, whole image).
class MemoryFictorApp : public CQDFictorApp {
protected:
    // Ignores the file name it is given, so the "Sim.cal" set as the current sensor need not exist
    // on disk. Returning true reports the calibration as read.
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String&) override
    {
        auto made = calibration_test::MakeSingleCell(calibration_test::IdentityMap(), {0, 479, 0, 751});
        // Fills the caller's object, which then gets its model number and video defaults on top of
        // the copied cell. Those must come after Copy, so that the copy cannot replace them.
        calibration.Copy(*made);
        calibration.m_ModelNumber = 10;
        calibration.m_VideoDefaults.AutomaticVideoSetupExposure = 400;
        calibration.m_VideoDefaults.StripeWidth = 0.5;
        return true;
    }
};

// A pair of queues and their output; its host answers every pose request (code 31) with a pose
// from `poseSource`.
struct Chain : core::ScanHost {
    // The name becomes part of both mutex names, for example SimuChainVArm and SimuChainPArm, so
    // two chains in one process do not share a lock.
    explicit Chain(const char16_t* name, std::function<bool(double[16])> source)
        : poseSource(std::move(source)),
          video(platform::Mutex::create(std::u16string(u"SimuChainV") + name, false)),
          position(platform::Mutex::create(std::u16string(u"SimuChainP") + name, false)),
          queues(*this, *video, *position)
    {
        queues.machineType = output.machineType = 10;
        output.step = 0.0; // every line out, however little the arm moved
    }
    // Answers a pose request inside the call itself: the pose is in the queue before sendClient
    // returns. If the source fails, nothing is queued or recorded, which shows up later as a
    // difference between poses and lines.
    void sendClient(uint8_t code, const void*, int32_t) override
    {
        if (code != 31)
            return;
        double pose[16];
        if (poseSource(pose)) {
            // Keeps a copy of each delivered pose in order, so that poses[n] can be compared with
            // the n-th line that comes out.
            poses.emplace_back(pose, pose + 16);
            queues.setMachinePosition(pose, nullptr);
        }
    }
    bool hasClient() const override { return true; }
    void setPluginBusy(bool) override {}
    void requestAcquisition() override {}
    // Refuses to build a pose from axes; in this chain poses enter only through
    // setMachinePosition.
    bool poseFromAxes(const double[6], CQD_Matrix&) override { return false; }
    void pumpMessages() override {}

    // The next XYZ line, or none.
    bool fetch(CQD_Calibration* calibration, std::vector<double>& xyz, int32_t& count)
    {
        // Makes room for 4096 points of three doubles and clears them, so no coordinates of the
        // previous line remain in a reused vector.
        xyz.assign(3 * 4096, 0.0);
        double pose[16];
        int32_t n2 = 0, number = 0, frame = 0;
        uint8_t data = 0;
        core::XYZLineBuffers buffers{&count, &n2, xyz.data(), pose, &data, &number, &frame, nullptr};
        return output.getXYZLaserLine(queues, calibration, buffers) >= 1;
    }

    // Member order matters here: the source and the mutexes are declared before the queues, which
    // take references to the mutexes. They are therefore built first and destroyed last.
    std::function<bool(double[16])> poseSource;
    std::unique_ptr<platform::Mutex> video, position;
    core::LaserQueues queues;
    core::XYZOutput output;
    std::vector<std::vector<double>> poses;
};

// OnLine is a plain function without a context argument, so it reaches the two chains and the line
// count through these globals.
Chain* g_arm = nullptr;       // poses from the simulated arm
Chain* g_reference = nullptr; // the same lines under the identity pose
size_t g_lines = 0;

// Feeds one scanned line to both chains, which keeps them in step: the n-th line of one is the
// n-th line of the other. A null line is neither counted nor passed on.
void OnLine(LaserLineProfile* line)
{
    if (!line)
        return;
    ++g_lines;
    g_arm->queues.callbackSensor(line);
    g_reference->queues.callbackSensor(line);
}

} // namespace

TEST(SimuFictorChain, EveryScannedLineIsTheConvertedLineUnderItsSimulatedPose)
{
    // The process id keeps runs that go on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("simu-fictor-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Comes before the first configuration call, so that the settings of this test go to the
    // temporary folder.
    platform::setRegistryFolders((folder / "user").string(), (folder / "machine").string());
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Sim.cal")));
    // Discards any error left from earlier work, so it is not carried into this test.
    core::takeLastError();

    CArmManager arm(*core::armPluginPath(u"Simu"));
    ASSERT_TRUE(arm.IsReady());
    ASSERT_EQ(arm.functions.BeginArm(), arm::QD_ARM_OK);
    ASSERT_EQ(arm.functions.BeginAcquisition(arm::SYNCHRONOUS), arm::QD_ARM_OK);
    Chain armChain(u"Arm", [&](double pose[16]) { return arm.functions.GetTriggeredPosition(pose, nullptr) == 1; });
    // Gives the default-constructed matrix as the pose, so this chain returns the converted points
    // unmoved. They are the input for the expected values computed below.
    Chain reference(u"Ref", [](double pose[16]) {
        const CQD_Matrix identity;
        std::copy(identity.m, identity.m + 16, pose);
        return true;
    });
    // Set before the scanner starts, because OnLine uses both pointers without checking them.
    g_arm = &armChain;
    g_reference = &reference;
    g_lines = 0;

    QWidget host;
    auto scanner = std::make_unique<MemoryFictorApp>();
    ASSERT_TRUE(scanner->Install(&host));
    ASSERT_EQ(scanner->BeginSensor(), 1);
    // Plain lines: no automatic exposure, no software filter, 1 ms exposure.
    VideoParameters video{};
    // Reads the current settings first and changes only some fields, so the others go back to the
    // scanner as they were.
    scanner->GetVideoSettingsAQC(&video);
    video.AutoSettings = 0;
    video.HighContrast = 0;
    video.ExposureToleranceOn = 0;
    video.SoftwareFilter = 1.0;
    video.IntegrationTime = 8;
    scanner->SetVideoSettingsAQC(&video);
    ASSERT_TRUE(scanner->BeginDigitization(nullptr, nullptr, nullptr));
    CQD_Calibration* calibration = scanner->GetCalibration();
    ASSERT_NE(calibration, nullptr);

    constexpr size_t kLines = 12;
    ASSERT_TRUE(scanner->BeginAcquisition(OnLine, 3, 50, 1)); // one line per request; the start asks for one
    const uint32_t start = platform::tickCount();
    // The start brings the first line and each RequestAcquisition one more, so twelve lines take
    // the start and eleven requests. Both loops share one limit of 20000 ms, so a silent scanner
    // ends in the failed count below and not in an endless wait.
    while (g_lines < kLines && platform::tickCount() - start < 20000) {
        const size_t before = g_lines;
        // Keeps messages running until the count moves; asking again earlier would put a second
        // request on top of the one still open.
        while (g_lines == before && platform::tickCount() - start < 20000)
            platform::pumpMessagesFor(5);
        if (g_lines < kLines)
            scanner->RequestAcquisition();
    }
    EXPECT_TRUE(scanner->EndAcquisition(nullptr));
    // Lets anything still on its way arrive before g_lines is taken as the final count.
    platform::pumpMessagesFor(30);
    ASSERT_GE(g_lines, kLines);

    size_t out = 0;
    std::vector<double> xyz, ref;
    int32_t count = 0, refCount = 0;
    // Fetches from both chains in turn until the arm chain is empty. The reference must deliver a
    // line each time, with the same number of points, or the point-by-point comparison would pair
    // the wrong data.
    while (armChain.fetch(calibration, xyz, count)) {
        ASSERT_TRUE(reference.fetch(calibration, ref, refCount)) << "line " << out;
        ASSERT_EQ(count, refCount) << "line " << out;
        EXPECT_GT(count, 0) << "line " << out;
        // Uses at(), so a line without a recorded pose throws and does not read past the end.
        const std::vector<double>& m = armChain.poses.at(out);
        for (int32_t k = 0; k < count; ++k)
            for (int i = 0; i < 3; ++i) {
                // The matrix is stored by columns with the translation in 12 to 14. For X (i = 0)
                // this takes m[0], m[4], m[8] and m[12]: with an identity rotation and m[12] =
                // 0.05, a reference X of 2 must come out as 2.05.
                const double expected =
                    m[i] * ref[3 * k] + m[4 + i] * ref[3 * k + 1] + m[8 + i] * ref[3 * k + 2] + m[12 + i];
                ASSERT_NEAR(xyz[3 * k + i], expected, 1e-9) << "line " << out << " point " << k;
            }
        ++out;
    }
    core::takeLastError(); // the empty queue's code
    // Compared with g_lines and not with kLines, since a line may still have arrived after the
    // twelfth.
    EXPECT_EQ(out, g_lines) << "no line lost";
    EXPECT_EQ(armChain.poses.size(), g_lines);
    EXPECT_EQ(armChain.queues.discardedLines(), 0u);

    // The scanner goes first, while the chains and global pointers are still valid for its
    // callback. Only then is the arm's acquisition ended and the pointers cleared.
    scanner->EndSensor();
    scanner->Uninstall(true);
    scanner.reset();
    arm.functions.EndAcquisition();
    g_arm = g_reference = nullptr;
    std::filesystem::remove_all(folder);
}
