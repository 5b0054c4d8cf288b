// Loading, binding and unloading of the arm plug-in behind CArmManager.
#include "core/arm_manager.h"

#include "core/arm_slots.h"
#include "platform/paths.h"
#include "core/plugin_host.h"

using namespace core;

namespace {

// The file name without folder and extension.
std::u16string fileStem(const std::u16string& path)
{
    const size_t slash = path.find_last_of(u"/\\");
    std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos)
        name.resize(dot);
    return name;
}

} // namespace

CArmManager::CArmManager(const std::u16string& path)
{
    m_Module = loadPluginLibrary(path);
    if (!m_Module) {
        logText("Error in CArmManager::CArmManager: LoadLibrary failed\n");
        return;
    }
    m_Path = path;
    PluginModule* module = m_Module.get();
    const ExportResolver resolve = [module](const char* name) { return module->resolve(name); };
    const int missing = bindSlots(functions, armManagerRequiredSlots(), resolve);
    bindSlots(functions, armManagerOptionalSlots(), resolve);
    if (missing != 0) {
        logText("Error in CArmManager::CArmManager: Invalid arm DLL\n");
        // An incomplete plug-in is never called: it goes at once, with every slot.
        functions = ArmFunctions{};
        m_Module.reset();
        return;
    }
    m_Ready = true;
}

CArmManager::~CArmManager()
{
    logText("CArmManager::~CArmManager\n");
    if (!m_Module)
        return;
    if (functions.IsConnected && functions.IsConnected() != 0 && functions.EndArm)
        functions.EndArm();
    // The MicroScribe plug-in cannot be unloaded; its name is compared without regard to case.
    if (platform::equalNoCase(fileStem(m_Path), u"QDMicroScribe"))
        m_Module->keepLoaded();
    m_Module.reset();
}
