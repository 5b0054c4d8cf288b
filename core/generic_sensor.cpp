// Loading and binding of the scanner plug-in, and its keep-loaded rule.
#include "core/generic_sensor.h"

#include "core/core_strings.h"
#include "platform/paths.h"
#include "core/plugin_host.h"
#include "core/scanner_slots.h"
#include "platform/text.h"

namespace core {

bool bindScannerFunctions(ScannerFunctions& functions, const ExportResolver& resolve, bool hostFlag,
                          const std::function<void(const char*)>& onMissing)
{
    functions = ScannerFunctions{};
    if (bindSlots(functions, scannerRequiredSlots(), resolve, onMissing) != 0)
        return false;
    functions.SetMeshara(hostFlag);
    for (const ScannerCapabilityGroup& group : scannerCapabilityGroups()) {
        if (!functions.IsSupported(group.capability))
            continue;
        if (bindSlots(functions, group.slots, resolve, onMissing) != 0)
            return false;
    }
    return true;
}

namespace {

// The Dravel plug-ins cannot be unloaded once loaded. The family is compared without regard to
// case, as the toolkit compares plug-in names, whatever the case of the file on disk.
bool isKeptFamily(std::u16string_view family)
{
    return platform::equalNoCase(family, u"Dravel") || platform::equalNoCase(family, u"DravelMS");
}

// The family as loaded: the file name without folder and extension, less its "QD" prefix.
std::u16string loadedFamily(const std::u16string& path)
{
    std::u16string name = path;
    const size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos)
        name.resize(dot);
    const size_t slash = name.find_last_of(u"/\\");
    if (slash != std::u16string::npos)
        name.erase(0, slash + 1);
    return name.size() > 2 ? name.substr(2) : std::u16string();
}

// A family names a file in a folder, never a path of its own.
bool isPlainName(const std::u16string& family)
{
    return !family.empty() && family.find_first_of(u"/\\") == std::u16string::npos && family != u"." &&
           family != u"..";
}

void logWide(const char* prefix, const std::u16string& text)
{
    logText(std::string(prefix) + platform::toUtf8(text) + "\n");
}

} // namespace

bool scannerPluginStaysLoaded(const std::u16string& loadedFile) { return isKeptFamily(loadedFamily(loadedFile)); }

} // namespace core

using namespace core;

const platform::RuntimeClass CQD_GenericSensor::runtimeClass("CQD_GenericSensor", 1, true, nullptr,
                                                             &platform::Object::runtimeClass);

CQD_GenericSensor::CQD_GenericSensor(bool hostFlag, const std::u16string& family, const std::u16string& directory)
    : m_Family(family)
{
    const std::u16string fileName = pluginFileName(u"QD" + family);
    logWide("# Loading sensor DLL: ", fileName);

    // The system's search path is never used: the first attempt is the host executable's folder,
    // which is where the platform's standard search would have found the plug-in.
    const std::u16string hostDirectory = hostExecutableDirectory();
    if (isPlainName(family))
        m_Module = loadPluginLibrary(platform::joinPath(hostDirectory, fileName));
    if (!m_Module) {
        logText("# Loading sensor DLL FAILED!\n");
        const std::u16string absolute =
            platform::joinPath(platform::toSlashes(directory.empty() ? hostDirectory : directory), fileName);
        logWide("# Retrying with absolute path: ", absolute);
        if (isPlainName(family))
            m_Module = loadPluginLibrary(absolute);
        if (!m_Module) {
            logText("# Second attempt to load the sensor DLL FAILED!\n");
            // Beyond the original search: beside the toolkit library, then the folder the environment names.
            if (isPlainName(family)) {
                const std::u16string found = findPluginFile(fileName);
                if (found != absolute && found != platform::joinPath(hostDirectory, fileName)) {
                    logWide("# Loading sensor DLL from: ", found);
                    m_Module = loadPluginLibrary(found);
                }
            }
        }
        if (!m_Module) {
            showErrorMessage(formatCoreString(IDS_UNABLE_TO_LOAD_LIBRARY, fileName));
            return;
        }
    }

    PluginModule* module = m_Module.get();
    const bool bound = bindScannerFunctions(
        functions, [module](const char* name) { return module->resolve(name); }, hostFlag,
        [](const char* name) { logText(std::string("Error: unable to load the function \"") + name + "\"\n"); });
    if (!bound) {
        showErrorMessage(formatCoreString(IDS_UNABLE_TO_LOAD_LIBRARY, fileName));
        // Nothing stays half-bound: the slots go with the library.
        functions = ScannerFunctions{};
        m_Module.reset();
        return;
    }
    m_Loaded = true;
}

CQD_GenericSensor::~CQD_GenericSensor()
{
    if (m_Module && scannerPluginStaysLoaded(m_Module->fileName()))
        m_Module->keepLoaded();
}
