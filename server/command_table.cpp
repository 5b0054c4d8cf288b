// The server's vocabulary: every opcode it serves, with its name, shortest payload and handler.
#include "server/command_table.h"

#include "server/callback_relay.h"
#include "server/commands.h"

#include "platform/log.h"

#include <array>
#include <iterator>

namespace server {

namespace {

using namespace commands;

// Shortest payloads: the opcode plus every fixed field the row reads.
constexpr CommandRow kRows[] = {
    {4, "QD_SOCKET_INITQUENDA", 7, initQuenda, 23},
    {5, "QD_SOCKET_ENDQUENDA", 2, endQuenda},
    {6, "QD_SOCKET_INITMACHINE", 1 + sizeof(QD_MachineData), initMachine},
    {7, "QD_SOCKET_SETPRESETAXIS", 49, setPresetAxis},
    {8, "QD_SOCKET_GETPRESETAXIS", 1, getPresetAxis, 51},
    {9, "QD_SOCKET_SETVIDEOSETTINGS", 4, setVideoSettings},
    {10, "QD_SOCKET_GETVIDEOSETTINGS", 1, getVideoSettings, 70},
    {11, "QD_SOCKET_OPENVIDEOSETTINGWINDOW", 1, openVideoSettingWindow, 11},
    {12, "QD_SOCKET_ISVIDEOSETTINGWINDOWOPENED", 1, isVideoSettingWindowOpened},
    {13, "QD_SOCKET_LOCKVIDEOSETTING", 1, lockVideoSetting},
    {14, "QD_SOCKET_UNLOCKVIDEOSETTING", 1, unlockVideoSetting},
    {15, "QD_SOCKET_CLOSEVIDEOSETTINGWINDOW", 1, closeVideoSettingWindow},
    {16, "QD_SOCKET_GETVIDEOSETTINGRECORDED", 1, getVideoSettingRecorded, 4},
    {17, "QD_SOCKET_SETVIDEOSETTINGBYNAME", 2, setVideoSettingByName},
    {18, "QD_SOCKET_SETLASERPERMANENT", 2, setLaserPermanent},
    {19, "QD_SOCKET_SETBLUELED", 2, setBlueLed},
    {20, "QD_SOCKET_SETHARDWAREFILTER", 2, setHardwareFilter},
    {21, "QD_SOCKET_SETEXTERNALTRIGGERDURATION", 3, setExternalTriggerDuration},
    {22, "QD_SOCKET_OPENDRAWINGPARAMETERSWINDOW", 1, openDrawingParametersWindow},
    {23, "QD_SOCKET_SETSPHERECENTER", 25, setSphereCenter},
    {24, "QD_SOCKET_OPENPOSITIONINGWINDOW", 3, openPositioningWindow, 12},
    {25, "QD_SOCKET_ISPOSITIONINGWINDOWOPENED", 1, isPositioningWindowOpened},
    {26, "QD_SOCKET_GETCALIBRATIONMATRIX", 2, getCalibrationMatrix, 156},
    {27, "QD_SOCKET_STARTSCAN", 1, startScan},
    {28, "QD_SOCKET_PAUSESCAN", 1, pauseScan},
    {29, "QD_SOCKET_SETMACHINEPOSITION", 129, setMachinePosition},
    {30, "QD_SOCKET_INITACQUISITION", 139, initAcquisition},
    {31, "QD_SOCKET_BEGINACQUISITION", 1, beginAcquisition},
    {32, "QD_SOCKET_ENDACQUISITION", 1, endAcquisition},
    {33, "QD_SOCKET_GETXYZLASERLINE", 1, getXyzLaserLine},
    {34, "QD_SOCKET_OPENSCANWINDOW", 2, openScanWindow},
    {35, "QD_SOCKET_GETLASERLINE", 5, getLaserLine, 135},
    {36, "QD_SOCKET_GETSENSORTYPE", 1, getSensorType, 8},
    {38, "QD_SOCKET_SETSENSORSTATE", 2, setSensorState},
    {39, "QD_SOCKET_GETHARDWAREFILTER", 1, getHardwareFilter},
    {41, "QD_SOCKET_STOPSCAN", 1, stopScan},
    {42, "QD_SOCKET_GETLASTERRORSTRING", 2, lastErrorString},
    {43, "QD_SOCKET_PROBEOPENCALIBRATIONWINDOW", 2, probeOpenCalibrationWindow, 11},
    {44, "QD_SOCKET_PROBEADDPOSITION", 130, probeAddPosition},
    {45, "QD_SOCKET_PROBEDELLASTPOSITION", 2, probeDelLastPosition},
    {46, "QD_SOCKET_PROBEGETCALIBRATION", 2, probeGetCalibration, 76},
    {47, "QD_SOCKET_OPENSCANNERPROPERTIESWINDOW", 9, openScannerPropertiesWindow},
    {48, "QD_SOCKET_SETOUTPUT", 2, setOutput},
    {49, "QD_SOCKET_GETINPUT", 1, getInput, 4},
    {50, "QD_SOCKET_GETPOSITIONINGTOOLPATH", 9, getPositioningToolpath},
    {51, "QD_SOCKET_GETSENSORSTATE", 1, getSensorState, 4},
    {52, "QD_SOCKET_STARTSCANNERACQPOSITIONING", 1, startAcquisitionInPositioning},
    {53, "QD_SOCKET_GETCALIBRATIONFILELIST", 1, getCalibrationFileList, 2019},
    {54, "QD_SOCKET_SPHERECALIBRATIONBEGIN", 142, sphereCalibrationBegin},
    {55, "QD_SOCKET_SPHERECALIBRATIONADDLASERLINE", 134, sphereCalibrationAddLine},
    {56, "QD_SOCKET_SPHERECALIBRATION", 1, sphereCalibration, 171},
    {57, "QD_SOCKET_SETNOMACHINEPOSITIONAVAILABLE", 1, setNoMachinePosition},
    {58, "QD_SOCKET_OPENPOSITIONINGWINDOWEXT", 3, openPositioningWindowExt, 12},
    {59, "QD_SOCKET_OPENSCANWINDOWEXT", 2, openScanWindowExt},
    {60, "QD_SOCKET_SETAPPLICATIONHWND", 9, setApplicationWindow},
    {61, "QD_SOCKET_BEGINPROBECALIBRATION", 2, probeCalibrationBegin},
    {62, "QD_SOCKET_PROBECALIBRATIONEND", 1, probeCalibrationEnd},
    {63, "QD_SOCKET_CLOSEPOSITIONINGWINDOW", 1, closePositioningWindow},
    {65, "QD_SOCKET_GETVIDEOSETTINGSLIST", 1, getVideoSettingsList, 6},
    {66, "QD_SOCKET_GETLASERPLANECORNERS", 1, getLaserPlaneCorners, 67},
    {67, "QD_SOCKET_SETACQUISITIONDELAY", 3, setAcquisitionDelay},
    {70, "QD_SOCKET_SETNBINPUTPOINTS", 5, setInputPointCount},
    {71, "QD_SOCKET_ADDINPUTPOINTS", 5, addInputPoints},
    {72, "QD_SOCKET_FITPLANE", 1, fitPlane, 59},
    {73, "QD_SOCKET_FITPOINT", 1, fitPoint, 35},
    {74, "QD_SOCKET_FITSPHERE", 1, fitSphere, 43},
    {75, "QD_SOCKET_FITCIRCLE", 1, fitCircle, 67},
    {76, "QD_SOCKET_FITCYLINDER", 1, fitCylinder, 75},
    {77, "QD_SOCKET_FITLINE", 1, fitLine, 67},
    {78, "QD_SOCKET_SMOOTHER", 19, smoother, 7},
    {79, "QD_SOCKET_GETPROCESSEDPOINTS", 5, getProcessedPoints},
    {80, "QD_SOCKET_FITMINIBALL", 1, fitMiniball, 35},
    {100, "QD_SOCKET_HL_INITIALIZEQUENDATOOLKIT", 5, initializeToolkit},
    {101, "QD_SOCKET_HL_VIDEOSETUP", 1, videoSetup},
    {102, "QD_SOCKET_HL_POSITIONING", 1, positioning},
    {103, "QD_SOCKET_HL_SCAN", 1, highLevelScan},
    {104, "QD_SOCKET_HL_OPTIONS", 1, options},
};

// The rows by opcode, built once.
const std::array<const CommandRow*, 256>& rowsByOpcode()
{
    // Built on the first lookup and shared by all later ones; C++ runs this initialiser once even
    // if several threads arrive together. Nothing changes the table afterwards, so reading it
    // needs no lock.
    static const std::array<const CommandRow*, 256> rows = [] {
        // The braces set every slot to null, and null is how an opcode without a row is
        // recognised. Opcodes 37, 40 and 64, for example, have no row and keep that null.
        std::array<const CommandRow*, 256> byOpcode{};
        // The reference matters: the address stored must be that of the row inside kRows, which
        // lasts as long as the process, and not that of a loop copy that dies at the end of each
        // pass. Two rows with the same opcode would raise no error here; the later one would
        // replace the earlier.
        for (const CommandRow& row : kRows)
            byOpcode[row.opcode] = &row;
        return byOpcode;
    }();
    return rows;
}

} // namespace

// No range check is needed, since a uint8_t index cannot pass the 256 slots. The result is null
// for an opcode without a row, so callers test it before use, as dispatch() does before it reads
// the handler and the lengths.
const CommandRow* findCommand(uint8_t opcode) { return rowsByOpcode()[opcode]; }

// Never returns null, so the result can go straight into a %s format: 27 gives
// "QD_SOCKET_STARTSCAN", 40 gives "Unknown". The text is a string literal that callers must not
// free.
const char* commandName(uint8_t opcode)
{
    const CommandRow* row = findCommand(opcode);
    return row ? row->name : "Unknown";
}

// Gives the rows themselves in table order, without the gaps of the lookup by opcode, so an index
// here is not an opcode: row 0 is opcode 4. The count is written unconditionally, so the pointer
// must not be null.
const CommandRow* commandRows(size_t* count)
{
    *count = std::size(kRows);
    return kRows;
}

// dispatch() comes here once the row is known but before its handler runs, so the toolkit is not
// called and its error code is neither read nor cleared. The 27 in the reply is the server's own
// choice.
void refuseBadRequest(const CommandContext& context, size_t length)
{
    platform::log("Error! Bad command size: %d (%s)\n", int(length), commandName(context.opcode));
    // The refusal has the length the row gives, so the client can read it as that opcode's usual
    // reply. Three bytes of opcode 4, which needs 7, are answered with 4, 0, 27 and 20 zeros, 23
    // bytes in all.
    context.sendRefusal(kErrorBadParameter, context.refusalSize);
}

// Takes the sink and not a context because without a row there is no opcode to echo and no reply
// length to pad to. The client gets an error callback instead of a reply.
void refuseUnknownCommand(MessageSink& sink, const uint8_t* payload, size_t length)
{
    // An empty payload also ends up here, so the first byte is read only when there is one. It is
    // logged as command 0, and the byte count of 0 tells it from a real opcode 0.
    platform::log("Error! Unknown command: %u (%d bytes)\n", length ? unsigned(payload[0]) : 0u, int(length));
    sendErrorCallback(sink, kErrorBadParameter);
}

} // namespace server
