// The application object's video-setting and sensor-control functions: checks, then the scanner plug-in's calls.
#include "core/toolkit_app.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data_folder_files.h"
#include "core/generic_sensor.h"
#include "core/toolkit_error.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/model_video_defaults.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/profile_ini.h"
#include "platform/text.h"

using platform::log;

// Checks the host's arguments, makes sure a sensor or its plug-in is there, and passes the request
// through the plug-in's table of function pointers, turning refusals into a last-error code and a
// false or zero result. Functions that talk to the scanner start with ConnectSensor; those that
// work on parameter records or profiles need only a loaded plug-in. Optional functions pass
// RefuseUnsupported before their pointer is called. Host records reach the plug-in by a cast, so
// the layout asserted here is a contract. The current setting's name comes from the configuration,
// and the serial number and laser corners from m_Calibration.
static_assert(sizeof(QD_VideoParameters) == 48);
static_assert(offsetof(QD_VideoParameters, HardwareFilter) == 5);
static_assert(offsetof(QD_VideoParameters, SoftwareFilter) == 8);
static_assert(offsetof(QD_VideoParameters, HCLaserAreaCeiling) == 22);
static_assert(offsetof(QD_VideoParameters, IsolatedPointsRemoval) == 34);
static_assert(offsetof(QD_VideoParameters, ExposureTolerance) == 38);
static_assert(offsetof(QD_VideoParameters, WidthOfField) == 41);
static_assert(sizeof(QD_ModelVideoDefaults) == 80);
static_assert(sizeof(QD_CalibrationFileList) == 2016);
static_assert(offsetof(QD_CalibrationFileList, count) == 4);
static_assert(offsetof(QD_CalibrationFileList, current) == 8);
static_assert(offsetof(QD_CalibrationFileList, used) == 12);
static_assert(offsetof(QD_CalibrationFileList, text) == 16);

namespace {

constexpr size_t kNameSize = 64;        // the host's setting-name and title buffers
constexpr size_t kSensorParametersSize = 144;
constexpr size_t kProfileChars = 1024;  // the host's buffer of profile names
constexpr int32_t kWholeRecord = 27;
constexpr uint8_t kHighestFilter = 4;

// The cast converts and copies nothing, so VideoParameters must have the same layout as the host's
// record; a field moved on one side alone would be read as another.
VideoParameters* plugInRecord(QD_VideoParameters* record) { return reinterpret_cast<VideoParameters*>(record); }
const VideoParameters* plugInRecord(const QD_VideoParameters* record)
{
    return reinterpret_cast<const VideoParameters*>(record);
}

// The current setting name into a host's 64-byte buffer, cut to fit.
void copyName(const CQD_String& name, char* out)
{
    const std::string narrow = platform::toCodePage(name);
    // The cut counts bytes, not characters: a name of 70 bytes gives 63 and a terminator at index
    // 63.
    const size_t n = std::min(narrow.size(), kNameSize - 1);
    std::memcpy(out, narrow.data(), n);
    out[n] = 0;
}

// The plug-in's recorded setting titles, each read into a buffer of its own.
std::vector<std::string> settingTitles(const core::ScannerFunctions& f)
{
    const int32_t count = f.NumberOfVideoSetting();
    if (count <= 0)
        return {};
    // The plug-in writes through plain pointers, so one vector owns the memory and the other lends
    // it. The blocks stay in place while the vectors grow, and make_unique zeroes them, so a title
    // left unwritten reads as empty.
    std::vector<std::unique_ptr<char[]>> buffers;
    std::vector<char*> pointers;
    for (int32_t i = 0; i < count; ++i) {
        buffers.push_back(std::make_unique<char[]>(kNameSize));
        pointers.push_back(buffers.back().get());
    }
    f.FillTitleOfVideoSetting(pointers.data());
    std::vector<std::string> titles;
    for (char* title : pointers)
        titles.emplace_back(title, strnlen(title, kNameSize));
    return titles;
}

bool sameNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts are needed because tolower is undefined for negative values, which a char above 127
    // can have.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Model numbers of QD_GetSensorType; they are this function's own, not the CAL files' types.
struct ModelNumber {
    const char* name;
    uint8_t number;
};
constexpr ModelNumber kModelNumbers[] = {
    {"Pellix PL30", 5},         {"Pellix PL60", 3},          {"Pellix PL120", 4},       {"Brisel BR60", 6},
    {"Corvel CV120", 7},        {"Corvel Lite CVL120", 10},  {"Corvel Blue CB120", 13}, {"Corvel Blue CBC70", 14},
    {"PellixII P2-120", 9},     {"PellixII P2-80", 12},      {"Dravel DV80", 8},        {"Fictor SIM", 11},
    {"Ensenso N10", 15},        {"Harlen Wide HW210", 16},   {"Harlen Eyes HE110", 17}, {"Harlen Open HO110", 18},
    {"PellixIII P3-160", 19},   {"PellixIII P3-120", 20},    {"PellixIII P3-60", 21},   {"Harlen", 22},
    {"PellixIII", 23},
};

// The whole name must match, letter case aside, so "Harlen" does not catch "Harlen Wide HW210" and
// the order of the table does not matter. An unlisted name gives 0, which no row uses.
uint8_t modelNumber(const std::string& name)
{
    for (const ModelNumber& m : kModelNumbers)
        if (sameNoCase(name, m.name))
            return m.number;
    return 0;
}

std::u16string profileFile() { return platform::joinPath(QD_GetHardwarePath(2), u"VideoSettings.ini"); }

// One profile of the profile file read or written by the plug-in; `failure` is the error when it refuses.
template <typename Slot, typename Record>
bool callProfile(Slot slot, const char* name, Record* record, uint32_t failure)
{
    // Both converted strings are temporaries that live until the call has returned, so their
    // pointers are good during the plug-in's call and not after it.
    if (slot(profileFile().c_str(), platform::fromEightBit(name).c_str(), plugInRecord(record)))
        return true;
    core::setLastError(failure);
    return false;
}

} // namespace

