// Opcodes of the machine and its positions: machine data, preset axes, poses, sphere centre, index matrices, tool path.
#include "server/commands.h"

#include "platform/log.h"

#include <algorithm>
#include <vector>

namespace server::commands {

namespace {

constexpr size_t kPoseBytes = 16 * sizeof(double);
// Bounds the buffer that one tool path request can make the server allocate.
constexpr int kMostToolpathElements = 100'000;

} // namespace

void initMachine(CommandContext& context, PayloadReader& request)
{
    if (!context.require(context.core.InitMachine))
        return;
    QD_MachineData machine{};
    // The struct is taken byte for byte after the opcode, so its layout is the wire format.
    request.copy(1, &machine, sizeof machine);
    context.sendStandard(context.core.InitMachine(&machine));
}

void setPresetAxis(CommandContext& context, PayloadReader& request)
{
    if (!context.require(context.core.SetPresetAxis))
        return;
    double axes[6];
    request.copy(1, axes, sizeof axes);
    context.sendStandard(context.core.SetPresetAxis(axes));
}

void getPresetAxis(CommandContext& context, PayloadReader&)
{
    // 51 bytes, given to `require` so that a refusal is as long as the normal reply.
    constexpr size_t kReply = 3 + 6 * sizeof(double);
    if (!context.require(context.core.GetPresetAxis, kReply))
        return;
    double axes[6] = {};
    const bool result = context.core.GetPresetAxis(axes);
    ReplyWriter reply(kReply);
    reply.u8(context.opcode).u8(result).u8(context.takeError()).f64s(axes, 6);
    context.send(reply);
}

void setMachinePosition(CommandContext& context, PayloadReader& request)
{
    if (!context.require(context.core.SetMachinePosition))
        return;
    double pose[16];
    request.copy(1, pose, kPoseBytes);
    // The toolkit call takes the address of a byte beside the pose; the request's value for it is
    // not read, and 0 is passed.
    const unsigned char positionData = 0;
    context.sendStandard(context.core.SetMachinePosition(pose, &positionData));
}

void setNoMachinePosition(CommandContext& context, PayloadReader&)
{
    if (!context.require(context.core.SetNoMachinePositionAvailable))
        return;
    context.sendStandard(context.core.SetNoMachinePositionAvailable());
}

void setSphereCenter(CommandContext& context, PayloadReader& request)
{
    if (!context.require(context.core.SetSphereCenter))
        return;
    context.core.SetSphereCenter(request.f64(1), request.f64(9), request.f64(17));
    context.sendStandard(true);
}

void getCalibrationMatrix(CommandContext& context, PayloadReader& request)
{
    // Pose, three values and the echoed index: 3 + 128 + 24 + 1 = 156 bytes.
    constexpr size_t kReply = 3 + kPoseBytes + 3 * 8 + 1;
    if (!context.require(context.core.GetCalibrationMatrix, kReply))
        return;
    const uint8_t index = request.u8(1);
    // The reply carries the error standing before the call; the call reports nothing itself. For an
    // index beyond the records the toolkit writes nothing, so the reply then carries zeros.
    const uint8_t error = context.takeError();
    double pose[16] = {};
    double values[3] = {};
    context.core.GetCalibrationMatrix(index, pose, &values[0], &values[1], &values[2]);
    ReplyWriter reply(kReply);
    // The index goes back last, so a client can tell which record the matrix belongs to.
    reply.u8(context.opcode).u8(1).u8(error).f64s(pose, 16).f64s(values, 3).u8(index);
    context.send(reply);
}

void getPositioningToolpath(CommandContext& context, PayloadReader& request)
{
    if (!context.require(context.core.GetPositioningToolpath))
        return;
    const double diameter = request.f64(1);
    platform::log("--- QD_SOCKET_GETPOSITIONINGTOOLPATH ---\n");
    platform::log("Diametre sphere : %f\n", diameter);
    int count = 0;
    // A null buffer asks for the count alone; the second call below then fills a buffer of that
    // size.
    const bool counted = context.core.GetPositioningToolpath(diameter, &count, nullptr);
    // A failed count answers result 0, and a count of zero from a call that worked answers 1;
    // neither reply has a count field.
    if (!counted || count <= 0) {
        context.sendStandard(counted);
    } else if (count > kMostToolpathElements) {
        // The toolkit fills as many elements as it counted: a count beyond the buffer is not asked for.
        context.sendRefusal(kErrorNotEnoughMemory);
    } else {
        std::vector<QD_ToolpathPose> elements(static_cast<size_t>(count));
        // Goes in as the buffer's capacity and comes back as the number of elements to send.
        int filled = int(elements.size());
        const bool result = context.core.GetPositioningToolpath(diameter, &filled, elements.data());
        // The returned count is held to the buffer: with 12 elements, 15 becomes 12 and -1 becomes
        // 0, so the copy into the reply stays inside the vector.
        filled = std::clamp(filled, 0, int(elements.size()));
        ReplyWriter reply(7 + sizeof(QD_ToolpathPose) * size_t(filled));
        reply.u8(context.opcode).u8(result).u8(context.takeError()).i32(filled);
        reply.put(elements.data(), sizeof(QD_ToolpathPose) * size_t(filled));
        context.send(reply);
    }
    // Logged after each of the three outcomes above; a refusal by `require` returns before either
    // marker line.
    platform::log("--- Fin de QD_SOCKET_GETPOSITIONINGTOOLPATH ---\n");
}

} // namespace server::commands
