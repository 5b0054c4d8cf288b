// The program's settings: the tracker's address, the simulated tracker and its reflectors.
#include "tracker/trackmate_settings.h"

#include "platform/paths.h"
#include "platform/text.h"
#include "tracker/simulated_tracker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <fstream>

namespace {

// Checks how the settings file becomes a settings record and how that record picks the source of
// tracker devices. The first test writes a small file, reads it, deletes it and reads again to get
// the defaults, then asks the factory for devices under both results. The second loads a real
// device library from a folder beside the test program and waits for the event its device reports.
TEST(TrackmateSettings, ReadWithDefaultsAndOnlyWholeReflectors)
{
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "trackmate-settings.ini";
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read. Reflector3 is absent and Reflector2 incomplete, so Reflector4 becomes the second
    // entry, with 7e2 read as 700.
    std::ofstream(file) << "[Tracker]\r\nAddress=10.0.0.7\r\nSimulated=1\r\n[Simulated tracker]\r\n"
                           "Reflector1=1 2.5 -3\r\nReflector2=4 5\r\nReflector4=7e2 8 9\r\n";
    const TrackmateSettings s = ReadTrackmateSettings(platform::fromUtf8(file.string()));
    EXPECT_EQ(s.trackerAddress, u"10.0.0.7");
    EXPECT_TRUE(s.simulatedTracker);
    ASSERT_EQ(s.simulatedReflectors.size(), 2u) << "a reflector with two numbers is left out";
    EXPECT_EQ(s.simulatedReflectors[0].y, 2.5);
    EXPECT_EQ(s.simulatedReflectors[1].x, 700);
    std::filesystem::remove(file);

    // The file is gone now, so each value comes from the defaults.
    const TrackmateSettings none = ReadTrackmateSettings(platform::fromUtf8(file.string()));
    EXPECT_EQ(none.trackerAddress, u"192.168.0.10");
    EXPECT_FALSE(none.simulatedTracker) << "the device libraries unless told otherwise";
    EXPECT_EQ(none.simulatedReflectors.size(), 4u);

    // The factory follows the setting: the simulator, or the library (none beside this program).
    EXPECT_TRUE(dynamic_cast<tracker::SimulatedTracker*>(trackerDeviceFactory(s)(tracker::kModelRadian).get()));
    EXPECT_EQ(trackerDeviceFactory(none)(tracker::kModelOmniTrac2), nullptr);
    EXPECT_EQ(trackerDeviceLibraryName(tracker::kModelOmniTrac2), u"OTII_APIInterface.so");
}

// A device library found by name in the device folder: its device connects and reports.
TEST(TrackmateSettings, ADeviceLibraryIsLoadedByNameAndItsDeviceRuns)
{
    TrackmateSettings s;
    s.deviceFolder = platform::joinPath(platform::executableFolder(), u"tracker_device_library");
    const TrackerDeviceFactory make = trackerDeviceFactory(s);
    EXPECT_EQ(make(tracker::kModelOmniTrac2), nullptr) << "no library of the second model there";
    std::unique_ptr<tracker::ITrackerDevice> device = make(tracker::kModelRadian);
    ASSERT_TRUE(device);
    struct Seen {
        std::mutex mutex;
        std::condition_variable wake;
        std::vector<tracker::TrackerEvent> events;
    } seen;
    // May run on a thread of the device, hence the lock. The event is copied because the pointer
    // is only known to be good during the call.
    auto callback = [](const tracker::TrackerEvent* e, void* context) {
        auto* s = static_cast<Seen*>(context);
        std::lock_guard lock(s->mutex);
        s->events.push_back(*e);
        s->wake.notify_all();
    };
    ASSERT_EQ(device->Connect(u"/data", 0, callback, &seen, u"10.0.0.1"), tracker::kTrackerOk);
    {
        std::unique_lock lock(seen.mutex);
        // The predicate is tested before waiting, so an event that arrived during Connect is not
        // missed.
        ASSERT_TRUE(seen.wake.wait_for(lock, std::chrono::seconds(10), [&] { return !seen.events.empty(); }));
        EXPECT_EQ(seen.events[0].command, tracker::kEventConnected);
        EXPECT_EQ(seen.events[0].succeeded, 1);
    }
    // seen is declared after device and would be destroyed before it, so the device must be
    // disconnected and released while its callback target still exists.
    EXPECT_EQ(device->DisConnect(), tracker::kTrackerOk);
    device.reset(); // the device first, then its library
}

} // namespace
