// The Torvik request/reply protocol: the exchange on a packet link, the command set, the serial register list.
//
// Packet request: code, total length, payload. The reply the callers see: the code echoed, then
// the payload, of a length fixed per command. Over TCP the arm sends one extra byte after the
// code, which the exchange drops. Serial arms answer a list of one-byte register addresses with
// one byte each. One exchange at a time, on the caller's thread; nothing is retried here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace torvik {

// ArmTransaction results.
inline constexpr int kExchangeFailed = 0;
inline constexpr int kExchangeComplete = 1;
inline constexpr int kExchangeShort = 2;
inline constexpr uint32_t kExchangeTimeoutMs = 100;
// Replies over TCP longer than this are refused (the receive buffer holds 1000 bytes).
inline constexpr int kMaxTcpReply = 999;

// Command results.
inline constexpr int kArmOk = 0;
inline constexpr int kArmNotOpen = -1;          // no link (or the serial port is closed)
inline constexpr int kArmSerialShort = -2;      // a serial frame or reset read came short
inline constexpr int kArmSerialMarksShort = -3; // the serial reference-mark read came short
inline constexpr int kArmNotPacket = -10;       // not a packet arm (0x32, 0x33, 0x50: transport failure)
inline constexpr int kArmTransport = -11;       // transport failure (0x32, 0x33, 0x50: bad reply)
inline constexpr int kArmBadReply = -12;        // wrong reply length or echo

// Command codes.
enum ArmCommand : uint8_t {
    kCmdFirmware = 0x00,
    kCmdIdentity = 0x01,
    kCmd11 = 0x11,
    kCmdCapabilities = 0x12,
    kCmd13 = 0x13,
    kCmdReadBattery = 0x14,
    kCmdWriteBattery = 0x15,
    kCmdConfigureAxes = 0x32,
    kCmdMode = 0x33,
    kCmdFrame = 0x34,
    kCmdEnableChannel = 0x35,
    kCmdAdcReferences = 0x41,
    kCmd50 = 0x50,
    kCmdFF = 0xFF,
};

// Capability bit: the arm identifies the mounted probe.
inline constexpr uint8_t kCapabilityProbeAutodetect = 0x04;

// One request and its reply on the open packet link (USB pipes or the socket). `replyLength`
// holds the expected length (code included) and, over USB, receives the length that came.
// kExchangeComplete, kExchangeShort (USB: fewer bytes), or kExchangeFailed.
int ArmTransaction(const uint8_t* request, int requestLength, uint8_t* reply, int& replyLength,
                   uint32_t writeTimeoutMs, uint32_t readTimeoutMs);

// The exchange of one command with the checks of the command set: the reply of `replyLength`
// bytes lands in `reply`. `codes` gives the command's results (see arm_protocol.cpp).
struct CommandCodes {
    int notPacket;
    int transport;
    bool closeOnTransport;
    int badReply;
    bool closeOnBadReply;
    bool checkOpen = true;
};
int runArmCommand(const uint8_t* request, int requestLength, uint8_t* reply, int replyLength, const CommandCodes& codes);

struct ArmIdentity {
    std::string serial;   // the arm's 4-character identity text
    std::string firmware; // "major.minor", e.g. "2.5"
};
// Identity and firmware (commands 0x01 then 0x00); English export name ReadArmInfo.
int ReadArmFirmwareInfo(ArmIdentity& identity);
// The same exchange for listing arms: a failure closes nothing.
int queryArmIdentity(ArmIdentity& identity);
// "2.5" -> 25.
int firmwareNumberOf(const std::string& firmware);

int SendArmCommand11(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
int ReadArmCapabilities(uint8_t& capabilities);
int SendArmCommand13(uint8_t b);
int ReadArmBatteryLevels(uint8_t levels[4]);
// Sends the active record's first four battery bytes.
int WriteArmBatteryLevels();
// Sends the active record's bus counts; `referenced` tells the arm's encoders are already referenced.
// On success the record's triggeredProbe, scannerTriggerEcu and scannerTriggerProbe are cleared.
int ConfigureArmAxes(bool& referenced);
int SetArmMode(bool forced);
// Copies the first n (at most 48) bytes of a frame.
int ReadRawArmFrame(uint8_t* bytes, int n);
int EnableArmChannel(int channel);
int ReadArmAdcReferences(uint16_t references[3]);
int SendArmCommand50();
int SendArmCommandFF();

// The serial register list for base b, with the active record's axis count and wide-count flags.
void BuildSerialRequest(uint8_t base);
// Serial exchanges: the frame list (reply in the reading's serialReply), the reset 04 00,
// the counter reset, the reference-mark query (its status byte).
int exchangeSerialFrame();
int SerialResetArm();
int ResetSerialCounters();
int querySerialMarks(uint8_t& status);

} // namespace torvik
