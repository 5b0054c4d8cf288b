// FrameAssembly: datagrams copied once into the frame buffer, frames completed by count, size or byte total, late ones dropped.
#include "devices/corvel/frame_assembly.h"

#include <cstring>

namespace corvel {

FrameAssembly::FrameAssembly() { clear(); }

void FrameAssembly::clear()
{
    buffer_.fill(0xCC);
    datagrams_ = 0;
    bytes_ = 0;
    frameDone_ = true;
    receiving_ = false;
    late_ = false;
}

void FrameAssembly::launch()
{
    frameDone_ = false;
    datagrams_ = 0;
    late_ = false;
}

bool FrameAssembly::accept(const uint8_t* data, size_t size, uint32_t mode, uint32_t expectedBytes)
{
    if (frameDone_) {
        // Only a launch starts a frame: the head sends nothing unasked, so this is late.
        ++lateDatagrams_;
        if (!late_)
            ++lateFrames_;
        late_ = true;
        return false;
    }
    late_ = false;
    receiving_ = true;
    const size_t offset = datagrams_ == 0 ? 0 : bytes_;
    // Datagrams that would pass the buffer are counted, not stored.
    if (offset + size <= buffer_.size())
        std::memcpy(buffer_.data() + offset, data, size);
    const uint64_t total = uint64_t(offset) + size;
    bytes_ = total > UINT32_MAX ? UINT32_MAX : uint32_t(total);
    ++datagrams_;
    bool complete = false;
    if (mode == 2) {
        // A frame of exactly k x 512 bytes ends with a full datagram: its byte total ends it.
        complete = datagrams_ >= 4 || size != kProcessedDatagramBytes || bytes_ >= expectedBytes;
    } else {
        complete = datagrams_ >= kRawDatagrams || size != kRawDatagramBytes;
    }
    if (complete) {
        // The counts stay for the wait.
        frameDone_ = true;
        receiving_ = false;
    }
    return complete;
}

void FrameAssembly::expire()
{
    frameDone_ = true;
    receiving_ = false;
}

bool FrameAssembly::timeOut()
{
    receiving_ = false;
    if (frameDone_)
        return false;
    frameDone_ = true;
    return true;
}

} // namespace corvel
