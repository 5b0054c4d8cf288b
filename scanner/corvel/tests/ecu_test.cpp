// CQD_Ecu against the simulated head: connection and its test frames, dead pixels, the sensor window, settings, frames to records.
#include "scanner/corvel/ecu.h"

#include "devices/corvel/include/api_corvel.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calibration.h"
#include "platform/message_box.h"
#include "testing/arm_trigger_events/arm_trigger_events.h"
#include "platform/udp_socket.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "testing/corvel_sim/corvel_frames.h"
#include "testing/corvel_sim/corvel_sim.h"
#include "testing/simulated_setup/simulated_setup_suite.h"
#include "testing/udp_device_sim/free_udp_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

// What the device layer posts, kept; each record is freed at once.
class RecordingHost : public corvel_plugin::EcuHost {
public:
    struct Line {
        uint32_t points;
        int32_t triggerId;
        double temperature;
    };
    // The record is taken over here: its three checked fields are copied out before it is freed,
    // so no pointer into it outlives the call. A null record is counted in failed instead of being
    // listed.
    bool PostRecord(LaserLineProfile* record) override
    {
        std::lock_guard g(lock);
        if (record)
            lines.push_back({record->pointCount, record->triggerId, record->temperature});
        else
            ++failed;
        FreeLaserLineProfile(record);
        return false; // handled here: the layer counts it as handled
    }
    void PumpMessages() override {}
    void StoreVideoParameters(const VideoParameters& p) override { stored = p; }
    void SetDecimation(int32_t d) override { decimation = d; }
    bool MessageBoxesEnabled() override { return boxes; }

    // Returns a copy made under the lock, so a test can walk the lines without holding the mutex
    // that PostRecord needs.
    std::vector<Line> taken()
    {
        std::lock_guard g(lock);
        return lines;
    }

    std::mutex lock;
    std::vector<Line> lines;
    int failed = 0;
    VideoParameters stored{};
    int32_t decimation = 0;
    bool boxes = false;
};

// The device layer under test is a local of the test body, so it is destroyed before the
// calibration, simulator, address and host it was built from.
class CorvelEcu : public simulated::SimulatedSetupSuite {
protected:
    // The order matters: the calibration is written first, then its name is looked up, then the
    // file is read by that name. A failed ASSERT ends the setup at that step.
    void SetUp() override
    {
        ASSERT_TRUE(setup->writeCorvelCalibration());
        ASSERT_TRUE(calibration.GetCurrentCalibrationName(name));
        ASSERT_TRUE(ReadCalibrationFile(calibration, name, false));
        // The same two ports go to the simulator, which sends to them, and into the address given
        // to the device layer. Both sides must agree, or the data would not arrive.
        const uint16_t strip = devicesim::freeUdpPort(), frame = devicesim::freeUdpPort();
        sim.setDataPorts(strip, frame);
        sim.setLaserLine(true);
        // The last argument makes setenv replace a value that is already in the environment. It is
        // done before a test builds its CQD_Ecu.
        setenv("QUENDA_CORVEL_LOCAL_PORT", "0", 1);
        address.host = "127.0.0.1";
        address.devicePort = sim.commandPort();
        address.stripPort = strip;
        address.framePort = frame;
        address.timeoutMs = 100;
    }
    // Returns the object whatever became of Connect, so the caller has to test IsConnected. The
    // test with refused launches relies on that. The address and the host's fields are used as
    // they stand at the call, so a test changes them beforehand.
    std::unique_ptr<CQD_Ecu> connected()
    {
        VideoParameters video{};
        video.SoftwareFilter = 1.0;
        auto ecu = std::make_unique<CQD_Ecu>(host, calibration, video, address);
        ecu->Connect(3);
        return ecu;
    }

    CQD_Calibration calibration;
    CQD_String name;
    corvelsim::CorvelSim sim;
    corvel_plugin::DeviceAddress address;
    RecordingHost host;
};

} // namespace

TEST_F(CorvelEcu, ConnectPreparesTheHeadAndGivesAnEmptyTableToAnErasedFlash)
{
    auto ecu = connected();
    ASSERT_TRUE(ecu->IsConnected(true));
    // This is a snapshot taken while connected. The LED is therefore asked again from the
    // simulator after Disconnect, since this copy would still say 1.
    const corvelsim::HeadState head = sim.state();
    EXPECT_EQ(head.mode, 2);
    EXPECT_EQ(head.laserByExposure, 1);
    EXPECT_EQ(head.led, 1);
    EXPECT_GE(head.launches, 5u); // the test frames
    // The flash stays without pixels, yet the head itself has received two zero words: an empty
    // list still needs its end entry.
    EXPECT_TRUE(sim.flashDeadPixels().empty());
    EXPECT_EQ(head.deadPixelWords, (std::vector<uint16_t>{0, 0})); // the empty table's end entry
    ecu->Disconnect();
    EXPECT_EQ(ecu->Handle(), nullptr);
    EXPECT_EQ(sim.state().led, 0);
}

