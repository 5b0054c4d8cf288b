// The video and sensor-control exports of the recording scanner plug-in: each call logged with its arguments.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "testing/plugins/scanner_plugin_common.h"

namespace {

// Digits by hand: the standard's number formatting pins the plug-in in memory (see recording_scanner.cpp).
std::string number(long value)
{
    // The sign is peeled off first, so the loop below works on a value of zero or more, where % 10
    // yields a digit from 0 to 9.
    if (value < 0)
        return "-" + number(-value);
    std::string digits;
    // Digits come out lowest first and go in at the front: 407 builds "7", "07", "407". The test
    // sits at the end so that zero still gives "0".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

// Logs one call as text without spaces: SetVideoSettings with 40, 2, 3, 0 becomes
// "SetVideoSettings(40,2,3,0)". Flags and bytes widen to long, so true shows as 1.
void recordCall(const char* call, std::initializer_list<long> arguments)
{
    std::string text = std::string(call) + "(";
    bool first = true;
    for (long a : arguments) {
        text += (first ? "" : ",") + number(a);
        first = false;
    }
    ::record(text + ")");
}

// What a test made the plug-in answer.
std::string g_failing;          // ",Name," of each export that fails
std::string g_model = "Fictor SIM";
std::string g_titles;           // the recorded settings, separated by '|'
// SetVideoSettings writes bytes 0, 2 and 3 (threshold, laser power, integration); the Parameters
// and AQC exports exchange all 48 bytes, so each sees what the others stored.
uint8_t g_record[48] = {};      // the video parameters record the plug-in holds
uint8_t g_inputs = 0;
bool g_scanning = false;
uint16_t g_sensorState = 1;

// The commas around the name make it match whole entries only: a failing
// "SetVideoSettingsParameters" does not make "SetVideoSettings" fail too. The list must therefore
// have no spaces after its commas.
bool fails(const char* name) { return g_failing.find(std::string(",") + name + ",") != std::string::npos; }

int titleCount()
{
    // Without this check an empty string would count as one title, since the count below starts at
    // 1: "a|b|c" has two separators and three titles.
    if (g_titles.empty())
        return 0;
    int n = 1;
    for (char c : g_titles)
        n += c == '|';
    return n;
}

// Keeps the low byte of each UTF-16 unit, which is exact for ASCII text only. A null pointer gives
// an empty string.
std::string narrow(const char16_t* text)
{
    std::string out;
    while (text && *text)
        out += static_cast<char>(*text++);
    return out;
}

} // namespace

// Not part of the interface: the answers a test sets up.
EXPORT void TestVideo_SetFailing(const char* list) { g_failing = std::string(",") + list + ","; }
EXPORT void TestVideo_SetModel(const char* model) { g_model = model; }
EXPORT void TestVideo_SetTitles(const char* titles) { g_titles = titles; }
EXPORT void TestVideo_SetInputs(uint8_t inputs) { g_inputs = inputs; }
EXPORT void TestVideo_SetScanning(bool scanning) { g_scanning = scanning; }
EXPORT void TestVideo_SetSensorState(uint16_t state) { g_sensorState = state; }
// Hands out the live record, not a copy, so the bytes behind the pointer change with later calls.
EXPORT const uint8_t* TestVideo_Record() { return g_record; }

EXPORT bool VideoSetup(int32_t show, uint8_t layout, void**, void (*)(int32_t), void (*)(), void (*)(const void*))
{
    // Only the two numbers are logged; the callbacks are neither kept nor called.
    recordCall("VideoSetup", {show, layout});
    return !fails("VideoSetup");
}
EXPORT bool CloseVideoSetup() { return true; }
EXPORT bool EnableVideoSetup(bool) { return true; }
EXPORT bool IsVideoSetupVisible() { return false; }
EXPORT bool LockVideoSetup() { return true; }
EXPORT bool UnlockVideoSetup() { return true; }
EXPORT int32_t SetVideoSetting(const char* name)
{
    record(std::string("SetVideoSetting(") + name + ")");
    // This export and SetVideoSettings answer 1 for a failure and 0 otherwise, the reverse of the
    // bool exports.
    return fails("SetVideoSetting") ? 1 : 0;
}
EXPORT int32_t SetVideoSettings(int32_t threshold, int32_t laserPower, int32_t integration, int32_t unused)
{
    recordCall("SetVideoSettings", {threshold, laserPower, integration, unused});
    // The casts keep the low byte, so 300 is stored as 44. The record changes even when the call
    // goes on to report failure; the log holds the full values.
    g_record[0] = static_cast<uint8_t>(threshold);
    g_record[2] = static_cast<uint8_t>(laserPower);
    g_record[3] = static_cast<uint8_t>(integration);
    return fails("SetVideoSettings") ? 1 : 0;
}
EXPORT int32_t GetVideoSettings(int32_t* threshold, int32_t* laserPower, int32_t* integration)
{
    *threshold = g_record[0];
    *laserPower = g_record[2];
    *integration = g_record[3];
    return 1;
}
EXPORT void SetVideoSettings2(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) { record("SetVideoSettings2"); }
// The five answers are fixed, whatever SetVideoSettings2 was given, since that export logs its
// name and stores nothing.
EXPORT void GetVideoSettings2(uint8_t* integration, uint8_t* threshold, uint8_t* integration2, uint8_t* threshold2,
                              uint8_t* laserPower)
{
    *integration = 3;
    *threshold = 40;
    *integration2 = 5;
    *threshold2 = 41;
    *laserPower = 2;
}
EXPORT int32_t NumberOfVideoSetting() { return titleCount(); }
// Fills every title it has, as a plug-in does: the caller's array must hold them all.
EXPORT bool FillTitleOfVideoSetting(char** titles)
{
    record("FillTitleOfVideoSetting");
    size_t start = 0;
    for (int i = 0; i < titleCount(); ++i) {
        // With "A|BC" the first pass finds the separator at 1 and takes "A"; the second starts at
        // 2, finds none and takes the rest. That is also the last pass, so the start computed
        // after it is not used.
        const size_t end = g_titles.find('|', start);
        const std::string title = g_titles.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // strncpy adds no terminator when the title has 63 characters or more, hence the explicit
        // zero after it. Each buffer must hold 64 bytes.
        std::strncpy(titles[i], title.c_str(), 63);
        titles[i][63] = 0;
        start = end + 1;
    }
    return true;
}
// Test double: the recording host keeps no calibration of its own to store or reload.
EXPORT bool StoreCalibration(void*) { return true; }
EXPORT bool UpdateCalibration(void*) { return true; }
EXPORT bool SetVideoSettingsParameters(int32_t index, const void* parameters)
{
    // Logged before the failure check, so a refused call still appears, with the record's first
    // byte as its second argument. A refusal leaves the held record unchanged.
    recordCall("SetVideoSettingsParameters", {index, static_cast<const uint8_t*>(parameters)[0]});
    if (fails("SetVideoSettingsParameters"))
        return false;
    std::memcpy(g_record, parameters, sizeof g_record);
    return true;
}
EXPORT bool GetVideoSettingsParameters(void* parameters)
{
    record("GetVideoSettingsParameters");
    std::memcpy(parameters, g_record, sizeof g_record);
    // The caller's 48 bytes are filled in either case; a set-up failure changes only the return
    // value.
    return !fails("GetVideoSettingsParameters");
}
EXPORT bool GetIniVideoParameterSettings(const char16_t* path, const char16_t* section, void* parameters)
{
    const std::string file = narrow(path);
    // Only the file name is logged, so the entry does not depend on the directory:
    // "/tmp/x/video.ini" gives "video.ini". Without a slash, rfind returns npos, and npos + 1
    // wraps to 0, which keeps the whole path.
    record("GetIniVideoParameterSettings(" + file.substr(file.rfind('/') + 1) + "," + narrow(section) + ")");
    // No file is opened: all 48 bytes become 7 for any path and section.
    std::memset(parameters, 7, 48);
    return !fails("GetIniVideoParameterSettings");
}
EXPORT bool SetIniVideoParameterSettings(const char16_t* path, const char16_t* section, const void*)
{
    const std::string file = narrow(path);
    record("SetIniVideoParameterSettings(" + file.substr(file.rfind('/') + 1) + "," + narrow(section) + ")");
    return !fails("SetIniVideoParameterSettings");
}
EXPORT void SetDefaultVideoParameterSettings(void* parameters)
{
    record("SetDefaultVideoParameterSettings");
    std::memset(parameters, 0, 48);
    static_cast<uint8_t*>(parameters)[0] = 99;
}
EXPORT bool GetSensorParameters(void* parameters)
{
    record("GetSensorParameters");
    // A model name filling the whole 144-byte record, without a terminator, when a test asks for one.
    std::memset(parameters, 'M', 144);
    // A name of up to 143 characters fits with its terminator; a longer one leaves the fill of 'M'
    // in place.
    if (g_model.size() < 144)
        std::memcpy(parameters, g_model.c_str(), g_model.size() + 1);
    return !fails("GetSensorParameters");
}
EXPORT bool SetSensorState(bool on)
{
    recordCall("SetSensorState", {on});
    // Either the test's list or the environment variable makes the call fail, and then the state
    // GetSensorState reports stays as it was.
    if (fails("SetSensorState") || std::getenv("QUENDA_TEST_SENSOR_STATE_FAILS"))
        return false;
    g_sensorState = on;
    return true;
}
EXPORT void SetHardwareFilter(int32_t filter) { recordCall("SetHardwareFilter", {filter}); }
EXPORT void GetVideoSettingsAQC(void* parameters)
{
    record("GetVideoSettingsAQC");
    std::memcpy(parameters, g_record, sizeof g_record);
}
EXPORT void SetVideoSettingsAQC(const void* parameters)
{
    // Logs byte 5 of the record, where SetVideoSettingsParameters logs byte 0.
    recordCall("SetVideoSettingsAQC", {static_cast<const uint8_t*>(parameters)[5]});
    std::memcpy(g_record, parameters, sizeof g_record);
}
EXPORT bool RequestAcquisition() { return true; }
EXPORT bool SetExternalTriggerDuration(uint16_t duration)
{
    recordCall("SetExternalTriggerDuration", {duration});
    return !fails("SetExternalTriggerDuration");
}
EXPORT bool SetAcquisitionDelay(uint16_t delay)
{
    recordCall("SetAcquisitionDelay", {delay});
    return !fails("SetAcquisitionDelay");
}
EXPORT void SetSensorStateWhenClose(bool) {}
EXPORT bool SensorScanning() { return g_scanning; }
EXPORT bool SensorSwitchOffByUser() { return false; }
// The subscription exports drop their callbacks, so no acquisition event ever reaches a
// subscriber.
EXPORT void SubscribeToAcquisitionCSYN(void (*)(void*)) {}
EXPORT void UnSubscribeFromAcquisitionCSYN(void (*)(void*)) {}
EXPORT void SetNewFrequenciesCallback(void (*)()) {}
EXPORT bool SetOutput(uint8_t value)
{
    recordCall("SetOutput", {value});
    return !fails("SetOutput");
}
EXPORT bool GetInput(uint8_t* value)
{
    record("GetInput");
    *value = g_inputs;
    return !fails("GetInput");
}
EXPORT uint16_t GetSensorState() { return g_sensorState; }
EXPORT void SetBlueLED(uint8_t state) { recordCall("SetBlueLED", {state}); }
EXPORT void SetLaserPermanent(uint8_t on) { recordCall("SetLaserPermanent", {on}); }
EXPORT void PropertiesWindow(void*) { record("PropertiesWindow"); }
