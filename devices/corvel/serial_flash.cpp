// FlashBus: select, bytes and words through the tunnel, status polls; the dead-pixel planes both ways.
#include "devices/corvel/serial_flash.h"

#include "devices/corvel/corvel_library.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstring>

namespace corvel {

namespace {
// A block erase takes at most about 100 ms; a flash busy for ten times that has hung.
constexpr uint64_t kReadyLimitMs = 1000;
// Counts unanswered polls in a row, so a single lost reply does not end the wait but a dead head
// does so long before the time limit.
constexpr int kMaxSilentPolls = 3;
} // namespace

void FlashBus::select() { command(d_, cmd::FlashSelect, kFlashSelect); }
void FlashBus::release() { command(d_, cmd::FlashSelect, kFlashRelease); }
void FlashBus::byteOut(uint8_t b) { command(d_, cmd::FlashByteOut, b); }
// The first byte goes in the high half: wordOut(0x12, 0x34) sends the value 0x1234.
void FlashBus::wordOut(uint8_t first, uint8_t second) { command(d_, cmd::FlashWordOut, uint16_t(first << 8 | second)); }

// Both outputs keep their old values when the exchange fails, so look at the result before using
// them.
bool FlashBus::wordIn(uint16_t filler, uint8_t& first, uint8_t& second)
{
    Frame reply{};
    if (command(d_, cmd::FlashWordInOut, filler, &reply) != kOk)
        return false;
    first = reply[3];
    second = reply[4];
    return true;
}

void FlashBus::begin(uint8_t opcode, uint32_t address)
{
    select();
    byteOut(opcode);
    byteOut(uint8_t(address >> 16));
    byteOut(uint8_t(address >> 8));
    byteOut(uint8_t(address));
}

void FlashBus::operation(uint8_t opcode, uint32_t address)
{
    begin(opcode, address);
    release();
}

uint8_t FlashBus::status(bool* answered)
{
    select();
    byteOut(flash::Status);
    Frame reply{};
    const int r = command(d_, cmd::FlashByteInOut, flash::Status, &reply);
    release();
    // The caller needs this flag because a returned 0 can mean either a busy flash or a lost
    // reply.
    if (answered)
        *answered = r == kOk;
    return r == kOk ? reply[4] : 0;
}

bool FlashBus::waitReady()
{
    int silent = 0;
    const uint64_t start = platform::tickCount64();
    // The limit is tested only between polls, so a poll begun just before it still runs to its
    // end.
    while (platform::tickCount64() - start < kReadyLimitMs) {
        bool answered = false;
        const uint8_t s = status(&answered);
        if (answered && (s & flash::kReady))
            return true;
        silent = answered ? 0 : silent + 1;
        if (silent >= kMaxSilentPolls)
            return false;
    }
    return false;
}

bool planesFromTable(const uint8_t* table, size_t planeSize, Planes& planes)
{
    // Entries must fit both the plane and the table: planes of 528 bytes still give 512.
    const size_t fit = std::min(planeSize, kTableEntries);
    size_t used = 0; // entries written, the terminator included
    for (size_t i = 0; i < fit && used == 0; ++i)
        if (table[4 * i] == 0 && table[4 * i + 1] == 0 && table[4 * i + 2] == 0 && table[4 * i + 3] == 0)
            used = i + 1;
    // Returning before the first assign is what leaves the caller's planes untouched on failure.
    if (used == 0)
        return false;
    for (size_t k = 0; k < 4; ++k) {
        planes[k].assign(planeSize, 0xFF);
        for (size_t i = 0; i < used; ++i)
            planes[k][i] = table[4 * i + k];
    }
    return true;
}

bool tableFromPlanes(const Planes& planes, size_t planeSize, uint8_t* table, uint32_t& count)
{
    std::memset(table, 0, kTableBytes);
    count = 0;
    // The actual vector sizes count too, so a plane shorter than planeSize is not read past its
    // end.
    const size_t fit = std::min({planeSize, kTableEntries, planes[0].size(), planes[1].size(), planes[2].size(),
                                 planes[3].size()});
    for (size_t i = 0; i < fit; ++i) {
        bool zero = true;
        for (size_t k = 0; k < 4; ++k) {
            table[4 * i + k] = planes[k][i];
            zero = zero && planes[k][i] == 0;
        }
        if (zero) {
            // The index of the terminator is the count: a zero entry at i = 3 means three entries
            // before it.
            count = uint32_t(i);
            return true;
        }
    }
    // The table now holds the entries copied so far, not zeros; only count is still 0.
    return false;
}

} // namespace corvel
