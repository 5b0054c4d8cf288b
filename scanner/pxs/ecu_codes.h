// The control unit's frame marks, command and message codes, their log names, and the window messages of the link.
#pragma once

#include "scanner/framework/include/scanner_messages.h"

#include <cstdint>

namespace pxs {

// First byte of what crosses the link.
constexpr uint8_t kCommandMark = 0xFD;  // T_CMD: PC to unit
constexpr uint8_t kMessageMark = 0xFE;  // R_CMD: unit to PC
constexpr uint8_t kRefusedMark = 0xFF;  // E_CMD: the unit did not carry out the last command

// Commands and messages share one numbering.
namespace code {
constexpr uint8_t kSoftwareRelease = 1;       // TRFVERSION
constexpr uint8_t kSensorState = 2;           // C_ETAT_CAPTEUR
constexpr uint8_t kSetHardwareFilter = 3;
constexpr uint8_t kSetTriggerDuration = 4;
constexpr uint8_t kSetSensorState = 5;
constexpr uint8_t kFirmwareVersion = 6;
constexpr uint8_t kSetDeadPixels = 7;         // C_SET_DPX
constexpr uint8_t kEnableHardwareFilter = 8;
constexpr uint8_t kUnitDate = 9;
constexpr uint8_t kStop = 10;
constexpr uint8_t kStopWithoutSwitchOff = 11;
constexpr uint8_t kUnitControl = 12;          // MMM
constexpr uint8_t kAutomaticVideoSettings = 13;
constexpr uint8_t kVideoSettingsModified = 14;
constexpr uint8_t kSetAcquisitionDelay = 15;
constexpr uint8_t kSetOutput = 20;            // C_SET_IO
constexpr uint8_t kReadInput = 21;            // C_GET_IO
constexpr uint8_t kWriteLaserPower = 40;
constexpr uint8_t kReadLaserPower = 41;
constexpr uint8_t kWriteIntegration = 42;
constexpr uint8_t kReadIntegration = 43;
constexpr uint8_t kSetIdleLaserPower = 46;
constexpr uint8_t kSetLaserPermanent = 47;
constexpr uint8_t kSetBlueLed = 48;
constexpr uint8_t kGetBitmap = 49;
constexpr uint8_t kWriteLut = 50;
constexpr uint8_t kTuning = 54;               // REGL
constexpr uint8_t kZoranWrite = 55;
constexpr uint8_t kAcquisition = 58;
constexpr uint8_t kUpdateUnitSoftware = 80;
constexpr uint8_t kDownloadDriverBatch = 81;
constexpr uint8_t kBmvInit = 101;
constexpr uint8_t kBmvRead = 104;
constexpr uint8_t kBmvReadBmp = 105;
constexpr uint8_t kDriverSetOffsetsOrigin = 109;
constexpr uint8_t kDriverSetOffsetsState = 110;
constexpr uint8_t kDriverSetOffsetsMotor = 111;
constexpr uint8_t kDriverInitParams = 112;
constexpr uint8_t kDriverDetect = 113;
constexpr uint8_t kDriverIdentify = 114;
constexpr uint8_t kDriverMotorSpeed = 118;
constexpr uint8_t kDriverMotorMode = 119;
constexpr uint8_t kDriverMotorReference = 120;
constexpr uint8_t kDriverMotorPositions = 121;
constexpr uint8_t kDriverExecuteMoveAndWait = 122;
constexpr uint8_t kDriverExecuteMove = 123;
constexpr uint8_t kDriverSimulateMove = 124;
constexpr uint8_t kDriverPresetPositions = 125;
constexpr uint8_t kDriverModes = 126;
constexpr uint8_t kDriverGetData = 127;
constexpr uint8_t kStartContinuousMode = 130;
constexpr uint8_t kStopContinuousMode = 131;
constexpr uint8_t kContinuousAcquisition = 135;
constexpr uint8_t kContinuousPedal = 136;
constexpr uint8_t kContinuousVideo = 137;
constexpr uint8_t kRequestAcquisition = 138;
constexpr uint8_t kRequestCsyn = 139;
constexpr uint8_t kCloseSocket = 140;
constexpr uint8_t kStartTouchProbe = 150;
constexpr uint8_t kStopTouchProbe = 151;
constexpr uint8_t kContinuousTouchProbe = 152;
constexpr uint8_t kCsyn = 190;
constexpr uint8_t kCsynToMm = 191;            // C_CSYN2MM
constexpr uint8_t kDosSendFile = 200;         // C_DOS_TRANSFIC
constexpr uint8_t kDosFetchFile = 201;        // C_DOS_RECUPFIC
constexpr uint8_t kCloseSocketAndExecDos = 204;
constexpr uint8_t kDosCommand = 205;
} // namespace code

// A reply key: the message code and its sub-code.
constexpr int16_t replyKey(uint8_t code, uint8_t subCode = 0)
{
    return static_cast<int16_t>(code + 256 * subCode);
}

// The log name of a code: "UNKNOWN" for 0, the unit's name for the named codes, "" otherwise.
const char16_t* EcuCommandName(unsigned code);

// The frame window's messages that the link uses; here 37900 carries the unit's message code as
// its short parameter.
using ::kLineMessage;
using ::kLinkMessage;
using ::kSocketMessage;

// Notifications of message 37901.
namespace link_notice {
constexpr uint32_t kUnitClosed = 10000;      // lParam 0
constexpr uint32_t kReconnected = 387;       // lParam 1: the link was broken and is connected again
constexpr uint32_t kLineError = 10001;       // lParam 0: a line error ended a continuous acquisition
// 131 + 256 x sub-code, lParam the cause: the unit ended a continuous acquisition.
} // namespace link_notice

} // namespace pxs
