// The Torvik exchange over USB and TCP, the packet commands and the serial register exchanges.
#include "torvik/link/arm_protocol.h"

#include "platform/clock.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace torvik {
namespace {

// Bounds the stack buffer in tcpExchange. The longest accepted reply, kMaxTcpReply (999), plus the
// extra byte of the TCP form fills it exactly, so the two constants must change together.
constexpr int kTcpBuffer = 1000;
constexpr uint32_t kSerialResetWaitMs = 20;
constexpr uint8_t kSerialMarksBase = 12;

bool usbOpen(const ArmLink& link)
{
    return link.usbWritePipe != UsbApi::kInvalidPipe && link.usbReadPipe != UsbApi::kInvalidPipe;
}

bool packetOpen(const ArmLink& link)
{
    return link.socketState == 0 || usbOpen(link);
}

bool isPacketArm()
{
    return GetActiveArmRecord().connection == kConnectionPacket;
}

int tcpExchange(ArmLink& link, const uint8_t* request, int requestLength, uint8_t* reply, int replyLength)
{
    // Rejected before anything is sent, so an oversized request leaves no unread reply in the
    // socket.
    if (replyLength < 0 || replyLength > kMaxTcpReply)
        return kExchangeFailed;
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it, SIGPIPE
    // would by default end the process. A partial send counts as failure.
    if (::send(link.socket, request, size_t(requestLength), MSG_NOSIGNAL) != requestLength)
        return kExchangeFailed;
    uint8_t buffer[kTcpBuffer];
    // One more than the caller's length, for the extra byte. Even a `replyLength` of 0 therefore
    // waits for one byte.
    const int wanted = replyLength + 1;
    int have = 0;
    // TCP may split a reply anywhere, so the loop collects until the count is complete. It asks
    // only for the missing bytes and never reads into a later reply.
    while (have < wanted) {
        const ssize_t n = ::recv(link.socket, buffer + have, size_t(wanted - have), 0);
        if (n > 0)
            have += int(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return kExchangeFailed; // time-out, error or the arm closed the connection
    }
    // Skips buffer[1]. For `replyLength` 5, six bytes arrive: buffer[0] becomes reply[0] and
    // buffer[2..5] become reply[1..4].
    if (replyLength > 0) {
        reply[0] = buffer[0];
        std::memcpy(reply + 1, buffer + 2, size_t(replyLength - 1));
    }
    return kExchangeComplete;
}

int usbExchange(ArmLink& link, const uint8_t* request, int requestLength, uint8_t* reply, int& replyLength,
                uint32_t writeTimeoutMs, uint32_t readTimeoutMs)
{
    uint32_t sent = 0;
    if (!link.usb->write(link.usbWritePipe, request, uint32_t(requestLength), &sent, writeTimeoutMs)) {
        HandleUsbPipeError();
        return kExchangeFailed;
    }
    uint32_t received = 0;
    const uint32_t expected = uint32_t(replyLength);
    if (!link.usb->read(link.usbReadPipe, reply, expected, &received, readTimeoutMs)) {
        HandleUsbPipeError();
        return kExchangeFailed;
    }
    // Updated only once the read has succeeded; after a pipe error the caller's expected length
    // still stands there.
    replyLength = int(received);
    if (received == expected)
        return kExchangeComplete;
    return received < expected ? kExchangeShort : kExchangeFailed;
}

// Serial: write the bytes, read `replyLength` back; the count read.
size_t serialExchange(ArmLink& link, const uint8_t* bytes, size_t size, uint8_t* reply, size_t replyLength)
{
    // A partial write returns 0 without reading, so a caller that compares the count with its
    // expected length sees a short reply.
    if (link.com->write(bytes, size) != size)
        return 0;
    return link.com->read(reply, replyLength);
}

// Packet commands whose only reply is the echo.
int echoCommand(const uint8_t* request, int length, const CommandCodes& codes)
{
    uint8_t reply[2];
    return runArmCommand(request, length, reply, 2, codes);
}

// The results of most commands: not packet, transport closes, bad reply closes.
constexpr CommandCodes kClosing{kArmNotPacket, kArmTransport, true, kArmBadReply, true};
// Differs from kClosing only for a serial arm, which gets kArmNotOpen here instead of
// kArmNotPacket.
constexpr CommandCodes kClosingNotOpen{kArmNotOpen, kArmTransport, true, kArmBadReply, true};
// 0x32, 0x33 and 0x50 answer one step lower.
constexpr CommandCodes kShiftedClosing{kArmNotPacket, kArmNotPacket, true, kArmTransport, true};
// The same shifted results, but a failure leaves the link open for the caller to decide.
constexpr CommandCodes kShifted{kArmNotPacket, kArmNotPacket, false, kArmTransport, false};

// Runs the two commands in sequence, and the first failure ends it. `serial` is stored before the
// firmware is asked for, so a failure of the second command leaves a new serial beside the old
// firmware.
int identityExchange(ArmIdentity& identity, bool closing)
{
    const CommandCodes codes{kArmNotOpen, kArmTransport, closing, kArmBadReply, closing};
    const uint8_t identityRequest[] = {kCmdIdentity, 2};
    uint8_t reply[5];
    if (int r = runArmCommand(identityRequest, 2, reply, 5, codes); r != kArmOk)
        return r;
    identity.serial.assign(reinterpret_cast<const char*>(reply + 1), 4);
    // The four bytes need not fill the field: the text is cut at the first NUL, so 'A' 'B' 0 0
    // gives a string of length 2.
    identity.serial.resize(strnlen(identity.serial.c_str(), 4));
    const uint8_t firmwareRequest[] = {kCmdFirmware, 2};
    uint8_t version[3];
    if (int r = runArmCommand(firmwareRequest, 2, version, 3, codes); r != kArmOk)
        return r;
    // The minor number comes first in the reply: bytes 00 05 02 give "2.5". Adding 0x30 makes a
    // digit only for values 0 to 9.
    identity.firmware = {char(version[2] + 0x30), '.', char(version[1] + 0x30)};
    return kArmOk;
}

} // namespace

ArmReading& GetArmReading()
{
    static ArmReading reading;
    return reading;
}

// An open socket takes precedence over USB pipes. The two time-outs reach only the USB transport,
// and `replyLength` is rewritten only there.
int ArmTransaction(const uint8_t* request, int requestLength, uint8_t* reply, int& replyLength,
                   uint32_t writeTimeoutMs, uint32_t readTimeoutMs)
{
    ArmLink& link = GetArmLink();
    if (link.socketState == 0)
        return tcpExchange(link, request, requestLength, reply, replyLength);
    if (usbOpen(link) && link.usb)
        return usbExchange(link, request, requestLength, reply, replyLength, writeTimeoutMs, readTimeoutMs);
    return kExchangeFailed;
}

// Checks the family first, then the open link, so a serial arm gets `codes.notPacket` even with
// nothing open. A short USB reply counts as a bad reply, not as a transport failure. `reply` may
// already hold bytes when an error is returned.
int runArmCommand(const uint8_t* request, int requestLength, uint8_t* reply, int replyLength, const CommandCodes& codes)
{
    if (!isPacketArm())
        return codes.notPacket;
    if (codes.checkOpen && !packetOpen(GetArmLink()))
        return kArmNotOpen;
    // A copy, because ArmTransaction overwrites it with the received length, which is then
    // compared with the expected one.
    int length = replyLength;
    const int result = ArmTransaction(request, requestLength, reply, length, kExchangeTimeoutMs, kExchangeTimeoutMs);
    if (result == kExchangeFailed) {
        if (codes.closeOnTransport)
            ChiudePorta();
        return codes.transport;
    }
    if (result != kExchangeComplete || length != replyLength || (replyLength > 0 && reply[0] != request[0])) {
        if (codes.closeOnBadReply)
            ChiudePorta();
        return codes.badReply;
    }
    return kArmOk;
}

int ReadArmFirmwareInfo(ArmIdentity& identity)
{
    return identityExchange(identity, true);
}

int queryArmIdentity(ArmIdentity& identity)
{
    return identityExchange(identity, false);
}

// Reads single digits at positions 0 and 2, so "2.5" gives 2 * 10 + 5 = 25. Text shorter than
// three characters gives 0.
int firmwareNumberOf(const std::string& firmware)
{
    if (firmware.size() < 3)
        return 0;
    return (firmware[0] - '0') * 10 + (firmware[2] - '0');
}

int SendArmCommand11(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    const uint8_t request[] = {kCmd11, 6, b0, b1, b2, b3};
    return echoCommand(request, 6, kClosing);
}

int ReadArmCapabilities(uint8_t& capabilities)
{
    const uint8_t request[] = {kCmdCapabilities, 2};
    uint8_t reply[2];
    const int r = runArmCommand(request, 2, reply, 2, kClosing);
    if (r == kArmOk)
        capabilities = reply[1];
    return r;
}

int SendArmCommand13(uint8_t b)
{
    const uint8_t request[] = {kCmd13, 3, b};
    return echoCommand(request, 3, kClosing);
}

int ReadArmBatteryLevels(uint8_t levels[4])
{
    const uint8_t request[] = {kCmdReadBattery, 2};
    uint8_t reply[5];
    const int r = runArmCommand(request, 2, reply, 5, kClosingNotOpen);
    if (r == kArmOk)
        std::memcpy(levels, reply + 1, 4);
    return r;
}

// Each value is cut to its low byte, so 300 would go out as 44.
int WriteArmBatteryLevels()
{
    const auto& b = GetActiveArmRecord().batteryBytes;
    const uint8_t request[] = {kCmdWriteBattery, 6, uint8_t(b[0]), uint8_t(b[1]), uint8_t(b[2]), uint8_t(b[3])};
    return echoCommand(request, 6, kClosing);
}

int ConfigureArmAxes(bool& referenced)
{
    ArmRecord& record = GetActiveArmRecord();
    const uint8_t request[] = {kCmdConfigureAxes, 5, uint8_t(record.busAxisCount), uint8_t(record.busExtraAxisCount),
                               uint8_t(record.busChannelCount)};
    uint8_t reply[6];
    const int r = runArmCommand(request, 5, reply, 6, kShiftedClosing);
    // On failure both `referenced` and the record's flags keep their earlier values.
    if (r != kArmOk)
        return r;
    referenced = reply[1] == 2;
    record.triggeredProbe = 0;
    record.scannerTriggerEcu = 0;
    record.scannerTriggerProbe = 0;
    return kArmOk;
}

// The 48-byte reply is read in full and checked for length and echo, then dropped.
int SetArmMode(bool forced)
{
    const uint8_t request[] = {kCmdMode, 3, uint8_t(forced ? 2 : 1)};
    uint8_t reply[48];
    return runArmCommand(request, 3, reply, 48, kShifted);
}

// On a serial arm `bytes` is input as well as output: its first n bytes are sent as register
// addresses, then replaced by the answers. On a packet arm the input is ignored, and the whole
// 48-byte frame is exchanged whatever n is.
int ReadRawArmFrame(uint8_t* bytes, int n)
{
    n = std::clamp(n, 0, 48);
    if (!isPacketArm()) {
        ArmLink& link = GetArmLink();
        if (!link.com)
            return kArmNotOpen;
        std::vector<uint8_t> request(bytes, bytes + n);
        if (serialExchange(link, request.data(), size_t(n), bytes, size_t(n)) < size_t(n)) {
            ChiudePorta();
            return kArmSerialShort;
        }
        return kArmOk;
    }
    const uint8_t request[] = {kCmdFrame, 2};
    uint8_t reply[48];
    const int r = runArmCommand(request, 2, reply, 48, kClosingNotOpen);
    if (r == kArmOk)
        std::memcpy(bytes, reply, size_t(n));
    return r;
}

int EnableArmChannel(int channel)
{
    if (!isPacketArm()) {
        ArmLink& link = GetArmLink();
        if (!link.com)
            return kArmNotOpen;
        // Uses the base left by the last BuildSerialRequest; with base 12 the request is DC 0C.
        // `channel` plays no part on a serial arm, and the outcome of the exchange is not
        // reported.
        const uint8_t base = GetArmReading().serialBase;
        const uint8_t request[] = {uint8_t(base + 0xD0), base};
        uint8_t reply[2];
        serialExchange(link, request, 2, reply, 2);
        return kArmOk;
    }
    const uint8_t request[] = {kCmdEnableChannel, 3, uint8_t(channel)};
    CommandCodes codes = kClosing;
    // With the check off, a closed link fails inside ArmTransaction and returns kArmTransport,
    // after a ChiudePorta call, instead of kArmNotOpen.
    codes.checkOpen = false;
    return echoCommand(request, 3, codes);
}

int ReadArmAdcReferences(uint16_t references[3])
{
    const uint8_t request[] = {kCmdAdcReferences, 2};
    uint8_t reply[7];
    const int r = runArmCommand(request, 2, reply, 7, kClosingNotOpen);
    if (r == kArmOk)
        for (int i = 0; i < 3; ++i)
            references[i] = uint16_t(reply[1 + 2 * i] | (reply[2 + 2 * i] << 8));
    return r;
}

int SendArmCommand50()
{
    const uint8_t request[] = {kCmd50, 2};
    uint8_t reply[2];
    return runArmCommand(request, 2, reply, 2, kShifted);
}

// Bypasses runArmCommand because no reply is expected to be checked: once the link is open the
// result is kArmOk, even if the transfer fails.
int SendArmCommandFF()
{
    if (!isPacketArm())
        return kArmNotPacket;
    if (!packetOpen(GetArmLink()))
        return kArmNotOpen;
    const uint8_t request[] = {kCmdFF, 2};
    uint8_t reply[1];
    int length = 0;
    ArmTransaction(request, 2, reply, length, kExchangeTimeoutMs, kExchangeTimeoutMs);
    return kArmOk;
}

// The order of the list is the order of the reply, so a change here moves the bytes for whoever
// decodes serialReply. Six axes give 16 entries, plus one per wide axis and one for the extra
// buttons: at most 23, within kMaxSerialRequest.
void BuildSerialRequest(uint8_t b)
{
    ArmReading& reading = GetArmReading();
    const ArmRecord& record = GetActiveArmRecord();
    // The clamp also keeps the index into `high` inside its six entries, since a record can
    // describe up to kMaxAxes axes.
    const int n = std::clamp(record.axisCount, 0, 6);
    std::vector<uint8_t>& list = reading.serialRequest;
    list.clear();
    auto add = [&](int offset) { list.push_back(uint8_t(b + offset)); };
    add(0x01);
    add(0x00);
    for (int offset : {0x22, 0x42, 0x62, 0x82})
        add(offset);
    if (n > 4)
        add(0xA2);
    if (n == 6)
        add(0x92);
    for (int offset : {0x20, 0x40, 0x60, 0x80})
        add(offset);
    if (n > 4)
        add(0xA0);
    if (n == 6)
        add(0x90);
    const int high[6] = {0xC2, 0x10, 0x30, 0x50, 0x70, 0xB0};
    for (int axis = 0; axis < n; ++axis)
        if (record.axisWideCount[size_t(axis)] && (axis < 4 || (axis == 4 && n > 4) || (axis == 5 && n == 6)))
            add(high[axis]);
    reading.extraButtonByte =
        record.button3 || record.triggeredProbe || record.scannerTriggerEcu || record.scannerTriggerProbe;
    if (reading.extraButtonByte)
        add(0xF0);
    add(0xE0);
    add(0x00);
    reading.serialBase = b;
}

// Sends the list as last built, so BuildSerialRequest must have run first; an empty list returns
// kArmOk with no new data.
int exchangeSerialFrame()
{
    ArmLink& link = GetArmLink();
    if (!link.com)
        return kArmNotOpen;
    ArmReading& reading = GetArmReading();
    const size_t size = reading.serialRequest.size();
    if (serialExchange(link, reading.serialRequest.data(), size, reading.serialReply.data(), size) < size) {
        ChiudePorta();
        return kArmSerialShort;
    }
    return kArmOk;
}

int SerialResetArm()
{
    ArmLink& link = GetArmLink();
    if (!link.com)
        return kArmNotOpen;
    const uint8_t request[] = {0x04, 0x00};
    uint8_t reply[2];
    if (serialExchange(link, request, 2, reply, 2) < 2) {
        ChiudePorta();
        return kArmSerialShort;
    }
    return kArmOk;
}

// Unlike SerialResetArm, this also rebuilds the list for base 0, pauses between write and read,
// and clears the first six zero offsets once the arm has answered. Every failure is reported as
// kArmNotOpen.
int ResetSerialCounters()
{
    ArmLink& link = GetArmLink();
    if (!link.com)
        return kArmNotOpen;
    BuildSerialRequest(0);
    const uint8_t request[] = {0x04, 0x00};
    uint8_t reply[2];
    if (link.com->write(request, 2) != 2) {
        ChiudePorta();
        return kArmNotOpen;
    }
    platform::sleepMs(kSerialResetWaitMs);
    if (link.com->read(reply, 2) < 2) {
        ChiudePorta();
        return kArmNotOpen;
    }
    ArmReading& reading = GetArmReading();
    std::fill(reading.zeroOffsets.begin(), reading.zeroOffsets.begin() + 6, 0);
    reading.serialBase = 0;
    return kArmOk;
}

// Leaves the register list and serialBase at base 12, even on failure; call BuildSerialRequest
// again before reading frames from another base. The request is EC 0C, and `status` is the answer
// to EC.
int querySerialMarks(uint8_t& status)
{
    ArmLink& link = GetArmLink();
    if (!link.com)
        return kArmNotOpen;
    BuildSerialRequest(kSerialMarksBase);
    const uint8_t base = GetArmReading().serialBase;
    const uint8_t request[] = {uint8_t(base + 0xE0), base};
    uint8_t reply[2];
    if (serialExchange(link, request, 2, reply, 2) < 2) {
        ChiudePorta();
        return kArmSerialMarksShort;
    }
    status = reply[0];
    return kArmOk;
}

} // namespace torvik
