// CommandContext: what an opcode handler works with, the reply helpers and the toolkit codes it answers with.
#pragma once

#include "server/command_state.h"
#include "server/core_exports.h"
#include "server/message_sink.h"
#include "server/wire.h"

#include <cstdint>

namespace server {

// Toolkit error codes the server itself answers with (the toolkit's own table).
constexpr uint8_t kErrorFunctionNotImplemented = 25;
constexpr uint8_t kErrorBadParameter = 27;
constexpr uint8_t kErrorNotEnoughMemory = 36;

// How the server was started, as the handlers need it.
struct ServerSettings {
    void* hostWindow = nullptr;  // the hidden owner window: the host window of every toolkit call
    uint8_t instance = 0;        // the configuration instance given to QD_InitQUENDA
    // File names from the client may leave the toolkit's data folders (an explicit start option).
    bool anyFileName = false;
};

struct CommandContext {
    const CoreExports& core;
    MessageSink& sink;
    const ServerSettings& settings;
    CommandState& state;
    uint8_t opcode = 0;
    // The length of the opcode's reply form when it refuses (its row's).
    size_t refusalSize = 3;

    // The toolkit's last error code, read and cleared (0 when the toolkit lacks the function).
    uint8_t takeError() const { return core.GetLastErrorCode ? uint8_t(core.GetLastErrorCode()) : 0; }

    void send(const ReplyWriter& reply) const { sink.send(reply.bytes().data(), reply.size()); }
    // A window named by the client is a number of another process: never dereferenced, it stands
    // for the server's own window (or null for 0).
    void* windowFromClient(uint64_t number) const { return number ? settings.hostWindow : nullptr; }

    // [opcode][result][error], the error read now.
    void sendStandard(bool result) const
    {
        ReplyWriter reply(3);
        reply.u8(opcode).u8(result ? 1 : 0).u8(takeError());
        send(reply);
    }
    // [opcode][0][error] padded with zeros to the reply's fixed size: the call did not run.
    void sendRefusal(uint8_t error, size_t replySize = 3) const
    {
        ReplyWriter reply(replySize);
        reply.u8(opcode).u8(0).u8(error).zeros(replySize > 3 ? replySize - 3 : 0);
        send(reply);
    }
    // False, after answering "Function not implemented", when the toolkit lacks the export.
    template <typename Function> bool require(Function* slot, size_t replySize = 3) const
    {
        if (slot)
            return true;
        sendRefusal(kErrorFunctionNotImplemented, replySize);
        return false;
    }
};

} // namespace server
