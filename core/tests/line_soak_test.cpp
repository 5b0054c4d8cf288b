// Soak of the line road: lines posted in bursts, poses arriving late in bursts; every line comes out once,
// in order, with its own pose.
#include "core/laser_queues.h"
#include "core/xyz_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>

#include "core/toolkit_error.h"
#include "platform/named_mutex.h"
#include "scanner/framework/include/laser_line_profile.h"

namespace {

class ArmHost : public core::ScanHost {
public:
    void sendClient(uint8_t code, const void* data, int32_t) override
    {
        if (code == 31) {
            int32_t request[2];
            std::memcpy(request, data, 8);
            requested.push_back(request[0]);
        } else if (code == 255) {
            ++failures;
        }
    }
    bool hasClient() const override { return true; }
    void setPluginBusy(bool) override {}
    void requestAcquisition() override {}
    bool poseFromAxes(const double[6], CQD_Matrix&) override { return false; }
    void pumpMessages() override {}
    std::deque<int32_t> requested; // trigger identifiers waiting for their pose
    int failures = 0;
};

TEST(LineSoak, EveryLineComesOutOnceWithItsOwnPose)
{
    const char* env = std::getenv("QUENDA_SOAK_LINES");
    const int32_t total = env ? std::atoi(env) : 1000000;
    auto video = platform::Mutex::create(u"SoakVideoMutex", false);
    auto position = platform::Mutex::create(u"SoakPositionMutex", false);
    ArmHost host;
    core::LaserQueues queues(host, *video, *position);
    core::XYZOutput output;
    queues.machineType = output.machineType = 10;
    output.step = 0; // no line is filtered: each must come out
    // Format 6 with one sensor point at the origin: the output point is the pose's translation.
    uint16_t words[3 + 8] = {6, 0, 8};
    std::mt19937 random(12345);
    int32_t posted = 0, expected = 0;
    double xyz[3], pose[16];
    uint8_t data;
    int32_t n1, n2, number, frame;
    const core::XYZLineBuffers buffers{&n1, &n2, xyz, pose, &data, &number, &frame, nullptr};
    while (expected < total) {
        const int32_t burst = std::min<int32_t>(total - posted, static_cast<int32_t>(random() % 64));
        for (int32_t k = 0; k < burst; ++k) {
            LaserLineProfile record{};
            record.words = words;
            record.wordCount = 11;
            record.triggerId = posted++;
            queues.callbackSensor(&record);
        }
        // Poses come late: some bursts deliver none, none ever runs far enough behind to fill the queue.
        size_t deliver = random() % 80;
        if (host.requested.size() > 400 || posted == total)
            deliver = host.requested.size();
        for (size_t k = 0; k < deliver && !host.requested.empty(); ++k) {
            double p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            p[12] = host.requested.front();
            host.requested.pop_front();
            ASSERT_TRUE(queues.setMachinePosition(p, nullptr));
        }
        for (;;) {
            const int32_t queued = output.getXYZLaserLine(queues, nullptr, buffers);
            if (queued < 0) {
                const uint32_t error = core::takeLastError();
                ASSERT_TRUE(error == 22 || error == 7) << error; // waiting for a pose, or no line left
                break;
            }
            ASSERT_EQ(frame, expected);
            ASSERT_EQ(number, expected + 1);
            ASSERT_EQ(n1, 1);
            ASSERT_EQ(xyz[0], static_cast<double>(expected));
            ASSERT_EQ(pose[12], static_cast<double>(expected));
            ++expected;
        }
    }
    EXPECT_EQ(expected, total);
    EXPECT_EQ(posted, total);
    EXPECT_EQ(host.failures, 0);
    EXPECT_EQ(queues.queuedPoses(), 0u);
}

} // namespace
