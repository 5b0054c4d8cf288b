// A small arm driver for QDQuendaArm's tests: one fixed pose, a tracker switch it obeys, and results the test sets.
//
// Like a driver that has read an enabled tracker file at its calibration load, it starts with its
// own tracker transform on (a shift of kStubTrackerShift) and adds it to every pose until
// EnableTracker(0) switches it off. A plug-in that forgets the switch sees the shift.
//
// The test steers it by name (StubArmDriver_Set: the result a function answers) and reads back
// what the plug-in passed (StubArmDriver_Get); StubArmDriver_Reset puts everything back.
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr double kStubTrackerShift[3] = {-5000, 7000, 900};

// Row-major 3 x 4 rows, as the drivers write them (translation in elements 3, 7, 11).
const double g_pose[16] = {1, 0, 0, 120, 0, 1, 0, -45, 0, 0, 1, 310, 0, 0, 0, 1};
bool g_open = false;
bool g_trackerOn = true;

// What the full-mode read writes behind the pose: three doubles, then an int.
constexpr double kExtraFirst[3] = {11.5, -22.25, 33.125};
constexpr int32_t kExtraSecond = 0x51ab;

std::mutex g_mutex;
std::map<std::string, int64_t> g_values;

int64_t value(const std::string& key, int64_t fallback = 0)
{
    std::lock_guard lock(g_mutex);
    const auto it = g_values.find(key);
    return it == g_values.end() ? fallback : it->second;
}

void record(const std::string& key, int64_t v)
{
    std::lock_guard lock(g_mutex);
    g_values[key] = v;
}

void count(const std::string& key)
{
    std::lock_guard lock(g_mutex);
    ++g_values[key];
}

// Two profiles: 0 a 6 mm ball probe, 1 a scanner's.
struct Profile {
    const char16_t* name;
    int32_t type;
    double diameter;
    uint8_t flag1, flag2;
};
constexpr Profile kProfiles[] = {{u"Ball 6", 1, 6.0, 1, 0}, {u"Scanner head", 2, 0.0, 0, 1}};
constexpr int32_t kProfileCount = 2;
int32_t g_currentProfile = 0;

} // namespace

// Exported whatever the build's default visibility.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

STUB_EXPORT void StubArmDriver_Set(const char* key, int64_t v) { record(key, v); }
STUB_EXPORT int64_t StubArmDriver_Get(const char* key) { return value(key); }
STUB_EXPORT void StubArmDriver_Reset()
{
    std::lock_guard lock(g_mutex);
    g_values.clear();
    g_currentProfile = 0;
}

STUB_EXPORT int32_t OpenArmConnection(const char*)
{
    if (const int32_t r = int32_t(value("OpenArmConnection")); r != 0)
        return r;
    g_open = true;
    g_trackerOn = true; // the calibration load reads the tracker file again
    return 0;
}

STUB_EXPORT int32_t CloseArmConnection()
{
    g_open = false;
    count("CloseArmConnection.calls");
    return 0;
}

STUB_EXPORT int32_t ReadArmParameters(const char*)
{
    return g_open ? int32_t(value("ReadArmParameters")) : -1;
}
STUB_EXPORT int32_t ResetArm() { return g_open ? 0 : -1; }
STUB_EXPORT int32_t ReadArmMaxAxis() { return 6; }

STUB_EXPORT int32_t ReadArmInfo(char* serial, char* firmware)
{
    std::strcpy(serial, "T0001");
    std::strcpy(firmware, "1.0");
    return int32_t(value("ReadArmInfo"));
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
    count("ReadArmData.calls");
    return 0;
}

STUB_EXPORT int32_t ReadArmData3(double* pose, int32_t* flags, double* diameter, void* extra1, void* extra2)
{
    if (const int32_t r = ReadArmData(pose, flags); r != 0)
        return r;
    *diameter = kProfiles[g_currentProfile].diameter;
    std::memcpy(extra1, kExtraFirst, sizeof kExtraFirst);
    std::memcpy(extra2, &kExtraSecond, sizeof kExtraSecond);
    count("ReadArmData3.calls");
    return 0;
}