// True means refused, with the error already set, so callers just return. The scanner must claim
// the capability and the plug-in must have filled the slot; either one missing is enough to
// refuse.
bool CQDToolkitApp::RefuseUnsupported(const char* capability, bool slotBound) const
{
    if (SupportsCapability(capability) && slotBound)
        return false;
    log("Scanner does not support '%s' functionality\n", capability);
    core::setLastError(QD_ERR_NOT_IMPLEMENTED);
    return true;
}

// The arguments are judged first, so a null one is reported as QD_ERR_BAD_PARAMETER even when no
// plug-in is loaded.
const core::ScannerFunctions* CQDToolkitApp::PluginForArguments(bool given) const
{
    if (given)
        return LoadedPlugin();
    core::setLastError(QD_ERR_BAD_PARAMETER);
    return nullptr;
}

// The result points into m_Sensor and must not be kept beyond that object's life.
const core::ScannerFunctions* CQDToolkitApp::LoadedPlugin() const
{
    if (m_Sensor)
        return &m_Sensor->functions;
    core::setLastError(QD_ERR_TOOLKIT_NOT_INITIALIZED);
    return nullptr;
}

// The ranges are checked before the sensor is contacted: threshold from 2 up, integration 0 to 7,
// laser power 0 to 6; the first value out of range decides the error. The plug-in's call takes
// laser power before integration, unlike this function, and answers 0 for success.
bool CQDToolkitApp::SetVideoSettings(uint8_t threshold, uint8_t integration, uint8_t laserPower)
{
    if (threshold < 2) {
        core::setLastError(QD_ERR_LUT_OVER_RANGE);
        return false;
    }
    if (integration > 7) {
        core::setLastError(QD_ERR_INTEGRATION_TIME_OVER_RANGE);
        return false;
    }
    if (laserPower > 6) {
        core::setLastError(QD_ERR_LASER_POWER_OVER_RANGE);
        return false;
    }
    if (!ConnectSensor(true))
        return false;
    // The setting in force stays named as it was when the plug-in refused the values.
    if (m_Sensor->functions.SetVideoSettings(threshold, laserPower, integration, 0) != 0) {
        core::setLastError(QD_ERR_SENSOR_NOT_CONNECTED);
        return false;
    }
    // The values no longer belong to a recorded setting, so the stored name becomes "<Custom>",
    // which SetVideoSettingByName accepts without looking for a title.
    QD_SetSensorConfigLastVideoSetup(u"<Custom>");
    return true;
}

bool CQDToolkitApp::GetVideoSettings(uint8_t* threshold, uint8_t* integration, uint8_t* laserPower, char* name)
{
    if (!threshold || !integration || !laserPower || !name) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    if (!ConnectSensor(true))
        return false;
    int32_t t = 0, l = 0, i = 0;
    // The plug-in writes 32-bit integers in the order threshold, laser power, integration, so
    // locals receive them and the host gets one byte of each.
    m_Sensor->functions.GetVideoSettings(&t, &l, &i);
    *threshold = static_cast<uint8_t>(t);
    *integration = static_cast<uint8_t>(i);
    *laserPower = static_cast<uint8_t>(l);
    copyName(QD_GetSensorConfigLastVideoSetup(), name);
    return true;
}

