// At45dbFlash: a serial DataFlash of the AT45DB command set, byte by byte on its bus: pages, two buffers, erase, compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvelsim {

using Bytes = std::vector<uint8_t>;

class At45dbFlash {
public:
    // Pages of 512 (power-of-two mode) or 528 bytes; erased (0xFF) at the start.
    explicit At45dbFlash(uint32_t pageSize = 528, uint32_t pages = 8192);

    // The chip select: a command starts at select; programs, erases and compares run at release.
    void select();
    void release();
    // One byte shifted out to the flash; returns the byte shifted in at the same time.
    uint8_t transfer(uint8_t out);

    uint32_t pageSize() const { return pageSize_; }
    uint32_t pages() const { return uint32_t(memory_.size() / pageSize_); }
    Bytes page(uint32_t n) const;
    void setPage(uint32_t n, const Bytes& data);
    // Each program or erase leaves the flash busy for this many status bytes.
    void setBusyReads(int n) { busyReads_ = n; }
    // Never ready again (a flash that hangs).
    void setStuckBusy(bool on) { stuck_ = on; }

    // What was done to it, by page.
    std::vector<uint32_t> programmed() const { return programmed_; }
    std::vector<uint32_t> erasedBlocks() const { return erasedBlocks_; }
    std::vector<uint32_t> erasedPages() const { return erasedPages_; }
    std::vector<uint32_t> compared() const { return compared_; }
    uint8_t status() const;

private:
    void decode(uint32_t address, uint32_t& page, uint32_t& offset) const;
    uint32_t address() const;
    void execute();
    void program(uint32_t page, const Bytes& buffer, bool erase);

    uint32_t pageSize_;
    Bytes memory_;
    Bytes buffers_[2];
    bool selected_ = false;
    Bytes command_; // opcode and the bytes after it, this select
    uint32_t readPage_ = 0;
    uint32_t readOffset_ = 0;
    uint32_t bufferOffset_ = 0;
    int busyReads_ = 0;
    int busyLeft_ = 0;
    bool stuck_ = false;
    bool mismatch_ = false;
    std::vector<uint32_t> programmed_, erasedBlocks_, erasedPages_, compared_;
};

} // namespace corvelsim
