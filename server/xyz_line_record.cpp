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
constexpr size_t kRecordBytes = 151;  // all but the points
constexpr size_t kFailureBytes = 3;   // [33][0][error]
// A message's storage is a whole number of these: lines of about one size share spent storage.
constexpr size_t kStorageStep = 64 * 1024;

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

void XyzLineRecord::reserve(size_t length)
{
    if (!message_ || message_.capacity() < length)
        message_ = OutgoingMessage((length + kStorageStep - 1) / kStorageStep * kStorageStep);
}

bool XyzLineRecord::fetch(const CoreExports& core)
{
    int first = 0, second = 0, lineNumber = 0, frameId = 0;
    unsigned char positionData = 0;
    double pose[16] = {};
    int queued = -1;
    // Streamed, the toolkit writes the points where they are sent from, with room for the most it
    // promises a line; otherwise into the record's own array, copied into the message after.
    const bool inPlace = core.GetXYZLaserLineStreamed != nullptr;
    if (inPlace) {
        reserve(kRecordBytes + kPointBytes * QD_LINE_POINTS_MAX);
        auto* points = reinterpret_cast<double*>(message_.payload() + kPointsAt);
        queued = core.GetXYZLaserLineStreamed(&first, &second, points, pose, &positionData, &lineNumber, &frameId,
                                              nullptr);
    } else if (core.GetXYZLaserLine) {
        if (!points_)
            points_.reset(new double[3 * size_t(kMostLinePoints)]);  // left untouched: only what lines fill is kept
        queued = core.GetXYZLaserLine(&first, &second, points_.get(), pose, &positionData, &lineNumber, &frameId,
                                      nullptr);
    }
    const uint8_t error = core.GetLastErrorCode ? uint8_t(core.GetLastErrorCode()) : 0;
    const uint64_t total = uint64_t(std::max(first, 0)) + uint64_t(std::max(second, 0));
    const uint64_t room = inPlace ? QD_LINE_POINTS_MAX : kMostLinePoints;
    const bool fetched = queued != -1 && first >= 0 && second >= 0 && total <= room;
    const size_t length = fetched ? kRecordBytes + kPointBytes * size_t(total) : kFailureBytes;
    reserve(length);
    uint8_t* const record = message_.payload();
    record[0] = kOpcode;
    record[1] = fetched ? 1 : 0;
    record[2] = error;
    if (!fetched) {
        message_.setLength(kFailureBytes);
        return false;
    }
    put32(record + 3, queued);
    put32(record + 7, first);
    // The second camera's points follow the first camera's in the toolkit's array; in the record
    // the pose and M come between them.
    const size_t firstBytes = kPointBytes * size_t(first), secondBytes = kPointBytes * size_t(second);
    uint8_t* afterFirst = record + kPointsAt + firstBytes;
    uint8_t* const secondAt = afterFirst + kPoseBytes + 4;
    if (inPlace) {
        if (secondBytes > 0)
            std::memmove(secondAt, afterFirst, secondBytes);
    } else {
        const auto* points = reinterpret_cast<const uint8_t*>(points_.get());
        copyPastTheCaches(record + kPointsAt, points, firstBytes);
        copyPastTheCaches(secondAt, points + firstBytes, secondBytes);
    }
    std::memcpy(afterFirst, pose, kPoseBytes);
    put32(afterFirst + kPoseBytes, second);
    uint8_t* tail = secondAt + secondBytes;
    put32(tail, lineNumber);
    put32(tail + 4, frameId);
    message_.setLength(length);
    return true;
}

} // namespace server
