// A minimal arm driver for QDQuendaArm's tests: one fixed pose, and a tracker switch it obeys.
//
// Like a driver that has read an enabled tracker file at its calibration load, it starts with its
// own tracker transform on (a shift of kStubTrackerShift) and adds it to every pose until
// EnableTracker(0) switches it off. A plug-in that forgets the switch sees the shift.
#include <cstdint>
#include <cstring>

namespace {

constexpr double kStubTrackerShift[3] = {-5000, 7000, 900};

// Row-major 3 x 4 rows, as the drivers write them (translation in elements 3, 7, 11).
const double g_pose[16] = {1, 0, 0, 120, 0, 1, 0, -45, 0, 0, 1, 310, 0, 0, 0, 1};
bool g_open = false;
bool g_trackerOn = true;

} // namespace

// Exported whatever the build's default visibility.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

STUB_EXPORT int32_t OpenArmConnection(const char*)
{
    g_open = true;
    g_trackerOn = true; // the calibration load reads the tracker file again
    return 0;
}

STUB_EXPORT int32_t CloseArmConnection()
{
    g_open = false;
    return 0;
}

STUB_EXPORT int32_t ReadArmParameters(const char*) { return g_open ? 0 : -1; }
STUB_EXPORT int32_t ResetArm() { return g_open ? 0 : -1; }
STUB_EXPORT int32_t ReadArmMaxAxis() { return 6; }

STUB_EXPORT int32_t ReadArmInfo(char* serial, char* firmware)
{
    std::strcpy(serial, "T0001");
    std::strcpy(firmware, "1.0");
    return 0;
}

STUB_EXPORT int32_t LeggeTacche(int32_t* mask)
{
    *mask = 0x3f;
    return 0;
}

STUB_EXPORT int32_t ReadArmData(double* pose, int32_t* flags)
{
    if (!g_open)
        return -1;
    std::memcpy(pose, g_pose, sizeof g_pose);
    if (g_trackerOn)
        for (int i = 0; i < 3; ++i)
            pose[4 * i + 3] += kStubTrackerShift[i];
    *flags = 0;
    return 0;
}

STUB_EXPORT void EnableTracker(uint8_t on) { g_trackerOn = on != 0; }

// The test's side: whether the stub's own transform is on.
STUB_EXPORT int32_t StubArmDriver_TrackerOn() { return g_trackerOn ? 1 : 0; }
