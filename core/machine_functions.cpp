// The application object's machine functions: counters, machine and head files, arm positioning, tool path.
#include "core/toolkit_app.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "core/axis_machine.h"
#include "scanner/framework/include/counter_axis_config.h"
#include "core/generic_arm.h"
#include "core/generic_axis_correction.h"
#include "core/generic_sensor.h"
#include "core/index_machine_head.h"
#include "core/machine_files.h"
#include "core/toolkit_error.h"
#include "core/toolpath.h"
#include "framework/calibration/calibration.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/text.h"

using platform::log;

// Stops the build when the two pose records differ in size. It compares sizes alone, so swapping
// two fields of equal width in one of them would still compile.
static_assert(sizeof(QD_ToolpathPose) == sizeof(ToolpathPose));

namespace {

// InitMachine gives these to axis slots 0 to 5; slots 3 to 5 get the letter 0.
constexpr char kAxisLetters[] = {'X', 'Y', 'Z', 0, 0, 0};
// Plugs 0 to 6 are accepted from the host; 0 switches the axis off.
constexpr uint8_t kHighestPlug = 6;
// ReadCMM writes the name under this limit, so the host's buffer must hold 64 bytes, terminator
// included.
constexpr size_t kMachineNameSize = 64;
// The room GetParameter counts on in the host's buffer: at most 19 characters and the terminator.
constexpr size_t kVersionSize = 20;
// Larger than any plug-in's sensor-parameters record.
constexpr size_t kSensorParametersSize = 4096;

// A host's file name: null and empty both mean the current file. A name that would leave the data
// folder (absolute, a drive letter or a ".." component) is refused with error 27: the file would land
// where the host never named it.
std::optional<std::u16string> fileNameArgument(const char* name, const char* function)
{
    std::u16string given = name ? platform::fromEightBit(name) : std::u16string();
    if (!platform::staysBelowFolder(given)) {
        log(u"%hs: '%s' is not a file name inside the data folder\n", function, given.c_str());
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return std::nullopt;
    }
    return given;
}

// An empty result means the name was refused and the last error is already set, so callers just
// return. An empty name becomes the configured current machine.
std::optional<std::u16string> machineOrCurrent(const char* name, const char* function)
{
    auto given = fileNameArgument(name, function);
    if (given && given->empty())
        *given = QD_GetConfigCurrentMachine();
    return given;
}

// The same rule as machineOrCurrent, with the configured current head standing in for an empty
// name.
std::optional<std::u16string> headOrCurrent(const char* name, const char* function)
{
    auto given = fileNameArgument(name, function);
    if (given && given->empty())
        *given = QD_GetConfigCurrentHead();
    return given;
}

// The calibration's serial number text read as a decimal integer (0 when it holds none).
int32_t serialNumber(const CQD_Calibration& calibration)
{
    return platform::parseLong32(platform::toUtf8(calibration.m_SerialNumber));
}

// True when the file holds the description of a machine that is not an arm: its arm record would be
// read from bytes of another layout, and writing an arm file over it would lose that machine.
bool holdsAnotherMachine(const std::u16string& fileName)
{
    const auto bytes = core::readFileBytes(core::machineFilePath(fileName));
    // A file that is absent or empty holds no machine to lose, so SaveArmPositioning may go on and
    // write it.
    if (!bytes || bytes->empty())
        return false;
    try {
        platform::MemoryStream stream(*bytes);
        platform::Archive archive(platform::Archive::Mode::Load, stream);
        const uint16_t version = archive.ReadU16();
        // The version word comes first and the kind follows it, so the reads must keep this order;
        // the kind is read only from version 12 on. Version 13 with kind 1 answers true, version
        // 13 with kind 2 false, and version 11 false whatever follows.
        return version >= 12 && archive.ReadI32() != MachineArm;
    } catch (const platform::ArchiveException&) {
        return false;
    }
}

// Writes the 8-bit text into a field of `size` bytes; a text that does not fit leaves it empty.
void writeTextField(char* field, size_t size, const std::string& text)
{
    // One byte stays reserved for the terminator: with a size of 64, 63 characters are copied
    // whole and 64 give an empty field. A name is never cut short.
    const size_t length = text.size() < size ? text.size() : 0;
    std::memcpy(field, text.data(), length);
    field[length] = 0;
}

} // namespace

// True means the caller must stop: InitMachine and CountersReachable both return false on it.
bool CQDToolkitApp::RefuseWithoutCounter() const { return RefuseUnsupported("HasCounter"); }

