// Frame reassembly: every length and position is checked against the frame buffer before a copy.
#include "devices/harlenp3/frame_assembler.h"

#include <algorithm>
#include <cstring>

namespace harlen {

namespace {

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

enum : uint8_t { kHeader = 0x51, kDataMode1 = 0x52, kDataMode2 = 0x53, kTrailer = 0x54 };
enum : uint8_t { kLeader = 1, kStreamTrailer = 2, kPayload = 3 };

} // namespace

void FrameBook::open()
{
    std::lock_guard g(countLock);
    firstFrame = true;
    previousFailed = false;
    expectedFrame = 0;
    unsynchronised = false;
    frameCompleted = false;
}

void FrameBook::launched()
{
    std::lock_guard g(countLock);
    ++expectedFrame;
}

void FrameBook::launchFailed()
{
    std::lock_guard g(countLock);
    --expectedFrame;
    unsynchronised = true;
}

FrameAssembler::FrameAssembler(uint8_t* frame, size_t capacity, FrameBook& book)
    : frame_(frame), capacity_(capacity), book_(book)
{
}

void FrameAssembler::begin(uint8_t mode, uint8_t subMode)
{
    mode_ = mode;
    subMode_ = subMode;
    frameBytes_ = 0;
    complete_ = false;
    error_ = false;
    stats_ = {};
    headerSeen_ = false;
    lastIndex_ = 0;
    countSeen_ = false;
    dropStreamFrame();
}

void FrameAssembler::end()
{
    // A reception that saw the head's number without completing still tells where the head is.
    std::lock_guard g(book_.countLock);
    if (book_.unsynchronised && !complete_ && countSeen_) {
        book_.expectedFrame = newestSeen_;
        book_.unsynchronised = false;
    }
    countSeen_ = false;
}

int FrameAssembler::result() const
{
    if (complete_ && subMode_ == 0)
        return 0;
    return error_ ? HARLEN_BAD_REPLY : HARLEN_FRAME_TIMEOUT;
}

FrameAssembler::Status FrameAssembler::fail()
{
    error_ = true;
    return Status::Error;
}

bool FrameAssembler::store(size_t at, const uint8_t* data, size_t size)
{
    if (at > capacity_ || size > capacity_ - at) {
        ++stats_.overflows;
        return false;
    }
    if (size)
        std::memcpy(frame_ + at, data, size);
    return true;
}

FrameAssembler::Status FrameAssembler::accept(const uint8_t* d, size_t n)
{
    ++stats_.datagrams;
    if (finished())
        return error_ ? Status::Error : Status::Complete;
    if (complete_) {
        // Sub-modes 1 and 2 keep appending after the trailer, still within the buffer.
        if (n < 4 || !store(frameBytes_, d + 4, n - 4)) {
            ++stats_.ignored;
            return Status::Complete;
        }
        frameBytes_ += n - 4;
        return Status::Complete;
    }
    switch (mode_) {
    case 1:
    case 2:
        return acceptOwn(d, n);
    case 3:
    case 4:
        return acceptStream(d, n);
    default:
        ++stats_.ignored;
        return Status::Receiving;
    }
}

FrameAssembler::Status FrameAssembler::acceptOwn(const uint8_t* d, size_t n)
{
    if (n < 4)
        return fail();
    const uint8_t type = d[0];
    const uint8_t index = d[1];
    const uint16_t number = be16(d + 2);
    const size_t payload = n - 4;

    switch (checkOwnNumber(number)) {
    case Number::Take:
        break;
    case Number::Drop:
        ++stats_.ignored;
        return Status::Receiving;
    case Number::Fail:
        return fail();
    }

    switch (type) {
    case kHeader:
        // A second header would splice two frames together.
        if (index != 1 || payload != 12 || headerSeen_)
            return fail();
        frameNumber_ = number;
        lastIndex_ = 1;
        headerSeen_ = true;
        break;
    case kDataMode1:
    case kDataMode2:
        if ((type == kDataMode1) != (mode_ == 1))
            return fail();
        if (!headerSeen_ || index < 2 || index != static_cast<uint8_t>(lastIndex_ + 1) || number != frameNumber_)
            return fail();
        lastIndex_ = index;
        break;
    case kTrailer:
        // A trailer without its header is no frame.
        if (!headerSeen_ || index < 2 || index != static_cast<uint8_t>(lastIndex_ + 1) || payload != 8)
            return fail();
        complete_ = true;
        ownFrameComplete();
        break;
    default:
        return fail();
    }
    if (!store(frameBytes_, d + 4, payload))
        return fail();
    frameBytes_ += payload;
    book_.firstFrame = false;
    return complete_ ? Status::Complete : Status::Receiving;
}

FrameAssembler::Number FrameAssembler::checkOwnNumber(uint16_t number)
{
    std::lock_guard g(book_.countLock);
    if (book_.firstFrame) {
        book_.expectedFrame = number;
        headerSeen_ = false;
        return Number::Take;
    }
    if (book_.unsynchronised) {
        // The head made either the count's frame or, when it acted on the failed launch, the one after.
        // A frame already handed out, or the older of the two once the newer began, is never taken.
        const uint16_t ahead = static_cast<uint16_t>(book_.expectedFrame + 1);
        if (number != book_.expectedFrame && number != ahead)
            return Number::Drop;
        if (book_.frameCompleted && number == book_.lastCompletedFrame)
            return Number::Drop;
        if (!countSeen_ || number == ahead)
            newestSeen_ = number;
        countSeen_ = true;
        if (number != newestSeen_)
            return Number::Drop;
        if (headerSeen_ && number != frameNumber_) {
            // The newer frame began: what was stored of the older one goes.
            frameBytes_ = 0;
            headerSeen_ = false;
            lastIndex_ = 0;
        }
        return Number::Take;
    }
    if (number == book_.expectedFrame)
        return Number::Take;
    // Late datagrams of a frame that failed are dropped; they never end up in this one.
    return book_.previousFailed ? Number::Drop : Number::Fail;
}

void FrameAssembler::ownFrameComplete()
{
    std::lock_guard g(book_.countLock);
    // The head sent this frame: its number is the count from now on.
    book_.expectedFrame = frameNumber_;
    book_.unsynchronised = false;
    book_.frameCompleted = true;
    book_.lastCompletedFrame = frameNumber_;
}

void FrameAssembler::dropStreamFrame()
{
    book_.streamState = StreamState::None;
    leaderWord_ = 0;
    leaderBytes_ = 0;
    packetSize_ = 0;
    sizeFromId_ = 0;
    shortSeen_ = false;
    distinct_ = 0;
    if (maxId_ && !seen_.empty())
        std::fill(seen_.begin(), seen_.begin() + std::min<size_t>(seen_.size(), size_t(maxId_) + 1), false);
    maxId_ = 0;
}

bool FrameAssembler::inStreamFrame() const
{
    return book_.streamState == StreamState::LeaderSeen || book_.streamState == StreamState::DataSeen;
}

bool FrameAssembler::nextPlacement(size_t datagramCapacity, size_t& offset, size_t& stride) const
{
    if ((mode_ != 3 && mode_ != 4) || complete_ || error_ || !inStreamFrame() || datagramCapacity <= kStreamHeader)
        return false;
    offset = frameBytes_;
    stride = packetSize_ ? packetSize_ : datagramCapacity - kStreamHeader;
    return offset < capacity_;
}

bool FrameAssembler::acceptInPlace(const uint8_t* header, size_t n, size_t offset, size_t placedLength)
{
    if ((mode_ != 3 && mode_ != 4) || complete_ || error_ || !inStreamFrame() || n <= kStreamHeader)
        return false;
    const size_t len = n - kStreamHeader;
    const uint32_t word1 = be32(header + 4);
    const uint32_t id = word1 & 0xFFFFFF;
    if (placedLength != len || offset != frameBytes_ || static_cast<uint8_t>(word1 >> 24) != kPayload ||
        be32(header) != leaderWord_ || id == 0)
        return false;
    // Where accept() would put it: the first payload right after the leader, the others by their number.
    const bool there = packetSize_ ? offset == leaderBytes_ + size_t(id - 1) * packetSize_ : id == 1 && offset == leaderBytes_;
    if (!there)
        return false;
    ++stats_.datagrams;
    acceptPayload(be32(header), id, frame_ + offset, len);
    return true;
}

FrameAssembler::Status FrameAssembler::acceptPayload(uint32_t word0, uint32_t id, const uint8_t* payload, size_t len)
{
    const bool inFrame = inStreamFrame();
    if (inFrame && word0 != leaderWord_) {
        // Another block's payload amid the frame: the frame cannot be proven whole, it ends here.
        ++stats_.ignored;
        dropStreamFrame();
        return Status::Receiving;
    }
    if (!inFrame || id == 0) {
        ++stats_.ignored;
        return Status::Receiving;
    }
    if (packetSize_ == 0) {
        packetSize_ = len;
        sizeFromId_ = id;
    }
    // Only the last payload of a frame may be shorter than the others.
    const bool consistent = len == packetSize_
        ? !(shortSeen_ && id > maxId_)
        : len < packetSize_ && ((id > maxId_ && !shortSeen_) || (id == maxId_ && shortSeen_ && len == lastLen_));
    const size_t at = leaderBytes_ + size_t(id - 1) * packetSize_;
    if (!consistent || packetSize_ == 0 || at > capacity_ || len > capacity_ - at) {
        if (consistent)
            ++stats_.overflows;
        dropStreamFrame();
        return Status::Receiving;
    }
    if (seen_.size() < size_t(id) + 1)
        seen_.resize(std::max<size_t>(size_t(id) + 1, seen_.size() * 2), false);
    if (at > frameBytes_)
        std::memset(frame_ + frameBytes_, 0, at - frameBytes_); // a hole for lost packets
    if (payload != frame_ + at) // a payload received in place is there already
        std::memcpy(frame_ + at, payload, len);
    if (!seen_[id]) {
        seen_[id] = true;
        ++distinct_;
    } else {
        ++stats_.ignored;
    }
    if (id > maxId_) {
        maxId_ = id;
        shortSeen_ = len < packetSize_;
        lastLen_ = len;
    }
    frameBytes_ = std::max(frameBytes_, at + len);
    book_.streamState = StreamState::DataSeen;
    return Status::Receiving;
}

FrameAssembler::Status FrameAssembler::acceptStream(const uint8_t* d, size_t n)
{
    if (n < 8) {
        ++stats_.ignored;
        return Status::Receiving;
    }
    const uint32_t word0 = be32(d);
    const uint32_t word1 = be32(d + 4);
    const uint8_t format = static_cast<uint8_t>(word1 >> 24);
    const uint32_t id = word1 & 0xFFFFFF;
    const uint8_t* payload = d + 8;
    const size_t len = n - 8;
    StreamState& state = book_.streamState;
    const bool inFrame = state == StreamState::LeaderSeen || state == StreamState::DataSeen;

    switch (format) {
    case kLeader:
        if (inFrame && word0 == leaderWord_) {
            ++stats_.ignored; // a repeated leader of the frame in progress
            return Status::Receiving;
        }
        dropStreamFrame();
        if (!store(0, payload, len))
            return Status::Receiving;
        leaderWord_ = word0;
        leaderBytes_ = frameBytes_ = len;
        state = StreamState::LeaderSeen;
        return Status::Receiving;

    case kPayload:
        return acceptPayload(word0, id, payload, len);

    case kStreamTrailer: {
        if (state != StreamState::DataSeen || word0 != leaderWord_) {
            ++stats_.ignored;
            state = StreamState::None;
            return Status::Receiving;
        }
        // The frame's size is known only when its last payload came and the packet
        // size was seen on another payload than that last one.
        const bool lastArrived = id == maxId_ + 1;
        const bool sizeKnown = sizeFromId_ == 1 || sizeFromId_ != maxId_;
        if (!lastArrived || !sizeKnown || !store(frameBytes_, payload, len)) {
            dropStreamFrame();
            return Status::Receiving;
        }
        frameBytes_ += len;
        stats_.missing = maxId_ - distinct_;
        complete_ = true;
        state = StreamState::TrailerSeen;
        return Status::Complete;
    }

    default:
        ++stats_.ignored;
        return Status::Receiving;
    }
}

} // namespace harlen
