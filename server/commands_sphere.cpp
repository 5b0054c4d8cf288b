// Opcodes of the sphere calibration from laser lines: its parameters, the lines and the computation.
#include "server/commands.h"
#include "server/command_table.h"

#include <algorithm>

namespace server::commands {

namespace {

// Collects laser lines over several requests and hands them to the toolkit in one computation.
// Begin takes the scan lock, empties the held lines and stores the pose, axis type, support
// direction and diameter in CommandState. Each added line joins state.sphereLines, and the final
// request links them, runs the computation, empties the list and releases the lock. The order
// begin, lines, computation matters, because the last step reads what the others stored.
constexpr size_t kPointBytes = 3 * sizeof(double);
constexpr size_t kPoseBytes = 16 * sizeof(double);

} // namespace

void sphereCalibrationBegin(CommandContext& context, PayloadReader& request)
{
    CommandState& state = context.state;
    // The lock exports are optional here: a null slot is skipped and the request still succeeds.
    if (context.core.LockScan)
        context.core.LockScan();
    state.sphereLines.clear();
    request.copy(1, state.spherePose, kPoseBytes);
    state.sphereFiveAxisType = request.u8(129);
    state.sphereSupportDirection = request.u32(130);
    state.sphereDiameter = request.f64(134);
    ReplyWriter reply(3);
    reply.u8(context.opcode).u8(1).u8(0);
    context.send(reply);
}

void sphereCalibrationAddLine(CommandContext& context, PayloadReader& request)
{
    const uint64_t length = request.length();
    const uint32_t first = request.u32(1);
    // Sizes in 64 bits: 24 x count never wraps, so a crafted count cannot pass the checks.
    const uint64_t firstEnd = 134 + uint64_t(kPointBytes) * first;
    // firstEnd is at least 134, so this also refuses a request too short for its fixed fields.
    // With first = 2 the points end at 134 + 48 = 182.
    if (length < firstEnd) {
        refuseBadRequest(context, length);
        return;
    }
    uint32_t second = 0;
    uint64_t secondAt = firstEnd + 4;
    // The second block is optional; without room for its 4-byte count, second stays 0.
    if (length >= secondAt) {
        second = request.u32(firstEnd);
        if (length < secondAt + uint64_t(kPointBytes) * second) {
            refuseBadRequest(context, length);
            return;
        }
    }
    // A line without points is not stored, yet the client still gets a success reply.
    if (uint64_t(first) + second > 0) {
        HeldSphereLine line;
        line.record.count = first + second;
        line.record.firstCount = first;
        line.record.secondCount = second;
        request.copy(5, line.record.pose, kPoseBytes);
        line.record.flag = request.u8(133);
        // Both blocks share one array of three doubles per point, the second starting at index 3 x
        // first.
        line.points.resize(3 * (size_t(first) + second));
        request.copy(134, line.points.data(), kPointBytes * first);
        request.copy(secondAt, line.points.data() + 3 * size_t(first), kPointBytes * second);
        context.state.sphereLines.push_front(std::move(line));
    }
    ReplyWriter reply(3);
    reply.u8(context.opcode).u8(1).u8(0);
    context.send(reply);
}

void sphereCalibration(CommandContext& context, PayloadReader&)
{
    constexpr size_t kReply = 3 + 24 + 8 + kPoseBytes + 8;
    CommandState& state = context.state;
    if (!context.require(context.core.SphereCalibration, kReply)) {
        // A refusal must also drop the lines and release the lock taken by begin.
        state.sphereLines.clear();
        if (context.core.UnlockScan)
            context.core.UnlockScan();
        return;
    }
    double centre[3] = {}, value = 0, second = 0;
    double pose[16];
    // The toolkit works on a copy, so the stored pose keeps the value the client sent.
    std::copy(std::begin(state.spherePose), std::end(state.spherePose), pose);
    QD_ScanStripe* lines = state.linkSphereLines();
    const bool result = context.core.SphereCalibration(&lines, centre, &value, pose,
                                                       state.sphereFiveAxisType, state.sphereSupportDirection,
                                                       state.sphereDiameter, &second, 0);
    // The error is taken before UnlockScan, directly after the call it belongs to.
    const uint8_t error = context.takeError();
    state.sphereLines.clear();
    if (context.core.UnlockScan)
        context.core.UnlockScan();
    ReplyWriter reply(kReply);
    reply.u8(context.opcode).u8(result).u8(error).f64s(centre, 3).f64(value).f64s(pose, 16).f64(second);
    context.send(reply);
}

} // namespace server::commands