// Sets up the axis machine either from its file (null data) or from the host's plugs and
// resolutions, then hands the counter configuration to the sensor. The outcome is kept in
// m_CountersInitialised, which CountersReachable demands before the counters are read or preset.
bool CQDToolkitApp::InitMachine(const QD_MachineData* data)
{
    log("-- QD_InitMachine ---\n");
    // The connection comes first because COUNTER_INITIALISE is taken from the connected sensor's
    // function table further down.
    if (!ConnectSensor(true))
        return false;
    if (RefuseWithoutCounter())
        return false;
    CQD_AxisMachine& machine = core::theAxisMachine();
    if (!data) {
        log("MachineData=NULL\n");
        machine.ReadMachineFile(u"");
        m_MachineReadFromFile = true;
    } else {
        m_MachineReadFromFile = false;
        CQD_AxisMachine::SetupAxisCorrection(u"");
        for (int slot = 0; slot < 6; ++slot)
            machine.axes[slot].letter = kAxisLetters[slot];
        machine.MapAxes();
        CounterAxisConfig& config = machine.GetCounterConfig();
        // The host's record is read for three axes only, so the other three are cleared; otherwise
        // plugs from an earlier configuration would stay enabled.
        for (int k = 3; k < 6; ++k) {
            config.m_PlugNumber[k] = 0;
            config.m_Enabled[k] = 0;
        }
        for (int k = 0; k < 3; ++k) {
            const uint8_t plug = data->plugNumber[k];
            // Plug 7 ends the set-up with an error, while 0 is in range and leaves the axis
            // disabled.
            if (plug > kHighestPlug) {
                core::setLastError(QD_ERR_PLUG_NUMBER_OVER_RANGE);
                log("PlugNumber over range : PlugNumber[%d] = %d\n", k, plug);
                return false;
            }
            config.m_PlugNumber[k] = plug;
            config.m_Enabled[k] = plug != 0 ? 1 : 0;
            config.m_CSYNResolution[k] = data->resolution[k];
        }
    }
    const core::ScannerFunctions& f = m_Sensor->functions;
    // A sensor that does not supply the function counts as a failed initialisation, not as a call
    // through null.
    m_CountersInitialised = f.COUNTER_INITIALISE && f.COUNTER_INITIALISE(&machine.GetCounterConfig());
    if (!m_CountersInitialised)
        log("Echec de m_VS->COUNTER_INITIALISE\n");
    return m_CountersInitialised;
}

// Shared gate of GetPresetAxis and SetPresetAxis. The order of the tests decides which error the
// host sees: with no InitMachine done and a null array, it gets the uninitialised-machine error,
// not the bad parameter. `connect` goes to ConnectSensor; reading passes true and presetting
// false.
bool CQDToolkitApp::CountersReachable(bool connect, const double* axes)
{
    if (!ConnectSensor(connect))
        return false;
    if (!m_CountersInitialised) {
        core::setLastError(QD_ERR_MACHINE_UNINITIALIZED);
        return false;
    }
    if (RefuseWithoutCounter())
        return false;
    if (!axes) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    return true;
}

// Reads the counters into the host's array, then corrects the values there in place. The
// correction applies only when the read succeeded, extended positioning is on and a correction is
// loaded; otherwise the values stay as the counters gave them.
bool CQDToolkitApp::GetPresetAxis(double* axes)
{
    if (!CountersReachable(true, axes))
        return false;
    const core::ScannerFunctions& f = m_Sensor->functions;
    const bool read = f.COUNTER_CURRENT_READ && f.COUNTER_CURRENT_READ(axes);
    CQD_GenericAxisCorrection* correction = CQD_AxisMachine::GetAxisCorrection();
    if (read && m_ExtendedPositioning && correction && correction->IsLoaded()) {
        // The head angles a, b, c of the record given to the extended acquisition set-up.
        double angles[3];
        // Copies three doubles starting at the offset of `a`, so a, b and c must stay adjacent
        // doubles in CQDToolkitIndex. Inserting a field between them would feed wrong angles to
        // the correction.
        std::memcpy(angles, m_ExtendedRecord + offsetof(CQDToolkitIndex, a), sizeof angles);
        correction->DoCorrection(axes, angles);
    }
    return read;
}

