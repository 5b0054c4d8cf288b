// CQDQuendaArmApp: QDQuendaArm's application object, the arm contract answered through the arm driver library.
#pragma once

#include "arm/base/arm_base.h"
#include "arm/include/arm_contract.h"
#include "arm/base/arm_to_tracker_transform.h"
#include "arm/plugin/mouse_control.h"
#include "arm/plugin/mouse_overlay.h"
#include "arm/plugin/quenda_arm_driver.h"
#include "platform/x11/x11_input.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

class CQDQuendaArmApp : public CQD_ArmBase {
public:
    // Binds the driver found by the settings file of `pluginFolder`; ready() tells whether it did.
    explicit CQDQuendaArmApp(std::u16string pluginFolder);
    ~CQDQuendaArmApp() override;
    bool ready() const { return m_Driver.library != nullptr; }

    int32_t BeginArmWithCalibration(const char* calibrationPath);
    int32_t IsConnected() override;
    int32_t BeginArm() override;
    int32_t EndArm() override;
    int32_t BeginAcquisition(int32_t mode) override;
    int32_t GetAcquisitionMode() override;
    int32_t EndAcquisition() override;
    int32_t GetCurrentPosition(double* pose, uint8_t* buttons) override;
    int32_t GetCurrentPositionAndJointAngles(double* pose, uint8_t* buttons, int32_t* angleCount, double** angles,
                                             uint8_t flag) override;
    int32_t GetTriggeredPosition(double* pose, uint8_t* buttons) override;
    int32_t GetTriggeredPositionAndJointAngles(double* pose, uint8_t* buttons, int32_t* angleCount, double** angles,
                                               uint8_t flag) override;
    int32_t GetButtonState(uint8_t* buttons) override;
    bool GetParameter(const char* name, void* value) override;
    bool SetParameter(const char* name, void* value) override;
    bool HasPropertiesWindow() override { return true; }
    void PropertiesWindow(void* parentWindow) override;
    int32_t ProbeCalibration(int32_t poseCount, const double* poses, int32_t type, void* probe,
                             double sphereDiameter) override;

    int32_t OpenQuendaArmProbesManagement();
    int32_t GenerateQuendaArmReport(void* output, int32_t value, intptr_t a, intptr_t b);
    int32_t DeleteQuendaArmProbeProfile(int32_t index);
    int32_t UpdateQuendaArmProbeProfile(int32_t index, intptr_t a, double diameter, int32_t type, intptr_t b,
                                        uint8_t flag1, uint8_t flag2);
    int32_t AddQuendaArmProbeProfile(const char* name, double diameter, int32_t type, uint8_t flag1, uint8_t flag2);

    // The driver's flags word: buttons in bits 0..2, a trigger in bit 8, no new data in bit 9.
    static constexpr int32_t kFlagTrigger = 1 << 8;
    static constexpr int32_t kFlagNoData = 1 << 9;
    // The driver's reset-connection result.
    static constexpr int32_t kDriverConnectionReset = -1000;
    static constexpr int32_t kDriverWrongModel = -1000;
    static constexpr int32_t kDriverWrongSerial = -999;

