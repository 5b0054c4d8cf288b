// Reading and writing the full machine file, the machine position and the rotary calibration.
#include "core/axis_machine.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/arm_names.h"
#include "core/generic_axis_correction.h"
#include "core/machine_files.h"
#include "core/positions_file.h"
#include "framework/config/config_settings.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace {

// Loads and stores machine descriptions of three kinds (encoder axes, arm, controller) and turns
// encoder values into a machine position. `ReadMachineFile` runs `Serialize`, then for an axes
// machine refines the rotary placements from the positions file and sets up the correction
// library. The counter configuration and `axisIndex` are derived from the axes and header, so they
// must be rebuilt after a direct change to those. `SetAxesValues` depends on `axisIndex` and
// leaves its result in `machineMatrix`. The correction binder is shared by all machines of the
// process.
constexpr char kAxisLetters[] = "XYZABC";
// Storing writes this version whatever version was loaded; loading accepts 12 and above.
constexpr uint16_t kWrittenVersion = 13;

// The single owner of the binder, created empty on first use; replacing or closing it affects all
// machines.
std::unique_ptr<CQD_GenericAxisCorrection>& axisCorrection()
{
    static std::unique_ptr<CQD_GenericAxisCorrection> binder;
    return binder;
}

// Only these controllers have a path string in their record. Storing and loading must use the same
// test, or the reader would leave the string unread or look for one that was not written.
bool hasControllerPath(const std::u16string& controller)
{
    return controller == u"Renishaw controller" || controller == u"Pantec controller";
}

// Only exactly 1 counts as set, unlike the axis record, where any non-zero value does.
bool readOneFlag(platform::Archive& archive) { return archive.ReadI32() == 1; }

// Wide text into a fixed 8-bit field: the process code page, cut to leave room for a terminator.
template <size_t N>
void copyToField(char (&field)[N], const std::u16string& text)
{
    std::memset(field, 0, N);
    const std::string converted = platform::toCodePage(std::u16string_view(text).substr(0, N - 1));
    // The cut above counts wide characters, and a multi-byte code page can turn them into more
    // bytes, so the length is limited again. The zeroed last byte remains as terminator.
    std::memcpy(field, converted.data(), std::min(converted.size(), N - 1));
}

} // namespace

const platform::RuntimeClass CQD_AxisMachine::runtimeClass("CQD_AxisMachine", 1, true, &CQD_AxisMachine::CreateObject,
                                                           &platform::Object::runtimeClass);

std::unique_ptr<platform::Object> CQD_AxisMachine::CreateObject() { return std::make_unique<CQD_AxisMachine>(); }
const platform::RuntimeClass* CQD_AxisMachine::GetRuntimeClass() const { return &runtimeClass; }

// Gives the configuration its defaults before any file is read: with all slots empty, no entry is
// enabled.
CQD_AxisMachine::CQD_AxisMachine() { BuildCounterConfig(); }

CQD_AxisMachine::~CQD_AxisMachine() = default;

