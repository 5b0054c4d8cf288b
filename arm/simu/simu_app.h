// CQDSimuApp: the arm simulator's application object, answering the arm contract with synthetic poses.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "arm/base/arm_base.h"
#include "arm/simu/button_states.h"
#include "arm/simu/simulated_pose.h"
#include "arm/simu/simulated_time.h"

class CQD_DialogSimulArm;

class CQDSimuApp : public CQD_ArmBase {
public:
    // `iniFolder`: where "QDSimu.ini" lives (the plug-in's own folder).
    explicit CQDSimuApp(std::u16string iniFolder, simu::PerformanceCounterSource clock = simu::systemPerformanceCounter());
    ~CQDSimuApp() override;

    int32_t IsConnected() override;
    int32_t BeginArm() override;
    int32_t EndArm() override;
    int32_t BeginAcquisition(int32_t mode) override;
    int32_t GetAcquisitionMode() override;
    int32_t EndAcquisition() override;
    int32_t GetCurrentPosition(double* pose, uint8_t* buttons) override;
    int32_t GetTriggeredPosition(double* pose, uint8_t* buttons) override;
    int32_t GetButtonState(uint8_t* buttons) override;
    bool GetParameter(const char* name, void* value) override;
    bool SetParameter(const char* name, void* value) override;
    bool HasPropertiesWindow() override;
    void PropertiesWindow(void* parentWindow) override;

    // For tests and the window: the shared buttons and the window while the arm runs (or null).
    simu::ButtonStates& Buttons() { return m_Buttons; }
    CQD_DialogSimulArm* ButtonWindow() const { return m_Window.load(); }
    uint16_t TriggerDuration() const { return m_TriggerDuration; }
    int32_t DelayBetweenLines() const { return m_DelayBetweenLines; }
    int32_t TriggerCount() const { return m_TriggerCount; }
    bool Verbose() const { return m_Verbose; }
    // The time of the last position, in simulated ms.
    double SimulatedMilliseconds() const { return m_Time.milliseconds(); }

private:
    void ReadSimulatorIni();
    void WriteSimulatorIni();
    // Both take one position: delay, clock, curve, buttons, pose.
    int32_t DeliverPosition(bool triggered, double* pose, uint8_t* buttons);
    void CopyButtons(uint8_t* buttons);
    void ShowMode(int32_t mode);
    void StartButtonWindow();
    void StopButtonWindow();
    void DestroyButtonWindow(); // on the window's thread
    int32_t Result(int32_t code); // the debug result line

    std::u16string m_IniFolder;
    simu::SimulatedTime m_Time;
    simu::PoseComponents m_Pose;
    simu::ButtonStates m_Buttons;
    std::atomic<bool> m_RunFlag{false};
    std::atomic<CQD_DialogSimulArm*> m_Window{nullptr}; // owned; cleared by the window side

    int32_t m_Mode = 0;
    bool m_ConsiderAlreadyConnectedAsError = false;
    int32_t m_TriggerCount = 0;
    bool m_Connected = false;
    uint16_t m_TriggerDuration = 500;
    int32_t m_DelayBetweenLines = 0;
    bool m_Verbose = true;
};

// The mode's name shown in the window and the debug output ("Mode: IDLE" ...); empty outside 0-5.
const char* simuModeName(int32_t mode);
