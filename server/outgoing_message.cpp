// A message's storage, prefix and payload.
#include "server/outgoing_message.h"

#include <algorithm>
#include <cstring>

namespace server {

// The byte count is rounded up to whole doubles: a capacity of 10 needs 5 + 10 bytes, so (15 + 7)
// / 8 gives 2 doubles.
OutgoingMessage::OutgoingMessage(size_t capacity)
    : storage_(new double[(kPayloadAt + capacity + sizeof(double) - 1) / sizeof(double)]), capacity_(capacity)
{
}

void OutgoingMessage::setLength(size_t length)
{
    // A length beyond the capacity is cut without notice.
    length_ = std::min(length, capacity_);
    touched_ = std::max(touched_, length_);
    const auto total = uint32_t(framedLength());
    std::memcpy(bytes() + kPrefixAt, &total, sizeof total);
}

} // namespace server
