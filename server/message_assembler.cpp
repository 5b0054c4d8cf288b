// Reassembly of the client's messages from its chunks, with the length bounds checked before any wait.
#include "server/message_assembler.h"

#include "platform/log.h"

#include <cstring>

namespace server {

MessageAssembler::Result MessageAssembler::receive(const uint8_t* data, size_t size, const Dispatch& dispatch)
{
    if (refused_)
        return Result::Refused;
    if (busy_) {
        platform::log("OnReceive BUSY! (%zu bytes)\n", size);
        nested_.insert(nested_.end(), data, data + size);
        platform::log("OnReceive END BUSY: remaining %zu bytes\n", buffered());
        return Result::Buffered;
    }
    busy_ = true;
    buffer_.insert(buffer_.end(), data, data + size);
    const Result result = dispatchWhole(dispatch);
    busy_ = false;
    return result;
}

MessageAssembler::Result MessageAssembler::dispatchWhole(const Dispatch& dispatch)
{
    for (;;) {
        const size_t available = buffer_.size() - head_;
        if (available >= kLengthBytes) {
            uint32_t length = 0;
            std::memcpy(&length, buffer_.data() + head_, kLengthBytes);
            // Checked before waiting for the rest: 0 would never advance, 1 to 3 leave a negative
            // payload, and a huge length would hold the connection's memory hostage.
            if (length < kShortestMessage || length > kLongestMessage) {
                platform::log("Error! Bad message length: %u (from %u to %u bytes), connection closed\n", length,
                              kShortestMessage, kLongestMessage);
                refused_ = true;
                refusedLength_ = length;
                buffer_.clear();
                nested_.clear();
                head_ = 0;
                return Result::Refused;
            }
            if (available >= length) {
                // The payload is dispatched where it lies: nested chunks go to their own buffer
                // meanwhile, so this one never moves under the handler.
                const size_t start = head_;
                head_ += length;
                dispatch(buffer_.data() + start + kLengthBytes, length - kLengthBytes);
                if (refused_)
                    return Result::Refused;
                continue;
            }
        }
        if (nested_.empty())
            break;
        buffer_.insert(buffer_.end(), nested_.begin(), nested_.end());
        nested_.clear();
    }
    // Keep the partial message at the front; the buffer's capacity is reused.
    if (head_ > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(head_));
        head_ = 0;
    }
    return Result::Buffered;
}

} // namespace server
