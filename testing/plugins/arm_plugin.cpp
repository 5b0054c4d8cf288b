// Test arm plug-in: the arm interface's exports over a simulated connection, recording what the host calls.
#include <cstdint>
#include <string>

// Keeps one flag, `connected`, that BeginArm sets and EndArm clears, and answers the other calls
// from it or with constants. BeginArm and EndArm also write their names to a log that a test reads
// through TestArm_CallLog. The position functions all end in GetCurrentPosition, so they report
// the same pose, connected or not.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string& callLog()
{
    // Built on first use, so it is ready whenever the first call comes. The pointer
    // TestArm_CallLog gives out is good only until the log next changes.
    static std::string log;
    return log;
}

void record(const char* call) { callLog() += std::string(call) + ";"; }

bool connected = false;

} // namespace

// Not part of the interface: lets a test read what the host called.
EXPORT const char* TestArm_CallLog() { return callLog().c_str(); }
EXPORT void TestArm_ClearLog()
{
    // Drops the connection along with the text, so the next test starts from the state at load.
    callLog().clear();
    connected = false;
}

EXPORT int32_t IsConnected() { return connected ? 1 : 0; }
EXPORT int32_t BeginArm()
{
    record("BeginArm");
    connected = true;
    return 1;
}
// Logged as "BeginArm;" because it goes through that function; the calibration argument is
// ignored.
EXPORT int32_t BeginArmWithCalibration(const char*) { return BeginArm(); }
EXPORT int32_t EndArm()
{
    // Recorded before the check, so an EndArm refused with -2 still shows in the log.
    record("EndArm");
    if (!connected)
        return -2;
    connected = false;
    return 1;
}
EXPORT int32_t BeginAcquisition(int32_t) { return connected ? 1 : -2; }
EXPORT int32_t GetAcquisitionMode() { return 0; }
EXPORT int32_t EndAcquisition() { return 1; }
EXPORT int32_t GetCurrentPosition(double* pose, uint8_t* buttons)
{
    // Indices 0, 5, 10 and 15 are the multiples of five below 16, the diagonal of a 4 by 4 matrix,
    // so the pose is the identity. A null pointer skips this part.
    if (pose)
        for (int i = 0; i < 16; ++i)
            pose[i] = (i % 5 == 0) ? 1.0 : 0.0;
    if (buttons)
        buttons[0] = buttons[1] = buttons[2] = 0;
    return 1;
}
EXPORT int32_t GetCurrentPositionAndJointAngles(double* pose, uint8_t* buttons, int32_t* count, double** angles, uint8_t)
{
    // No joint angles: a count of zero goes with a null array, and either pointer may be null.
    if (count)
        *count = 0;
    if (angles)
        *angles = nullptr;
    return GetCurrentPosition(pose, buttons);
}
EXPORT int32_t GetTriggeredPosition(double* pose, uint8_t* buttons) { return GetCurrentPosition(pose, buttons); }
EXPORT int32_t GetTriggeredPositionAndJointAngles(double* pose, uint8_t* buttons, int32_t* count, double** angles,
                                                  uint8_t flag)
{
    return GetCurrentPositionAndJointAngles(pose, buttons, count, angles, flag);
}
EXPORT int32_t GetButtonState(uint8_t* buttons)
{
    // Writes three bytes, so a caller's buffer must hold at least three.
    if (buttons)
        buttons[0] = buttons[1] = buttons[2] = 0;
    return 1;
}
EXPORT bool GetParameter(const char*, void*) { return false; }
EXPORT bool SetParameter(const char*, void*) { return false; }
EXPORT bool HasPropertiesWindow() { return true; }
EXPORT void PropertiesWindow(void*) {}
EXPORT int32_t ProbeCalibration(int32_t, const double*, int32_t, void*, double) { return -1; }
EXPORT int32_t OpenQuendaArmProbesManagement() { return -2; }
EXPORT int32_t GenerateQuendaArmReport(void*, int32_t, intptr_t, intptr_t) { return -1; }
EXPORT int32_t DeleteQuendaArmProbeProfile(int32_t) { return -1; }
EXPORT int32_t UpdateQuendaArmProbeProfile(int32_t, intptr_t, double, int32_t, intptr_t, uint8_t, uint8_t) { return -1; }
EXPORT int32_t AddQuendaArmProbeProfile(const char*, double, int32_t, uint8_t, uint8_t) { return -1; }
