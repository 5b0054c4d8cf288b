// A proxy between the device libraries and the simulated devices drops, duplicates and reorders datagrams:
// lines go missing, but no line ever comes out under another line's encoder record.
#include "scanner/harlenp3/tests/harlen_rig.h"

#include "testing/udp_device_sim/udp_proxy.h"

namespace {

uint32_t PointOf(const LaserLineProfile& line, uint32_t k)
{
    return uint32_t(line.words[2 + 2 * k]) | uint32_t(line.words[3 + 2 * k]) << 16;
}

// The launch whose stripe a line's points are: every point's row must be that launch's (near the sine's
// crest two launches give the same rows in a few columns, never in all).
uint32_t LaunchOfPoints(const LaserLineProfile& line, uint32_t upTo)
{
    for (uint32_t n = 1; n <= upTo; ++n) {
        bool all = line.pointCount > 0;
        for (uint32_t k = 0; k < line.pointCount && all; ++k) {
            const uint32_t v = PointOf(line, k);
            all = harlensim::StripeScene::Row64(int(v >> 19) - 1, n) == int32_t(v & 0x7FFFF) - 64;
        }
        if (all)
            return n;
    }
    return 0;
}

using harlentest::DeviceRig;

} // namespace

TEST_F(DeviceRig, ADamagedStreamNeverPutsALineUnderAnotherLinesRecord)
{
    // Register 15 of the head and register 11 of the board carry the host's data port.
    devicesim::UdpProxy headProxy(head.commandPort(), 15, {0.02, 0.02, 0.02, 12, 7});
    devicesim::UdpProxy boardProxy(board.commandPort(), 11, {0.06, 0.06, 0.06, 2, 11});
    setenv("QUENDA_HARLEN_COMMAND_PORT", std::to_string(headProxy.commandPort()).c_str(), 1);
    setenv("QUENDA_TRIECU_COMMAND_PORT", std::to_string(boardProxy.commandPort()).c_str(), 1);
    harlen_p3::CQD_Ecu& e = Connect();
    ASSERT_TRUE(e.HasSensor() && e.HasBoard());
    ASSERT_TRUE(e.SetPowerState(true));
    ASSERT_TRUE(e.StartAcquisition(harlen_p3::kTriggerInternal, 1));
    constexpr uint32_t kLaunches = 60;
    uint32_t good = 0, failed = 0;
    for (uint32_t k = 1; k <= kLaunches; ++k) {
        LaserLineProfile* line = nullptr;
        ASSERT_TRUE(host.Take(line, 8000)) << k;
        if (!line) {
            ++failed;
        } else if (line->pointCount > 0) {
            const uint32_t n = LaunchOfPoints(*line, head.launches());
            ASSERT_NE(n, 0u) << "a stripe the head never sent";
            EXPECT_EQ(line->encoderCounts[0], int64_t(n) * 10) << "the counts of launch " << line->encoderCounts[0] / 10
                                                              << " under the stripe of launch " << n;
            ++good;
        }
        FreeLaserLineProfile(line);
        if (k < kLaunches) {
            ASSERT_TRUE(e.RequestAcquisition());
        }
    }
    e.StopAcquisition(false);
    // The devices are closed through the proxies, before they go.
    ecu.reset();
    EXPECT_GT(headProxy.dropped() + headProxy.duplicated() + headProxy.delayed(), 0u);
    EXPECT_GT(boardProxy.dropped() + boardProxy.duplicated() + boardProxy.delayed(), 0u);
    EXPECT_GT(failed, 0u) << "the damage cost lines";
    EXPECT_GT(good, kLaunches / 2) << "most lines came through";
}
