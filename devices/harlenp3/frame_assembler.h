// Reassembly of one Harlen/P3 frame from its data datagrams (own packet format and GigE Vision stream).
#pragma once

#include "devices/harlenp3/include/api_harlenp3.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace harlen {

constexpr size_t kFrameBufferSize = 2240988;
constexpr size_t kDatagramSize = 1444;

enum class StreamState : uint8_t { None, LeaderSeen, DataSeen, TrailerSeen };

// Bookkeeping that outlives one reception.
struct FrameBook {
    bool firstFrame = true;      // until the first datagram after open has been stored
    uint16_t expectedFrame = 0;  // counted by the launches
    bool previousFailed = false; // outcome of the last reception
    StreamState streamState = StreamState::None;
    // After a launch whose reply failed the head may or may not have acted: the count is kept (a
    // late frame of that launch never carries the next launch's number) but unproven. Until a frame
    // of exactly the expected number completes, other numbers are dropped datagram by datagram, and a
    // reception that saw only other numbers takes the last of them as the count.
    std::atomic<bool> unsynchronised{false}; // set by the launch, cleared by the receive thread
    bool otherFrameSeen = false; // in this reception, while unsynchronised
    uint16_t lastOtherFrame = 0;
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
    Status acceptStream(const uint8_t* d, size_t n);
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