bool CQDToolkitApp::GetCurrentIntegrationTime(uint8_t* first, uint8_t* second)
{
    if (!first) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    if (!ConnectSensor(false))
        return false;
    // One plug-in call fills five values, and those the host does not ask for end in locals. The
    // second integration time also goes through a local because the host may pass null for it.
    uint8_t threshold = 0, integration2 = 0, threshold2 = 0, laserPower = 0;
    m_Sensor->functions.GetVideoSettings2(first, &threshold, &integration2, &threshold2, &laserPower);
    if (second)
        *second = integration2;
    return true;
}

bool CQDToolkitApp::GetVideoSettingRecorded(uint8_t* count, char** titles, char* name)
{
    if (!ConnectSensor(false))
        return false;
    // The host's arrays hold the count it is told (one byte): never more titles than that. The plug-in
    // is asked for the titles only when the host wants them.
    const core::ScannerFunctions& f = m_Sensor->functions;
    // A plug-in count of 300 is told as 255 and a negative one as 0, so the number always fits the
    // host's byte.
    const size_t told = size_t(std::clamp<int32_t>(f.NumberOfVideoSetting(), 0, 255));
    if (count)
        *count = static_cast<uint8_t>(told);
    if (titles) {
        const std::vector<std::string> recorded = settingTitles(f);
        // Both limits are needed: settingTitles asks the plug-in for its count again, and that
        // answer need not equal the one told to the host. A null entry in the host's array is
        // skipped.
        for (size_t k = 0; k < told && k < recorded.size(); ++k)
            if (titles[k]) {
                std::memcpy(titles[k], recorded[k].c_str(), recorded[k].size() + 1);
            }
    }
    if (name)
        copyName(QD_GetSensorConfigLastVideoSetup(), name);
    return true;
}

bool CQDToolkitApp::SetVideoSettingByName(const char* name)
{
    if (!name) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    log("--- QD_SetVideoSettingByName : '%s' ---\n", name);
    if (!ConnectSensor(true))
        return false;
    const core::ScannerFunctions& f = m_Sensor->functions;
    // The two bracketed names are not looked for among the recorded titles and must be spelt
    // exactly so, while a title matches in any letter case.
    if (std::strcmp(name, "<Custom>") != 0 && std::strcmp(name, "<Default>") != 0) {
        const std::vector<std::string> titles = settingTitles(f);
        if (std::none_of(titles.begin(), titles.end(), [&](const std::string& t) { return sameNoCase(t, name); })) {
            log("Error : unknown video setting\n");
            core::setLastError(QD_ERR_VIDEO_SETTINGS_NOT_FOUND);
            return false;
        }
    }
    // The plug-in gets the host's spelling, which may differ in case from the title that matched.
    // As with SetVideoSettings, 0 is success.
    if (f.SetVideoSetting(name) != 0) {
        core::setLastError(QD_ERR_SENSOR_NOT_CONNECTED);
        return false;
    }
    return true;
}

bool CQDToolkitApp::GetVideoSettingsProfiles(char16_t* sections)
{
    if (!sections) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    // Names that fit with their terminator and the list's final empty name, as the platform's reader cuts.
    size_t used = 0;
    for (const std::u16string& section : platform::getProfileSectionNames(platform::toUtf8(profileFile()))) {
        // The 2 stands for this name's terminator and the list's final one. With 1000 characters
        // used, a name of 22 still fits and the final zero lands at index 1023; a name of 23 ends
        // the loop, and the names after it are left out too.
        if (used + section.size() + 2 > kProfileChars)
            break;
        std::memcpy(sections + used, section.data(), section.size() * sizeof(char16_t));
        used += section.size();
        sections[used++] = 0;
    }
    sections[used] = 0;
    // An empty list gets two terminators, so a host that steps over the first still finds the end.
    if (used == 0)
        sections[1] = 0;
    return true;
}

bool CQDToolkitApp::GetVideoSettingsParameters(QD_VideoParameters* record)
{
    const core::ScannerFunctions* f = PluginForArguments(record != nullptr);
    return f && f->GetVideoSettingsParameters(plugInRecord(record));
}

