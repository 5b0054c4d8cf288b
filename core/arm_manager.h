// CArmManager: the long-lived binder of the arm plug-in used while the toolkit runs on an arm.
#pragma once

#include <memory>
#include <string>

#include "arm/include/arm_functions.h"

namespace core {

using arm_api::ArmFunctions;
class PluginModule;
}

class CArmManager {
public:
    // `path`: the full path of the arm plug-in file.
    explicit CArmManager(const std::u16string& path);
    // Ends a connected arm, then unloads the plug-in (the MicroScribe plug-in stays loaded).
    ~CArmManager();
    CArmManager(const CArmManager&) = delete;
    CArmManager& operator=(const CArmManager&) = delete;

    // True when the library is loaded and its 14 required functions are bound.
    bool IsReady() const { return m_Ready; }
    const std::u16string& GetPath() const { return m_Path; }

    // Called directly; an optional slot is empty when the library lacks it.
    arm_api::ArmFunctions functions;

private:
    std::unique_ptr<core::PluginModule> m_Module;
    std::u16string m_Path;
    bool m_Ready = false;
};
