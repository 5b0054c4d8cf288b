// Opcodes of the video settings and the sensor: settings, their window and presets, filters, state, inputs, outputs.
#include "server/commands.h"
#include "server/command_table.h"

#include "platform/log.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace server::commands {

namespace {

// Serves the video settings, their window and presets, and the sensor's filter, timing, power,
// input and output. Most handlers read small fixed-offset arguments, check the export slot with
// require(), call the toolkit and answer through sendStandard. Two templates carry the repeated
// shapes: callPlain for calls without arguments and callByteOut for calls that fill one byte. Both
// preset lists are read by readRecordedNames and differ in how they pack the names. Apart from the
// window token, the handlers keep nothing between requests.
constexpr size_t kNameField = 64;  // a video setting's name: at most 63 characters and the terminator

// The standard reply of a toolkit call without arguments.
template <typename Function> void callPlain(CommandContext& context, Function* function)
{
    // The slot is tested before it is called, so a null slot ends in the refusal and not in a jump
    // through null.
    if (context.require(function))
        context.sendStandard(function());
}

// The names the toolkit recorded: the count first, then each into its own 64-byte field.
struct RecordedNames {
    // Outcome of the first toolkit call, the one that asks for the count; the second call's result
    // is not kept.
    bool result = false;
    std::vector<std::array<char, kNameField>> names;
    // Filled only when the caller asks for the current setting and at least one name is recorded;
    // otherwise it stays an empty string.
    std::array<char, kNameField> current{};
};

RecordedNames readRecordedNames(const CoreExports& core, bool withCurrent)
{
    RecordedNames recorded;
    unsigned char count = 0;
    // With null buffers the toolkit is asked for the count alone, which sizes the storage for the
    // second call.
    recorded.result = core.GetVideoSettingRecorded(&count, nullptr, nullptr);
    // With nothing recorded there is no second call, so the current name stays empty even if it
    // was asked for.
    if (count == 0)
        return recorded;
    recorded.names.assign(count, {});
    // The toolkit wants an array of char pointers, so each entry points into its own 64-byte
    // field. recorded.names must not be resized until the second call is done, or these pointers
    // would dangle.
    std::vector<char*> fields(count);
    for (size_t i = 0; i < count; ++i)
        fields[i] = recorded.names[i].data();
    core.GetVideoSettingRecorded(&count, fields.data(), withCurrent ? recorded.current.data() : nullptr);
    // The last byte of each field is forced to 0, because the names are later read as C strings. A
    // name filling all 64 bytes loses its last character.
    for (auto& name : recorded.names)
        name.back() = 0;
    recorded.current.back() = 0;
    return recorded;
}

} // namespace

void setVideoSettings(CommandContext& context, PayloadReader& request)
{
    if (context.require(context.core.SetVideoSettings))
        context.sendStandard(context.core.SetVideoSettings(request.u8(1), request.u8(2), request.u8(3)));
}

void getVideoSettings(CommandContext& context, PayloadReader&)
{
    constexpr size_t kReply = 6 + kNameField;
    if (!context.require(context.core.GetVideoSettings, kReply))
        return;
    unsigned char threshold = 0, integration = 0, laser = 0;
    char name[kNameField] = {};
    const bool result = context.core.GetVideoSettings(&threshold, &integration, &laser, name);
    // Ends the name inside its field even if the toolkit filled all 64 bytes.
    name[kNameField - 1] = 0;
    ReplyWriter reply(kReply);
    // The reply is opcode, result, error and three setting bytes, then the whole name field: 6 +
    // 64 = 70 bytes.
    reply.u8(context.opcode).u8(result).u8(context.takeError()).u8(threshold).u8(integration).u8(laser);
    reply.put(name, sizeof name);
    context.send(reply);
}

void openVideoSettingWindow(CommandContext& context, PayloadReader& request)
{
    constexpr size_t kReply = 11;
    const size_t length = request.length();
    // Both arguments are optional, so lengths up to 3 are accepted and anything longer is refused.
    if (length > 3) {
        refuseBadRequest(context, length);
        return;
    }
    // A bare opcode opens the window visible and not minimised. Two bytes set the visibility, and
    // just the three-byte form can ask for minimised.
    const bool visible = length >= 2 ? request.flag(1) : true;
    const bool minimised = length == 3 ? request.flag(2) : false;
    if (length == 2)
        platform::log("\tbVisible = %u\n", unsigned(visible));
    else if (length == 3)
        platform::log("\tbVisible = %u ; bMinimized = %u\n", unsigned(visible), unsigned(minimised));
    if (!context.require(context.core.OpenVideoSettingWindow, kReply))
        return;
    void* window = nullptr;
    const bool result = context.core.OpenVideoSettingWindow(visible, minimised, &window);
    ReplyWriter reply(kReply);
    reply.u8(context.opcode).u8(result).u8(context.takeError());
    // The client receives an 8-byte token for the window, which completes the 11-byte reply.
    const uint64_t token = context.state.windowToken(window);
    reply.put(&token, sizeof token);
    context.send(reply);
}

