// Resolving and binding QDQuendaArm's arm driver library.
#include "arm/plugin/quenda_arm_driver.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile_ini.h"
#include "platform/text.h"
#include "platform/ui_text.h"

#include <QCoreApplication>

#include <cstdio>

namespace quendaarm {
namespace {

// Turns the settings file into a folder and two candidate file names, opens the first candidate
// that loads, and fills a table of function pointers from it. BindArmDriver runs the whole path:
// driverFolderFromIni reads the settings, bindAll fills the table, and hasMandatory decides
// whether the result is usable. The outcome lives in the caller's BoundArmDriver; after a failure
// its library is null and its table empty, while both paths stay set.
constexpr std::u16string_view kSection = u"QUENDAARM.DLL";
constexpr size_t kValueChars = 261;
// The program-files folder of the original; software installed for every user lives here.
constexpr std::u16string_view kProgramFiles = u"/opt";

// A missing key and an empty value both come back empty, because the default passed is empty;
// driverFolderFromIni relies on this when it puts in its own defaults.
std::u16string iniValue(const std::u16string& ini, std::u16string_view key)
{
    return platform::getProfileString(kSection, key, u"", kValueChars, platform::nativePath(ini));
}

// An empty folder stays empty. With no BASEDIR, SUBDIR "drivers" therefore gives "drivers/" and
// not "/drivers/", which would count as absolute.
std::u16string withSeparator(std::u16string folder)
{
    if (!folder.empty() && !platform::isSeparator(folder.back()))
        folder += u'/';
    return platform::toSlashes(folder);
}

// Tested on the name as the settings give it, before libraryFileName: "Arm.dll" passes,
// "sub/Arm.dll" does not.
bool bareName(const std::u16string& name)
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    for (char16_t c : name)
        if (platform::isSeparator(c))
            return false;
    return true;
}

template <typename F>
void bind(platform::DynamicLibrary& library, F*& slot, const char* name)
{
    library.bind(slot, name);
}

void bindAll(platform::DynamicLibrary& l, ArmDriverFunctions& f)
{
// The member's name doubles as the symbol looked up, so renaming a member of ArmDriverFunctions
// changes what is searched for. A member added there stays null until it gets a line here.
#define QUENDA_BIND(name) bind(l, f.name, #name)
    QUENDA_BIND(OpenArmConnection);
    QUENDA_BIND(CloseArmConnection);
    QUENDA_BIND(ReadArmParameters);
    QUENDA_BIND(ReadArmParameters2);
    QUENDA_BIND(ResetArm);
    QUENDA_BIND(InitArm);
    QUENDA_BIND(ReadArmData);
    QUENDA_BIND(ReadArmData2);
    QUENDA_BIND(ReadArmData3);
    QUENDA_BIND(ReadArmMaxAxis);
    QUENDA_BIND(ReadArmKinematics2);
    QUENDA_BIND(ReadArmInfo);
    QUENDA_BIND(OpenProbeManagement);
    QUENDA_BIND(GetArmNbAxes);
    QUENDA_BIND(LeggeTacche);
    QUENDA_BIND(ReadDllVersion);
    QUENDA_BIND(GetNbProbeProfiles);
    QUENDA_BIND(GetProbeInfo);
    QUENDA_BIND(GetProbeInfo2);
    QUENDA_BIND(GetCurrentProbeIndex);
    QUENDA_BIND(GetProbeName);
    QUENDA_BIND(SetProbeProfile);
    QUENDA_BIND(OpenRepAcquisition);
    QUENDA_BIND(EnableNotifications);
    QUENDA_BIND(EnableTrayIcon);
    QUENDA_BIND(EnableTracker);
    QUENDA_BIND(IsAutoDetect);
    QUENDA_BIND(GetTemperatures);
    QUENDA_BIND(GetVoltages);
    QUENDA_BIND(ReadArmEncoders);
    QUENDA_BIND(IsBatteryDetected);
    QUENDA_BIND(IsBatteryUsed);
    QUENDA_BIND(IsWiFiSupported);
    QUENDA_BIND(IsWiFiUsed);
    QUENDA_BIND(GetBatteryInfo);
    QUENDA_BIND(GetPowerSupplyVoltage);
    QUENDA_BIND(GetWiFiId);
    QUENDA_BIND(GenerateReport);
    QUENDA_BIND(DeleteProfile);
    QUENDA_BIND(UpdateProfile);
    QUENDA_BIND(AddProfile);
    QUENDA_BIND(CalibrateProbe);
    QUENDA_BIND(ForceMemorizeReset);
#undef QUENDA_BIND
}

} // namespace