bool CQDToolkitApp::SetPresetAxis(const double* axes)
{
    if (!CountersReachable(false, axes))
        return false;
    const core::ScannerFunctions& f = m_Sensor->functions;
    if (!f.COUNTER_PRESET)
        return false;
    // The values come corrected: the counters are preset with a copy taken back through the correction,
    // with the machine's own correction block.
    double copy[6];
    // Six doubles are read whatever the number of axes in use, so the host's array must hold six.
    // UnDoCorrection changes its argument, and the copy keeps the host's values as they were.
    std::memcpy(copy, axes, sizeof copy);
    CQD_GenericAxisCorrection* correction = CQD_AxisMachine::GetAxisCorrection();
    if (m_ExtendedPositioning && correction && correction->IsLoaded())
        correction->UnDoCorrection(copy, core::theAxisMachine().correction);
    return f.COUNTER_PRESET(&core::theAxisMachine().GetCounterConfig(), copy);
}

// Each output is optional and skipped when null. Unlike the arm functions, an empty name is not
// replaced here by the configured machine but goes to ReadMachineFile as it is.
bool CQDToolkitApp::ReadCMM(const char* machineFile, char* name, int32_t* kind, CounterAxisConfig* config)
{
    const auto fileName = fileNameArgument(machineFile, "QD_ReadCMM");
    if (!fileName)
        return false;
    // A local machine receives the file, so the one InitMachine set up through
    // core::theAxisMachine() is not the reading target.
    CQD_AxisMachine machine;
    if (!machine.ReadMachineFile(*fileName)) {
        core::setLastError(QD_ERR_READ_ERROR);
        return false;
    }
    if (name)
        writeTextField(name, kMachineNameSize, platform::toCodePage(machine.name));
    if (kind)
        *kind = machine.kind;
    if (config)
        *config = machine.GetCounterConfig();
    return true;
}

// Answers -1 both for a refused name and for an unreadable file; the last error tells them apart.
int32_t CQDToolkitApp::GetNbCMMIndices(const char* headFile)
{
    const auto name = headOrCurrent(headFile, "QD_GetNbCMMIndices");
    if (!name)
        return -1;
    const std::u16string& fileName = *name;
    CQD_IndexMachineHead head;
    if (!head.ReadHeadFile(fileName)) {
        core::setLastError(QD_ERR_READ_ERROR);
        return -1;
    }
    // Remembered per file name, after an empty name was resolved, so ReadCMMIndices finds the same
    // entry whether the host names the current head or leaves the name out.
    m_ReportedIndexCounts[fileName] = head.GetCount();
    return head.GetCount();
}

bool CQDToolkitApp::ReadCMMIndices(CQDToolkitIndex* records, int32_t* current, const char* headFile)
{
    if (!records) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    const auto name = headOrCurrent(headFile, "QD_ReadCMMIndices");
    if (!name)
        return false;
    const std::u16string& fileName = *name;
    CQD_IndexMachineHead head;
    if (!head.ReadHeadFile(fileName)) {
        core::setLastError(QD_ERR_READ_ERROR);
        return false;
    }
    // A head that gained indices since the host counted them would not fit its array.
    const auto reported = m_ReportedIndexCounts.find(fileName);
    // After a reported count of 3, a head of 4 is refused and one of 2 passes. A file with no
    // remembered count is not compared, so the host must count first or know that its array is
    // large enough.
    if (reported != m_ReportedIndexCounts.end() && head.GetCount() > reported->second) {
        log("QD_ReadCMMIndices : %d indices, %d annoncees\n", head.GetCount(), reported->second);
        core::setLastError(QD_ERR_READ_ERROR);
        return false;
    }
    // With one index or none, the answer is 0 whatever the file says.
    if (current)
        *current = head.GetCount() > 1 ? head.currentIndex : 0;
    for (int32_t i = 0; i < head.GetCount(); ++i) {
        const CQD_IndexMachine& index = head.indices[static_cast<size_t>(i)];
        CQDToolkitIndex& record = records[i];
        core::SetIndexName(record, index.name);
        // The length is that of the host record's matrix, so both matrices must keep the same
        // element type and order.
        std::memcpy(record.positioning, index.positioning.m, sizeof record.positioning);
        record.a = index.a;
        record.b = index.b;
        record.c = index.c;
        record.PositioningDone = index.PositioningDone ? 1 : 0;
    }
    return true;
}

