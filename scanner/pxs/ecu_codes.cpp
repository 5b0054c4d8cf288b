// Log names of the control unit's codes.
#include "scanner/pxs/ecu_codes.h"

#include <array>

namespace pxs {

namespace {

// Turns a command or message code into the name written to the log. The sparse list of pairs is
// spread at compile time into a table with one slot per byte value, which EcuCommandName then
// indexes directly. Slots without a pair hold an empty text, and the decoder relies on that too:
// when it searches for the next frame start it takes only a code whose name is not empty.
struct Named {
    uint8_t code;
    const char16_t* name;
};

// The order of the pairs does not matter, as each is placed by its code; of two pairs with one
// code the later would win. Naming a code also makes it acceptable to skipToFrameStart, code 0
// included.
constexpr Named kNames[] = {
    {0, u"UNKNOWN"}, {1, u"TRFVERSION"}, {2, u"C_ETAT_CAPTEUR"}, {3, u"C_SET_HARDWARE_FILTER"},
    {4, u"C_SET_EXTERNAL_TRIGGER_DURATION"}, {5, u"C_SET_SENSOR_STATE"}, {6, u"C_GET_SCANNER_FIRMWARE_VERSION"},
    {7, u"C_SET_DPX"}, {8, u"C_ENABLE_HARDWARE_FILTER"}, {10, u"STOP"}, {11, u"C_STOP_WITHOUT_SENSOR_SWITCHOFF"},
    {12, u"MMM"}, {13, u"C_ENABLE_AUTOMATIC_VIDEO_SETTINGS"}, {14, u"C_VIDEO_SETTINGS_MODIFIED"},
    {15, u"C_SET_ACQUISITION_DELAY"}, {20, u"C_SET_IO"}, {21, u"C_GET_IO"}, {40, u"I2C_ECRITURE_PUISSANCE_LASER"},
    {41, u"I2C_LECTURE_PUISSANCE_LASER"}, {42, u"I2C_ECRITURE_TEMPS_INTEGRATION"},
    {43, u"I2C_LECTURE_TEMPS_INTEGRATION"}, {44, u"I2C_ECRITURE_INCRUSTATEUR"}, {47, u"C_SET_LASER_PERMANENT"},
    {48, u"C_SET_BLUE_LED"}, {49, u"C_GET_BITMAP"}, {50, u"LUT_ECRITURE"}, {51, u"LUT_LECTURE"}, {52, u"LUT_WRITE"},
    {53, u"LUT_READ"}, {54, u"REGL"}, {55, u"ZORAN_ECRITURE"}, {58, u"ACQUISITION"},
    {80, u"FAIREMISEAJOURVERSIONECU"}, {81, u"TELECHARGEMENTDRIVERENBATCHEXEC2"}, {101, u"BMV_INIT"},
    {104, u"BMV_READ"}, {105, u"BMV_READ_BMP"}, {109, u"DRIVER_SETOFFORGLOG"}, {110, u"DRIVER_SETOFFETAL"},
    {111, u"DRIVER_SETOFFMOTEUR"}, {112, u"DRIVER_INITPARAMS"}, {113, u"DRIVER_DETECTDRIVER"},
    {114, u"DRIVER_IDENTIFIE"}, {115, u"DRIVER_MOTINFORME"}, {116, u"DRIVER_MOTPRESET"},
    {117, u"DRIVER_MOTDEMARRE"}, {118, u"DRIVER_MOTVITESSE"}, {119, u"DRIVER_MOTMODE"},
    {120, u"DRIVER_MOTREFERENCE"}, {121, u"DRIVER_MOTCOPPOS"}, {122, u"DRIVER_EXECMVTANDWAIT"},
    {123, u"DRIVER_EXECMVT"}, {124, u"DRIVER_SIMUMVT"}, {125, u"DRIVER_PRESETPOS"}, {126, u"DRIVER_MODES"},
    {127, u"DRIVER_GETDATA"}, {130, u"START_CONTINUOUS_MODE"}, {131, u"STOP_CONTINUOUS_MODE"},
    {135, u"CONTINUOUS_ACQUISITION"}, {136, u"CONTINUOUS PEDALE"}, {137, u"CONTINUOUS_VIDEO"},
    {138, u"C_REQUEST_ACQUISITION"}, {139, u"C_REQUEST_CSYN"}, {140, u"C_CLOSE_SOCKET"},
    {150, u"START_TOUCH_PROBE"}, {151, u"STOP_TOUCH_PROBE"}, {152, u"CONTINUOUS_TOUCH_PROBE"}, {190, u"C_CSYN"},
    {191, u"C_CSYN2MM"}, {200, u"C_DOS_TRANSFIC"}, {201, u"C_DOS_RECUPFIC"},
    {204, u"C_CLOSE_SOCKET_AND_EXEC_DOS_CMD"}, {205, u"C_DOS_CMD"}, {253, u"T_CMD"}, {254, u"R_CMD"},
    {255, u"E_CMD"},
};

constexpr std::array<const char16_t*, 256> buildTable()
{
    std::array<const char16_t*, 256> table{};
    // A value-initialised table holds null pointers, and callers dereference the name without a
    // check, so each slot gets an empty text before the names go in.
    for (auto& entry : table)
        entry = u"";
    for (const Named& n : kNames)
        table[n.code] = n.name;
    return table;
}

constexpr std::array<const char16_t*, 256> kTable = buildTable();

} // namespace

const char16_t* EcuCommandName(unsigned code)
{
    // The parameter is wider than a byte, so 256 and above must be caught here. Code 2 gives
    // "C_ETAT_CAPTEUR", code 16 gives "".
    return code < kTable.size() ? kTable[code] : u"";
}

} // namespace pxs
