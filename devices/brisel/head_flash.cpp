// The sensor head's flash: chip select, the command bytes through register 60, data bytes from register 61.
#include "devices/brisel/head_flash.h"

#include "devices/brisel/brisel_link.h"
#include "devices/brisel/include/brisel_pellixii_api.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace brisel {
namespace {

constexpr uint8_t kPortWrite = 60;
constexpr uint8_t kPortRead = 61;
constexpr uint8_t kChipSelect = 62;
constexpr uint32_t kPortChunk = 60;
constexpr uint8_t kStatusCommand = 0xD7;
constexpr uint8_t kReadyBit = 0x80;
constexpr uint8_t kContinuousRead = 0xE8;
constexpr uint8_t kBufferWrite = 0x84;
constexpr uint8_t kProgramFromBuffer = 0x83;
// The wait's bound: the flash programs a page in a few milliseconds.
constexpr auto kReadyBound = std::chrono::seconds(2);

// Bytes for the flash count only between this select and the release that ends the command.
int select() { return writeHead(kChipSelect, kPageFlash, 1); }
int release() { return writeHead(kChipSelect, kPageFlash, 0); }

// Bytes to the flash port in writes of at most 60.
int portWrite(const uint8_t* data, size_t length)
{
    // The last write carries the remainder: a 528-byte page goes out as eight writes of 60 and one
    // of 48. A length of 0 writes nothing and returns 0.
    for (size_t at = 0; at < length; at += kPortChunk)
        if (const int r = writeHead(kPortWrite, kPageFlash, data + at, uint8_t(std::min<size_t>(kPortChunk, length - at)));
            r != 0)
            return r;
    return 0;
}

int portWrite(std::initializer_list<uint8_t> bytes) { return portWrite(bytes.begin(), bytes.size()); }

uint8_t addressByte(uint32_t address, int shift) { return uint8_t((address >> shift) & 0xFF); }

// Within one chip select: `body`, then the release (also after a failure).
template <class Body>
int selected(Body&& body)
{
    // When the select itself fails, neither `body` nor the release runs.
    if (const int r = select(); r != 0)
        return r;
    const int r = body();
    const int released = release();
    // The body's error wins; a failed release is reported only when the body succeeded.
    return r != 0 ? r : released;
}

} // namespace

int waitHeadFlashReady()
{
    Lock lock(libraryLock());
    const auto until = std::chrono::steady_clock::now() + kReadyBound;
    for (;;) {
        uint8_t status = 0;
        // Each poll is a select of its own, so the status command is sent anew every time round.
        const int r = selected([&] {
            if (const int w = portWrite({kStatusCommand}); w != 0)
                return w;
            return readHead(kPortRead, kPageFlash, status);
        });
        if (r != 0)
            return r;
        if (status & kReadyBit)
            return 0;
        // The bound is tested only after a busy answer, so the flash is polled at least once and a
        // late ready answer still counts.
        if (std::chrono::steady_clock::now() > until)
            return BRISEL_NOT_READY;
    }
}

int writeHeadPage(uint32_t address, const uint8_t* page)
{
    Lock lock(libraryLock());
    // The page goes into the flash's buffer under one select and is programmed under a second. A
    // failure in the first leaves the flash page untouched.
    if (const int r = selected([&] {
            if (const int w = portWrite({kBufferWrite, 0, 0, 0}); w != 0)
                return w;
            return portWrite(page, kHeadPageBytes);
        });
        r != 0)
        return r;
    return selected([&] {
        // The address goes high byte first: 0x32D400 is sent as 0x32, 0xD4, 0x00. The call returns
        // while the flash may still be programming, so a caller must wait before the next flash
        // command.
        return portWrite({kProgramFromBuffer, addressByte(address, 16), addressByte(address, 8), addressByte(address, 0)});
    });
}

int writeHeadPageAndWait(uint32_t address, const uint8_t* page)
{
    // Held across both calls, which lock again, so no other thread's command gets between the
    // programming and the wait; this relies on the lock being re-entrant.
    Lock lock(libraryLock());
    if (const int r = writeHeadPage(address, page); r != 0)
        return r;
    return waitHeadFlashReady();
}

int readHeadFlash(uint32_t address, uint8_t* data, size_t length)
{
    Lock lock(libraryLock());
    return selected([&] {
        if (const int w = portWrite({kContinuousRead, addressByte(address, 16), addressByte(address, 8),
                                     addressByte(address, 0), 0, 0, 0, 0});
            w != 0)
            return w;
        // The address is sent once and the flash advances by itself, so all the reads must stay
        // within this select. On a failure the bytes before it are already in `data`.
        for (size_t i = 0; i < length; ++i)
            if (const int r = readHead(kPortRead, kPageFlash, data[i]); r != 0)
                return r;
        return 0;
    });
}

int protectHeadFlash(bool protect, int protectionBytes)
{
    Lock lock(libraryLock());
    return selected([&] {
        if (const int r = portWrite({0x3D, 0x2A, 0x7F, 0xCF}); r != 0)
            return r;
        std::vector<uint8_t> program{0x3D, 0x2A, 0x7F, 0xFC};
        // `protectionBytes` must not be negative: the cast would turn it into a huge count.
        program.insert(program.end(), size_t(protectionBytes), protect ? 0xFF : 0x00);
        const int r = portWrite(program.data(), program.size());
        // The pause comes before the release, and also after a failed write, whose result is kept
        // in `r`.
        sleepMs(10);
        return r;
    });
}

} // namespace brisel