// The port is replaced before the object is built, because the address is handed over in the
// constructor. The failure shows through IsConnected, not through an exception or a result of
// Connect.
TEST_F(CorvelEcu, AHeadThatDoesNotAnswerLeavesTheLayerClosed)
{
    address.devicePort = devicesim::freeUdpPort(); // nobody there
    auto ecu = std::make_unique<CQD_Ecu>(host, calibration, VideoParameters{}, address);
    ecu->Connect(3);
    EXPECT_FALSE(ecu->IsConnected(false));
}

TEST_F(CorvelEcu, DeadPixelsAreBoundedToTheTableAndAPixelAtTheOriginDoesNotEndIt)
{
    auto ecu = connected();
    ASSERT_TRUE(ecu->IsConnected(true));
    // (0, 0) in the middle of the list: left out, the pixels after it kept.
    const std::vector<int32_t> x = {5, 0, 7}, y = {9, 0, 11};
    ecu->WriteDeadPixels(3, x.data(), y.data());
    // A table entry packs y into the high 16 bits and x into the low 16, so pixel (5, 9) is 9 *
    // 65536 + 5. Pixel (0, 0) would pack to zero, the same as the end entry, and would cut off (7,
    // 11) behind it.
    EXPECT_EQ(sim.flashDeadPixels(), (std::vector<uint32_t>{9u << 16 | 5, 11u << 16 | 7}));
    // The same list again: nothing is written.
    const size_t programmed = sim.withFlash([](corvelsim::At45dbFlash& f) { return f.programmed().size(); });
    // Rewriting an identical list must leave the number of programming operations unchanged, which
    // is how the test sees that the flash was left alone.
    ecu->WriteDeadPixels(3, x.data(), y.data());
    EXPECT_EQ(sim.withFlash([](corvelsim::At45dbFlash& f) { return f.programmed().size(); }), programmed);
    // 512 pixels: the first 511 fit with the end entry.
    std::vector<int32_t> many(512), rows(512, 3);
    // The x values run from 1 to 512 on row 3, so no entry packs to zero and the cut can come from
    // the table size alone. The last one kept is x = 511.
    for (int i = 0; i < 512; ++i)
        many[size_t(i)] = i + 1;
    ecu->WriteDeadPixels(512, many.data(), rows.data());
    EXPECT_EQ(sim.flashDeadPixels().size(), 511u);
    EXPECT_EQ(sim.flashDeadPixels().back(), 3u << 16 | 511);
}

