// Fetching one XYZ line into the wire record in place: points written where they are sent from.
#include "server/xyz_line_record.h"

#include <algorithm>
#include <cstring>

namespace server {

namespace {

constexpr uint8_t kOpcode = 33;
constexpr size_t kPointsAt = 11;    // N points start here; 11 + 5 is a double's boundary
constexpr size_t kPoseBytes = 16 * sizeof(double);
constexpr size_t kPointBytes = 3 * sizeof(double);
constexpr size_t kLongestRecord = 151 + kPointBytes * kMostLinePoints;

// Prefetched for writing before a fetch: about the last line's length, at most this.
constexpr size_t kMostPrefetched = 256 * 1024;
constexpr size_t kCacheLine = 64;

void put32(uint8_t* at, int32_t value) { std::memcpy(at, &value, sizeof value); }

// Asks for the record's cache lines in the state for writing, all at once: the storage was last read
// by the socket's copy on another core, and the toolkit's point writes would otherwise wait for each
// line in turn. The toolkit's conversion runs meanwhile.
void prefetchForWriting(uint8_t* at, size_t bytes)
{
    for (size_t k = 0; k < bytes; k += kCacheLine)
        __builtin_prefetch(at + k, 1, 3);
}

} // namespace

XyzLineRecord::XyzLineRecord() = default;

bool XyzLineRecord::fetch(const CoreExports& core)
{
    if (!message_ || message_.capacity() < kLongestRecord)
        message_ = OutgoingMessage(kLongestRecord);
    uint8_t* const record = message_.payload();
    prefetchForWriting(record, std::min(std::max(message_.length(), lastLength_), kMostPrefetched));
    int first = 0, second = 0, lineNumber = 0, frameId = 0;
    unsigned char positionData = 0;
    double pose[16] = {};
    auto* points = reinterpret_cast<double*>(record + kPointsAt);
    const int queued = core.GetXYZLaserLine
                           ? core.GetXYZLaserLine(&first, &second, points, pose, &positionData, &lineNumber,
                                                  &frameId, nullptr)
                           : -1;
    const uint8_t error = core.GetLastErrorCode ? uint8_t(core.GetLastErrorCode()) : 0;
    record[0] = kOpcode;
    record[2] = error;
    const uint64_t total = uint64_t(std::max(first, 0)) + uint64_t(std::max(second, 0));
    if (queued == -1 || first < 0 || second < 0 || total > kMostLinePoints) {
        record[1] = 0;
        message_.setLength(3);
        return false;
    }
    record[1] = 1;
    put32(record + 3, queued);
    put32(record + 7, first);
    uint8_t* afterFirst = record + kPointsAt + kPointBytes * size_t(first);
    // The second camera's points follow the first camera's in the toolkit's array; in the record
    // the pose and M come between them.
    if (second > 0)
        std::memmove(afterFirst + kPoseBytes + 4, afterFirst, kPointBytes * size_t(second));
    std::memcpy(afterFirst, pose, kPoseBytes);
    put32(afterFirst + kPoseBytes, second);
    uint8_t* tail = afterFirst + kPoseBytes + 4 + kPointBytes * size_t(second);
    put32(tail, lineNumber);
    put32(tail + 4, frameId);
    message_.setLength(size_t(tail + 8 - record));
    lastLength_ = message_.length();
    return true;
}

} // namespace server