STUB_EXPORT void EnableTracker(uint8_t on) { g_trackerOn = on != 0; }

STUB_EXPORT void EnableTrayIcon(uint8_t on)
{
    count("EnableTrayIcon.calls");
    record("EnableTrayIcon", on);
}

STUB_EXPORT int32_t ReadDllVersion() { return int32_t(value("ReadDllVersion", 4500)); }

STUB_EXPORT int32_t GetNbProbeProfiles() { return kProfileCount - 1; }
STUB_EXPORT int32_t GetCurrentProbeIndex() { return g_currentProfile; }

STUB_EXPORT int32_t GetProbeInfo(int32_t index, int32_t* type, double* diameter)
{
    if (index < 0 || index >= kProfileCount)
        return -1;
    *type = kProfiles[index].type;
    *diameter = kProfiles[index].diameter;
    return 0;
}

STUB_EXPORT int32_t GetProbeInfo2(int32_t index, int32_t* type, double* diameter, uint8_t* flag1, uint8_t* flag2)
{
    if (GetProbeInfo(index, type, diameter) != 0)
        return -1;
    *flag1 = kProfiles[index].flag1;
    *flag2 = kProfiles[index].flag2;
    return 0;
}

STUB_EXPORT int32_t GetProbeName(int32_t index, char16_t* name)
{
    if (index < 0 || index >= kProfileCount)
        return -1;
    std::u16string text = kProfiles[index].name;
    std::memcpy(name, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return 0;
}

STUB_EXPORT int32_t SetProbeProfile(int32_t index)
{
    if (index < 0 || index >= kProfileCount)
        return -1;
    g_currentProfile = index;
    return 0;
}

// The probe-management window: the driver changes the current profile, as a user there would.
STUB_EXPORT int32_t OpenProbeManagement()
{
    record("OpenProbeManagement.trayAtCall", value("EnableTrayIcon", -1));
    if (const int32_t r = int32_t(value("OpenProbeManagement")); r != 0)
        return r;
    g_currentProfile = int32_t(value("OpenProbeManagement.chooses", g_currentProfile));
    return 0;
}

STUB_EXPORT int32_t OpenRepAcquisition(int32_t v)
{
    record("OpenRepAcquisition", v);
    record("OpenRepAcquisition.readsAtCall", value("ReadArmData.calls"));
    return 0;
}

STUB_EXPORT int32_t AddProfile(const char* name, double diameter, int32_t type, uint8_t flag1, uint8_t flag2)
{
    record("AddProfile.nameLength", int64_t(std::strlen(name)));
    record("AddProfile.diameter", int64_t(diameter * 1000));
    record("AddProfile.type", type);
    record("AddProfile.flag1", flag1);
    record("AddProfile.flag2", flag2);
    return int32_t(value("AddProfile"));
}

STUB_EXPORT int32_t UpdateProfile(int32_t index, intptr_t a, double diameter, int32_t type, intptr_t b, uint8_t flag1,
                                  uint8_t flag2)
{
    record("UpdateProfile.index", index);
    record("UpdateProfile.a", a);
    record("UpdateProfile.diameter", int64_t(diameter * 1000));
    record("UpdateProfile.type", type);
    record("UpdateProfile.b", b);
    record("UpdateProfile.flag1", flag1);
    record("UpdateProfile.flag2", flag2);
    return int32_t(value("UpdateProfile"));
}

STUB_EXPORT int32_t DeleteProfile(int32_t index)
{
    record("DeleteProfile.index", index);
    return int32_t(value("DeleteProfile"));
}

STUB_EXPORT int32_t GenerateReport(void* output, int32_t v, intptr_t a, intptr_t b)
{
    record("GenerateReport.value", v);
    record("GenerateReport.a", a);
    record("GenerateReport.b", b);
    static_cast<char*>(output)[0] = 'R';
    return int32_t(value("GenerateReport"));
}

// The test's side: whether the stub's own transform is on.
STUB_EXPORT int32_t StubArmDriver_TrackerOn() { return g_trackerOn ? 1 : 0; }
