// Opcodes of the touch probe's calibration and the calibration-file list.
#include "server/commands.h"
#include "server/command_table.h"

#include <vector>

namespace server::commands {

namespace {

// Decodes the touch probe requests, calls the matching toolkit export and packs the outcome into a
// reply. Arguments start at offset 1, behind the opcode byte. Each handler passes its export slot
// to require() ahead of the call, since a slot may be null. Calls that give back just a bool
// answer through sendStandard, while those with output data build a reply of opcode, result and
// error followed by that data. No positions are held here between begin and end.
constexpr size_t kProbeRecord = 72;
constexpr size_t kFileList = 2016;
// Both structs travel as raw bytes, so a change of their layout would shift the message fields;
// the build stops instead.
static_assert(sizeof(QD_ProbeRecord) == kProbeRecord && sizeof(QD_CalibrationFileList) == kFileList);

} // namespace

void probeOpenCalibrationWindow(CommandContext& context, PayloadReader& request)
{
    constexpr size_t kReply = 11;
    const uint8_t count = request.u8(1);
    const uint64_t recordsEnd = 2 + uint64_t(kProbeRecord) * count;
    const size_t length = request.length();
    // Three lengths are valid. With count 2 the records end at 146, so 147 bytes carry the flag,
    // 155 add the double at 147 and 156 add the second flag at 155.
    if (length != recordsEnd + 1 && length != recordsEnd + 9 && length != recordsEnd + 10) {
        refuseBadRequest(context, length);
        return;
    }
    if (!context.require(context.core.ProbeOpenCalibrationWindow, kReply))
        return;
    std::vector<QD_ProbeRecord> records(count);
    request.copy(2, records.data(), kProbeRecord * count);
    const bool flag = request.flag(recordsEnd);
    const double value = length >= recordsEnd + 9 ? request.f64(recordsEnd + 1) : -1.0;
    const bool flag2 = length == recordsEnd + 10 && request.flag(recordsEnd + 9);
    void* window = nullptr;
    const bool result = context.core.ProbeOpenCalibrationWindow(records.data(), count, flag, value, flag2, &window);
    // The client gets an 8-byte token in place of the pointer, which makes the reply 3 + 8 = 11
    // bytes.
    const uint64_t token = context.state.windowToken(window);
    ReplyWriter reply(kReply);
    reply.u8(context.opcode).u8(result).u8(context.takeError()).put(&token, sizeof token);
    context.send(reply);
}

void probeCalibrationBegin(CommandContext& context, PayloadReader& request)
{
    if (context.require(context.core.ProbeCalibrationBegin))
        context.sendStandard(context.core.ProbeCalibrationBegin(request.u8(1)));
}

void probeAddPosition(CommandContext& context, PayloadReader& request)
{
    if (!context.require(context.core.ProbeAddPosition))
        return;
    double pose[16];
    // Sixteen doubles take bytes 1 to 128, so the flag follows at 129.
    request.copy(1, pose, sizeof pose);
    context.sendStandard(context.core.ProbeAddPosition(pose, request.flag(129)));
}

void probeDelLastPosition(CommandContext& context, PayloadReader& request)
{
    if (context.require(context.core.ProbeDelLastPosition))
        context.sendStandard(context.core.ProbeDelLastPosition(request.flag(1)));
}

void probeCalibrationEnd(CommandContext& context, PayloadReader&)
{
    if (context.require(context.core.ProbeCalibrationEnd))
        context.sendStandard(context.core.ProbeCalibrationEnd());
}

void probeGetCalibration(CommandContext& context, PayloadReader& request)
{
    constexpr size_t kReply = 4 + kProbeRecord;
    if (!context.require(context.core.ProbeGetCalibration, kReply))
        return;
    const uint8_t probe = request.u8(1);
    QD_ProbeRecord record{};
    const bool result = context.core.ProbeGetCalibration(probe, &record);
    ReplyWriter reply(kReply);
    reply.u8(context.opcode).u8(result).u8(context.takeError()).u8(probe).put(&record, sizeof record);
    context.send(reply);
}

void getCalibrationFileList(CommandContext& context, PayloadReader&)
{
    constexpr size_t kReply = 3 + kFileList;
    if (!context.require(context.core.GetCalibrationFileList, kReply))
        return;
    // Zeroed first, so whatever the toolkit leaves unwritten goes out as zeros.
    QD_CalibrationFileList list{};
    const bool result = context.core.GetCalibrationFileList(&list);
    ReplyWriter reply(kReply);
    reply.u8(context.opcode).u8(result).u8(context.takeError()).put(&list, sizeof list);
    context.send(reply);
}

} // namespace server::commands
