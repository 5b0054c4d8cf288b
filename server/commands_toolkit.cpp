// Opcodes of the toolkit's start, end and errors, and the high-level windows.
#include "server/callback_relay.h"
#include "server/commands.h"
#include "server/command_table.h"

#include "platform/log.h"

#include <cstring>
#include <string>

namespace server::commands {

namespace {

// Starts and ends the toolkit, opens its high-level windows and turns error codes into text. A
// handler reads its arguments by fixed offset, checks the export slot with require() and then
// makes the call. Where the toolkit's result is not used, the handler reports success once the
// call returns. Starting the toolkit takes the most care: it parses two consecutive strings, may
// refuse the calibration name and copies the version into a fixed-size field.
constexpr size_t kVersionField = 20;   // at most 19 characters and the terminator
constexpr size_t kVersionBuffer = 32;  // what the toolkit may write into
constexpr size_t kLongestErrorText = 4096;

// A calibration name stays inside the toolkit's calibration folder: relative, and no step up.
bool staysInsideDataFolder(std::string_view name)
{
    // An empty name has no path to check and is accepted.
    if (name.empty())
        return true;
    // Refuses a leading slash of either kind and a drive prefix such as "C:", on whatever platform
    // the server runs.
    if (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
        return false;
    size_t start = 0;
    // Walks the name part by part, with both slashes as separators. "a/../b" is refused at its
    // second part, while "..a" passes because a whole part must equal "..". The <= lets a trailing
    // slash end in one empty part, and the loop then stops.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

void initQuenda(CommandContext& context, PayloadReader& request)
{
    constexpr size_t kReply = 3 + kVersionField;
    const uint8_t machineType = request.u8(1);
    const uint32_t clientCode = request.u32(2);
    bool terminated = false;
    // The name's terminator is looked for from its first byte: an empty name followed by a
    // language keeps the language.
    const std::string_view calibration = request.text(6, &terminated);
    if (!terminated) {
        refuseBadRequest(context, request.length());
        return;
    }
    // The language starts right after the name's terminator: a two-letter name puts it at 6 + 2 +
    // 1 = 9.
    const size_t languageAt = 6 + calibration.size() + 1;
    const std::string_view language = request.text(languageAt, &terminated);
    // A missing or unterminated language counts as absent and is passed to the toolkit as null,
    // without refusing the request.
    const bool hasLanguage = terminated && languageAt < request.length();
    // The toolkit takes C strings, so the views are copied into strings that own a terminator and
    // outlive the call.
    const std::string calibrationText(calibration);
    const std::string languageText(language);

    platform::log("-- QD_SOCKET_INITQUENDA --\n");
    platform::log("\tMachineType  = %u\n", machineType);
    platform::log("\tCodeClient   = %u\n", clientCode);
    platform::log("\tCalibration  = '%s'\n", calibrationText.c_str());
    if (hasLanguage)
        platform::log("\tLanguage     = '%s'\n", languageText.c_str());
    // The check is skipped when the settings allow any file name. It comes before require(), so a
    // bad name is refused even if the export is missing.
    if (!context.settings.anyFileName && !staysInsideDataFolder(calibration)) {
        platform::log("\tRefused: the calibration name leaves the calibration folder\n");
        context.sendRefusal(kErrorBadParameter, kReply);
        return;
    }
    if (!context.require(context.core.InitQUENDA, kReply))
        return;
    char version[kVersionBuffer] = {};
    const bool result = context.core.InitQUENDA(context.settings.hostWindow, machineType, calibrationText.c_str(),
                                                version, &CallbackRelay::toolkitCallback, int(clientCode),
                                                hasLanguage ? languageText.c_str() : nullptr, context.settings.instance);
    const uint8_t error = context.takeError();
    platform::log("\tReturn value = %u\n", result ? 1u : 0u);
    platform::log("\tLastErrorCode= %u\n", error);
    platform::log("-------------------------\n");
    char field[kVersionField] = {};
    // Copies 19 bytes of the larger buffer; the last byte of the zeroed field stays 0, so a longer
    // version is cut but still terminated.
    std::memcpy(field, version, kVersionField - 1);
    ReplyWriter reply(kReply);
    reply.u8(context.opcode).u8(result ? 1 : 0).u8(error).put(field, sizeof field);
    context.send(reply);
}

void endQuenda(CommandContext& context, PayloadReader& request)
{
    if (!context.require(context.core.EndQUENDA))
        return;
    // Any non-zero byte becomes 1, so the toolkit sees just 0 or 1.
    context.core.EndQUENDA(request.u8(1) != 0 ? 1 : 0);
    context.sendStandard(true);
}

void initializeToolkit(CommandContext& context, PayloadReader& request)
{
    if (!context.require(context.core.InitializeQuendaToolkit))
        return;
    const uint32_t clientCode = request.u32(1);
    // Five bytes hold the opcode and client code alone, so there is no client window; otherwise
    // its 64-bit value follows at offset 5.
    void* clientWindow = request.length() == 5 ? nullptr : context.windowFromClient(request.u64(5));
    context.sendStandard(context.core.InitializeQuendaToolkit(context.settings.hostWindow, int(clientCode), clientWindow));
}

void videoSetup(CommandContext& context, PayloadReader&)
{
    if (!context.require(context.core.VideoSetup))
        return;
    context.core.VideoSetup();
    context.sendStandard(true);
}

void positioning(CommandContext& context, PayloadReader&)
{
    if (!context.require(context.core.Positioning))
        return;
    context.core.Positioning();
    context.sendStandard(true);
}

void highLevelScan(CommandContext& context, PayloadReader&)
{
    if (!context.require(context.core.Scan))
        return;
    // The reply goes out when Scan returns; the end of the scan is left to the relay callback.
    context.core.Scan(&CallbackRelay::highLevelScanFinished);
    context.sendStandard(true);
}

void options(CommandContext& context, PayloadReader&)
{
    if (!context.require(context.core.Options))
        return;
    context.core.Options(1);
    context.sendStandard(true);
}

void lastErrorString(CommandContext& context, PayloadReader& request)
{
    const uint8_t code = request.u8(1);
    const size_t length = request.length();
    // Wide text needs at least 3 bytes, a length other than 5 and a non-zero byte at offset 2.
    // Everything else gets narrow text.
    const bool wide = !(length <= 2 || length == 5 || request.u8(2) == 0);
    ReplyWriter reply;
    reply.u8(context.opcode).u8(1).u8(0);
    if (wide) {
        if (!context.require(context.core.GetLastErrorStringU))
            return;
        const uint16_t* text = context.core.GetLastErrorStringU(code);
        size_t count = 0;
        // A null text counts as empty, so the reply then holds just the terminator. The limit
        // bounds the search when no terminator turns up.
        while (text && count < kLongestErrorText && text[count] != 0)
            ++count;
        // count is in 16-bit units, so it is doubled into bytes, and the terminator is 16 bits
        // wide as well.
        reply.put(text, count * sizeof(uint16_t)).u16(0);
    } else {
        if (!context.require(context.core.GetLastErrorString))
            return;
        const char* text = context.core.GetLastErrorString(code);
        const size_t count = text ? strnlen(text, kLongestErrorText) : 0;
        reply.put(text, count).u8(0);
    }
    context.send(reply);
}

void setApplicationWindow(CommandContext& context, PayloadReader& request)
{
    if (!context.require(context.core.SetApplicationHwnd))
        return;
    context.sendStandard(context.core.SetApplicationHwnd(context.windowFromClient(request.u64(1))));
}

} // namespace server::commands
