// At45dbFlash: the command set as the data sheet gives it (status, continuous read, buffer writes, programs, erases, compare).
#include "testing/corvel_sim/at45db_flash.h"

#include <algorithm>

namespace corvelsim {

namespace {
constexpr uint8_t kStatus = 0xD7, kRead = 0xE8, kBuffer1 = 0x84, kBuffer2 = 0x87, kProgramErase1 = 0x83,
                  kProgram1 = 0x88, kProgram2 = 0x89, kErasePage = 0x81, kEraseBlock = 0x50, kCompare1 = 0x60;
constexpr size_t kReadHeader = 8; // opcode, three address bytes, four dummy bytes
constexpr uint8_t kDensity = 0x34; // 32 Mbit
} // namespace

// The pages lie back to back in one array, page n starting at n * pageSize; pages() is derived
// from the array's size.
At45dbFlash::At45dbFlash(uint32_t pageSize, uint32_t pages) : pageSize_(pageSize), memory_(size_t(pageSize) * pages, 0xFF)
{
    buffers_[0].assign(pageSize, 0xFF);
    buffers_[1].assign(pageSize, 0xFF);
}

uint8_t At45dbFlash::status() const
{
    // An idle flash with 528-byte pages reports 0x80 | 0x34 = 0xB4, and 0xB5 with 512-byte pages.
    // A stuck flash never shows the ready bit, whatever the busy count.
    const bool ready = !stuck_ && busyLeft_ == 0;
    return uint8_t((ready ? 0x80 : 0) | (mismatch_ ? 0x40 : 0) | kDensity | (pageSize_ == 512 ? 1 : 0));
}

Bytes At45dbFlash::page(uint32_t n) const
{
    const auto at = memory_.begin() + ptrdiff_t(n) * pageSize_;
    return Bytes(at, at + pageSize_);
}

// Shorter data leaves the rest of the page as it was, longer data is cut. The write bypasses the
// bus, so it is not listed in programmed(). n must be below pages().
void At45dbFlash::setPage(uint32_t n, const Bytes& data)
{
    std::copy_n(data.begin(), std::min<size_t>(data.size(), pageSize_), memory_.begin() + ptrdiff_t(n) * pageSize_);
}

void At45dbFlash::select()
{
    selected_ = true;
    command_.clear();
}

void At45dbFlash::release()
{
    if (selected_ && !command_.empty())
        execute();
    selected_ = false;
    command_.clear();
}

// Address 0x1405 is page 5, offset 5 with 528-byte pages (10 offset bits), but page 10, offset 5
// with 512-byte pages (9 bits). Offsets from 528 to 1023 are held at 527, and page numbers wrap,
// so memory_ is never indexed past its end.
void At45dbFlash::decode(uint32_t a, uint32_t& page, uint32_t& offset) const
{
    if (pageSize_ == 512) {
        page = a >> 9;
        offset = a & 0x1FF;
    } else {
        page = a >> 10;
        offset = std::min<uint32_t>(a & 0x3FF, pageSize_ - 1);
    }
    page %= pages();
}

uint32_t At45dbFlash::address() const { return uint32_t(command_[1]) << 16 | uint32_t(command_[2]) << 8 | command_[3]; }

uint8_t At45dbFlash::transfer(uint8_t out)
{
    if (!selected_)
        return 0xFF;
    command_.push_back(out);
    const size_t n = command_.size();
    const uint8_t op = command_[0];
    // Only status bytes count the busy time down: after setBusyReads(2) and an erase, two polls
    // read busy and the third reads ready.
    if (op == kStatus && n > 1) {
        const uint8_t s = status();
        if (busyLeft_ > 0)
            --busyLeft_;
        return s;
    }
    if (op == kRead) {
        if (n == 4) {
            decode(address(), readPage_, readOffset_);
        } else if (n > kReadHeader) {
            const uint8_t b = memory_[size_t(readPage_) * pageSize_ + readOffset_];
            // A continuous read runs on into the next page, and from the last page to the first.
            if (++readOffset_ == pageSize_) {
                readOffset_ = 0;
                readPage_ = (readPage_ + 1) % pages();
            }
            return b;
        }
        return 0xFF;
    }
    if (op == kBuffer1 || op == kBuffer2) {
        if (n == 4) {
            uint32_t page = 0;
            decode(address(), page, bufferOffset_);
        } else if (n > 4) {
            buffers_[op == kBuffer2][bufferOffset_] = out;
            // A buffer write wraps to the start of the same buffer instead of running on.
            bufferOffset_ = (bufferOffset_ + 1) % pageSize_;
        }
    }
    return 0xFF;
}

void At45dbFlash::program(uint32_t page, const Bytes& buffer, bool erase)
{
    // Without erase, programming can only clear bits.
    auto at = memory_.begin() + ptrdiff_t(page) * pageSize_;
    for (uint32_t i = 0; i < pageSize_; ++i)
        at[i] = erase ? buffer[i] : uint8_t(at[i] & buffer[i]);
    programmed_.push_back(page);
    busyLeft_ = busyReads_;
}

void At45dbFlash::execute()
{
    const uint8_t op = command_[0];
    // Too short to hold an address, which address() reads from bytes 1 to 3. Longer reads and
    // buffer writes pass here too and end in the default case.
    if (command_.size() < 4)
        return;
    uint32_t page = 0, offset = 0;
    decode(address(), page, offset);
    switch (op) {
    case kProgramErase1:
        program(page, buffers_[0], true);
        break;
    case kProgram1:
    case kProgram2:
        program(page, buffers_[op == kProgram2], false);
        break;
    case kErasePage:
        std::fill_n(memory_.begin() + ptrdiff_t(page) * pageSize_, pageSize_, 0xFF);
        erasedPages_.push_back(page);
        busyLeft_ = busyReads_;
        break;
    case kEraseBlock: {
        // Blocks are eight pages, aligned: page 13 erases pages 8 to 15 and is logged as 8.
        const uint32_t first = page - page % 8;
        std::fill_n(memory_.begin() + ptrdiff_t(first) * pageSize_, size_t(8) * pageSize_, 0xFF);
        erasedBlocks_.push_back(first);
        busyLeft_ = busyReads_;
        break;
    }
    case kCompare1:
        // The result shows as bit 6 of the status and stays until the next compare.
        mismatch_ = !std::equal(buffers_[0].begin(), buffers_[0].end(), memory_.begin() + ptrdiff_t(page) * pageSize_);
        compared_.push_back(page);
        busyLeft_ = busyReads_;
        break;
    default:
        break;
    }
}

} // namespace corvelsim