// The body depends on `kind`, which is therefore written and read before it. Nothing in the stream
// marks the fields, so a change to one branch needs the same change in its counterpart.
void CQD_AxisMachine::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteU16(kWrittenVersion);
        archive.WriteI32(kind);
        if (kind == MachineAxes) {
            for (int i = 0; i < 3; ++i)
                archive.WriteI32(header.flags[i] ? 1 : 0);
            archive.WriteString(header.text);
            archive.WriteI32(header.flags[3] ? 1 : 0);
            archive.WriteDouble(header.values[0]);
            archive.WriteI32(header.flags[4] ? 1 : 0);
            archive.WriteDouble(header.values[1]);
            archive.WriteI32(header.flags[5] ? 1 : 0);
            archive.WriteDouble(header.values[2]);
            archive.WriteI32(header.flags[6] ? 1 : 0);
            for (double v : header.headerValues)
                archive.WriteDouble(v);
            for (CQD_Axis& axis : axes)
                axis.Serialize(archive);
        } else if (kind == MachineArm) {
            // The model name as read, not the short name that replaced it in `name`.
            ArmRecord record = arm;
            // A machine that was not loaded from an arm record may have no model name; `name` then
            // stands in. The change is made to a copy, so `arm` itself is untouched.
            if (record.displayName.empty())
                record.displayName = name;
            core::writeArmRecord(archive, record);
        } else if (kind == MachineController) {
            archive.WriteString(name);
            archive.WriteString(secondName);
            // The controller record holds flag 2 before flag 1, the reverse of the axes record;
            // loading follows the same order.
            archive.WriteI32(header.flags[1] ? 1 : 0);
            archive.WriteI32(header.flags[0] ? 1 : 0);
            archive.WriteString(header.text);
            if (hasControllerPath(name))
                archive.WriteString(controllerPath);
        }
        return;
    }

    // Kept even when the file is too old, because `ReadMachineFile` looks at it afterwards. Such a
    // file leaves `kind` and all other fields as they were.
    version = archive.ReadU16();
    if (version < 12)
        return;
    kind = archive.ReadI32();
    if (kind == MachineAxes) {
        for (int i = 0; i < 3; ++i)
            header.flags[i] = readOneFlag(archive);
        header.text = archive.ReadString();
        header.flags[3] = readOneFlag(archive);
        header.values[0] = archive.ReadDouble();
        header.flags[4] = readOneFlag(archive);
        header.values[1] = archive.ReadDouble();
        header.flags[5] = readOneFlag(archive);
        header.values[2] = archive.ReadDouble();
        header.flags[6] = readOneFlag(archive);
        for (double& v : header.headerValues)
            v = archive.ReadDouble();
        for (CQD_Axis& axis : axes)
            axis.Serialize(archive);
        // The configuration copies axis and header data, so it is stale until rebuilt from what
        // was just loaded.
        BuildCounterConfig();
    } else if (kind == MachineArm) {
        core::readArmRecord(archive, version, arm);
        name = arm.displayName;
    } else if (kind == MachineController) {
        name = archive.ReadString();
        secondName = archive.ReadString();
        header.flags[1] = readOneFlag(archive);
        header.flags[0] = readOneFlag(archive);
        header.text = archive.ReadString();
        if (hasControllerPath(name))
            controllerPath = archive.ReadString();
        BuildCounterConfig();
    }
}

bool CQD_AxisMachine::ReadMachineFile(const std::u16string& requested)
{
    const std::u16string given = requested.empty() ? std::u16string(QD_GetConfigCurrentMachine()) : requested;
    if (given.empty())
        return false;
    // Set before the file is opened, so it holds the requested name even when the read fails.
    fileName = given;
    const auto bytes = core::readFileBytes(core::machineFilePath(given));
    if (!bytes || bytes->empty())
        return false;
    // An archive error becomes a false result. Fields loaded before the error keep their new
    // values, so the machine may then be a mix of old and new.
    try {
        platform::MemoryStream stream(*bytes);
        platform::Archive archive(platform::Archive::Mode::Load, stream);
        Serialize(archive);
    } catch (const platform::ArchiveException&) {
        return false;
    }
    // Arms and controllers end here: they have no axes to calibrate or correct. `name` becomes the
    // short name, while the arm record keeps the name as read for storing.
    if (kind != MachineAxes) {
        name = core::axisMachineArmShortName(name);
        return true;
    }
    // A file older than the axis layout loaded nothing: it is never rewritten from an empty machine.
    if (version >= 12)
        CalibrateFromPositionsFile();
    // The result is ignored on purpose of use: without a correction library the read still
    // succeeds and axis values pass through uncorrected.
    SetupAxisCorrection(u"");
    return true;
}

