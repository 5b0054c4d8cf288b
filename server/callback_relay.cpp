// The toolkit's callbacks on their way to the client: pushed lines, relayed codes, the high-level scan's end.
#include "server/callback_relay.h"

#include "platform/log.h"

#include <cstring>
#include <vector>

namespace server {

namespace {

constexpr uint8_t kCallbackMessage = 37;
constexpr uint8_t kScanFinishedMessage = 105;
constexpr unsigned char kCodeLineReady = 30;
constexpr unsigned char kCodeScannerError = 255;
// Tested against state_.scanMethod as a mask, so a method of 9 (8 + 1) pushes lines and a method
// of 7 does not.
constexpr uint8_t kPushLinesBit = 8;
// A callback's data beyond this is not relayed (the toolkit's largest, index records, is far smaller).
constexpr int32_t kLongestCallbackData = 1 << 20;

CallbackRelay* g_relay = nullptr;

} // namespace

void sendErrorCallback(MessageSink& sink, uint32_t error)
{
    // The error takes four bytes even when it is small: 27 goes out as 37, 255, 27, 0, 0, 0.
    uint8_t message[6] = {kCallbackMessage, kCodeScannerError};
    std::memcpy(message + 2, &error, sizeof error); // little-endian, as the wire
    sink.send(message, sizeof message);
}

CallbackRelay::CallbackRelay(const CoreExports& core, MessageSink& sink, CommandState& state)
    : core_(core), sink_(sink), state_(state)
{
    // The relay built last takes over the static callbacks.
    g_relay = this;
}

CallbackRelay::~CallbackRelay()
{
    // Destroying an older relay after a newer one was built must not disconnect the newer one.
    if (g_relay == this)
        g_relay = nullptr;
}

void CallbackRelay::relay(unsigned char code, const void* data, int32_t size)
{
    if (code == kCodeLineReady && (state_.scanMethod & kPushLinesBit)) {
        XyzLineRecord& line = state_.lineRecord;
        line.fetch(core_);
        // The sink may keep this message's storage and put other storage in its place, so the
        // line's bytes must not be read after this call.
        sink_.sendBuilt(line.message());
        return;
    }
    // Must come before the error branch, which reads four bytes from data: past this point a
    // positive size implies a non-null pointer.
    if (size < 0 || !data)
        size = 0;
    if (size > kLongestCallbackData) {
        platform::log("CALLBACK %u: %d data bytes cut to %d\n", code, size, kLongestCallbackData);
        size = kLongestCallbackData;
    }
    if (code == kCodeScannerError) {
        if (size == 4) {
            uint32_t error = 0;
            std::memcpy(&error, data, sizeof error);
            platform::log("CALLBACK QD_CMD_SCANNER_ERROR %08X\n", error);
        } else {
            platform::log("CALLBACK QD_CMD_SCANNER_ERROR (size = %u)\n", unsigned(size));
        }
    }
    uint8_t small[64];
    std::vector<uint8_t> large;
    uint8_t* message = small;
    // Up to 62 data bytes fit beside the two header bytes; 63 need the vector, which is declared
    // outside this block so that message stays valid until the send.
    if (size_t(size) + 2 > sizeof small) {
        large.resize(size_t(size) + 2);
        message = large.data();
    }
    message[0] = kCallbackMessage;
    message[1] = code;
    if (size > 0)
        std::memcpy(message + 2, data, size_t(size));
    sink_.send(message, size_t(size) + 2);
}

void CallbackRelay::scanFinished(int32_t value)
{
    uint8_t message[5] = {kScanFinishedMessage};
    std::memcpy(message + 1, &value, sizeof value);
    sink_.send(message, sizeof message);
}

void CallbackRelay::toolkitCallback(unsigned char code, void* data, int32_t size)
{
    if (g_relay)
        g_relay->relay(code, data, size);
}

void CallbackRelay::highLevelScanFinished(int value, void*, int32_t)
{
    if (g_relay)
        g_relay->scanFinished(value);
}

} // namespace server
