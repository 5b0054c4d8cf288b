// Reassembly of one Harlen/P3 frame from its data datagrams (own packet format and GigE Vision stream).
#pragma once

#include "devices/harlenp3/include/api_harlenp3.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace harlen {

constexpr size_t kFrameBufferSize = 2240988;
constexpr size_t kDatagramSize = 1444;
constexpr size_t kStreamHeader = 8; // of a stream datagram, before its payload

enum class StreamState : uint8_t { None, LeaderSeen, DataSeen, TrailerSeen };

// Bookkeeping that outlives one reception.
struct FrameBook {
    bool firstFrame = true;      // until the first datagram after open has been stored
    bool previousFailed = false; // outcome of the last reception
    StreamState streamState = StreamState::None;

    // The frame count, shared by the launches and the receive thread (under countLock).
    std::mutex countLock;
    uint16_t expectedFrame = 0;  // counted by the launches
    // A launch whose register write failed takes its count back, though the head may have acted on
    // it: until a frame of the head shows which, the next frame may carry the count or the one after.
    bool unsynchronised = false;
    bool frameCompleted = false;     // since open
    uint16_t lastCompletedFrame = 0; // never taken again as a newer frame

    // At open: the first frame sets the count.
    void open();
    // A launch: one more frame expected.
    void launched();
    // The launch's register write failed.
    void launchFailed();
};

struct ReceptionStats {
    uint32_t datagrams = 0;
    uint32_t ignored = 0;     // stale, duplicated or unusable datagrams dropped without error
    uint32_t missing = 0;     // stream packets never received (zero-filled holes)
    uint32_t overflows = 0;   // datagrams that would not fit in the frame buffer
};

class FrameAssembler {
public:
    enum class Status { Receiving, Complete, Error };

    // `frame` (capacity bytes) receives the assembled frame; it is observed, not owned.
    FrameAssembler(uint8_t* frame, size_t capacity, FrameBook& book);

    // Starts one reception in acquisition mode 0 to 4 and sub-mode 0 to 2.
    void begin(uint8_t mode, uint8_t subMode);
    // Ends it: an unsynchronised count follows the frame number the head was seen on.
    void end();
    // Feeds one datagram of `size` bytes.
    Status accept(const uint8_t* datagram, size_t size);

    // Stream frames: where the payloads of the next datagrams go when they continue the frame in
    // order, the first at `offset` of the frame and each next one `stride` bytes on (a datagram of
    // `datagramCapacity` bytes when the packet size is not known yet). False when no datagram's
    // place can be told beforehand.
    bool nextPlacement(size_t datagramCapacity, size_t& offset, size_t& stride) const;
    // A stream datagram of `size` bytes whose first kStreamHeader bytes are at `header` and whose
    // payload was received at `offset` of the frame, `placedLength` bytes of it. Taken as accept()
    // takes it, with no copy, when it is the payload that continues the frame right there; false,
    // with nothing changed, otherwise (the caller then feeds the whole datagram to accept()).
    bool acceptInPlace(const uint8_t* header, size_t size, size_t offset, size_t placedLength);

    // Complete with sub-mode 0, or an error: the reception is over.
    bool finished() const { return error_ || (complete_ && subMode_ == 0); }
    bool complete() const { return complete_; }
    bool failed() const { return error_; }
    // 0 for a complete frame (sub-mode 0), -3 after an error, -2 otherwise (time-out).
    int result() const;
    size_t frameBytes() const { return frameBytes_; }
    uint16_t frameNumber() const { return frameNumber_; }
    const ReceptionStats& stats() const { return stats_; }

private:
    Status acceptOwn(const uint8_t* d, size_t n);
    enum class Number { Take, Drop, Fail };
    Number checkOwnNumber(uint16_t number);
    void ownFrameComplete();
    Status acceptStream(const uint8_t* d, size_t n);
    Status acceptPayload(uint32_t word0, uint32_t id, const uint8_t* payload, size_t len);
    bool inStreamFrame() const;
    Status fail();
    bool store(size_t at, const uint8_t* data, size_t size);
    void dropStreamFrame();

    uint8_t* frame_;
    size_t capacity_;
    FrameBook& book_;
    uint8_t mode_ = 0;
    uint8_t subMode_ = 0;
    size_t frameBytes_ = 0;
    bool complete_ = false;
    bool error_ = false;
    ReceptionStats stats_;
    // Own format.
    bool headerSeen_ = false;
    uint8_t lastIndex_ = 0;
    uint16_t frameNumber_ = 0;
    bool countSeen_ = false;   // while unsynchronised: a datagram of the count or the one after came
    uint16_t newestSeen_ = 0;  // the newest of those numbers
    // Stream format: payload k lands at leaderBytes + (k - 1) * packetSize.
    uint32_t leaderWord_ = 0;
    size_t leaderBytes_ = 0;
    size_t packetSize_ = 0;
    uint32_t sizeFromId_ = 0;  // id of the payload the packet size was learned from
    uint32_t maxId_ = 0;
    bool shortSeen_ = false;   // the payload of maxId_ is shorter than packetSize_
    size_t lastLen_ = 0;       // length of the payload of maxId_
    uint32_t distinct_ = 0;
    std::vector<bool> seen_;
};

} // namespace harlen
