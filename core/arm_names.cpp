// The two arm name tables and the arm plug-in location rule.
#include "core/arm_names.h"

#include "platform/paths.h"
#include "core/plugin_host.h"

namespace core {
namespace {

// One row maps a model name, as shown to the user, to the short name that selects its plug-in.
// Several models may share one short name.
struct ArmName {
    const char16_t* display;
    const char16_t* shortName;
};

// Also serves as the list of short names allowed to become a library path. Whole names are
// compared, so "Cimcore Infinite" does not match the 2.0 row.
constexpr ArmName kMachineTable[] = {
    {u"Quenda Arm", u"QuendaArm"},
    {u"Quenda Vantor", u"QuendaArm"},
    {u"Quenda Torvik", u"QuendaArm"},
    {u"Cimcore 3000i", u"Cimcore"},
    {u"Cimcore Infinite 2.0", u"Cimcore"},
    {u"Cimcore Infinite", u"Cimcore"},
    {u"Cimcore Stinger2", u"Cimcore"},
    {u"Faro Bronze", u"Faro"},
    {u"Faro Gold", u"Faro"},
    {u"Faro Silver", u"Faro"},
    {u"Faro Platinum", u"FaroUSB"},
    {u"Faro Titanium", u"FaroUSB"},
    {u"Faro Advantage", u"FaroUSB"},
    {u"Faro Quantum", u"FaroUSB"},
    {u"Faro Fusion", u"FaroUSB"},
    {u"Faro USB", u"FaroUSB"},
    {u"Romer RDS", u"RDS"},
    {u"Romer Ethernet", u"RomerEth"},
    {u"Simulateur", u"Simu"},
    {u"St\u00e4ubli", u"Staubli"},
    {u"NDI ProCMM", u"NDI"},
    {u"NDI ToolTray", u"NDITT"},
};
static_assert(std::size(kMachineTable) == 22);

// Each short name here also appears in kMachineTable, so a name found in this table passes
// isKnownArmShortName. Keep that true when adding a row, or armPluginPath will refuse the new arm.
constexpr ArmName kAxisMachineTable[] = {
    {u"Quenda Arm", u"QuendaArm"},
    {u"Quenda Vantor", u"QuendaArm"},
    {u"Quenda Torvik", u"QuendaArm"},
    {u"Cimcore Infinite", u"Cimcore"},
    {u"Cimcore Infinite 2.0", u"Cimcore"},
    {u"Cimcore StingerII", u"Cimcore"},
    {u"Cimcore 3000i", u"Cimcore"},
    {u"Faro Advantage", u"FaroUSB"},
    {u"Faro Platinum", u"FaroUSB"},
    {u"Faro Titanium", u"FaroUSB"},
    {u"Faro Quantum", u"FaroUSB"},
    {u"Faro Fusion", u"FaroUSB"},
    {u"Faro USB", u"FaroUSB"},
    {u"Faro Bronze", u"Faro"},
    {u"Faro Gold", u"Faro"},
    {u"Faro Silver", u"Faro"},
    {u"Simulateur", u"Simu"},
    {u"St\u00e4ubli", u"Staubli"},
    {u"Romer RDS", u"RDS"},
    {u"NDI ProCMM", u"NDI"},
    {u"NDI ToolTray", u"NDITT"},
};

template <size_t N>
const char16_t* lookUp(const ArmName (&table)[N], std::u16string_view name)
{
    for (const ArmName& row : table)
        if (platform::equalNoCase(row.display, name))
            return row.shortName;
    // Null lets the callers fall back to the name they were given.
    return nullptr;
}

} // namespace

std::u16string armShortName(std::u16string_view displayName)
{
    const char16_t* found = lookUp(kMachineTable, displayName);
    return found ? std::u16string(found) : std::u16string(displayName);
}

std::u16string axisMachineArmShortName(std::u16string_view name)
{
    const char16_t* found = lookUp(kAxisMachineTable, name);
    return found ? std::u16string(found) : std::u16string(name);
}

bool isKnownArmShortName(std::u16string_view shortName)
{
    // Exact comparison, because the name goes into a file path: "Faro" is known, "faro" is not.
    for (const ArmName& row : kMachineTable)
        if (shortName == row.shortName)
            return true;
    return false;
}

std::optional<std::u16string> armPluginPath(std::u16string_view shortName)
{
    // This test must precede the path building. An unknown model name comes back unchanged from
    // the lookups above, and it is stopped here.
    if (!isKnownArmShortName(shortName))
        return std::nullopt;
    const std::u16string s(shortName);
    // For "Faro" this looks in folder "Faro" for the plug-in file name built from "QDFaro".
    return findPluginFile(s + u"/" + pluginFileName(u"QD" + s));
}

} // namespace core
