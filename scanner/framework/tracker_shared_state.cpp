// The optical-tracker shared-state library: loaded from the plug-in's folder or one configured path, six entries bound.
#include "scanner/framework/tracker_shared_state.h"

#include "framework/config/registry_store.h"
#include "platform/dynamic_library.h"
#include "platform/paths.h"

#include <filesystem>

namespace {
// Loads the tracker library at run time, binds its six entries by name and forwards calls to them.
// The query methods test only the library handle before calling through a pointer, so the handle
// may stay set only when every entry was bound. Loading and unloading keep that rule, and the
// launch gate relies on it.
constexpr char16_t kLibraryFile[] = u"QDNDIShared.so";
}

// Defined here, where DynamicLibrary is included: the header only declares it, and unique_ptr
// needs the complete type to destroy it.
TrackerSharedState::TrackerSharedState() = default;
TrackerSharedState::~TrackerSharedState() = default;

TrackerSharedState::LoadResult TrackerSharedState::Load(const std::u16string& pluginFolder,
                                                        const std::u16string& configuredPath)
{
    // A loaded library is kept and both arguments are ignored; call Unload first to switch to
    // another file.
    if (m_Library)
        return LoadResult::Loaded;
    std::u16string file;
    // An absolute configured path replaces the plug-in folder entirely: when that file is absent,
    // the folder is not tried.
    if (!configuredPath.empty() && platform::isAbsolutePath(configuredPath))
        file = configuredPath;
    else if (!pluginFolder.empty())
        file = pluginFolder + u"/" + kLibraryFile;
    if (file.empty() || !std::filesystem::exists(std::filesystem::path(file)))
        return LoadResult::NotFound;
    // A name with a folder is loaded from that folder alone.
    m_Library = platform::DynamicLibrary::load(file);
    if (!m_Library)
        return LoadResult::NotFound;
    // Some pointers may already be set when an entry is missing, so Unload clears them along with
    // the handle.
    if (!Bind()) {
        Unload();
        return LoadResult::Invalid;
    }
    m_Path = file;
    return LoadResult::Loaded;
}

TrackerSharedState::LoadResult TrackerSharedState::LoadForPlugin()
{
    CQD_String configured;
    ReadRegistryString(GetRegistryVersionKey(), CQD_String(u"Config"), CQD_String(u"TrackerSharedStateLibrary"),
                       CQD_String(), configured, true);
    return Load(platform::moduleFolder(), configured);
}

bool TrackerSharedState::Bind()
{
    bool all = m_Library->bind(m_SetNDI, "SetNDI");
    // The bind call stands left of && so that it runs even after an earlier failure.
    all = m_Library->bind(m_IsNDI, "IsNDI") && all;
    all = m_Library->bind(m_UpdateTriggerCount, "UpdateTriggerCount") && all;
    all = m_Library->bind(m_GetTriggerCount, "GetTriggerCount") && all;
    all = m_Library->bind(m_SetArmReady, "SetArmReadyForTriggeredAcquisition") && all;
    all = m_Library->bind(m_IsArmReady, "IsArmReadyForTriggeredAcquisition") && all;
    return all;
}

void TrackerSharedState::Unload()
{
    // These point into the library and would dangle once it is released.
    m_SetNDI = nullptr;
    m_IsNDI = nullptr;
    m_UpdateTriggerCount = nullptr;
    m_GetTriggerCount = nullptr;
    m_SetArmReady = nullptr;
    m_IsArmReady = nullptr;
    m_Library.reset();
    m_Path.clear();
}

bool TrackerSharedState::IsNDI() const { return m_Library && m_IsNDI(); }

bool TrackerSharedState::IsArmReadyForTriggeredAcquisition() const { return m_Library && m_IsArmReady(); }

void TrackerSharedState::UpdateTriggerCount(int32_t count) const
{
    if (m_Library)
        m_UpdateTriggerCount(count);
}

void TrackerSharedState::BeforeTriggeredLaunch(const std::function<void(const char*)>& debug,
                                               const std::function<void(int)>& sleepMs) const
{
    if (!IsNDI())
        return;
    if (!IsArmReadyForTriggeredAcquisition()) {
        debug("NDI NOT READY !!!\n");
        // Waits once at most; the trigger is counted below whatever the second answer is.
        sleepMs(500);
        if (!IsArmReadyForTriggeredAcquisition())
            debug("NDI REALLY NOT READY !!!\n");
    }
    UpdateTriggerCount(1);
}
