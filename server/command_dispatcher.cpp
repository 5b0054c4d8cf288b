// Dispatch of one request: its row, its length, its handler, and nothing left behind in the toolkit's error.
#include "server/command_dispatcher.h"

#include "server/command_table.h"

namespace server {

void CommandDispatcher::dispatch(const uint8_t* payload, size_t length)
{
    const CommandRow* row = length ? findCommand(payload[0]) : nullptr;
    if (!row) {
        refuseUnknownCommand(sink_, payload, length);
        return;
    }
    CommandContext context{core_, sink_, settings_, state_, row->opcode, row->refusalSize};
    if (length < row->minimumLength) {
        refuseBadRequest(context, length);
        return;
    }
    PayloadReader request(payload, length);
    row->handler(context, request);
    context.takeError();
}

} // namespace server
