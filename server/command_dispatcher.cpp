// Dispatch of one request: its row, its length, its handler, and nothing left behind in the toolkit's error.
#include "server/command_dispatcher.h"

#include "server/command_table.h"

namespace server {

void CommandDispatcher::dispatch(const uint8_t* payload, size_t length)
{
    if (length == 0)
        return;
    const CommandRow* row = findCommand(payload[0]);
    if (!row)
        return;
    CommandContext context{core_, sink_, settings_, state_, row->opcode};
    if (length < row->minimumLength) {
        logBadSize(context, length);
        return;
    }
    PayloadReader request(payload, length);
    row->handler(context, request);
    context.takeError();
}

} // namespace server