TEST_F(CorvelEcu, FramesBecomeRecordsWithTheirOwnTriggerIdentifiers)
{
    auto ecu = connected();
    ASSERT_TRUE(ecu->IsConnected(true));
    // Mode 2 makes the head launch by itself, so no external trigger is needed here. The
    // decimation of 1 must also reach the host, which the next line checks.
    ASSERT_TRUE(ecu->StartAcquisition(2, 1));
    EXPECT_EQ(host.decimation, 1);
    for (int i = 0; i < 3; ++i) {
        while (ecu->PendingRequests() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The next request waits until the previous line has been handled, so the three requests
        // are made one after the other and do not pile up.
        ASSERT_TRUE(ecu->RequestAcquisition());
    }
    ecu->StopAcquisition(false);
    const auto lines = host.taken();
    // One line more than the three requested in the loop. The count is asserted first because
    // lines[0] is read below.
    ASSERT_EQ(lines.size(), 4u);
    // The window follows the calibration's used area; every row but the first two gives a point.
    EXPECT_EQ(lines[0].points, uint32_t(ecu->WindowHeight() - 2));
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_GE(lines[i].triggerId, lines[i - 1].triggerId);
    EXPECT_FALSE(ecu->RequestAcquisition()); // stopped
    EXPECT_EQ(host.failed, 0);
}

TEST_F(CorvelEcu, SettingsGoToTheHead)
{
    auto ecu = connected();
    ASSERT_TRUE(ecu->IsConnected(true));
    VideoParameters p{};
    p.IntegrationTime = 8;
    p.LUTThreshold = 40;
    p.LaserPower = 2;
    p.HardwareFilter = 1;
    p.SoftwareFilter = 1.0;
    EXPECT_EQ(ecu->SetTuning(p, 27), 0);
    corvelsim::HeadState head = sim.state();
    // Index 8 stands for 1000 microseconds, the same pair that the exposure tests check in the
    // other direction.
    EXPECT_EQ(head.ti, 1000);
    // For 1000 microseconds without an acquisition delay the exposure tests give an rpos of 520;
    // the head holds a tenth of it.
    EXPECT_EQ(head.rposCode, 52);
    // The threshold occupies the low byte, so the mask keeps the rest of the word out of the
    // comparison.
    EXPECT_EQ(head.thresholds & 0xFF, 40);
    // Laser power is an index as well: entry 2 of the table that starts 255, 79, 66.
    EXPECT_EQ(head.laserPower, 66);
    EXPECT_EQ(head.divider, 8);
    EXPECT_EQ(host.stored.HardwareFilter, 1);
    // A user-defined filter that does not parse falls back to filter 4, which is recorded.
    ecu->SetHardwareFilter(5);
    EXPECT_EQ(host.stored.HardwareFilter, 4);
    EXPECT_EQ(sim.state().filter[0], 12);
    // Trigger durations below 200 microseconds become 200.
    for (auto [given, kept] : std::vector<std::pair<uint16_t, uint16_t>>{{0, 0}, {150, 200}, {250, 250}}) {
        // The duration is set before the start and the code is read while the acquisition runs,
        // because the stop puts it back to 0. Given 150, the kept value is 200 and the code 20;
        // given 250 it is 25; a given 0 stays 0.
        ecu->SetExternalTriggerDuration(given);
        ASSERT_TRUE(ecu->StartTriggeredAcquisition(30, 1));
        // The head takes the duration in tens of microseconds.
        EXPECT_EQ(sim.state().triggerDelayCode, kept / 10) << given;
        ecu->StopAcquisition(false);
        EXPECT_EQ(sim.state().triggerDelayCode, 0) << "the stop ends the pulses";
    }
    uint16_t version = 0;
    EXPECT_TRUE(ecu->GetFirmwareVersion(version));
    // The version is two bytes in one number, 2 in the high byte and 3 in the low one, which makes
    // 515.
    EXPECT_EQ(version, 2 << 8 | 3);
    EXPECT_NEAR(ecu->GetTemperature(true), 30.0, 1e-9);
}

TEST_F(CorvelEcu, TheRawGrabFillsTheCameraImageStripByStripAndGivesUpOnABadStrip)
{
    auto ecu = connected();
    ASSERT_TRUE(ecu->IsConnected(true));
    // The process identifier in the name keeps test processes running at the same time out of each
    // other's folder. The grab writes VIDEO.BMP to the current directory, hence the change of
    // directory below.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("corvel-grab-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ASSERT_TRUE(ecu->GrabImageToBitmap());
    std::ifstream in("VIDEO.BMP", std::ios::binary);
    const std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An 8-bit bitmap has 14 + 40 bytes of headers and 256 palette entries of 4 bytes, 1078 in
    // all, before its pixels. A row of 752 bytes is a multiple of 4, so it carries no padding and
    // the pixel offsets below stay simple.
    ASSERT_EQ(bmp.size(), 752u * 480 + 1078);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // The head's pixel (row j, column c) is (j + c) & 0xFF; the file holds the rows bottom-up.
    for (auto [row, column] : std::vector<std::pair<int, int>>{{0, 0}, {0, 751}, {479, 16}, {200, 720}, {37, 48}})
        EXPECT_EQ(bmp[1078 + size_t(479 - row) * 752 + size_t(column)], uint8_t(row + column)) << row << "," << column;
    // A head whose strips always end early: each strip is tried a few times, then the grab gives up.
    sim.setRawStripBytes(600);
    EXPECT_FALSE(ecu->GrabImageToBitmap());
    // The old directory is restored before the folder is deleted, so the process is not left
    // standing in a directory that no longer exists.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

TEST_F(CorvelEcu, AHeadFailingItsTestFramesIsReconnectedThreeTimesThenReported)
{
    // Answers the message box in the user's place for as long as this object lives, and keeps the
    // count and the text that are checked at the end.
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    // The host reports message boxes as disabled by default, so they must be switched on before
    // connecting for the report to appear.
    host.boxes = true;
    sim.setReplyFault(corvelsim::ReplyFault::WrongEcho, 0x12, -1); // every launch refused
    auto ecu = connected();
    EXPECT_FALSE(ecu->IsConnected(false));
    // Three initialisations in total, the first one included, and then a single message box for
    // the whole series.
    EXPECT_EQ(sim.state().initialisations, 3u);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.lastText(), u"Communication problem with Corvel!");
}

// A row gives a name, the arm driver's events, the trigger mode and whether a warning is expected.
// Mode 1 with a driver present expects one; modes 0 and 2, or an empty driver list, do not. The
// three lambdas hand over the start, the request and the stop, and they share one connected
// object.
TEST_F(CorvelEcu, AnArmDriverIsWarnedBeforeEachExternallyTriggeredLaunch)
{
    using namespace armevents;
    auto ecu = connected();
    ASSERT_TRUE(ecu->IsConnected(true));
    // Trigger modes: 1 the external trigger, 2 the head's own launches, 0 video.
    CheckTriggerWarnings({{"instant", {kInstant}, 1, true},
                          {"fast", {kFast}, 1, true},
                          {"slow", {kSlow}, 1, true},
                          {"the head's own launches are not the arm's", {kFast}, 2, false},
                          {"video", {kFast}, 0, false},
                          {"no arm driver", {}, 1, false}},
                         [&](int mode) { return ecu->StartAcquisition(mode, 1); },
                         [&] { ecu->RequestAcquisition(); }, [&] { ecu->StopAcquisition(false); });
}