bool CQDToolkitApp::SaveCMMIndices(const CQDToolkitIndex* records, int32_t count, int32_t current,
                                   const char* headFile)
{
    if (count < 0 || (count > 0 && !records)) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    const auto name = headOrCurrent(headFile, "QD_SaveCMMIndices");
    if (!name)
        return false;
    const std::u16string& fileName = *name;
    // The head's own settings, tool holder and matrix carry over from the file when it exists.
    CQD_IndexMachineHead head;
    head.ReadHeadFile(fileName);
    // Only the indices are replaced; without this the file's old ones would stay ahead of the new.
    head.indices.clear();
    for (int32_t i = 0; i < count; ++i) {
        const CQDToolkitIndex& record = records[i];
        CQD_IndexMachine index;
        index.name = core::IndexName(record);
        std::memcpy(index.positioning.m, record.positioning, sizeof record.positioning);
        index.a = record.a;
        index.b = record.b;
        index.c = record.c;
        index.PositioningDone = record.PositioningDone != 0;
        head.indices.push_back(std::move(index));
    }
    // With 3 indices, a current of 2 stays 2, 5 falls back to 0 and -1 is stored as -1. With none,
    // a current of 0 becomes -1.
    head.currentIndex = current < count ? current : (count != 0 ? 0 : -1);
    if (!head.SaveHeadFile(fileName)) {
        core::setLastError(QD_ERR_WRITE_ERROR);
        return false;
    }
    // The host now knows this count, so a ReadCMMIndices into an array of that size passes its
    // check.
    m_ReportedIndexCounts[fileName] = count;
    return true;
}

// The return value tells whether the file was readable, not whether its matrix applies: a matrix
// made for another scanner gives identity and still true. `valid` is only ever set to 1, so the
// caller must clear it beforehand.
bool CQDToolkitApp::ReadArmPositioning(double* matrix, uint8_t* valid, const char* machineFile)
{
    if (!matrix) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    const auto name = machineOrCurrent(machineFile, "QD_ReadArmPositioning");
    if (!name)
        return false;
    const std::u16string& fileName = *name;
    bool usable = false;
    // Tested before the arm object exists, because constructing it already loads the file's arm
    // record into the process-wide state.
    if (!holdsAnotherMachine(fileName)) {
        // Constructing the arm description empties the process-wide arm short name; the check sets it again.
        CQD_GenericArm arm(u"", fileName);
        // Check must run before Read: it tests version and kind and fills the is-arm flag
        // consulted in between, whereas Read tests neither.
        usable = arm.Check(fileName) && CQDVM::GetClassState().isArm && arm.Read(fileName);
    }
    const ArmRecord& stored = CQDVM::GetClassState().arm;
    bool acceptable = usable && stored.positioningValid;
    // The numbers are compared only when both are stored and a calibration is loaded. A record
    // still at -1, as from a version 12 file, is accepted on its valid flag alone. A stored serial
    // of 120 against a calibration of 121 gives identity.
    if (acceptable && stored.scannerModel >= 0 && stored.scannerSerial >= 0 && m_Calibration)
        acceptable = stored.scannerModel == m_Calibration->m_ModelNumber &&
                     stored.scannerSerial == serialNumber(*m_Calibration);
    if (acceptable) {
        if (valid)
            *valid = 1;
        m_ArmPositioning = stored.positioning;
    } else {
        m_ArmPositioning.SetIdentity();
    }
    // Runs on failure too, so past the name check the host gets a defined matrix: the stored one
    // or identity.
    std::memcpy(matrix, m_ArmPositioning.m, sizeof m_ArmPositioning.m);
    if (!usable) {
        core::setLastError(QD_ERR_READ_ERROR);
        return false;
    }
    return true;
}

bool CQDToolkitApp::SaveArmPositioning(const double* matrix, const char* machineFile)
{
    const auto name = machineOrCurrent(machineFile, "QD_SaveArmPositioning");
    if (!name)
        return false;
    const std::u16string& fileName = *name;
    if (holdsAnotherMachine(fileName)) {
        log(u"QD_SaveArmPositioning : '%s' n'est pas un bras\n", fileName.c_str());
        core::setLastError(QD_ERR_WRITE_ERROR);
        return false;
    }
    // Reads the file's arm record into the process-wide arm fields; they keep their values when it cannot.
    CQD_GenericArm arm(u"", fileName);
    // A copy, so the fields not set below keep what was loaded from the file.
    ArmRecord record = CQDVM::GetClassState().arm;
    if (matrix) {
        std::memcpy(record.positioning.m, matrix, sizeof record.positioning.m);
        record.positioningValid = true;
        // Ties the matrix to the loaded calibration; ReadArmPositioning later compares these two
        // numbers before it accepts the matrix.
        if (m_Calibration) {
            record.scannerModel = m_Calibration->m_ModelNumber;
            record.scannerSerial = serialNumber(*m_Calibration);
        }
    } else {
        record.positioning.SetIdentity();
    }
    // The arm object is not handed the record itself; it goes into the class-level state, and that
    // must happen before Save.
    CQDVM::SetArmPositioning(record);
    // The empty name makes Save use the name the arm remembers, the one given at its construction.
    if (!arm.Save(u"")) {
        core::setLastError(QD_ERR_WRITE_ERROR);
        return false;
    }
    return true;
}

