// Fuzz target: bytes from the network through the server's reassembly and every opcode's decoding, on a stand-in toolkit.
#include "server/command_dispatcher.h"
#include "server/message_assembler.h"
#include "server/tests/recording_core.h"

#include <cstddef>
#include <cstdint>

namespace {

class NullSink : public server::MessageSink {
public:
    void send(const uint8_t*, size_t) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const server::CoreExports core = server_test::recordingCore();
    server_test::resetRecording();
    NullSink sink;
    server::ServerSettings settings;
    server::CommandDispatcher dispatcher(core, sink, settings);
    server::MessageAssembler assembler;
    // The first byte picks how the rest is cut into chunks, as the socket might deliver it.
    const size_t step = size > 0 ? 1 + data[0] % 64 : 1;
    for (size_t at = size > 0 ? 1 : 0; at < size; at += step) {
        const size_t chunk = at + step <= size ? step : size - at;
        if (assembler.receive(data + at, chunk, [&](const uint8_t* payload, size_t length) {
                dispatcher.dispatch(payload, length);
            }) == server::MessageAssembler::Result::Refused)
            break;
        server_test::recording().calls.clear();
    }
    return 0;
}
