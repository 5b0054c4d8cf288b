// The register tables: which setting each number names, through the setting's own getter and setter.
#include "core/registers.h"

#include "core/language_setting.h"
#include "framework/config/arm_settings.h"
#include "framework/config/client_registers.h"
#include "framework/config/config_settings.h"
#include "framework/config/display_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/config/registry_store.h"
#include "framework/config/setting_access.h"
#include "framework/config/window_placement.h"
#include "platform/text.h"

#include <cstring>
#include <string>

namespace core {
namespace {

// One named setting: its number, its getter, and its setter (null when the register is read only).
template <typename T>
struct NamedRegister {
    // No literal number appears in two of the tables below. A register is found only through the
    // functions of its own type: number 1 is a bool, so ReadRegisterInt finds nothing for it.
    int32_t number;
    T (*get)();
    void (*set)(T);
};

// Each accessor read or written in the register's own type; a null getter means write only.
#define REG_RW(n, T, getter, setter)                                                         \
    NamedRegister<T> { n, [] { return static_cast<T>(getter()); }, [](T v) { setter(v); } }
// The lambdas capture nothing, which lets them convert to the plain function pointers of
// NamedRegister. They are needed because an accessor's own type may differ from the register's,
// and a function pointer would not convert between them. The null setter is what the write
// functions test before calling.
#define REG_R(n, T, getter) NamedRegister<T>{n, [] { return static_cast<T>(getter()); }, nullptr}

using Text = CQD_String;

// Register 50 is read only: WriteRegisterDword finds its entry, sees the null setter and does
// nothing.
const NamedRegister<uint32_t> kDwordRegisters[] = {
    REG_RW(6, uint32_t, QD_GetSensorConfigCalibrationMethod, QD_SetSensorConfigCalibrationMethod),
    REG_RW(34, uint32_t, QD_GetConfigIdleLaserPower, QD_SetConfigIdleLaserPower),
    REG_R(50, uint32_t, QD_GetConfigMaxPaintCount),
    REG_RW(63, uint32_t, QD_GetConfigPGShadingKernelDegree, QD_SetConfigPGShadingKernelDegree),
    REG_RW(65, uint32_t, QD_GetSensorConfigPositioningFrequency, QD_SetSensorConfigPositioningFrequency),
    REG_R(87, uint32_t, QD_GetConfigVideoSetupPrecision),
};

// The cast to bool in the getters turns any non-zero setting into true.
const NamedRegister<bool> kBoolRegisters[] = {
    REG_RW(1, bool, QD_GetConfigAutomaticCleaning, QD_SetConfigAutomaticCleaning),
    REG_RW(3, bool, QD_GetConfigBeepOnArmButton, QD_SetConfigBeepOnArmButton),
    REG_RW(5, bool, QD_GetSensorConfigBlueLed, QD_SetSensorConfigBlueLed),
    REG_RW(8, bool, QD_GetCimcoreConfigCimcoreBeep, QD_SetCimcoreConfigCimcoreBeep),
    REG_RW(9, bool, QD_GetConfigClearance, QD_SetConfigClearance),
    REG_RW(12, bool, QD_GetConfigClearanceOld, QD_SetConfigClearanceOld),
    REG_R(16, bool, QD_GetConfigColorMapping),
    REG_RW(17, bool, QD_GetConfigConsole, QD_SetConfigConsole),
    REG_RW(18, bool, QD_GetSensorConfigContinuousModeAvailable, QD_SetSensorConfigContinuousModeAvailable),
    REG_RW(21, bool, QD_GetDisplayConfigDisplayAbsoluteAxes, QD_SetDisplayConfigDisplayAbsoluteAxes),
    REG_RW(22, bool, QD_GetDisplayConfigDisplayBoundingBox, QD_SetDisplayConfigDisplayBoundingBox),
    REG_RW(23, bool, QD_GetSensorConfigDisplayLaserLineDuringPause, QD_SetSensorConfigDisplayLaserLineDuringPause),
    REG_RW(24, bool, QD_GetDisplayConfigDisplayRelativeAxes, QD_SetDisplayConfigDisplayRelativeAxes),
    REG_R(25, bool, QD_GetConfigTolvane),
    REG_RW(26, bool, QD_GetFaroConfigFaroWithoutTR, QD_SetFaroConfigFaroWithoutTR),
    REG_R(27, bool, QD_GetConfigForceArmType),
    REG_RW(28, bool, QD_GetConfigGIDisplayNormal, QD_SetConfigGIDisplayNormal),
    REG_R(29, bool, QD_GetConfigGeomagicProbeItem),
    REG_RW(30, bool, QD_GetConfigGlGradient, QD_SetConfigGlGradient),
    REG_RW(33, bool, QD_GetConfigIndexingHeadWarnOnMove, QD_SetConfigIndexingHeadWarnOnMove),
    REG_RW(35, bool, QD_GetConfigInvertZoom, QD_SetConfigInvertZoom),
    REG_R(36, bool, QD_GetConfigIsMachine),
    REG_RW(41, bool, QD_GetConfigLastDisplayAxes, QD_SetConfigLastDisplayAxes),
    REG_RW(48, bool, QD_GetMachineConfigDriven, QD_SetMachineConfigDriven),
    REG_RW(56, bool, QD_GetNDIConfigStrictMode, QD_SetNDIConfigStrictMode),
    REG_RW(58, bool, QD_GetNDIConfigTouchTriggerProbe, QD_SetNDIConfigTouchTriggerProbe),
    REG_RW(60, bool, QD_GetConfigPositioningOpenVideoSetup, QD_SetConfigPositioningOpenVideoSetup),
    REG_RW(61, bool, QD_GetConfigPGShadingEnabled, QD_SetConfigPGShadingEnabled),
    REG_RW(62, bool, QD_GetConfigPGShadingKernelAutoRadius, QD_SetConfigPGShadingKernelAutoRadius),
    REG_RW(66, bool, QD_GetConfigPositioningOneShot, QD_SetConfigPositioningOneShot),
    REG_RW(67, bool, QD_GetConfigPositioningRunning, QD_SetConfigPositioningRunning),
    REG_RW(72, bool, QD_GetArmsConfigProbingButtonsSelected, QD_SetArmsConfigProbingButtonsSelected),
    REG_R(73, bool, QD_GetConfigProduction),
    REG_RW(75, bool, QD_GetConfigScanningSound, QD_SetConfigScanningSound),
    REG_RW(76, bool, QD_GetConfigSelectIn, QD_SetConfigSelectIn),
    REG_RW(82, bool, QD_GetConfigTPEnableSound, QD_SetConfigTPEnableSound),
    REG_RW(85, bool, QD_GetSensorConfigUpdateViewDuringScan, QD_SetSensorConfigUpdateViewDuringScan),
    REG_RW(88, bool, QD_GetConfigConfirmDelete, QD_SetConfigConfirmDelete),
};

// The settings behind 15 and 68 are single-precision texts, widened on reading; 68 is narrowed on writing.
const NamedRegister<double> kDoubleRegisters[] = {
    REG_R(15, double, QD_GetConfigGlCoefGradient),
    REG_RW(64, double, QD_GetConfigPGShadingKernelRadius, QD_SetConfigPGShadingKernelRadius),
    NamedRegister<double>{68, [] { return static_cast<double>(QD_GetConfigPositioningStep()); },
                          [](double v) { QD_SetConfigPositioningStep(qd_config::toFloat(v)); }},
};

// Registers 20, 31, 59 and 83 have no setter, so WriteRegisterInt ignores values sent to them.
const NamedRegister<int32_t> kIntRegisters[] = {
    REG_RW(4, int32_t, QD_GetConfigGlBitmapMode, QD_SetConfigGlBitmapMode),
    REG_R(20, int32_t, QD_GetConfigDebugMode),
    REG_R(31, int32_t, QD_GetConfigHardwareAcceleration),
    REG_RW(40, int32_t, QD_GetConfigDecimation, QD_SetConfigDecimation),
    REG_RW(44, int32_t, QD_GetConfigLastPageMesharaSetup, QD_SetConfigLastPageMesharaSetup),
    REG_RW(55, int32_t, QD_GetNDIConfigScanRate, QD_SetNDIConfigScanRate),
    REG_RW(57, int32_t, QD_GetNDIConfigToolIndex, QD_SetNDIConfigToolIndex),
    REG_R(59, int32_t, QD_GetSensorConfigNbDayShiftUpdate),
    REG_RW(69, int32_t, QD_GetArmsConfigProbingButtonNextComp, QD_SetArmsConfigProbingButtonNextComp),
    REG_RW(70, int32_t, QD_GetArmsConfigProbingButtonProbe, QD_SetArmsConfigProbingButtonProbe),
    REG_RW(71, int32_t, QD_GetArmsConfigProbingButtonUndo, QD_SetArmsConfigProbingButtonUndo),
    REG_RW(77, int32_t, QD_GetConfigSelectMode, QD_SetConfigSelectMode),
    REG_RW(81, int32_t, QD_GetConfigSupportDirection, QD_SetConfigSupportDirection),
    REG_R(83, int32_t, QD_GetSensorConfigTemperatureDelay),
};

// Two entries are written out because the macros do not fit them. The hardware path's getter takes
// a level, fixed here at 1. Register 74 has no getter, so ReadRegisterString passes over its
// entry, gets 0 from privateRegister and returns an empty text.
const NamedRegister<Text> kTextRegisters[] = {
    REG_RW(0, Text, QD_GetArmsConfigArmMaxFrequency, QD_SetArmsConfigArmMaxFrequency),
    REG_RW(2, Text, QD_GetSensorConfigAxisCompensation, QD_SetSensorConfigAxisCompensation),
    REG_RW(7, Text, QD_GetConfigCurrentSensor, QD_SetConfigCurrentSensor),
    REG_RW(10, Text, QD_GetConfigClearanceAxis, QD_SetConfigClearanceAxis),
    REG_RW(11, Text, QD_GetConfigClearanceAxisOld, QD_SetConfigClearanceAxisOld),
    REG_RW(13, Text, QD_GetConfigClearanceValue, QD_SetConfigClearanceValue),
    REG_RW(14, Text, QD_GetConfigClearanceValueOld, QD_SetConfigClearanceValueOld),
    REG_RW(19, Text, QD_GetConfigCurrentHead, QD_SetConfigCurrentHead),
    NamedRegister<Text>{kHardwarePathRegister, [] { return QD_GetHardwarePath(1); },
                        [](Text v) { QD_SetHardwarePath(v); }},
    REG_RW(37, Text, QD_GetQuendaArmConfigCalibrationFile, QD_SetQuendaArmConfigCalibrationFile),
    REG_RW(38, Text, QD_GetQuendaArmConfigPort, QD_SetQuendaArmConfigPort),
    REG_RW(39, Text, QD_GetConfigLanguage, WriteLanguageSetting),
    REG_RW(42, Text, QD_GetSensorConfigFrequency, QD_SetSensorConfigFrequency),
    REG_RW(45, Text, QD_GetConfigStep, QD_SetConfigStep),
    REG_RW(46, Text, QD_GetConfigCurrentProbe, QD_SetConfigCurrentProbe),
    REG_RW(47, Text, QD_GetSensorConfigLastVideoSetup, QD_SetSensorConfigLastVideoSetup),
    REG_RW(49, Text, QD_GetConfigCurrentMachine, QD_SetConfigCurrentMachine),
    REG_R(51, Text, QD_GetMicroScribeConfigMaxDelay),
    REG_R(52, Text, QD_GetMicroScribeConfigMaxDistance),
    REG_RW(53, Text, QD_GetNDIConfigCamFile, QD_SetNDIConfigCamFile),
    REG_RW(54, Text, QD_GetNDIConfigNasPath, QD_SetNDIConfigNasPath),
    NamedRegister<Text>{74, nullptr, [](Text v) { QD_SetConfigScanServerState(v); }},
    REG_RW(78, Text, QD_GetConfigSensor, QD_SetConfigSensor),
    REG_RW(79, Text, QD_GetConfigSphereDiameter, QD_SetConfigSphereDiameter),
    REG_RW(80, Text, QD_GetConfigSphereDiameterForProbeCalibration, QD_SetConfigSphereDiameterForProbeCalibration),
    REG_R(84, Text, QD_GetTouchProbeIniPath),
    REG_R(86, Text, GetRegistryVersionKey),
};

#undef REG_RW
#undef REG_R

// The table's size is deduced from the array, so an entry can be added without changing a count.
// The first match wins, which means a number repeated within one table would hide the later entry.
// Null when the number is not there.
template <typename T, size_t N>
const NamedRegister<T>* find(const NamedRegister<T> (&table)[N], int32_t number)
{
    for (const NamedRegister<T>& entry : table)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

// Bits 16 to 31 give the private register; 0 when the number names a setting.
uint16_t privateRegister(int32_t number) { return static_cast<uint16_t>(static_cast<uint32_t>(number) >> 16); }

// The whole text with its terminator, or an empty text when it does not fit.
void copyText(const std::string& text, char* out, uint16_t size)
{
    // With no room even for the terminator, the buffer is not touched.
    if (size == 0)
        return;
    // The size counts UTF-8 bytes, terminator included: with a size of 5, "abcd" fits exactly and
    // "abcde", which needs 6, gives an empty text. Nothing is cut short, so the host cannot take
    // part of a path for the whole.
    if (text.size() + 1 > size) {
        out[0] = 0;
        return;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
}

// A null text from the host counts as an empty one.
CQD_String hostText(const char* text) { return text ? CQD_String(platform::fromUtf8(text)) : CQD_String(); }

} // namespace

// A number that names neither a setting nor a private register leaves `*value` as the caller set
// it. The bool, double and int readers do the same, so the host should fill in its default first.
void ReadRegisterDword(int32_t number, uint32_t* value, uint32_t client)
{
    if (!value)
        return;
    // The entry must match the whole number, while a private register is told by the upper half
    // alone: 0x00030000 is in no table and gives private register 3. A negative number has its
    // upper bits set, so -1 gives 65535.
    if (const auto* entry = find(kDwordRegisters, number); entry && entry->get)
        *value = entry->get();
    else if (const uint16_t n = privateRegister(number))
        QD_ReadPrivateRegisterDword(*value, client, n, 0);
}

// `windowName` and `placement` serve only the window placement register, and `client` only the
// private ones.
void ReadRegisterBool(int32_t number, bool* value, const char* windowName, QD_WindowPlacement* placement,
                      uint32_t client)
{
    if (!value)
        return;
    // Tested ahead of the table because this register needs the window's name and a record to
    // fill, which a getter without arguments cannot take. With a null `placement` the values read
    // go to the scratch record and the host gets only the bool.
    if (number == kWindowPlacementRegister) {
        // The host's record takes the values read; what was not stored keeps the host's own.
        QD_WindowPlacement scratch{};
        *value = QD_LoadWindowPlacement(hostText(windowName), placement ? *placement : scratch);
    } else if (const auto* entry = find(kBoolRegisters, number); entry && entry->get) {
        *value = entry->get();
    } else if (const uint16_t n = privateRegister(number)) {
        // The private register is read into a byte and then compared with 0, so the host's bool
        // receives only true or false.
        uint8_t stored = 0;
        QD_ReadPrivateRegisterBool(stored, client, n, 0);
        *value = stored != 0;
    }
}

// Doubles have no private registers, which is why there is no client parameter: a number outside
// the table changes nothing.
void ReadRegisterDouble(int32_t number, double* value)
{
    if (!value)
        return;
    if (const auto* entry = find(kDoubleRegisters, number); entry && entry->get)
        *value = entry->get();
}

// As with doubles, only the table is searched; a number with its upper half set is not passed on
// as a private register.
void ReadRegisterInt(int32_t number, int32_t* value)
{
    if (!value)
        return;
    if (const auto* entry = find(kIntRegisters, number); entry && entry->get)
        *value = entry->get();
}

// Unlike the numeric readers, this one gives an empty text for a number that names nothing,
// provided there is room for the terminator. `size` is the whole buffer in bytes.
void ReadRegisterString(int32_t number, char* text, uint16_t size, const int32_t* level, uint32_t client)
{
    if (!text)
        return;
    // This test has to come before the table, whose entry for the same number would ignore `level`
    // and read level 1. A null `level` means 1 as well, so both agree by default.
    if (number == kHardwarePathRegister) {
        copyText(platform::toUtf8(QD_GetHardwarePath(level ? *level : 1)), text, size);
    } else if (const auto* entry = find(kTextRegisters, number); entry && entry->get) {
        copyText(platform::toUtf8(entry->get()), text, size);
    } else if (const uint16_t n = privateRegister(number)) {
        // The private read writes straight into the host's buffer instead of going through
        // copyText, so the zero size is turned away here.
        if (size != 0)
            QD_ReadPrivateRegisterString(text, size, client, n);
    } else if (size != 0) {
        // Reached by unknown numbers and by write-only register 74.
        text[0] = 0;
    }
}

void WriteRegisterDword(int32_t number, uint32_t value, uint32_t client)
{
    // A matching entry ends the search even when it is read only: the value is then dropped
    // without a word and no private register is tried.
    if (const auto* entry = find(kDwordRegisters, number)) {
        if (entry->set)
            entry->set(value);
    } else if (const uint16_t n = privateRegister(number)) {
        QD_WritePrivateRegisterDword(value, client, n);
    }
}

void WriteRegisterBool(int32_t number, uint8_t value, uint32_t client)
{
    if (const auto* entry = find(kBoolRegisters, number)) {
        // Any non-zero byte from the host counts as true: 2 reaches a setting as true, and a
        // private register below as 1.
        if (entry->set)
            entry->set(value != 0);
    } else if (const uint16_t n = privateRegister(number)) {
        QD_WritePrivateRegisterBool(value != 0 ? 1 : 0, client, n);
    }
}

void WriteRegisterDouble(int32_t number, double value)
{
    // Unknown numbers and read-only register 15 are both ignored. Register 68 goes through its own
    // setter, which narrows the value to single precision.
    if (const auto* entry = find(kDoubleRegisters, number); entry && entry->set)
        entry->set(value);
}

void WriteRegisterInt(int32_t number, int32_t value)
{
    // The caller is not told when a number is unknown or read only, since nothing is returned.
    if (const auto* entry = find(kIntRegisters, number); entry && entry->set)
        entry->set(value);
}

// `text` has two roles: for the window placement register it is the window's name and the values
// come from `placement`; for the others it is the text to store.
void WriteRegisterString(int32_t number, const char* text, const QD_WindowPlacement* placement, uint32_t client)
{
    // Numbers from 0 to 65535 give 0 here and go on to the tests below.
    if (const uint16_t n = privateRegister(number)) {
        // Private registers take the host's 8-bit text as it is, without the conversion hostText
        // makes for the settings. A null becomes an empty text here too.
        QD_WritePrivateRegisterString(text ? text : "", client, n);
    } else if (number == kWindowPlacementRegister) {
        QD_SaveWindowPlacement(hostText(text), placement);
    } else if (const auto* entry = find(kTextRegisters, number); entry && entry->set) {
        // The hardware path needs no case of its own when written, since its setter takes no
        // level: it is stored through its table entry.
        entry->set(hostText(text));
    }
}

} // namespace core
