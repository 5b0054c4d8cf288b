// Fetching one XYZ line into the wire record in place: points written where they are sent from.
#include "server/xyz_line_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace server {

namespace {

constexpr uint8_t kOpcode = 33;
constexpr size_t kPointsAt = 11;    // N points start here; 11 + 5 is a double's boundary
constexpr size_t kPoseBytes = 16 * sizeof(double);
constexpr size_t kPointBytes = 3 * sizeof(double);
constexpr size_t kLongestRecord = 151 + kPointBytes * kMostLinePoints;

void put32(uint8_t* at, int32_t value) { std::memcpy(at, &value, sizeof value); }

// Copies past the caches: the record is read next by the socket's copy on another core, and its
// storage was last read there too; ordinary stores would first wait for each of its cache lines.
void copyPastTheCaches(uint8_t* to, const uint8_t* from, size_t bytes)
{
#if defined(__SSE2__)
    const size_t head = std::min(bytes, size_t(-reinterpret_cast<uintptr_t>(to) & 15));
    std::memcpy(to, from, head);
    size_t k = head;
    for (; k + 16 <= bytes; k += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
    std::memcpy(to + k, from + k, bytes - k);
    _mm_sfence();  // the stores are seen before the record is handed to the writer thread
#else
    std::memcpy(to, from, bytes);
#endif
}

} // namespace

XyzLineRecord::XyzLineRecord() = default;

bool XyzLineRecord::fetch(const CoreExports& core)
{
    if (!message_ || message_.capacity() < kLongestRecord)
        message_ = OutgoingMessage(kLongestRecord);
    if (!points_)
        points_.reset(new double[3 * size_t(kMostLinePoints)]);  // left untouched: only what lines fill is kept
    uint8_t* const record = message_.payload();
    int first = 0, second = 0, lineNumber = 0, frameId = 0;
    unsigned char positionData = 0;
    double pose[16] = {};
    const int queued = core.GetXYZLaserLine
                           ? core.GetXYZLaserLine(&first, &second, points_.get(), pose, &positionData, &lineNumber,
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
    // The second camera's points follow the first camera's in the toolkit's array; in the record
    // the pose and M come between them.
    const auto* fetched = reinterpret_cast<const uint8_t*>(points_.get());
    const size_t firstBytes = kPointBytes * size_t(first);
    copyPastTheCaches(record + kPointsAt, fetched, firstBytes);
    uint8_t* afterFirst = record + kPointsAt + firstBytes;
    std::memcpy(afterFirst, pose, kPoseBytes);
    put32(afterFirst + kPoseBytes, second);
    copyPastTheCaches(afterFirst + kPoseBytes + 4, fetched + firstBytes, kPointBytes * size_t(second));
    uint8_t* tail = afterFirst + kPoseBytes + 4 + kPointBytes * size_t(second);
    put32(tail, lineNumber);
    put32(tail + 4, frameId);
    message_.setLength(size_t(tail + 8 - record));
    return true;
}

} // namespace server
