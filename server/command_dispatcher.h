// CommandDispatcher: one request payload executed through the opcode table and answered.
#pragma once

#include "server/command_context.h"
#include "server/command_state.h"

#include <cstddef>
#include <cstdint>

namespace server {

class CommandDispatcher {
public:
    // `core`, `sink` and `settings` are borrowed and must outlive the dispatcher.
    CommandDispatcher(const CoreExports& core, MessageSink& sink, const ServerSettings& settings)
        : core_(core), sink_(sink), settings_(settings)
    {
    }

    // Executes one request: an opcode without a row, or a payload shorter than its row's fields, is
    // logged and refused (see command_table.h) and not executed; otherwise the handler calls the
    // toolkit and replies.
    // The toolkit's error is cleared afterwards, so an error no reply carried never reaches the next.
    void dispatch(const uint8_t* payload, size_t length);

    CommandState& state() { return state_; }

private:
    const CoreExports& core_;
    MessageSink& sink_;
    const ServerSettings& settings_;
    CommandState state_;
};

} // namespace server
