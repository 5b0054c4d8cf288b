// CoreLibrary and SimulatedArmLibrary: libQuendaCore.so and the arm simulator, loaded and bound by name.
#pragma once

#include "core/include/quenda_core.h"

#include <string>

namespace simulated {

// The toolkit library as a host loads it: by path, after the host has set its environment.
class CoreLibrary {
public:
    // Loads `path`; ok() tells whether it loaded and every export was found (error() says why not).
    explicit CoreLibrary(const std::string& path);
    ~CoreLibrary();
    CoreLibrary(const CoreLibrary&) = delete;
    CoreLibrary& operator=(const CoreLibrary&) = delete;

    bool ok() const { return m_Handle && m_Error.empty(); }
    const std::string& error() const { return m_Error; }

    decltype(&QD_InitQUENDA) InitQUENDA = nullptr;
    decltype(&QDHL_InitializeQuendaToolkit) InitializeQuendaToolkit = nullptr;
    decltype(&QD_EndQUENDA) EndQUENDA = nullptr;
    decltype(&QD_GetLastErrorCode) GetLastErrorCode = nullptr;
    decltype(&QD_GetLastErrorString) GetLastErrorString = nullptr;
    decltype(&QD_InitAcquisition) InitAcquisition = nullptr;
    decltype(&QD_BeginAcquisition) BeginAcquisition = nullptr;
    decltype(&QD_EndAcquisition) EndAcquisition = nullptr;
    decltype(&QD_GetXYZLaserLine) GetXYZLaserLine = nullptr;
    decltype(&QD_SetMachinePosition) SetMachinePosition = nullptr;
    decltype(&QD_SetNoMachinePositionAvailable) SetNoMachinePositionAvailable = nullptr;
    decltype(&QD_SetSphereCenter) SetSphereCenter = nullptr;
    decltype(&QD_ReadRegister_string) ReadRegister_string = nullptr;
    decltype(&QD_SaveCWQ) SaveCWQ = nullptr;

private:
    template <typename F> void bind(F& function, const char* name);

    void* m_Handle = nullptr;
    std::string m_Error;
};

// The arm simulator's exports that a host driving the arm itself calls.
class SimulatedArmLibrary {
public:
    explicit SimulatedArmLibrary(const std::string& path);
    ~SimulatedArmLibrary();
    SimulatedArmLibrary(const SimulatedArmLibrary&) = delete;
    SimulatedArmLibrary& operator=(const SimulatedArmLibrary&) = delete;

    bool ok() const { return m_Handle && m_Error.empty(); }
    const std::string& error() const { return m_Error; }

    int (*IsConnected)() = nullptr;
    int (*BeginArm)() = nullptr;
    int (*EndArm)() = nullptr;
    int (*BeginAcquisition)(int mode) = nullptr;
    int (*EndAcquisition)() = nullptr;
    int (*GetTriggeredPosition)(double pose[16], unsigned char buttons[3]) = nullptr;

private:
    template <typename F> void bind(F& function, const char* name);

    void* m_Handle = nullptr;
    std::string m_Error;
};

// The folder of the running program (where the libraries and plug-ins lie in the build tree).
std::string programFolder();
// A library or plug-in the programs load, "/libQuendaCore.so" or "/Simu/QDSimu.so": beside the program
// in the build tree; once installed, the libraries ("/lib...") in the library folder and the plug-ins in
// its "quenda" folder, where the installed toolkit looks for them.
std::string libraryFile(const std::string& relative);

} // namespace simulated