    const quendaarm::ArmDriverFunctions& driver() const { return m_Driver.functions; }
    const std::u16string& calibrationPath() const { return m_CalibrationPath; }
    const std::string& armModel() const { return m_ArmModel; }
    int32_t buttonCount() const { return m_ButtonCount; }
    bool trackerAvailable() const { return m_TrackerAvailable; }
    // The plug-in applies the tracker transform only when it can switch the driver's own copy off
    // (the driver exports EnableTracker); otherwise the driver applies it, never both.
    bool trackerByPlugin() const;
    const quendaarm::MouseControl& mouseControl() const { return m_Mouse; }
    const ArmToTrackerTransform& trackerTransform() const { return m_Tracker; }
    bool backgroundAlive() const { return m_BackgroundAlive; }
    // The plug-in's current probe profile (the driver's index).
    int32_t currentProfile() const { return m_CurrentProfile; }

private:
    // One read by the function the settings call for; its result, the pose as the contract has it
    // (column-major) and the flags.
    // In full mode the driver's extra data goes into `record` (the caller's pose record, or null).
    int32_t readArm(double pose[16], int32_t& flags, const char*& used, void* record);
    void decodeButtons(int32_t flags);
    void jointAngles(int32_t* angleCount, double** angles, uint8_t flag);
    int32_t triggered(double* pose, uint8_t* buttons, int32_t* angleCount, double** angles, uint8_t flag);
    int32_t current(double* pose, uint8_t* buttons, int32_t* angleCount, double** angles, uint8_t flag);
    bool refreshCalibrationPath();
    // `GetParameter` "ProbeInfo": the profile of `info.index` from the driver.
    bool probeInfo(arm::ArmProbeInfo& info);
    // The driver's own probe-management window of older drivers returns before it closes.
    void waitForDriverProbesWindow();
    // The software probe auto-switch (customisation bit 1): a scanner profile while scanning, the
    // user's profile otherwise. False when no scanner profile could be set up.
    bool switchProbeForMode(int32_t mode);
    void restoreProbeAfter(int32_t mode);
    // The background thread that polls the arm for mouse control while the host is idle.
    void startBackground();
    void stopBackground(); // sets the stop request and waits for the thread
    void backgroundLoop();
    // Reads the tracker file and asks the tracker question; false when the user cancelled.
    bool loadTrackerData();
    // Behind a driver without the switch: says so once in the log, then the tracker question
    // (after `Tracker` 0 instead a warning when the file is enabled: the driver still applies it).
    bool leaveTrackerToDriver();
    void toTracker(double pose[16]) const;
    void probeBookkeeping();
    // The properties dialog (on the application's thread only); true when confirmed, the settings stored.
    bool runProperties(void* parent, bool showTracker);
    void startTrackerProgram(const std::u16string& calibrationPath);

    std::u16string m_PluginFolder;
    quendaarm::BoundArmDriver m_Driver;
    std::recursive_mutex m_DriverLock;
    bool m_Connected = false;
    int32_t m_Mode = 0;
    bool m_AlreadyConnectedIsError = false, m_Metrolog = false, m_FullMode = false;
    bool m_AllAxesReferenced = false;
    bool m_TrackerAvailable = false; // the tracker program lies below the plug-in's folder
    bool m_TrackerConfirmed = false;
    bool m_TrackerLeftToDriverLogged = false;
    bool m_TrackerSwitchedOff = false; // `Tracker` 0: arm coordinates asked for
    ArmToTrackerTransform m_Tracker;
    std::string m_ArmModel;
    std::u16string m_CalibrationPath;
    int32_t m_AxisCount = 0;
    std::vector<double> m_JointAngles;
    double m_ProbeDiameter = -1.0;
    int32_t m_ButtonCount = 2;
    char m_SerialNumber[16] = {}, m_Firmware[16] = {};
    char16_t m_WifiId[128] = {}; // the driver's Wi-Fi identifier, handed out by `Wifi`
    int32_t m_CurrentProfile = 0;
    int32_t m_Customisation = 0;
    // The system's input queue (the X display's; nothing happens without one).
    class DisplayInput : public quendaarm::InputSink {
        void moveBy(int dx, int dy) override { x11.moveBy(dx, dy); }
        void click(Button b) override
        {
            x11.click(b == Button::Left        ? platform::X11Input::Button::Left
                          : b == Button::Right ? platform::X11Input::Button::Right
                                               : platform::X11Input::Button::Middle);
        }
        void type(Key k) override
        {
            x11.type(k == Key::Tab ? platform::X11Input::Key::Tab : platform::X11Input::Key::Enter);
        }
        platform::X11Input x11;
    } m_Input;
    quendaarm::MouseControl m_Mouse;
    std::unique_ptr<quendaarm::MouseOverlay> m_Overlay; // from the connection attempt to EndArm
    bool m_HostMouseControl = false;
    std::atomic<bool> m_StopRequest{true};
    std::atomic<bool> m_BackgroundAlive{false};
    std::thread m_Background;
    uint8_t m_Buttons[3] = {};
    std::string m_CalibrationText; // the static buffer `Calibration` hands out
    // A full-mode pose record for the plug-in's own reads: the pose and the driver's extras.
    static constexpr size_t kPoseRecordDoubles = 64;
    double m_FullModeScratch[kPoseRecordDoubles] = {};
};
