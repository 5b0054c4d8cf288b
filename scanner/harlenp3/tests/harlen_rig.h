// Test rig of the Harlen/P3 device layer: the simulated head and board on loopback, a recording host.
#pragma once

#include "framework/calibration/calibration.h"
#include "framework/calibration/sensor_models.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "framework/config/registry_store.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/udp_socket.h"
#include "scanner/framework/include/laser_line_profile.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/framework/tracker_shared_state.h"
#include "scanner/harlenp3/harlen_ecu.h"
#include "scanner/harlenp3/harlen_host.h"
#include "scanner/harlenp3/harlen_network.h"
#include "testing/harlenp3_sim/harlen_stripe_frames.h"
#include "testing/harlenp3_sim/harlenp3_sim.h"
#include "testing/triecu_sim/triecu_sim.h"
#include "testing/udp_device_sim/free_udp_port.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace harlentest {

// The sensor's calibration: model 15 ("Harlen Wide HW210"), serial 123, columns 100 to 1099 of the
// head along the stripe and rows 300 to 500 across it, mapped by the simulator's projective cell.
inline const calibration_test::CellMap& HeadMap()
{
    // Built on the first call and shared by every later one, so the calibration and any other user
    // of the map work from the same coefficients.
    static const calibration_test::CellMap map{{-60, 0.05, 0.4, 80, 0.15, 0.01, 1e-5, 2e-5}, {0.3, 1e-3, -2e-3, 1e-6}};
    return map;
}
// Starts from a one-cell calibration over the column and row window, then fills in the identity
// and the video defaults. The caller owns the result, and each call builds a new one.
inline std::unique_ptr<CQD_Calibration> MakeHeadCalibration(int32_t serial = 123)
{
    auto c = calibration_test::MakeSingleCell(HeadMap(), {100, 1099, 300, 500}, u"Harlen Wide HW210");
    c->m_ModelNumber = 15;
    c->m_SerialNumber = CQD_String(platform::fromUtf8(std::to_string(serial)));
    c->m_Family = CQD_String(u"HarlenP3");
    // The built-in defaults for model 15 go in first; the two assignments after this replace
    // single fields and would be lost in the other order.
    ApplyBuiltInVideoDefaults(15, c->m_VideoDefaults);
    c->m_VideoDefaults.AutomaticVideoSetupExposure = 350;
    c->m_VideoDefaults.DefaultMAXExposureTolerance = 5;
    return c;
}

// A host that keeps what the device layer posts; the test plays the host's thread.
class RecordingHost : public harlen_p3::HarlenHost {
public:
    // Copies the calibration out of the temporary that MakeHeadCalibration returns, so a test can
    // change this host's copy without touching another's.
    RecordingHost() : calibration(*MakeHeadCalibration()) {}
    // Records still in the queue belong to the host and are freed here. One handed out by Take has
    // left the queue, so it is the taker's to free.
    ~RecordingHost() override
    {
        for (LaserLineProfile* r : posted)
            FreeLaserLineProfile(r);
    }

    CQD_Calibration& SensorCalibration() override { return calibration; }
    VideoParameters CurrentVideo() const override { return video; }
    // Writes both filters into `video`, so the next CurrentVideo call returns what the device
    // layer stored.
    void StoreVideoFilters(int32_t hardwareFilter, double softwareFilter) override
    {
        video.HardwareFilter = uint8_t(hardwareFilter);
        video.SoftwareFilter = softwareFilter;
    }
    // Opens no box: the text is kept in order, the flags are ignored, and `answer` stands for the
    // button pressed, so a test sets it before the step that asks.
    int32_t ShowMessage(const std::u16string& text, uint32_t) override
    {
        messages.push_back(text);
        return answer;
    }
    bool MessageBoxesAllowed() const override { return boxesAllowed; }
    // Takes ownership of the record and wakes a waiting Take. It does not touch `pending`, which
    // moves through AddPendingLine, ClearPendingLines and Take.
    bool PostLine(LaserLineProfile* record) override
    {
        std::lock_guard lock(mutex);
        posted.push_back(record);
        changed.notify_all();
        return true;
    }
    int PendingLines() const override { return pending; }
    void AddPendingLine() override { ++pending; }
    void ClearPendingLines() override { pending = 0; }
    const TrackerSharedState& Tracker() const override { return tracker; }

    // The next posted record (null for a failed frame), as the host's line handler takes it; false
    // when none came within `ms`.
    bool Take(LaserLineProfile*& record, int ms = 5000)
    {
        std::unique_lock lock(mutex);
        // The predicate also covers a record posted before the call and a wake-up without one. On
        // a timeout `record` keeps the value the caller gave it.
        if (!changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !posted.empty(); }))
            return false;
        record = posted.front();
        posted.pop_front();
        // Stops at zero, because ClearPendingLines can run while records are still queued: with
        // two left after a clear, taking both leaves 0 and not -2.
        if (pending > 0)
            --pending;
        return true;
    }

    CQD_Calibration calibration;
    VideoParameters video{};
    std::vector<std::u16string> messages;
    int32_t answer = 0;
    bool boxesAllowed = true;
    TrackerSharedState tracker;
    // Atomic because the pending-line calls change it without holding `mutex`.
    std::atomic<int> pending{0};
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by `mutex`, oldest record first; a null entry stands for a failed frame.
    std::deque<LaserLineProfile*> posted;
};