bool CQDToolkitApp::SetVideoSettingsParameters(int32_t index, const QD_VideoParameters* record)
{
    const core::ScannerFunctions* f = PluginForArguments(record != nullptr);
    if (!f)
        return false;
    // The plug-in reads a private copy, so a change the host makes to its record during the call
    // does not reach it.
    const QD_VideoParameters copy = *record;
    return f->SetVideoSettingsParameters(index, plugInRecord(&copy));
}

bool CQDToolkitApp::GetIniVideoSettingsParameters(const char* name, QD_VideoParameters* record)
{
    const core::ScannerFunctions* f = PluginForArguments(name && record);
    // Whatever made the plug-in refuse, a failed read is reported as a setting not found; the
    // writing twin below reports a write error.
    return f && callProfile(f->GetIniVideoParameterSettings, name, record, QD_ERR_VIDEO_SETTINGS_NOT_FOUND);
}

bool CQDToolkitApp::SetIniVideoSettingsParameters(const char* name, const QD_VideoParameters* record)
{
    const core::ScannerFunctions* f = PluginForArguments(name && record);
    return f && callProfile(f->SetIniVideoParameterSettings, name, record, QD_ERR_WRITE_ERROR);
}

bool CQDToolkitApp::LoadAndApplyDefaultVideoParameterSettings(QD_VideoParameters* record)
{
    if (!record) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    // Before start-up there is no calibration yet, as for QD_GetDefaultSensorParameters.
    if (!m_Calibration) {
        core::setLastError(QD_ERR_NO_SENSOR_CALIBRATION);
        return false;
    }
    const core::ScannerFunctions* f = LoadedPlugin();
    if (!f)
        return false;
    // The defaults go into the host's record first and are then sent to the sensor from a copy.
    // When the sensor refuses them the result is false, but the host's record already holds the
    // defaults.
    f->SetDefaultVideoParameterSettings(plugInRecord(record));
    const QD_VideoParameters copy = *record;
    if (!f->SetVideoSettingsParameters(kWholeRecord, plugInRecord(&copy))) {
        core::setLastError(QD_ERR_SENSOR_NOT_CONNECTED);
        return false;
    }
    return true;
}

bool CQDToolkitApp::GetDefaultSensorParameters(QD_ModelVideoDefaults* record)
{
    if (!record) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    if (!m_Calibration) {
        core::setLastError(QD_ERR_NO_SENSOR_CALIBRATION);
        return false;
    }
    // GetModelIniPath is given a copy, not the calibration's own record. The path it yields is not
    // used here.
    ModelVideoDefaults defaults = m_Calibration->m_VideoDefaults;
    CQD_String path;
    m_Calibration->GetModelIniPath(path, defaults);
    // The host's record ends with the model parameter; what follows it here is the calibration's own.
    constexpr size_t kShared = offsetof(ModelVideoDefaults, ModelParameter) + 1;
    static_assert(kShared <= sizeof(QD_ModelVideoDefaults));
    // Only the shared beginning is copied, so clearing first makes the rest of the host's record
    // zero instead of leftover memory.
    std::memset(record, 0, sizeof *record);
    std::memcpy(record, &defaults, kShared);
    return true;
}

// The result 0 is also a valid filter, so a host needs the last error to tell it from a missing
// plug-in or an unsupported function. Unlike SetHardwareFilter, this does not call ConnectSensor.
uint8_t CQDToolkitApp::GetHardwareFilter()
{
    const core::ScannerFunctions* f = LoadedPlugin();
    if (!f || RefuseUnsupported("VideoSettingsAQC", f->GetVideoSettingsAQC != nullptr))
        return 0;
    QD_VideoParameters record{};
    f->GetVideoSettingsAQC(plugInRecord(&record));
    return record.HardwareFilter;
}

bool CQDToolkitApp::SetHardwareFilter(uint8_t filter)
{
    if (filter > kHighestFilter) {
        core::setLastError(QD_ERR_FILTER_OVER_RANGE);
        return false;
    }
    if (!ConnectSensor(true))
        return false;
    const core::ScannerFunctions& f = m_Sensor->functions;
    // Both record functions are required, although only a write is asked for, because the filter
    // is changed by reading the record and writing it back.
    if (RefuseUnsupported("HardwareFilter") ||
        RefuseUnsupported("VideoSettingsAQC", f.GetVideoSettingsAQC && f.SetVideoSettingsAQC))
        return false;
    // Read, change one field, write back: sending a fresh record with only the filter set would
    // put zeros in the other settings.
    QD_VideoParameters record{};
    f.GetVideoSettingsAQC(plugInRecord(&record));
    record.HardwareFilter = filter;
    f.SetVideoSettingsAQC(plugInRecord(&record));
    return true;
}

