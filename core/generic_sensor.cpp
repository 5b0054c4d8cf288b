// Loading and binding of the scanner plug-in, and its keep-loaded rule.
#include "core/generic_sensor.h"

#include "core/core_strings.h"
#include "platform/paths.h"
#include "core/plugin_host.h"
#include "core/scanner_slots.h"
#include "platform/text.h"

#include <string>
#include <utility>
#include <vector>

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

    // The attempts' lines wait for the outcome: a load that succeeds in the end logs no failure.
    std::vector<std::pair<std::string, bool>> attempts; // text, whether it reports a failed attempt
    const auto note = [&attempts](std::string text, bool failure) { attempts.emplace_back(std::move(text), failure); };

    // The system's search path is never used: the first attempt is the host executable's folder,
    // which is where the platform's standard search would have found the plug-in.
    const std::u16string hostDirectory = hostExecutableDirectory();
    if (isPlainName(family))
        m_Module = loadPluginLibrary(platform::joinPath(hostDirectory, fileName));
    if (!m_Module) {
        note("# Loading sensor DLL FAILED!\n", true);
        const std::u16string absolute =
            platform::joinPath(platform::toSlashes(directory.empty() ? hostDirectory : directory), fileName);
        note("# Retrying with absolute path: " + platform::toUtf8(absolute) + "\n", false);
        if (isPlainName(family))
            m_Module = loadPluginLibrary(absolute);
        if (!m_Module) {
            note("# Second attempt to load the sensor DLL FAILED!\n", true);
            // Beyond the original search: beside the toolkit library, then the folder the environment names.
            const std::optional<std::u16string> found =
                isPlainName(family) ? locatePluginFile(fileName) : std::optional<std::u16string>();
            if (found && *found != absolute && *found != platform::joinPath(hostDirectory, fileName)) {
                note("# Loading sensor DLL from: " + platform::toUtf8(*found) + "\n", false);
                m_Module = loadPluginLibrary(*found);
            }
        }
        for (const auto& [text, failure] : attempts)
            if (!m_Module || !failure)
                logText(text);
        if (!m_Module && isPlainName(family))
            findPluginFile(fileName); // names the folders searched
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