// Changes nothing in the system's table: each static entry becomes a line of text in a vector
// owned by the fixture, so the lines outlive the table. The vector must in turn outlive this
// object.
class RecordingNeighbours : public platform::NeighbourTable {
public:
    explicit RecordingNeighbours(std::vector<std::string>& calls) : calls_(calls) {}
    bool refresh(uint32_t) override { return true; }
    bool setStatic(int ifIndex, uint32_t address, const platform::HardwareAddress& hw) override
    {
        char text[80];
        // Interface index, address in hex, then the first and last byte of the hardware address:
        // 02:00:00:00:00:37 ends the line as 02:37.
        std::snprintf(text, sizeof text, "%d %08x %02x:%02x", ifIndex, address, hw[0], hw[5]);
        calls_.push_back(text);
        return true;
    }
    std::string lastError() const override { return {}; }

private:
    std::vector<std::string>& calls_;
};

// The head and board on loopback, settings in a private store, the network calls recorded.
class DeviceRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's settings.
        folder = std::filesystem::temp_directory_path() / ("harlen-rig-" + std::to_string(::getpid()));
        // Must come before the settings are written, so that they land in the private folder.
        platform::setRegistryFolders((folder / "user").string(), (folder / "machine").string());
        ASSERT_TRUE(QD_SetConfigSensor(CQD_String(u"HarlenP3")));
        WriteSetting(u"HeadAddress", u"127.0.0.1");
        WriteSetting(u"BoardAddress", u"127.0.0.1");
        WriteSetting(u"HeadHardwareAddress", u"02:00:00:00:00:37");
        setenv("QUENDA_HARLEN_ADDRESS", "127.0.0.1", 1);
        // The command and discovery ports are read from the simulators, which exist as fixture
        // members before SetUp runs; the data ports are picked afresh. The last argument replaces
        // a value left by an earlier test.
        setenv("QUENDA_HARLEN_COMMAND_PORT", std::to_string(head.commandPort()).c_str(), 1);
        setenv("QUENDA_HARLEN_DATA_PORT", std::to_string(devicesim::freeUdpPort()).c_str(), 1);
        setenv("QUENDA_HARLEN_DISCOVERY_PORT", std::to_string(head.discoveryPort()).c_str(), 1);
        setenv("QUENDA_TRIECU_ADDRESS", "127.0.0.1", 1);
        setenv("QUENDA_TRIECU_COMMAND_PORT", std::to_string(board.commandPort()).c_str(), 1);
        setenv("QUENDA_TRIECU_DATA_PORT", std::to_string(devicesim::freeUdpPort()).c_str(), 1);
        harlen_p3::networkSystem().listAdapters = [] {
            return std::vector<platform::NetworkAdapter>{{7, "eth-test", {"10.0.0.2"}}, {1, "lo", {"127.0.0.1"}}};
        };
        // The lambda points into this fixture but is stored outside it, which is why TearDown has
        // to reset the network system.
        harlen_p3::networkSystem().openNeighbours = [this]() -> std::unique_ptr<platform::NeighbourTable> {
            return std::make_unique<RecordingNeighbours>(neighbourCalls);
        };
        // The head triggers the board at each launch; count 0 is the launch x 10, so every line tells
        // which trigger its counts came with.
        head.setOnLaunch([this](uint32_t launch) {
            // Set before the trigger, so that the triggered counts already hold it: launch 3 gives
            // 30. Widening before the multiplication keeps large launch numbers from wrapping at
            // 32 bits.
            board.setCount(0, int64_t(launch) * 10);
            board.trigger();
        });
        // The same columns as the calibration's window, so the simulated stripe spans the
        // calibrated width.
        head.setFrameBuilder(harlensim::StripeScene{100, 1099}.Builder());
    }
    void TearDown() override
    {
        // The device layer goes first, while the host, the network hooks and the settings folder
        // it was given are still there.
        ecu.reset();
        harlen_p3::resetNetworkSystem();
        std::error_code ignored;
        // With the error code passed in, a folder that cannot be removed does not throw and so
        // does not fail the test.
        std::filesystem::remove_all(folder, ignored);
    }

    static void WriteSetting(const char16_t* name, const char16_t* value)
    {
        // A failed write leaves only this helper and SetUp runs on, but the recorded fatal failure
        // keeps the test body from running.
        ASSERT_TRUE(WriteRegistryString(GetRegistryVersionKey(), CQD_String(u"ConfigHarlenP3"), CQD_String(name),
                                        CQD_String(value), true));
    }

    harlen_p3::CQD_Ecu& Connect()
    {
        // Settings are taken here and not in SetUp, so a test can write others first. Nothing here
        // checks that the connection came up; the test does that, for instance with HasSensor().
        ecu = std::make_unique<harlen_p3::CQD_Ecu>(host, harlen_p3::NetworkSettings::FromSettings());
        ecu->Connect(3);
        return *ecu;
    }

    std::filesystem::path folder;
    harlensim::HarlenP3Sim head;
    triecusim::TriEcuSim board;
    RecordingHost host;
    std::vector<std::string> neighbourCalls;
    // Declared last, so it is destroyed before the host and the simulators it works with, even
    // without TearDown's reset.
    std::unique_ptr<harlen_p3::CQD_Ecu> ecu;
};

} // namespace harlentest
