// The opcode table: each request's opcode, its name in the log, its shortest payload and its handler.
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
};

// The row of an opcode, or null for an opcode the server does not serve (37 and 105 are only sent).
const CommandRow* findCommand(uint8_t opcode);
// The opcode's name, "Unknown" for one without a row.
const char* commandName(uint8_t opcode);
// Every row, for tests.
const CommandRow* commandRows(size_t* count);

// Logs "Error! Bad command size" for a request that does not fit its row: it is not executed and
// gets no reply.
void logBadSize(const CommandContext& context, size_t length);

} // namespace server