bool CQDToolkitApp::SetLaserPermanent(uint8_t on)
{
    // The order matters: a failed ConnectSensor ends the test before m_Sensor is dereferenced for
    // the slot. The slot itself serves as the second argument, null meaning not supported. The
    // functions below follow the same pattern.
    if (!ConnectSensor(true) || RefuseUnsupported("LaserPermanent", m_Sensor->functions.SetLaserPermanent))
        return false;
    m_Sensor->functions.SetLaserPermanent(on);
    return true;
}

bool CQDToolkitApp::SetBlueLED(uint8_t state)
{
    // The capability that governs the LED is named "ShowScanningDistance".
    if (!ConnectSensor(true) || RefuseUnsupported("ShowScanningDistance", m_Sensor->functions.SetBlueLED))
        return false;
    m_Sensor->functions.SetBlueLED(state);
    return true;
}

bool CQDToolkitApp::SetExternalTriggerDuration(uint16_t duration)
{
    if (!ConnectSensor(true) ||
        RefuseUnsupported("SetExternalTriggerDuration", m_Sensor->functions.SetExternalTriggerDuration))
        return false;
    return m_Sensor->functions.SetExternalTriggerDuration(duration);
}

// Where delays cannot be set, 0 succeeds without a call, while a delay of 5 is refused with
// QD_ERR_NOT_IMPLEMENTED. The capability is tested directly at first because RefuseUnsupported
// would record an error even for 0.
bool CQDToolkitApp::SetAcquisitionDelay(uint16_t delay)
{
    if (!ConnectSensor(true))
        return false;
    const core::ScannerFunctions& f = m_Sensor->functions;
    if (SupportsCapability("SetAcquisitionDelay") && f.SetAcquisitionDelay)
        return f.SetAcquisitionDelay(delay);
    // A scanner without delays already has none.
    return delay == 0 || !RefuseUnsupported("SetAcquisitionDelay", false);
}

// The host's variable is written only on success, and any nonzero answer of the plug-in becomes 1.
bool CQDToolkitApp::GetSensorState(uint8_t* on)
{
    log("CQDToolkitApp::QD_GetSensorState()\n");
    if (!on) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    if (!ConnectSensor(false)) {
        log("Connect failed\n");
        core::setLastError(QD_ERR_SENSOR_NOT_CONNECTED);
        return false;
    }
    if (RefuseUnsupported("SensorState", m_Sensor->functions.GetSensorState))
        return false;
    *on = m_Sensor->functions.GetSensorState() != 0 ? 1 : 0;
    log("=> state = %d\n", *on);
    return true;
}

bool CQDToolkitApp::SetSensorState(uint8_t on)
{
    log("CQDToolkitApp::QD_SetSensorState(%u)\n", static_cast<unsigned>(on));
    if (!ConnectSensor(false)) {
        log("Connect failed\n");
        core::setLastError(QD_ERR_SENSOR_NOT_CONNECTED);
        return false;
    }
    const core::ScannerFunctions& f = m_Sensor->functions;
    // Both slots are tested together because SensorScanning is called before SetSensorState.
    if (RefuseUnsupported("SwitchOffSensor", f.SensorScanning && f.SetSensorState))
        return false;
    // A running scan blocks switching on as well as switching off.
    if (f.SensorScanning()) {
        log("Sensor scanning\n");
        core::setLastError(QD_ERR_SCAN_IN_PROGRESS);
        return false;
    }
    if (!f.SetSensorState(on != 0)) {
        log("SetSensorState failed !\n");
        core::setLastError(QD_ERR_SENSOR_NOT_CONNECTED);
        return false;
    }
    return true;
}

bool CQDToolkitApp::GetSensorType(uint8_t* model, int32_t* serial)
{
    if (!model) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    if (!ConnectSensor(false) ||
        RefuseUnsupported("GetSensorParameters", m_Sensor->functions.GetSensorParameters))
        return false;
    // The record is zeroed and the model name is read from its start; the rest of it is not used
    // here.
    char record[kSensorParametersSize] = {};
    if (!m_Sensor->functions.GetSensorParameters(record)) {
        core::setLastError(QD_ERR_SENSOR_PARAMETERS_UNAVAILABLE);
        return false;
    }
    // The model name ends at its terminator or at the record's end, whichever comes first.
    *model = modelNumber(std::string(record, strnlen(record, sizeof record)));
    // The serial number comes from the loaded calibration, not from the sensor. Without a
    // calibration, or when its text is not a number, the host gets 0 and the call still succeeds.
    if (serial) {
        int32_t number = 0;
        if (!m_Calibration || !m_Calibration->m_SerialNumber.ToInt(number))
            number = 0;
        *serial = number;
    }
    return true;
}