// Works on slots 3 and 4 by position, not by letter. The first three points of the file belong to
// slot 3, the next three to slot 4.
void CQD_AxisMachine::CalibrateFromPositionsFile()
{
    // The file belongs to the machine: it sits beside the machine file, whatever the process's folder.
    const std::u16string machinePath = core::machineFilePath(fileName);
    const size_t slash = machinePath.find_last_of(u"/\\");
    const std::u16string path =
        (slash == std::u16string::npos ? std::u16string() : machinePath.substr(0, slash + 1)) + core::kPositionsFileName;
    // The positions file is optional; without it the placements from the machine file stand.
    const auto bytes = core::readFileBytes(path);
    if (!bytes)
        return;
    const auto p = core::parsePositionsFile(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!p) {
        platform::log("%s is incomplete: the rotary axes stay as they were\n", platform::toUtf8(path).c_str());
        return;
    }
    // Copies taken before calibration, to tell below whether anything changed.
    const CQD_Axis before[2] = {axes[3], axes[4]};
    axes[3].CalibrateRotary((*p)[0] * -1.0, (*p)[1] * -1.0, (*p)[2] * -1.0);
    axes[4].CalibrateRotary((*p)[3] * -1.0, (*p)[4] * -1.0, (*p)[5] * -1.0);
    // `SetAxesValues` multiplies the placements in a chain, so the second axis must be expressed
    // relative to the first. With pure shifts along X of 100 and 130, the stored placement becomes
    // 30 and the chain gives 100 + 30 = 130 again.
    axes[4].placement = axes[3].placementInverse * axes[4].placement;
    // The inverse left by `CalibrateRotary` belonged to the placement before it was made relative.
    axes[4].placementInverse.Inverse(axes[4].placement);
    BuildCounterConfig();
    platform::log("Rotary axes calibrated from %s\n", platform::toUtf8(path).c_str());
    // Read again and again, the same file gives the same placements: the machine file stays as it is.
    bool changed = false;
    // The comparison is bit by bit, so even a difference in the last digit of one element counts
    // as a change.
    for (int k = 0; k < 2; ++k)
        changed = changed || before[k].calibrated != axes[3 + k].calibrated ||
                  std::memcmp(before[k].placement.m, axes[3 + k].placement.m, sizeof before[k].placement.m) != 0;
    if (changed)
        SaveMachineFile(fileName);
}

bool CQD_AxisMachine::SaveMachineFile(const std::u16string& requested)
{
    if (!requested.empty())
        fileName = requested;
    if (fileName.empty())
        return false;
    return core::storeMachineArchive(fileName, *this);
}

bool CQD_AxisMachine::MakeCurrent() const
{
    if (fileName.empty())
        return false;
    return QD_SetConfigCurrentMachine(CQD_String(fileName));
}

// Correction comes first because the axes must receive corrected values; the caller sees them too,
// as its array is overwritten.
void CQD_AxisMachine::SetAxesValues(double* values)
{
    if (!values)
        return;
    CQD_GenericAxisCorrection* binder = GetAxisCorrection();
    if (binder && binder->IsLoaded())
        binder->DoCorrection(values, correction);
    // Values arrive in letter order, axes lie in slot order. If X sits in slot 2, `axisIndex[0]`
    // is 2 and `values[0]` goes to `axes[2]`. Letters without a slot are skipped.
    for (int k = 0; k < 6; ++k)
        if (axisIndex[k] >= 0)
            axes[axisIndex[k]].SetValue(values[k]);
    machineMatrix.SetIdentity();
    // The product follows slot order, not letter order. Matrix products do not commute, so moving
    // an axis to another slot changes the position.
    for (const CQD_Axis& axis : axes) {
        if (axis.letter == 0)
            continue;
        machineMatrix *= axis.placement;
        machineMatrix *= axis.motion;
    }
}

// Returns the result of the last `SetAxesValues`; nothing is computed here.
bool CQD_AxisMachine::GetPositionMatrix(CQD_Matrix& out) const
{
    out = machineMatrix;
    return true;
}

// The first match wins, so a second slot with the same letter gets no value through `axisIndex`.
// Searching for 0 finds the first empty slot.
int CQD_AxisMachine::FindAxis(char letter) const
{
    for (int slot = 0; slot < 6; ++slot)
        if (axes[slot].letter == letter)
            return slot;
    return -1;
}

CQD_Axis* CQD_AxisMachine::GetAxis(int slot) { return slot >= 0 && slot <= 5 ? &axes[slot] : nullptr; }

CQD_Axis* CQD_AxisMachine::GetLinearAxis(int i)
{
    // The range test guards the string index: i = 3 would read the terminator and find an empty
    // slot. A letter that is absent gives -1, which `GetAxis` turns into null.
    return i >= 0 && i <= 2 ? GetAxis(FindAxis("XYZ"[i])) : nullptr;
}

CQD_Axis* CQD_AxisMachine::GetRotaryAxis(int i)
{
    return i >= 0 && i <= 2 ? GetAxis(FindAxis("ABC"[i])) : nullptr;
}

// Must run again after a letter changes, or values would go to the old slots.
void CQD_AxisMachine::MapAxes()
{
    for (int k = 0; k < 6; ++k)
        axisIndex[k] = FindAxis(kAxisLetters[k]);
}