void isVideoSettingWindowOpened(CommandContext& context, PayloadReader&)
{
    callPlain(context, context.core.IsVideoSettingWindowOpened);
}
void lockVideoSetting(CommandContext& context, PayloadReader&) { callPlain(context, context.core.LockVideoSetting); }
void unlockVideoSetting(CommandContext& context, PayloadReader&)
{
    callPlain(context, context.core.UnlockVideoSetting);
}
void closeVideoSettingWindow(CommandContext& context, PayloadReader&)
{
    callPlain(context, context.core.CloseVideoSettingWindow);
}

void getVideoSettingRecorded(CommandContext& context, PayloadReader&)
{
    // The 4 is the size of the smallest reply: opcode, result, error and a count of 0.
    if (!context.require(context.core.GetVideoSettingRecorded, 4))
        return;
    platform::log("--- QD_SOCKET_GETVIDEOSETTINGRECORDED ---\n");
    const RecordedNames recorded = readRecordedNames(context.core, false);
    platform::log("Nb settings : %u\n", unsigned(recorded.names.size()));
    // Names go out as full 64-byte fields, so three of them give 4 + 3 x 64 = 196 bytes and a
    // client can index them by position.
    ReplyWriter reply(4 + kNameField * recorded.names.size());
    reply.u8(context.opcode).u8(recorded.result).u8(context.takeError()).u8(uint8_t(recorded.names.size()));
    for (size_t i = 0; i < recorded.names.size(); ++i) {
        platform::log("VS[%d]=%s\n", int(i), recorded.names[i].data());
        reply.put(recorded.names[i].data(), kNameField);
    }
    context.send(reply);
    platform::log("--- End of QD_SOCKET_GETVIDEOSETTINGRECORDED ---\n");
}

void getVideoSettingsList(CommandContext& context, PayloadReader&)
{
    if (!context.require(context.core.GetVideoSettingRecorded, 6))
        return;
    platform::log("--- QD_SOCKET_GETVIDEOSETTINGSLIST ---\n");
    const RecordedNames recorded = readRecordedNames(context.core, true);
    // The default entry comes first, so the list has at least one name and the count sent is one
    // above the number recorded.
    std::vector<std::string> names{"<Default>"};
    for (const auto& name : recorded.names)
        names.emplace_back(name.data());
    platform::log("Nb recorded settings (+<default>): %u\n", unsigned(names.size()));
    std::string packed;
    // Byte offset of the current setting within the packed names, not its index. It stays 0, the
    // default entry, when no name matches.
    uint16_t position = 0;
    bool found = false;
    for (const std::string& name : names) {
        // The first match wins, so a duplicate name further on does not move the offset. With
        // "<Default>", "A" and "Bc" the entries start at 0, 10 and 12, so a current "Bc" gives 12.
        if (!found && name == recorded.current.data()) {
            position = uint16_t(packed.size());
            found = true;
        }
        packed += name;
        // Names are packed back to back with one terminator each, not in fixed fields. At most 255
        // names of 64 bytes after the 10-byte default keep the offset within 16 bits.
        packed += '\0';
    }
    ReplyWriter reply(6 + packed.size());
    reply.u8(context.opcode).u8(recorded.result).u8(context.takeError()).u8(uint8_t(names.size())).u16(position);
    reply.put(packed.data(), packed.size());
    context.send(reply);
    platform::log("--- End of QD_SOCKET_GETVIDEOSETTINGSLIST ---\n");
}

void setVideoSettingByName(CommandContext& context, PayloadReader& request)
{
    bool terminated = false;
    const std::string name(request.text(1, &terminated));
    // A name without its terminator is refused before the export slot is looked at.
    if (!terminated) {
        refuseBadRequest(context, request.length());
        return;
    }
    if (context.require(context.core.SetVideoSettingByName))
        context.sendStandard(context.core.SetVideoSettingByName(name.c_str()));
}

void setLaserPermanent(CommandContext& context, PayloadReader& request)
{
    const bool on = request.flag(1);
    // Logged before the slot check, so the trace shows what the client asked for even when the
    // request is then refused.
    platform::log("Laser permanent ? %d\n", int(on));
    if (context.require(context.core.SetLaserPermanent))
        context.sendStandard(context.core.SetLaserPermanent(on));
}

void setBlueLed(CommandContext& context, PayloadReader& request)
{
    if (context.require(context.core.SetBlueLED))
        context.sendStandard(context.core.SetBlueLED(request.flag(1)));
}

void setHardwareFilter(CommandContext& context, PayloadReader& request)
{
    const uint8_t filter = request.u8(1);
    platform::log("-- QD_SOCKET_SETHARDWAREFILTER --\n");
    platform::log("\tValue asked by the client app : %u\n", filter);
    if (!context.require(context.core.SetHardwareFilter))
        return;
    const bool result = context.core.SetHardwareFilter(filter);
    // The result is held in a variable because it is both sent and logged; the client has its
    // answer before the closing log lines are written.
    context.sendStandard(result);
    platform::log("\tReturn value : %u\n", unsigned(result));
    platform::log("---------------------------------\n");
}