// ReadArmData3 does not count as a read function here: a library with only that one is turned
// down.
bool ArmDriverFunctions::hasMandatory() const
{
    return OpenArmConnection && CloseArmConnection && ReadArmParameters && ResetArm && (ReadArmData || ReadArmData2) &&
        ReadArmInfo && LeggeTacche;
}

std::u16string driverFolderFromIni(const std::u16string& ini, const std::u16string& pluginFolder,
                                   std::u16string& fileName, std::u16string& spareFileName)
{
    fileName = iniValue(ini, u"FILENAME");
    spareFileName = iniValue(ini, u"SPAREFILENAME");
    if (fileName.empty())
        fileName = u"QuendaArmADK.dll";
    if (spareFileName.empty())
        spareFileName = u"QuendaArm.dll";
    std::u16string base = iniValue(ini, u"BASEDIR"), sub = iniValue(ini, u"SUBDIR");
    // The defaults apply only as a pair; a lone SUBDIR leaves the base empty and so makes a
    // relative folder.
    if (base.empty() && sub.empty()) {
        base = u"PROGRAMFILES";
        sub = u"Quenda Technologies\\QuendaArm\\QuendaArmDLL";
    }
    // Comes after the defaults, so that the default base is replaced by /opt as well.
    if (platform::equalNoCase(base, u"PROGRAMFILES"))
        base = kProgramFiles;
    std::u16string folder = withSeparator(base) + withSeparator(sub);
    if (folder.empty())
        return withSeparator(pluginFolder);
    // A relative folder is the settings file's own: never the host's current directory.
    if (!platform::isAbsolutePath(folder))
        folder = withSeparator(platform::joinPath(platform::folderOf(ini), folder));
    // Still relative when the settings file's own path is relative; the empty answer then keeps
    // BindArmDriver from loading anything.
    return platform::isAbsolutePath(folder) ? folder : std::u16string();
}

bool BindArmDriver(const std::u16string& pluginFolder, BoundArmDriver& out)
{
    out.iniPath = platform::joinPath(pluginFolder, u"QDQuendaArm.ini");
    std::u16string file, spare;
    const std::u16string folder = driverFolderFromIni(out.iniPath, pluginFolder, file, spare);
    for (const std::u16string& name : {file, spare}) {
        // Recorded before the checks, so the message can also name a candidate that was refused.
        out.path = folder + platform::libraryFileName(name);
        if (folder.empty() || !bareName(name))
            continue;
        out.library = platform::DynamicLibrary::load(out.path);
        // The spare is for a file that does not load; one that loads ends the search, whatever
        // functions it has.
        if (out.library)
            break;
    }
    if (out.library) {
        bindAll(*out.library, out.functions);
        if (out.functions.hasMandatory())
            return true;
    }
    // ready() in the application tests this pointer, so it must be null after a failure. The table
    // is cleared with it, since its pointers lead into the library being given up.
    out.library.reset();
    out.functions = ArmDriverFunctions{};
    const std::u16string text =
        QCoreApplication::translate(
            "QDQuendaArm",
            "Unable to load library \"%1\".\nPlease check that a recent QuendaArm driver is installed.\n"
            "Version 4.4.6.4 or higher is highly recommended.\nOr edit \"%2\".\n")
            .toStdU16String();
    platform::messageBox(nullptr, platform::withArguments(text, {out.path, out.iniPath}), u"QDQuendaArm",
                         platform::MB_OK | platform::MB_ICONERROR);
    return false;
}

} // namespace quendaarm
