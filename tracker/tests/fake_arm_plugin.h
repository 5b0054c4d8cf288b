// A fake arm plug-in for the QuendaTrackmate tests: the exports the arm page calls, over one test-owned state.
#pragma once

#include "tracker/arm_dlg.h"

#include <algorithm>
#include <string>

namespace trackmate_test {

// The plug-in's side, as the page calls it: what it was given and what it answers.
struct FakeArm {
    // The tests use 1 as success in all three. For positions, 2 means a cycle without data and -1
    // a lost arm.
    int32_t beginResult = 1, acquisitionResult = 1, positionResult = 1;
    bool withCalibrationExport = true;
    double pose[16] = {};
    uint8_t buttons[3] = {};
    double probeDiameter = 6.0;
    std::string calibration;
    // This start value and that of trackerParameter differ from what a connect should leave, so a
    // test can tell that the page really set them.
    int32_t mode = -1;
    bool trackerParameter = true;
    int endArm = 0, endAcquisition = 0, beginArm = 0;
    bool connected = false;
};
// The exports take no context argument, so they find their state here. They dereference it
// unchecked, so it must be set before any of them is called.
inline FakeArm* g_arm = nullptr; // the test's, set for its duration

inline int32_t isConnected() { return g_arm->connected ? 1 : 0; }
inline int32_t beginArm()
{
    ++g_arm->beginArm;
    // Only a result of 1 counts as connected; with -1 isConnected() goes on answering 0.
    g_arm->connected = g_arm->beginResult == 1;
    return g_arm->beginResult;
}
inline int32_t beginArmWithCalibration(const char* path)
{
    g_arm->calibration = path;
    // Goes through beginArm, so the counter rises for either way of starting and the same
    // beginResult applies.
    return beginArm();
}
inline int32_t endArm()
{
    ++g_arm->endArm;
    g_arm->connected = false;
    return 1;
}
inline int32_t beginAcquisition(int32_t mode)
{
    g_arm->mode = mode;
    return g_arm->acquisitionResult;
}
// The comma makes the answer 1 whatever the count has reached.
inline int32_t endAcquisition() { return ++g_arm->endAcquisition, 1; }
inline int32_t getTriggeredPosition(double* pose, uint8_t* buttons)
{
    // Pose and buttons are filled in even when the result reports no data, so a test can show that
    // the page ignores them then.
    std::copy(g_arm->pose, g_arm->pose + 16, pose);
    std::copy(g_arm->buttons, g_arm->buttons + 3, buttons);
    return g_arm->positionResult;
}
inline bool getParameter(const char* name, void* value)
{
    if (std::string(name) != "ProbeDiameter")
        return false;
    *static_cast<double*>(value) = g_arm->probeDiameter;
    return true;
}
inline bool setParameter(const char* name, void* value)
{
    // Other names are accepted too, but their values are not kept.
    if (std::string(name) == "Tracker")
        g_arm->trackerParameter = *static_cast<bool*>(value);
    return true;
}

class FakeBinding : public ArmPluginBinding {
public:
    FakeBinding()
    {
        functions.IsConnected = isConnected;
        functions.BeginArm = beginArm;
        // Otherwise the entry keeps its default, which is how the page sees a plug-in without this
        // export and uses BeginArm.
        if (g_arm->withCalibrationExport)
            functions.BeginArmWithCalibration = beginArmWithCalibration;
        functions.EndArm = endArm;
        functions.BeginAcquisition = beginAcquisition;
        functions.EndAcquisition = endAcquisition;
        functions.GetTriggeredPosition = getTriggeredPosition;
        functions.GetParameter = getParameter;
        functions.SetParameter = setParameter;
        m_Valid = true;
    }
};

} // namespace trackmate_test