bool CQDToolkitApp::GetInput(uint8_t* inputs)
{
    if (!inputs) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    // Reading the inputs depends on the same "HasOutput" capability as setting the outputs.
    if (!ConnectSensor(false) || RefuseUnsupported("HasOutput", m_Sensor->functions.GetInput))
        return false;
    if (!m_Sensor->functions.GetInput(inputs)) {
        core::setLastError(QD_ERR_SENSOR_NOT_CONNECTED);
        return false;
    }
    return true;
}

// A value below 16 is moved up four bits: 5 becomes 0x50. From 16 on it is sent unchanged, so 0x50
// gives the same outputs as 5.
bool CQDToolkitApp::SetOutput(uint8_t outputs)
{
    if (!ConnectSensor(false) || RefuseUnsupported("HasOutput", m_Sensor->functions.SetOutput))
        return false;
    // The outputs sit in the high nibble; a host may give them there already.
    const uint8_t value = outputs < 16 ? static_cast<uint8_t>(outputs << 4) : outputs;
    if (!m_Sensor->functions.SetOutput(value)) {
        core::setLastError(QD_ERR_SENSOR_NOT_CONNECTED);
        return false;
    }
    return true;
}

bool CQDToolkitApp::GetCalibrationFileList(QD_CalibrationFileList* list)
{
    if (!list) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    // The fields are reset before the loop and grow with each name, so when the list is too long
    // the host still finds a count and a length that match the names copied so far.
    list->filled = 1;
    list->count = 0;
    list->used = 0;
    list->current = -1;
    const CQD_String current = QD_GetConfigCurrentSensor();

    for (const std::u16string& name : core::calibrationFileNames()) {
        const std::string narrow = platform::toCodePage(name);
        // The sum counts the name and its terminator, and ">=" keeps at least one byte of the text
        // free after the last name.
        if (list->used + narrow.size() + 1 >= sizeof list->text) {
            core::setLastError(QD_ERR_FILE_LIST_TOO_LONG);
            return false;
        }
        std::memcpy(list->text + list->used, narrow.c_str(), narrow.size() + 1);
        if (name == current)
            list->current = static_cast<int32_t>(list->used);
        // This comes after the test above, which needs the start of the name: "current" is a byte
        // offset into the text, not an index. With "a.cal" and "b.cal", the second name has offset
        // 6.
        list->used += static_cast<uint32_t>(narrow.size() + 1);
        ++list->count;
    }
    return true;
}

bool CQDToolkitApp::GetLaserPlaneCorners(double* corners, bool secondCamera)
{
    if (!m_Initialised) {
        log("Erreur : Toolkit non initialise (QD_GetLaserPlaneCorners)\n");
        core::setLastError(QD_ERR_TOOLKIT_NOT_INITIALIZED);
        return false;
    }
    if (!ConnectSensor(true))
        return false;
    if (!corners) {
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    // Without a calibration the result is false, yet the array is filled with a default outline,
    // 80 wide at y = -50 and 100 wide at y = 50. A host must look at the result to tell it from
    // computed corners.
    if (!m_Calibration) {
        core::setLastError(QD_ERR_SCANNER_SWITCH_OFF);
        const double defaults[8] = {-40, -50, 40, -50, 50, 50, -50, 50};
        std::memcpy(corners, defaults, sizeof defaults);
        return false;
    }
    // This must run before the copy below, which reads the Corners of the chosen imager.
    m_Calibration->ComputeLaserPlaneCorners();
    // Asking for the second camera when the calibration has none gives the first camera's corners
    // and success.
    const bool second = secondCamera && m_Calibration->m_HasImageur2;
    const auto& imager = second ? m_Calibration->m_Imageur2 : m_Calibration->m_Imageur1;
    // The four corners go out as x, y pairs, so the host's array needs eight doubles; corner 2
    // fills corners[4] and corners[5].
    for (int k = 0; k < 4; ++k) {
        corners[2 * k] = imager.Corners[k].x;
        corners[2 * k + 1] = imager.Corners[k].y;
    }
    return true;
}
