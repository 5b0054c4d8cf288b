// Opcodes of the positioning and scan windows, the acquisition and the laser lines.
#include "server/commands.h"
#include "server/command_table.h"

#include "platform/log.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

namespace server::commands {

namespace {

constexpr size_t kIndexRecord = sizeof(QD_PublicIndex);           // 176 bytes
constexpr size_t kExtendedIndexRecord = sizeof(CQDToolkitIndex);  // 208 bytes
// Payload bytes are copied straight into these structs, so their sizes are part of the protocol: a
// changed member or packing would shift each later record and the tail.
static_assert(kIndexRecord == 176 && kExtendedIndexRecord == 208);
static_assert(offsetof(CQDToolkitIndex, positioning) == 24 && offsetof(CQDToolkitIndex, PositioningDone) == 176);
constexpr size_t kPoseBytes = 16 * sizeof(double);
constexpr uint32_t kSupportDirectionUnchanged = 255;

// The tail of opcodes 24 and 58, each longer form holding the shorter ones.
struct PositioningTail {
    // The defaults stand for fields that a shorter tail leaves out; an empty tail therefore asks
    // for a visible window at frequency 15 with no host window.
    bool visible = true;
    uint32_t frequency = 15;
    double sphereDiameter = 0.0;
    bool allowAddDelIndex = false;
    bool displayOnOffButtons = false;
    bool automatic = false;
    uint8_t supportDirection = kSupportDirectionUnchanged;
    uint64_t hostWindow = 0;
};

// The gaps follow the field widths: 2 to 10 steps over the eight-byte diameter and 12 to 20 over
// the eight-byte window, so a tail of 5 would cut a field and is refused. The extended form must
// reach the window field.
bool tailLengthAccepted(size_t tail, bool extended)
{
    if (tail == 20 || tail == 21 || tail == 22)
        return true;
    return !extended && (tail == 0 || tail == 1 || tail == 2 || tail == 10 || tail == 11 || tail == 12);
}

PositioningTail readTail(PayloadReader& request, size_t at, size_t length, size_t count)
{
    PositioningTail tail;
    if (length >= 1)
        tail.visible = request.flag(at);
    if (length >= 2)
        tail.frequency = request.u8(at + 1);
    if (length >= 10)
        tail.sphereDiameter = request.f64(at + 2);
    if (length >= 11)
        tail.allowAddDelIndex = request.flag(at + 10);
    if (length >= 12)
        tail.displayOnOffButtons = request.flag(at + 11);
    if (length >= 20)
        tail.hostWindow = request.u64(at + 12);
    // Automatic mode holds only for a single record and when the raw byte at +10, the add/delete
    // flag, is not 1; otherwise the client's flag is dropped without an error.
    if (length >= 21)
        tail.automatic = request.flag(at + 20) && count == 1 && request.u8(at + 10) != 1;
    if (length >= 22)
        tail.supportDirection = request.u8(at + 21);
    return tail;
}

// Opcodes 24 and 58: the scan method, n records of `Record` and the tail.
template <typename Record, typename Function>
void openPositioning(CommandContext& context, PayloadReader& request, Function* function)
{
    constexpr size_t recordSize = sizeof(Record);
    constexpr bool extended = std::is_same_v<Record, CQDToolkitIndex>;
    // Opcode, result, error, eight-byte window token and status: 3 + 8 + 1. A refusal through
    // `require` is given the same size.
    constexpr size_t kReply = 12;
    const uint8_t method = request.u8(1);
    const uint8_t count = request.u8(2);
    // Three 176-byte records end at 3 + 528 = 531, so a payload of 543 bytes has a tail of 12:
    // everything up to the on/off flag and no host window. The length is compared with this end
    // first, because the subtraction would wrap for a payload cut inside the records.
    const uint64_t recordsEnd = 3 + uint64_t(recordSize) * count;
    if (request.length() < recordsEnd || !tailLengthAccepted(request.length() - recordsEnd, extended)) {
        refuseBadRequest(context, request.length());
        return;
    }
    // Stored before the function is looked for, so the method is kept even if the toolkit lacks
    // the call.
    if (!extended)
        context.state.scanMethod = method;
    if (!context.require(function, kReply))
        return;
    const PositioningTail tail = readTail(request, recordsEnd, request.length() - recordsEnd, count);
    std::vector<Record> records(count);
    request.copy(3, records.data(), recordSize * count);
    void* window = nullptr;
    unsigned char status = 0;
    const bool result = function(context.windowFromClient(tail.hostWindow), method, records.data(), count, tail.visible,
                                 &window, &status, tail.frequency, tail.sphereDiameter, tail.allowAddDelIndex,
                                 tail.displayOnOffButtons, tail.automatic, tail.supportDirection);
    const uint64_t token = context.state.windowToken(window);
    ReplyWriter reply(kReply);
    reply.u8(context.opcode).u8(result).u8(context.takeError()).put(&token, sizeof token).u8(status);
    context.send(reply);
}

// Opcodes 34 and 59: n records for the scan window.
template <typename Record, typename Function>
void openScan(CommandContext& context, PayloadReader& request, Function* function)
{
    constexpr size_t recordSize = sizeof(Record);
    const uint8_t count = request.u8(1);
    // Null means that the payload ends before the last record. This comes before `require`, so a
    // short request is answered as a bad size even when the function is absent.
    const uint8_t* records = request.bytes(2, uint64_t(recordSize) * count);
    if (!records) {
        refuseBadRequest(context, request.length());
        return;
    }
    if (!context.require(function))
        return;
    // No records is a valid request: nothing to copy (an empty vector has no storage to copy into).
    std::vector<Record> copy(count);
    if (count > 0)
        std::memcpy(copy.data(), records, recordSize * count);
    context.sendStandard(function(copy.data(), count, true, nullptr));
}

// For toolkit calls that take no arguments and return only a result. When `require` fails, nothing
// more is sent from here.
template <typename Function> void callPlain(CommandContext& context, Function* function)
{
    if (context.require(function))
        context.sendStandard(function());
}

} // namespace

void openPositioningWindow(CommandContext& context, PayloadReader& request)
{
    openPositioning<QD_PublicIndex>(context, request, context.core.OpenPositioningWindow);
}

void openPositioningWindowExt(CommandContext& context, PayloadReader& request)
{
    openPositioning<CQDToolkitIndex>(context, request, context.core.OpenPositioningWindowExt);
}

void isPositioningWindowOpened(CommandContext& context, PayloadReader&)
{
    callPlain(context, context.core.IsPositioningWindowOpened);
}

void closePositioningWindow(CommandContext& context, PayloadReader&)
{
    callPlain(context, context.core.ClosePositioningWindow);
}

void startAcquisitionInPositioning(CommandContext& context, PayloadReader&)
{
    callPlain(context, context.core.StartScannerAcquisitionInPositioning);
}

void stopScan(CommandContext& context, PayloadReader&)
{
    if (!context.require(context.core.StopScan))
        return;
    context.core.StopScan();
    // The result is not reported; the error is the call's own.
    context.sendStandard(true);
}

void initAcquisition(CommandContext& context, PayloadReader& request)
{
    const uint8_t method = request.u8(1);
    context.state.scanMethod = method;
    if (!context.require(context.core.InitAcquisitionExt))
        return;
    CQDToolkitIndex record{};
    uint32_t frequency = 0;
    float step = 0;
    int32_t decimation = 0;
    const size_t length = request.length();
    // 2 + 4 + 4 + 208 + 4 = 222 bytes: the record starts at 10 and the decimation follows it at 10
    // + 208 = 218.
    if (length == 2 + 4 + 4 + kExtendedIndexRecord + 4) {
        frequency = request.u32(2);
        step = request.f32(6);
        request.copy(10, &record, sizeof record);
        decimation = request.i32(218);
    } else {
        // The pose alone: a record with an empty name, marked as positioned.
        const bool wideFrequency = length == 142;
        // The two pose forms differ by the width of the frequency. With four bytes the payload is
        // 2 + 4 + 4 + 128 + 4 = 142 and the decimation lies at 138; with one byte it is 139, the
        // step moves to 3 and the decimation to 135.
        frequency = wideFrequency ? request.u32(2) : request.u8(2);
        const size_t stepAt = wideFrequency ? 6 : 3;
        step = request.f32(stepAt);
        request.copy(stepAt + 4, record.positioning, kPoseBytes);
        decimation = request.i32(stepAt + 4 + kPoseBytes);
        record.PositioningDone = 1;
    }
    context.sendStandard(context.core.InitAcquisitionExt(method, frequency, step, &record, decimation));
}

void beginAcquisition(CommandContext& context, PayloadReader&)
{
    if (context.require(context.core.BeginAcquisition))
        context.sendStandard(context.core.BeginAcquisition(0));
}

void endAcquisition(CommandContext& context, PayloadReader&) { callPlain(context, context.core.EndAcquisition); }

void startScan(CommandContext& context, PayloadReader& request)
{
    platform::log("Warning: QD_SOCKET_STARTSCAN command is obsolete, please use QD_SOCKET_BEGINACQUISITION\n");
    beginAcquisition(context, request);
}

void pauseScan(CommandContext& context, PayloadReader& request)
{
    platform::log("Warning: QD_SOCKET_PAUSESCAN command is obsolete, please use QD_SOCKET_ENDACQUISITION\n");
    endAcquisition(context, request);
}

void getXyzLaserLine(CommandContext& context, PayloadReader&)
{
    if (!context.require(context.core.GetXYZLaserLine))
        return;
    // The record outlives the request in the command state, and the message it builds goes to the
    // sink without a ReplyWriter.
    XyzLineRecord& line = context.state.lineRecord;
    line.fetch(context.core);
    context.sink.sendBuilt(line.message());
}

void openScanWindow(CommandContext& context, PayloadReader& request)
{
    openScan<QD_PublicIndex>(context, request, context.core.OpenScanWindow);
}

void openScanWindowExt(CommandContext& context, PayloadReader& request)
{
    openScan<CQDToolkitIndex>(context, request, context.core.OpenScanWindowExt);
}

void getLaserLine(CommandContext& context, PayloadReader& request)
{
    // The smallest reply has no points: 7 bytes of opcode, result, error and count, then 128 of
    // pose.
    if (!context.require(context.core.GetLaserLine, 7 + kPoseBytes))
        return;
    const int32_t stripe = request.i32(1);
    std::vector<double> points(3 * size_t(kMostLinePoints));
    double pose[16] = {};
    unsigned count = 0;
    const bool result = context.core.GetLaserLine(stripe, &count, points.data(), pose);
    // A failed call or a count above the buffer sends an empty line with a zero pose, which keeps
    // the copy below inside `points`; the result byte still tells what the toolkit returned.
    if (!result || count > kMostLinePoints) {
        count = 0;
        std::fill(std::begin(pose), std::end(pose), 0.0);
    }
    // Two points give 7 + 48 + 128 = 183 bytes. The pose comes after the points, so a client finds
    // it at 7 + 24 * count.
    ReplyWriter reply(7 + 24 * size_t(count) + kPoseBytes);
    reply.u8(context.opcode).u8(result).u8(context.takeError()).u32(count).f64s(points.data(), 3 * size_t(count));
    reply.f64s(pose, 16);
    context.send(reply);
}

} // namespace server::commands
