// CallbackRelay: the toolkit's client callbacks relayed to the client, XYZ lines pushed, the high-level scan end.
#pragma once

#include "server/command_state.h"
#include "server/core_exports.h"
#include "server/message_sink.h"

#include <cstdint>

namespace server {

// [37][255][error, u32]: the client callback of an asynchronous toolkit error, sent by the server
// itself where a request has no reply form to carry its refusal.
void sendErrorCallback(MessageSink& sink, uint32_t error);

class CallbackRelay {
public:
    // The relay the toolkit's callbacks reach while it lives (one per process: the toolkit's
    // callbacks carry no context). All borrowed; called on the server's thread only.
    CallbackRelay(const CoreExports& core, MessageSink& sink, CommandState& state);
    ~CallbackRelay();
    CallbackRelay(const CallbackRelay&) = delete;
    CallbackRelay& operator=(const CallbackRelay&) = delete;

    // Code 30 while bit 3 of the current scan method is set: the line is fetched and pushed as the
    // opcode-33 record (or [33][0][error]); every other call goes out as [37][code][data].
    void relay(unsigned char code, const void* data, int32_t size);
    // [105][value].
    void scanFinished(int32_t value);

    // The functions given to the toolkit; they do nothing while no relay lives.
    static void toolkitCallback(unsigned char code, void* data, int32_t size);
    static void highLevelScanFinished(int value, void* data, int32_t size);

private:
    const CoreExports& core_;
    MessageSink& sink_;
    CommandState& state_;
};

} // namespace server