void getHardwareFilter(CommandContext& context, PayloadReader&)
{
    platform::log("-- QD_SOCKET_GETHARDWAREFILTER --\n");
    if (!context.require(context.core.GetHardwareFilter))
        return;
    const unsigned char filter = context.core.GetHardwareFilter();
    ReplyWriter reply(3);
    // The second byte is the filter itself, not a success flag as in the other replies; a failure
    // can show only in the error byte.
    reply.u8(context.opcode).u8(filter).u8(context.takeError());
    context.send(reply);
    platform::log("\tHardwareFilter returned by toolkit : %u\n", filter);
    platform::log("---------------------------------\n");
}

void setExternalTriggerDuration(CommandContext& context, PayloadReader& request)
{
    // Sixteen bits limit the duration to 65535 microseconds.
    const uint16_t duration = request.u16(1);
    platform::log("-- QD_SOCKET_SETEXTERNALTRIGGERDURATION --\n");
    platform::log("\tTriggerDuration = %u microseconds\n", duration);
    platform::log("------------------------------------------\n");
    if (context.require(context.core.SetExternalTriggerDuration))
        context.sendStandard(context.core.SetExternalTriggerDuration(duration));
}

void setAcquisitionDelay(CommandContext& context, PayloadReader& request)
{
    const uint16_t delay = request.u16(1);
    platform::log("-- QD_SOCKET_SETACQUISITIONDELAY --\n");
    platform::log("\tDelay = %u microseconds\n", delay);
    platform::log("-----------------------------------\n");
    if (context.require(context.core.SetAcquisitionDelay))
        context.sendStandard(context.core.SetAcquisitionDelay(delay));
}

void getSensorType(CommandContext& context, PayloadReader&)
{
    constexpr size_t kReply = 8;
    if (!context.require(context.core.GetSensorType, kReply))
        return;
    unsigned char type = 0;
    int value = 0;
    const bool result = context.core.GetSensorType(&type, &value);
    ReplyWriter reply(kReply);
    // The type byte and the 32-bit value follow the usual three bytes: 3 + 1 + 4 = 8.
    reply.u8(context.opcode).u8(result).u8(context.takeError()).u8(type).i32(value);
    context.send(reply);
}

void setSensorState(CommandContext& context, PayloadReader& request)
{
    // Any non-zero byte switches the sensor on.
    const bool on = request.u8(1) != 0;
    platform::log(on ? "\tAllumage du capteur\n" : "\tArrêt de l'alimentation du capteur\n");
    if (context.require(context.core.SetSensorState))
        context.sendStandard(context.core.SetSensorState(on));
}

// Replies [opcode][result][error][byte] for a toolkit call giving one byte.
template <typename Function> void callByteOut(CommandContext& context, Function* function)
{
    if (!context.require(function, 4))
        return;
    // Starts at 0, so a call that writes nothing sends 0 along with its result and error.
    unsigned char value = 0;
    const bool result = function(&value);
    ReplyWriter reply(4);
    reply.u8(context.opcode).u8(result).u8(context.takeError()).u8(value);
    context.send(reply);
}

void getSensorState(CommandContext& context, PayloadReader&) { callByteOut(context, context.core.GetSensorState); }
void getInput(CommandContext& context, PayloadReader&) { callByteOut(context, context.core.GetInput); }

void setOutput(CommandContext& context, PayloadReader& request)
{
    const uint8_t bits = request.u8(1);
    platform::log("-- QD_SOCKET_SETOUTPUT --\n");
    platform::log("\tOutput = %X\n", bits);
    platform::log("-----------------------------------\n");
    if (context.require(context.core.SetOutput))
        context.sendStandard(context.core.SetOutput(bits));
}

void openScannerPropertiesWindow(CommandContext& context, PayloadReader& request)
{
    // The client's 64-bit window value goes through windowFromClient before the toolkit gets it.
    if (context.require(context.core.OpenScannerPropertiesWindow))
        context.sendStandard(context.core.OpenScannerPropertiesWindow(context.windowFromClient(request.u64(1))));
}

void openDrawingParametersWindow(CommandContext& context, PayloadReader&)
{
    callPlain(context, context.core.OpenDrawingParametersWindow);
}

void getLaserPlaneCorners(CommandContext& context, PayloadReader& request)
{
    constexpr size_t kCorners = 64;
    if (!context.require(context.core.GetLaserPlaneCorners, 3 + kCorners))
        return;
    // The flag is optional: a request of the opcode alone means false.
    const bool flag = request.length() > 1 && request.u8(1) != 0;
    // 64 bytes make eight doubles, zeroed so that corners the toolkit does not write go out as 0.
    double corners[kCorners / sizeof(double)] = {};
    const bool result = context.core.GetLaserPlaneCorners(corners, flag);
    ReplyWriter reply(3 + kCorners);
    reply.u8(context.opcode).u8(result).u8(context.takeError()).put(corners, kCorners);
    context.send(reply);
}

} // namespace server::commands