// Entries are indexed by letter order (X is 0, C is 5), not by slot. All eight are reset first, so
// an axis that has gone does not stay enabled; the last two keep the defaults.
void CQD_AxisMachine::BuildCounterConfig()
{
    CounterAxisConfig& c = m_CounterConfig;
    for (int k = 0; k < 8; ++k) {
        c.m_Mode[k] = 0;
        c.m_AxeName[k] = ' ';
        c.m_CSYNResolution[k] = 1.0;
        c.m_PlugNumber[k] = 0;
        c.m_Enabled[k] = 0;
        c.m_Resolution[k] = 1.0;
        c.m_Reserved1[k] = 0;
        c.m_Param6[k] = 0;
        c.m_Param4[k] = static_cast<double>(0.03f);
        c.m_Param5[k] = 0;
        c.m_Param1[k] = 0;
    }
    MapAxes();
    copyToField(c.m_HeaderText, header.text);
    for (int k = 0; k < 6; ++k) {
        if (axisIndex[k] < 0)
            continue;
        const CQD_Axis& axis = axes[axisIndex[k]];
        c.m_Enabled[k] = 1;
        // The two resolutions have opposite sign rules. With both at 200 and neither inverted,
        // `m_Resolution` is 200 but `m_CSYNResolution` is -200.
        c.m_Resolution[k] = axis.Inverted2 ? -axis.Resolution2 : axis.Resolution2;
        c.m_Mode[k] = header.flags[1] ? 1 : 2;
        c.m_CSYNResolution[k] = axis.Inverted ? axis.Resolution : -axis.Resolution;
        c.m_AxeName[k] = kAxisLetters[k];
        c.m_PlugNumber[k] = static_cast<uint8_t>(axis.PlugNumber);
        c.m_Param6[k] = axis.Param[5];
        c.m_Param4[k] = axis.Param[3];
        c.m_Param5[k] = axis.Param[4];
        c.m_Param1[k] = axis.Param[0];
    }
    copyToField(c.m_ControllerPath, controllerPath);
}

bool CQD_AxisMachine::ApplyCounterConfig()
{
    const CounterAxisConfig& c = m_CounterConfig;
    for (int k = 0; k < 6; ++k) {
        CQD_Axis& axis = axes[k];
        axis.letter = c.m_AxeName[k];
        axis.Param[0] = c.m_Param1[k];
        axis.Param[1] = c.m_Param2[k];
        axis.Param[2] = c.m_Param3[k];
        axis.Param[3] = c.m_Param4[k];
        axis.Param[4] = c.m_Param5[k];
    }
    BuildCounterConfig();
    return true;
}

// Prints the derived configuration rather than the axes, so the resolutions appear with their
// signs applied.
void CQD_AxisMachine::DisplayMachineData() const
{
    const CounterAxisConfig& c = m_CounterConfig;
    platform::log(u"----------------------------------------\n");
    platform::log(u"DisplayMachineData :\n");
    for (int k = 0; k < 6; ++k) {
        if (!c.m_Enabled[k])
            continue;
        platform::log("m_AxeName = %c\n", c.m_AxeName[k]);
        platform::log("m_Resolution = %f\n", c.m_Resolution[k]);
        platform::log("m_CSYNResolution = %f\n", c.m_CSYNResolution[k]);
    }
    platform::log(u"----------------------------------------\n");
}

bool CQD_AxisMachine::SetupAxisCorrection(const std::u16string& folder)
{
    std::unique_ptr<CQD_GenericAxisCorrection>& binder = axisCorrection();
    // The old library is ended before the new one is loaded. If the new one then fails, the
    // process is left with no correction.
    CloseAxisCorrection();
    std::u16string path = CQD_GenericAxisCorrection::LibraryName(QD_GetConfigTolvane());
    if (!folder.empty())
        path = folder + u"/" + path;
    binder = std::make_unique<CQD_GenericAxisCorrection>(path);
    // A binder whose `Begin` returned -1 is dropped without `End`, which is kept for those that
    // started.
    if (!binder->IsLoaded() || binder->Begin() == -1) {
        binder.reset();
        return false;
    }
    return true;
}

// The pointer is borrowed and dangles after the next setup or close.
CQD_GenericAxisCorrection* CQD_AxisMachine::GetAxisCorrection() { return axisCorrection().get(); }

void CQD_AxisMachine::CloseAxisCorrection()
{
    std::unique_ptr<CQD_GenericAxisCorrection>& binder = axisCorrection();
    if (binder) {
        // `End` needs the binder alive, so it precedes the reset. A second close finds null and
        // does nothing.
        binder->End();
        binder.reset();
    }
}