// Meant to be called twice: with null poses it counts and remembers the number, then with an array
// of that size it fills the poses and places those beside the sphere. Both calls read the file
// anew.
bool CQDToolkitApp::GetPositioningToolpath(double sphereDiameter, int32_t* count, ToolpathPose* poses)
{
    if (!m_Initialised) {
        log("Erreur : toolkit non initialise (QD_GetPositioningToolpath)\n");
        core::setLastError(QD_ERR_TOOLKIT_NOT_INITIALIZED);
        return false;
    }
    if (!count) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    if (!ConnectSensor(true))
        return false;
    const core::ScannerFunctions& f = m_Sensor->functions;
    std::vector<char> parameters(kSensorParametersSize, 0);
    if (!f.GetSensorParameters || !f.GetSensorParameters(parameters.data())) {
        core::setLastError(QD_ERR_SENSOR_PARAMETERS_UNAVAILABLE);
        return false;
    }
    // Forces a terminator into the last byte, so the conversion below stops inside the buffer even
    // if the plug-in filled it.
    parameters.back() = 0;
    // The sensor's parameter text names the file: a text of ABC leads to ABC.txt in the data
    // folder.
    const std::u16string path =
        std::u16string(QD_GetHardwarePath(0)) + u"/" + platform::fromCodePage(parameters.data()) + u".txt";
    // The host sized its array by the count it was last given for this file.
    size_t capacity = std::numeric_limits<size_t>::max();
    // The limit applies only when poses are wanted and a count was given for this path; a counting
    // call runs without one.
    if (const auto reported = m_ReportedToolpathCounts.find(path); poses && reported != m_ReportedToolpathCounts.end())
        capacity = static_cast<size_t>(reported->second);
    int found = 0;
    const bool read = ImportToolpath(path, &found, poses, capacity);
    *count = found;
    if (!read) {
        log("Erreur : echec de ImportToolpath (QD_GetPositioningToolpath)\n");
        core::setLastError(QD_ERR_BAD_INSTALLATION);
        return false;
    }
    // The counting call ends here, before the sphere step, which needs the poses.
    if (!poses) {
        m_ReportedToolpathCounts[path] = found;
        return true;
    }
    // -1 asks for the configured diameter.
    if (sphereDiameter == -1.0)
        sphereDiameter = platform::parseDouble(platform::toUtf8(QD_GetConfigSphereDiameter()));
    // Where d3 turns from 0 to not 0, the two poses stand 1.3 radii to either side of the sphere.
    for (int i = 0; i + 1 < found; ++i) {
        // For a diameter of 20, the pose before the change gets a d2 of -13 and the one after it
        // +13.
        if (poses[i].d3 == 0 && poses[i + 1].d3 != 0) {
            poses[i].d2 = sphereDiameter * 0.5 * -1.3;
            poses[i + 1].d2 = sphereDiameter * 0.5 * 1.3;
        }
    }
    return true;
}

// ToolkitVersion is the only key answered. The null tests stand before strcmp, so a null key or
// value ends in the bad-parameter error.
bool CQDToolkitApp::GetParameter(const char* key, void* value)
{
    if (key && value && std::strcmp(key, "ToolkitVersion") == 0) {
        auto* text = static_cast<char*>(value);
        // A longer version text is cut to 19 characters, leaving the twentieth byte for the
        // terminator.
        const size_t length = std::min(std::strlen(core::kToolkitVersion), kVersionSize - 1);
        std::memcpy(text, core::kToolkitVersion, length);
        text[length] = 0;
        return true;
    }
    core::setLastError(QD_ERR_BAD_PARAMETER);
    return false;
}
