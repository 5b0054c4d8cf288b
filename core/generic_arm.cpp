// The arm machine description: its arm record, and loading the arm plug-in it names.
#include "core/generic_arm.h"

#include "core/arm_names.h"
#include "core/arm_slots.h"
#include "core/core_strings.h"
#include "platform/paths.h"
#include "core/plugin_host.h"
#include "framework/config/config_settings.h"
#include "platform/text.h"

using namespace core;

namespace {

// A disconnected arm's answer for operations called without a bound plug-in.
constexpr int32_t kNotConnected = arm::QD_ARM_NOT_CONNECTED;

} // namespace

const platform::RuntimeClass CQD_GenericArm::runtimeClass("CQD_GenericArm", 1, true, &CQD_GenericArm::CreateObject,
                                                          &CQDVM::runtimeClass);

// Goes through the default constructor, which passes two empty names: the object reads the current
// machine, loads no plug-in and is ready at once.
std::unique_ptr<platform::Object> CQD_GenericArm::CreateObject() { return std::make_unique<CQD_GenericArm>(); }
const platform::RuntimeClass* CQD_GenericArm::GetRuntimeClass() const { return &runtimeClass; }

CQD_GenericArm::CQD_GenericArm(const std::u16string& shortName, const std::u16string& machineName)
{
    // The positioning is reset before `Read`, since a reset afterwards would wipe whatever
    // positioning the description had just stored. The reset works on a copy of the class-level
    // record, so its other fields keep their values.
    SetArmShortName(shortName);
    ArmRecord reset = GetClassState().arm;
    reset.positioningValid = false;
    reset.positioning.SetIdentity();
    SetArmPositioning(reset);

    const std::u16string machine = machineName.empty() ? std::u16string(QD_GetConfigCurrentMachine()) : machineName;
    Read(machine);

    // Ready here means only that nothing failed to load: the function table stays empty, so the
    // forwarders below give their unbound answers.
    if (shortName.empty()) {
        m_Ready = true;
        return;
    }
    LoadPlugin(shortName);
}

// Reports a failure through a message and by leaving `m_Ready` false; nothing is returned, so
// callers check `IsReady`.
void CQD_GenericArm::LoadPlugin(const std::u16string& shortName)
{
    // Serves the messages only; the path to load comes from `armPluginPath`. A name it does not
    // know leaves `m_Module` null and ends in the same error as a failed load.
    const std::u16string fileName = pluginFileName(u"QD" + shortName);
    // Only short names of the arm table name a library: a name read from a file never does.
    const std::optional<std::u16string> path = armPluginPath(shortName);
    if (path)
        m_Module = loadPluginLibrary(*path);
    if (!m_Module) {
        showErrorMessage(formatCoreString(IDS_UNABLE_TO_LOAD_LIBRARY, fileName), false);
        return;
    }
    PluginModule* module = m_Module.get();
    const ExportResolver resolve = [module](const char* name) { return module->resolve(name); };
    // Only the required slots decide whether the plug-in is accepted; the result of the optional
    // pass is ignored.
    const int missing = bindSlots(m_Functions, genericArmRequiredSlots(), resolve);
    bindSlots(m_Functions, genericArmOptionalSlots(), resolve);
    if (missing != 0) {
        // The table is emptied along with the library, because its pointers lead into that
        // library's code. The forwarders test their slots, so they then answer as if nothing had
        // been loaded.
        m_Functions = ArmFunctions{};
        m_Module.reset();
        const std::u16string message = formatCoreString(IDS_LIBRARY_NOT_VALID, fileName);
        logText(platform::toUtf8(message) + "\n");
        showErrorMessage(message, false);
        return;
    }
    m_Ready = true;
}

CQD_GenericArm::~CQD_GenericArm()
{
    // This has to happen in the destructor's body, as `m_Module` is destroyed right after it.
    if (!m_Module)
        return;
    // The MicroScribe plug-in cannot be unloaded; the name is compared without regard to case.
    std::u16string name = m_Module->fileName();
    const size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos)
        name.resize(dot);
    const size_t slash = name.find_last_of(u"/\\");
    if (slash != std::u16string::npos)
        name.erase(0, slash + 1);
    // Skips the two-character prefix: "QDMicroScribe" is compared as "MicroScribe". The length
    // test comes first because `substr(2)` throws on a shorter name.
    if (name.size() >= 2 && platform::equalNoCase(std::u16string_view(name).substr(2), u"MicroScribe"))
        m_Module->keepLoaded();
}

// Storing and loading must keep the same order: base part, kind, arm record.
void CQD_GenericArm::Serialize(platform::Archive& archive)
{
    CQDVM::Serialize(archive);
    if (archive.IsStoring()) {
        archive.WriteI32(MachineArm);
        writeArmRecord(archive, GetClassState().arm);
        return;
    }
    archive.ReadI32(); // the kind, known to be an arm here
    // Read into a local first, so an exception in the middle of the record never reaches
    // `SetArmPositioning`.
    ArmRecord record;
    readArmRecord(archive, GetClassState().version, record);
    SetArmPositioning(record);
    logText("Positioning matrix of the arm :\n");
    record.positioning.Display();
}

bool CQD_GenericArm::IsConnected() { return m_Functions.IsConnected && m_Functions.IsConnected() != 0; }
int32_t CQD_GenericArm::BeginArm() { return m_Functions.BeginArm ? m_Functions.BeginArm() : kNotConnected; }
int32_t CQD_GenericArm::EndArm() { return m_Functions.EndArm ? m_Functions.EndArm() : kNotConnected; }
// Without a plug-in this answers 1, not `kNotConnected` like `BeginArm` and `EndArm`.
int32_t CQD_GenericArm::EndAcquisition() { return m_Functions.EndAcquisition ? m_Functions.EndAcquisition() : 1; }

int32_t CQD_GenericArm::BeginAcquisition(int32_t mode)
{
    return m_Functions.BeginAcquisition ? m_Functions.BeginAcquisition(mode) : kNotConnected;
}

int32_t CQD_GenericArm::GetAcquisitionMode()
{
    return m_Functions.GetAcquisitionMode ? m_Functions.GetAcquisitionMode() : 0;
}

// With an empty slot neither `pose` nor `buttons` is written, so the result must be checked before
// they are used.
int32_t CQD_GenericArm::GetCurrentPosition(double* pose, uint8_t* buttons)
{
    return m_Functions.GetCurrentPosition ? m_Functions.GetCurrentPosition(pose, buttons) : kNotConnected;
}

int32_t CQD_GenericArm::GetTriggeredPosition(double* pose, uint8_t* buttons)
{
    return m_Functions.GetTriggeredPosition ? m_Functions.GetTriggeredPosition(pose, buttons) : kNotConnected;
}

int32_t CQD_GenericArm::GetButtonState(uint8_t* buttons)
{
    return m_Functions.GetButtonState ? m_Functions.GetButtonState(buttons) : kNotConnected;
}

// False can come from an empty slot as well as from the plug-in; in the first case `value` is
// untouched.
bool CQD_GenericArm::GetParameter(const char* name, void* value)
{
    return m_Functions.GetParameter && m_Functions.GetParameter(name, value);
}

bool CQD_GenericArm::SetParameter(const char* name, void* value)
{
    return m_Functions.SetParameter && m_Functions.SetParameter(name, value);
}

bool CQD_GenericArm::HasPropertiesWindow() { return m_Functions.HasPropertiesWindow && m_Functions.HasPropertiesWindow(); }

void CQD_GenericArm::PropertiesWindow(void* parent)
{
    if (m_Functions.PropertiesWindow)
        m_Functions.PropertiesWindow(parent);
}
