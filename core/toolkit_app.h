// CQDToolkitApp: the toolkit's single application object, its start-up and shut-down.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <optional>

#include "core/sound_clips.h"
#include "framework/geometry/qd_point.h"

class CArmManager;
class CQD_Calibration;
class CQD_CmdManager;
class CQD_CmdSetup;
class CQD_GenericSensor;
namespace platform {
class Mutex;
}
namespace core {
struct ArmTouchProbeCommand;
struct PositioningCommand;
struct ScanCommand;
}

using QD_ClientCallback = void (*)(uint8_t code, void* data, int32_t size);

class CQDToolkitApp {
public:
    // The one object of the process, constructed at library load.
    static CQDToolkitApp& instance();

    void InitInstance();

    bool InitQUENDA(void* window, int machineType, const char* calibrationName, char* version,
                    QD_ClientCallback callback, int32_t clientCode, const char* language, unsigned instance);
    bool InitializeQuendaToolkit(void* parentWindow, int32_t clientCode, void* clientWindow);
    void EndQUENDA(int switchOff);
    bool LoadVS(uint8_t instance);
    bool ConnectSensor(bool connect);

    // The client callback, when one is stored; the data belongs to the caller.
    void SendClientCallback(uint8_t code, const void* data, int32_t size) const;
    // The scanner's model name for the error texts, or "Unknown".
    std::u16string ScannerModelName();

    bool IsInitialised() const { return m_Initialised; }
    uint8_t MachineType() const { return m_MachineType; }
    CQD_GenericSensor* Sensor() const { return m_Sensor.get(); }
    CQD_Calibration* Calibration() const { return m_Calibration; }
    const core::SoundClips& Sounds() const { return m_Sounds; }
    const std::u16string& HostFolder() const { return m_HostFolder; }

    // The accepted machine types.
    static bool IsAcceptedMachineType(int type);

    ~CQDToolkitApp();
    CQDToolkitApp(const CQDToolkitApp&) = delete;
    CQDToolkitApp& operator=(const CQDToolkitApp&) = delete;

private:
    CQDToolkitApp();
    bool SupportsCapability(const char* name) const;

    std::unique_ptr<CQD_CmdManager> m_CmdManager;
    std::unique_ptr<CQD_CmdSetup> m_CmdSetup;
    void* m_ParentWindow = nullptr;
    void* m_NotificationWindow = nullptr;
    void* m_ClientWindow = nullptr;
    bool m_Initialised = false;
    bool m_Installed = false;
    bool m_CountersInitialised = false;
    bool m_ScanInitialised = false;
    bool m_HighLevelInitialised = false;
    bool m_ExtendedPositioning = false;
    bool m_AcquisitionRunning = false;
    bool m_ArmMode = false;
    uint8_t m_MachineType = 0;
    QD_ClientCallback m_ClientCallback = nullptr;
    int32_t m_ClientCode = 0;
    CQD_Point m_SphereCentre;
    uint32_t m_InitTime = 0;
    CQD_Calibration* m_Calibration = nullptr; // the plug-in's
    std::unique_ptr<CQD_GenericSensor> m_Sensor;
    std::unique_ptr<CArmManager> m_Arm;
    std::unique_ptr<core::PositioningCommand> m_CmdPositioning;
    std::unique_ptr<core::ScanCommand> m_CmdScan;
    std::unique_ptr<core::ArmTouchProbeCommand> m_CmdArmTouchProbe;
    std::unique_ptr<platform::Mutex> m_PositionMutex;
    std::unique_ptr<platform::Mutex> m_VideoMutex;
    std::u16string m_HostFolder;
    core::SoundClips m_Sounds;
};

namespace core {
inline constexpr const char* kToolkitVersion = "v20.2.0";
// Creates the Qt application object when the host has none (the plug-ins' frame windows need it).
void ensureQtApplication();
// The text of a code in the thread's language, naming the connected scanner in codes 13 and 29.
std::u16string errorTextForApp(uint32_t code);
}
