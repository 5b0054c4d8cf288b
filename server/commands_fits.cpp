// Opcodes of the geometric fits and the smoother over points the client uploads, and the smoothed points' read-out.
#include "server/commands.h"

#include "server/message_assembler.h"

#include <algorithm>
#include <new>

namespace server::commands {

namespace {

constexpr size_t kPointBytes = 3 * sizeof(double);

// After a fit: the input set is consumed, the error read, the scan resumed, then the reply goes.
void finishFit(CommandContext& context, bool result, ReplyWriter& outputs)
{
    CommandState& state = context.state;
    // Clearing alone would keep the memory, hence the shrink. Pointers from fitInput end here, so
    // the fit must have returned.
    state.fitPoints.clear();
    state.fitPoints.shrink_to_fit();
    // Zero here is enough to bar reuse: fitInput takes the smaller of the two counts and
    // addInputPoints finds no room, though fitFilled keeps its old value until setInputPointCount.
    state.fitDeclared = 0;
    // Taken before UnlockScan, so that the reply carries the fit's error and not one set by
    // unlocking.
    const uint8_t error = context.takeError();
    if (context.core.UnlockScan)
        context.core.UnlockScan();
    ReplyWriter reply(3 + outputs.size());
    reply.u8(context.opcode).u8(result).u8(error).put(outputs.bytes().data(), outputs.size());
    context.send(reply);
}

// The points a fit uses: only those received (F) of the set still held (D points, 0 once a fit
// consumed it), never the declared count alone.
template <typename Count> double* fitInput(CommandContext& context, Count* count)
{
    *count = Count(std::min(context.state.fitFilled, context.state.fitDeclared));
    // With 100 declared and 60 received, a fit gets 60 points and not the 40 zeros behind them.
    // The pointer leads into the state's own storage and may be null when the count is 0.
    return context.state.fitPoints.data();
}

bool cleaningAsked(PayloadReader& request) { return request.length() > 1 && request.u8(1) != 0; }

} // namespace

void setInputPointCount(CommandContext& context, PayloadReader& request)
{
    CommandState& state = context.state;
    const uint32_t count = request.u32(1);
    // The scan stays locked during the upload; finishFit unlocks it.
    if (context.core.LockScan)
        context.core.LockScan();
    // The earlier set goes before the new count is checked, so a refused count leaves no set at
    // all rather than the old one.
    state.fitPoints.clear();
    state.fitPoints.shrink_to_fit();
    state.fitDeclared = 0;
    state.fitFilled = 0;
    if (count == 0) {
        context.sendRefusal(kErrorBadParameter);
        return;
    }
    if (count > kMostFitPoints) {
        context.sendRefusal(kErrorNotEnoughMemory);
        return;
    }
    try {
        // Allocated in full now, so that addInputPoints writes in place and a lack of memory is
        // reported before any upload.
        state.fitPoints.assign(3 * size_t(count), 0.0);
    } catch (const std::bad_alloc&) {
        context.sendRefusal(kErrorNotEnoughMemory);
        return;
    }
    // Declared only once the storage exists; addInputPoints relies on this count to stay inside
    // it.
    state.fitDeclared = count;
    ReplyWriter reply(3);
    reply.u8(context.opcode).u8(1).u8(0);
    context.send(reply);
}

void addInputPoints(CommandContext& context, PayloadReader& request)
{
    CommandState& state = context.state;
    const uint32_t count = request.u32(1);
    // In 64 bits: no count makes either check pass by wrapping round.
    const bool exact = uint64_t(request.length()) == 5 + uint64_t(kPointBytes) * count;
    // With 100 declared and 60 received, a request of 40 points must be 5 + 960 = 965 bytes and
    // fills the set; 41 points are refused, and none of them is stored.
    const bool fits = uint64_t(state.fitFilled) + count <= state.fitDeclared;
    if (!exact || !fits) {
        context.sendRefusal(kErrorBadParameter);
        return;
    }
    request.copy(5, state.fitPoints.data() + 3 * size_t(state.fitFilled), kPointBytes * count);
    state.fitFilled += count;
    ReplyWriter reply(3);
    reply.u8(context.opcode).u8(1).u8(0);
    context.send(reply);
}

void fitPlane(CommandContext& context, PayloadReader& request)
{
    // 59 is the full length of the reply, 3 bytes and 7 doubles; the number given to `require` in
    // each fit has to follow the outputs written below it.
    if (!context.require(context.core.FitPlane, 59))
        return;
    unsigned count = 0;
    double* points = fitInput(context, &count);
    double point[3] = {}, normal[3] = {}, spread = 0;
    const bool result = context.core.FitPlane(points, &count, point, normal, &spread, cleaningAsked(request), false);
    ReplyWriter outputs;
    outputs.f64s(point, 3).f64s(normal, 3).f64(spread);
    finishFit(context, result, outputs);
}

void fitPoint(CommandContext& context, PayloadReader&)
{
    // No cleaning byte is read for this fit, nor for the cylinder and the miniball: their toolkit
    // calls take the count by value and no such flag.
    if (!context.require(context.core.FitPoint, 35))
        return;
    int count = 0;
    double* points = fitInput(context, &count);
    double point[3] = {}, spread = 0;
    const bool result = context.core.FitPoint(points, count, point, &spread);
    ReplyWriter outputs;
    outputs.f64s(point, 3).f64(spread);
    finishFit(context, result, outputs);
}

void fitSphere(CommandContext& context, PayloadReader& request)
{
    if (!context.require(context.core.FitSphere, 43))
        return;
    unsigned count = 0;
    double* points = fitInput(context, &count);
    double centre[3] = {}, radius = 0, spread = 0;
    const bool result =
        context.core.FitSphere(points, &count, centre, &radius, &spread, cleaningAsked(request), false);
    ReplyWriter outputs;
    outputs.f64s(centre, 3).f64(radius).f64(spread);
    finishFit(context, result, outputs);
}

void fitCircle(CommandContext& context, PayloadReader& request)
{
    if (!context.require(context.core.FitCircle, 67))
        return;
    unsigned count = 0;
    double* points = fitInput(context, &count);
    double centre[3] = {}, normal[3] = {}, radius = 0, spread = 0;
    const bool result =
        context.core.FitCircle(points, &count, centre, normal, &radius, &spread, cleaningAsked(request), false);
    ReplyWriter outputs;
    outputs.f64s(centre, 3).f64s(normal, 3).f64(radius).f64(spread);
    finishFit(context, result, outputs);
}

void fitCylinder(CommandContext& context, PayloadReader&)
{
    if (!context.require(context.core.FitCylinder, 75))
        return;
    int count = 0;
    double* points = fitInput(context, &count);
    double point[3] = {}, direction[3] = {}, values[3] = {};
    // The three single values keep the toolkit's argument order in the reply; 3 bytes and 9
    // doubles make 75.
    const bool result = context.core.FitCylinder(points, count, point, direction, &values[0], &values[1], &values[2]);
    ReplyWriter outputs;
    outputs.f64s(point, 3).f64s(direction, 3).f64s(values, 3);
    finishFit(context, result, outputs);
}

void fitLine(CommandContext& context, PayloadReader& request)
{
    if (!context.require(context.core.FitLine, 67))
        return;
    unsigned count = 0;
    double* points = fitInput(context, &count);
    double point[3] = {}, direction[3] = {}, value = 0, spread = 0;
    const bool result =
        context.core.FitLine(points, &count, point, direction, &value, &spread, cleaningAsked(request), false);
    ReplyWriter outputs;
    outputs.f64s(point, 3).f64s(direction, 3).f64(value).f64(spread);
    finishFit(context, result, outputs);
}

void fitMiniball(CommandContext& context, PayloadReader&)
{
    if (!context.require(context.core.FitMiniball, 35))
        return;
    int count = 0;
    double* points = fitInput(context, &count);
    double centre[3] = {}, radius = 0;
    const bool result = context.core.FitMiniball(points, count, centre, &radius);
    ReplyWriter outputs;
    outputs.f64s(centre, 3).f64(radius);
    finishFit(context, result, outputs);
}

void smoother(CommandContext& context, PayloadReader& request)
{
    if (!context.require(context.core.Smoother, 7))
        return;
    CommandState& state = context.state;
    int count = 0;
    double* points = fitInput(context, &count);
    // A new smoothing replaces the points not yet read out, and the read-out starts again.
    state.releaseProcessed();
    double* processed = nullptr;
    unsigned processedCount = 0;
    // The two parameters arrive as doubles at 1 and 9 and are narrowed to float; the flags at 17
    // and 18 end a 19-byte request.
    const bool result = context.core.Smoother(points, count, float(request.f64(1)), float(request.f64(9)),
                                              request.u8(17) != 0, request.u8(18) != 0, &processed, &processedCount,
                                              nullptr);
    state.processed = processed;
    // Without a buffer the count is forced to 0, so getProcessedPoints has nothing to read through
    // a null pointer. The state holds the buffer until releaseProcessed.
    state.processedCount = processed ? processedCount : 0;
    ReplyWriter outputs;
    outputs.u32(state.processedCount);
    finishFit(context, result, outputs);
}

void getProcessedPoints(CommandContext& context, PayloadReader& request)
{
    CommandState& state = context.state;
    const uint32_t count = request.u32(1);
    // Cannot wrap: processedSent grows only by counts already found to be within what is left.
    const uint32_t left = state.processedCount - state.processedSent;
    const uint8_t error = context.takeError();
    // Of 250 smoothed points, two reads of 100 leave 50; a third for 100 is refused whole without
    // advancing, and one for 50 then succeeds.
    if (count > left) {
        ReplyWriter refusal(3);
        refusal.u8(context.opcode).u8(0).u8(error);
        context.send(refusal);
        return;
    }
    ReplyWriter reply(3 + kPointBytes * count);
    reply.u8(context.opcode).u8(1).u8(error).f64s(state.processed + 3 * size_t(state.processedSent), 3 * size_t(count));
    context.send(reply);
    state.processedSent += count;
    // The last portion frees the buffer. A request for 0 points with nothing held ends here too,
    // so releaseProcessed must bear being called on an empty state.
    if (state.processedSent == state.processedCount)
        state.releaseProcessed();
}

} // namespace server::commands
