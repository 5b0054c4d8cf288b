// TrackerSharedState: the optical-tracker shared-state library, found in the plug-in's folder and bound by name.
#pragma once

#include "scanner/framework/include/tracker_shared_state.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class DynamicLibrary;
}

class TrackerSharedState {
public:
    enum class LoadResult { NotFound, Loaded, Invalid };

    TrackerSharedState();
    ~TrackerSharedState();
    TrackerSharedState(const TrackerSharedState&) = delete;
    TrackerSharedState& operator=(const TrackerSharedState&) = delete;

    // Looks for the library in `pluginFolder` only, or loads `configuredPath` when it is an absolute
    // path (a relative or empty one is ignored): an outside library is never searched for in other
    // folders, which anyone may be able to write to. A library without all six entries is unloaded and
    // answered Invalid (the caller shows "QDNDIShared.dll is not valid!"); none found is NotFound.
    LoadResult Load(const std::u16string& pluginFolder, const std::u16string& configuredPath);
    // Load() from the folder of the plug-in this code is built into, or from the absolute path of
    // the registry text TrackerSharedStateLibrary (section Config).
    LoadResult LoadForPlugin();
    void Unload();
    bool IsLoaded() const { return m_Library != nullptr; }
    // The file that was loaded, or empty.
    const std::u16string& Path() const { return m_Path; }

    // False while the library is not loaded.
    bool IsNDI() const;
    bool IsArmReadyForTriggeredAcquisition() const;
    void UpdateTriggerCount(int32_t count) const;

    // What a scanner plug-in does before each triggered launch: nothing unless the tracker mode is on;
    // else, when the tracker side is not ready, "NDI NOT READY !!!\n" to `debug`, a pause of 500 ms
    // (`sleepMs`), a second question and "NDI REALLY NOT READY !!!\n" when still not ready; the trigger
    // is counted in every case (the launch goes ahead).
    void BeforeTriggeredLaunch(const std::function<void(const char*)>& debug,
                               const std::function<void(int)>& sleepMs) const;

private:
    bool Bind();

    std::unique_ptr<platform::DynamicLibrary> m_Library;
    std::u16string m_Path;
    QDNDI_SetNDI* m_SetNDI = nullptr;
    QDNDI_IsNDI* m_IsNDI = nullptr;
    QDNDI_UpdateTriggerCount* m_UpdateTriggerCount = nullptr;
    QDNDI_GetTriggerCount* m_GetTriggerCount = nullptr;
    QDNDI_SetArmReadyForTriggeredAcquisition* m_SetArmReady = nullptr;
    QDNDI_IsArmReadyForTriggeredAcquisition* m_IsArmReady = nullptr;
};
