// The opcode table: each request's opcode, its name in the log, its shortest payload and its handler.
//
// Malformed requests. A request is never read past its end; one that the server cannot execute is
// refused, logged, and the connection stays open:
// - a payload shorter than its row's fields, a length its row does not accept, or a text without
//   its terminating zero inside the payload: the opcode's reply form with result 0 and error 27
//   (bad parameter), every data field zero: [opcode][0][27][zeros to `refusalSize`], and
//   "Error! Bad command size: %d (%s)" in the log;
// - an opcode without a row (0-3, 37, 64, 68, 69, 81-99, 105, 107-255) or an empty payload: no reply
//   form exists, so the client callback of an asynchronous error carries the refusal,
//   [37][255][27 as u32], and "Error! Unknown command: %u (%d bytes)" goes to the log.
#pragma once

#include "server/command_context.h"

#include <cstddef>
#include <cstdint>

namespace server {

using CommandHandler = void (*)(CommandContext& context, PayloadReader& request);

struct CommandRow {
    uint8_t opcode;
    const char* name;
    // The shortest payload whose fields the handler reads (opcode included); a shorter request is
    // logged as a bad size and not executed. Rows with several forms check the rest themselves.
    uint32_t minimumLength;
    CommandHandler handler;
    // The length of the reply form a refusal takes: that of the opcode's fixed reply, or of its
    // shortest form where the reply grows with its data.
    uint32_t refusalSize = 3;
};

// The row of an opcode, or null for an opcode the server does not serve (37 and 105 are only sent).
const CommandRow* findCommand(uint8_t opcode);
// The opcode's name, "Unknown" for one without a row.
const char* commandName(uint8_t opcode);
// Every row, for tests.
const CommandRow* commandRows(size_t* count);

// A request that does not fit its row: logs "Error! Bad command size" and answers the refusal
// above; the request is not executed.
void refuseBadRequest(const CommandContext& context, size_t length);
// A request without a row (or without an opcode): logs it and answers the error callback above.
void refuseUnknownCommand(MessageSink& sink, const uint8_t* payload, size_t length);

} // namespace server
