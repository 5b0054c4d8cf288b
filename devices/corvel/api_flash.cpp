// API_Corvel exports: serial-flash pages, sectors and bitstream, and the dead-pixel table kept there.
#include "devices/corvel/corvel_exports.h"
#include "devices/corvel/serial_flash.h"
#include "platform/atomic_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

using namespace corvel;

namespace {

// Reads, programs, erases and compares the device's serial flash, working through a FlashBus built
// on the locked device. Reads stream two-byte words through ContinuousRead, while writes first
// fill a buffer in the chip and then program it into a page. The dead-pixel table occupies four
// consecutive pages, one plane in each, and is converted to and from the caller's flat table.
// Loading that table reads it back from flash and sends it to the head as ordinary commands.
// Pointer arguments are checked before the device is locked.
constexpr int kMaxFailedWordReads = 10;

// Only a file that cannot be opened gives an empty optional; an empty file gives an empty string.
std::optional<std::string> readWholeFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The 64-bit product keeps large sizes from overflowing before the division. A total of zero
// counts as complete, and a null pointer means the caller wants no progress.
void setProgress(int32_t* progress, uint64_t done, uint64_t total)
{
    if (progress)
        *progress = total ? int32_t(done * 100 / total) : 100;
}

// A continuous read from a page, word by word; a failed word restarts the read where it stands.
class ContinuousRead {
public:
    // Nothing is sent yet: start must come before the first next, and finish must follow the last
    // one to release the bus. The bus is held by reference and has to outlive this object.
    ContinuousRead(FlashBus& bus, FlashGeometry g, uint32_t firstPage) : bus_(bus), g_(g), page_(firstPage) {}

    void start() { restart(0); }
    // The next two bytes; false after `failures` reached the limit (counted by the caller's scope).
    bool next(uint8_t* out, int& failures)
    {
        for (;;) {
            if (bus_.wordIn(filler_, out[0], out[1])) {
                // The last good word is passed to the following wordIn call, first byte high:
                // 0x12, 0x34 becomes 0x1234. A failed read leaves it unchanged.
                filler_ = uint16_t(out[0] << 8 | out[1]);
                advance();
                return true;
            }
            // The count is never cleared by a good word, so the limit covers everything the caller
            // reads with the same counter. The tenth failure gives up; the nine before it are
            // retried.
            if (++failures >= kMaxFailedWordReads)
                return false;
            bus_.release();
            // The position moves only after a good word, so offset_ still points at the word that
            // failed and none is skipped or repeated.
            restart(offset_);
        }
    }
    void finish() { bus_.release(); }

private:
    void restart(uint32_t offset)
    {
        bus_.begin(flash::ContinuousRead, g_.address(page_, offset));
        for (int i = 0; i < 4; ++i)
            bus_.byteOut(0); // dummy bytes
    }
    // Keeps track of where the stream stands so that a restart can address it; no command is sent
    // at a page change. With 264-byte pages, the word at offset 262 moves the position to offset 0
    // of the next page.
    void advance()
    {
        offset_ += 2;
        if (offset_ >= g_.pageSize) {
            offset_ = 0;
            ++page_;
        }
    }

    FlashBus& bus_;
    FlashGeometry g_;
    uint32_t page_;
    uint32_t offset_ = 0;
    uint16_t filler_ = 0;
};

// The destination must hold two bytes for each word of the page. The failure budget is fresh for
// each page, and the bus is released on both ways out; words read before a failure stay in the
// destination.
int32_t readPage(CorvelDevice& d, uint8_t* destination, uint32_t page, const FlashGeometry& g)
{
    FlashBus bus(d);
    ContinuousRead read(bus, g, page);
    read.start();
    int failures = 0;
    for (uint32_t w = 0; w < g.words(); ++w)
        if (!read.next(destination + 2 * w, failures)) {
            read.finish();
            return CORVEL_FAILED;
        }
    read.finish();
    return CORVEL_OK;
}

// The page goes into buffer 1 first, and the bus is released to end that load before the program
// command starts. That command erases the page itself, so callers need no separate erase. The data
// must cover the full page.
int32_t writePage(CorvelDevice& d, const uint8_t* data, uint32_t page, const FlashGeometry& g)
{
    FlashBus bus(d);
    bus.begin(flash::WriteBuffer1, 0);
    for (uint32_t w = 0; w < g.words(); ++w)
        bus.wordOut(data[2 * w], data[2 * w + 1]);
    bus.release();
    bus.operation(flash::ProgramWithErase, g.address(page));
    return bus.waitReady() ? CORVEL_OK : CORVEL_FAILED;
}

int32_t readTable(CorvelDevice& d, uint8_t* table, uint32_t& count)
{
    const FlashGeometry g = FlashBus(d).geometry();
    Planes planes;
    for (uint32_t k = 0; k < 4; ++k) {
        // Sized for the largest page and filled with 0xFF, the value of erased flash, so bytes
        // beyond a smaller page look erased.
        planes[k].assign(flash::kMaxPageSize, 0xFF);
        // A failed plane ends the read before the table is touched, with count set to 0.
        if (readPage(d, planes[k].data(), kDeadPixelFirstPage + k, g) != CORVEL_OK) {
            count = 0;
            return CORVEL_FAILED;
        }
    }
    return tableFromPlanes(planes, g.pageSize, table, count) ? CORVEL_OK : CORVEL_FAILED;
}

// Writes a file from page 0 on, loading the two buffers in turn and programming each page behind.
int32_t sendFile(CorvelDevice& d, const std::string& content, int32_t* progress)
{
    FlashBus bus(d);
    const FlashGeometry g = bus.geometry();
    const uint64_t size = content.size();
    auto byteAt = [&](uint64_t i) { return i < size ? uint8_t(content[i]) : uint8_t(0xFF); };
    // Rounds up to whole pages but never below one. With 264-byte pages, 528 bytes give 2 + 1 - 1
    // = 2 pages, 529 give 3, and an empty file gives 1 page of 0xFF padding.
    const uint32_t pages = uint32_t(size / g.pageSize + 1 - (size > 0 && size % g.pageSize == 0 ? 1 : 0));
    int32_t result = CORVEL_OK;
    for (uint32_t n = 0; n < pages; ++n) {
        // Ends the buffer load of the previous pass, so that the next opcode is not taken as more
        // data.
        bus.release();
        // The block is erased when its first page comes up, before anything in it is programmed.
        // The page still waiting in a buffer belongs to the previous block, so this erase does not
        // affect it.
        if (n % flash::kPagesPerBlock == 0) {
            bus.operation(flash::EraseBlock, g.address(n));
            if (!bus.waitReady())
                result = CORVEL_FAILED;
        }
        if (n > 0) {
            // Page n - 1 is programmed from the buffer it was loaded into, while page n goes to
            // the other one. At n = 1, page 0 is programmed from buffer 1 and page 1 is loaded
            // into buffer 2. A failure is remembered but does not stop the transfer.
            bus.operation((n - 1) % 2 == 0 ? flash::ProgramBuffer1 : flash::ProgramBuffer2, g.address(n - 1));
            if (!bus.waitReady())
                result = CORVEL_FAILED;
        }
        bus.begin(n % 2 == 0 ? flash::WriteBuffer1 : flash::WriteBuffer2, 0);
        setProgress(progress, uint64_t(n + 1) * g.pageSize, size);
        for (uint32_t w = 0; w < g.words(); ++w) {
            const uint64_t at = uint64_t(n) * g.pageSize + 2 * w;
            bus.wordOut(byteAt(at), byteAt(at + 1));
        }
    }
    bus.release();
    // The loop programs each page one pass late, so the final page is still in its buffer here.
    // Its parity tells which: with 3 pages, last is 2 and buffer 1 holds it.
    const uint32_t last = pages - 1;
    bus.operation(last % 2 == 0 ? flash::ProgramBuffer1 : flash::ProgramBuffer2, g.address(last));
    if (progress)
        *progress = 100;
    return result;
}

} // namespace

QD_EXPORT int32_t Corvel_WriteSPIPage(CorvelDevice* h, const uint8_t* data, uint16_t page)
{
    if (!data)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) { return writePage(d, data, page, FlashBus(d).geometry()); });
}

QD_EXPORT int32_t Corvel_ReadSPIPage(CorvelDevice* h, uint8_t* destination, uint16_t page)
{
    if (!destination)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) { return readPage(d, destination, page, FlashBus(d).geometry()); });
}

QD_EXPORT int32_t Corvel_ReadSPISector(CorvelDevice* h, const char* path, uint16_t sector)
{
    if (!path)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        FlashBus bus(d);
        const FlashGeometry g = bus.geometry();
        std::string bytes(size_t(flash::kPagesPerSector) * g.pageSize, '\0');
        // Used only to open and close the stream. The words below are taken straight from the bus,
        // so the retry and position tracking of next play no part.
        ContinuousRead read(bus, g, uint32_t(sector) * flash::kPagesPerSector);
        read.start();
        for (size_t at = 0; at < bytes.size(); at += 2) {
            uint8_t w[2] = {0, 0};
            // Replies are not checked: a lost word reads as zeros.
            bus.wordIn(0, w[0], w[1]);
            bytes[at] = char(w[0]);
            bytes[at + 1] = char(w[1]);
        }
        read.finish();
        return platform::replaceFile(path, bytes) ? CORVEL_OK : CORVEL_FILE_ERROR;
    });
}

QD_EXPORT int32_t Corvel_ReadSPIBitstream(CorvelDevice* h, const char* path, int32_t* progress)
{
    if (!path)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        FlashBus bus(d);
        const FlashGeometry g = bus.geometry();
        std::string bytes;
        bytes.reserve(size_t(flash::kBitstreamPages) * g.pageSize);
        ContinuousRead read(bus, g, 0);
        read.start();
        // One counter serves the whole bitstream, so ten failed words anywhere in it end the read,
        // unlike readPage, where the limit applies to a single page.
        int failures = 0;
        int32_t result = CORVEL_OK;
        for (uint32_t page = 0; page < flash::kBitstreamPages && result == CORVEL_OK; ++page) {
            for (uint32_t w = 0; w < g.words(); ++w) {
                uint8_t two[2];
                if (!read.next(two, failures)) {
                    result = CORVEL_FAILED;
                    break;
                }
                bytes.push_back(char(two[0]));
                bytes.push_back(char(two[1]));
            }
            setProgress(progress, page + 1, flash::kBitstreamPages);
        }
        read.finish();
        // What was read is kept, as the file was appended page by page.
        if (!platform::replaceFile(path, bytes))
            return CORVEL_FILE_ERROR;
        return result;
    });
}

// Loads each page of the file into buffer 1 and lets the chip compare it with the flash page, so
// no flash content travels back. Buffer 1 is overwritten but the pages are not. The first mismatch
// ends the check, and an empty file passes with nothing compared.
QD_EXPORT int32_t Corvel_VerifSPIBitstream(CorvelDevice* h, const char* path, int32_t* progress)
{
    if (!path)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        const std::optional<std::string> content = readWholeFile(path);
        if (!content)
            return CORVEL_FILE_ERROR;
        FlashBus bus(d);
        const FlashGeometry g = bus.geometry();
        const uint64_t size = content->size();
        for (uint64_t at = 0, page = 0; at < size; at += g.pageSize, ++page) {
            bus.begin(flash::WriteBuffer1, 0);
            for (uint32_t w = 0; w < g.words(); ++w) {
                // Pads the last page with 0xFF exactly as sendFile does; other padding would make
                // a correctly written file mismatch.
                auto byteAt = [&](uint64_t i) { return i < size ? uint8_t((*content)[i]) : uint8_t(0xFF); };
                bus.wordOut(byteAt(at + 2 * w), byteAt(at + 2 * w + 1));
            }
            bus.release();
            bus.operation(flash::CompareBuffer1, g.address(uint32_t(page)));
            bus.waitReady();
            if (bus.status() & flash::kMismatch)
                return CORVEL_FAILED;
            // Capped at the file size so that a partly filled last page reports 100 and not more.
            setProgress(progress, std::min<uint64_t>(at + g.pageSize, size), size);
        }
        return CORVEL_OK;
    });
}

QD_EXPORT int32_t Corvel_SPISendFile(CorvelDevice* h, const char* path, int32_t* progress)
{
    if (!path)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        // The file is read completely before the first erase, so a path that cannot be opened
        // leaves the flash as it was.
        const std::optional<std::string> content = readWholeFile(path);
        return content ? sendFile(d, *content, progress) : CORVEL_FILE_ERROR;
    });
}

QD_EXPORT int32_t Corvel_ReadDeadPixels(CorvelDevice* h, uint8_t* table, uint32_t* count)
{
    if (!table || !count)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) { return readTable(d, table, *count); });
}

QD_EXPORT int32_t Corvel_StoreDeadPixels(CorvelDevice* h, const uint8_t* table)
{
    if (!table)
        return CORVEL_BAD_ARGUMENT;
    return locked(h, [&](CorvelDevice& d) {
        const FlashGeometry g = FlashBus(d).geometry();
        Planes planes;
        // The table is converted before any page is written, so a rejected one leaves the stored
        // planes unchanged.
        if (!planesFromTable(table, g.pageSize, planes))
            return CORVEL_BAD_ARGUMENT;
        int32_t result = CORVEL_OK;
        // The remaining planes are still written after one fails, and the failure is kept for the
        // result.
        for (uint32_t k = 0; k < 4; ++k)
            if (writePage(d, planes[k].data(), kDeadPixelFirstPage + k, g) != CORVEL_OK)
                result = CORVEL_FAILED;
        return result;
    });
}

// Erases the four planes instead of writing an empty table; the pages then hold 0xFF, the same
// fill readTable starts from.
QD_EXPORT int32_t Corvel_ResetDeadPixels(CorvelDevice* h)
{
    return locked(h, [&](CorvelDevice& d) {
        FlashBus bus(d);
        const FlashGeometry g = bus.geometry();
        int32_t result = CORVEL_OK;
        for (uint32_t k = 0; k < 4; ++k) {
            bus.operation(flash::ErasePage, g.address(kDeadPixelFirstPage + k));
            if (!bus.waitReady())
                result = CORVEL_FAILED;
        }
        return result;
    });
}

QD_EXPORT int32_t Corvel_LoadDeadPixels(CorvelDevice* h)
{
    return locked(h, [&](CorvelDevice& d) {
        uint8_t table[kTableBytes];
        uint32_t count = 0;
        if (readTable(d, table, count) != CORVEL_OK)
            return CORVEL_NO_TABLE;
        // Here and below only a wrong echo aborts the upload; a missing reply does not. The code
        // returned at the end is that of the closing frame.
        if (command(d, cmd::DeadPixelUpload, kTransferBeginWrite) == kWrongEcho)
            return CORVEL_FAILED;
        // The entries and their all-zero terminator, two bytes a frame.
        for (uint32_t i = 0; i <= count; ++i) {
            const uint8_t* e = table + 4 * i;
            if (command(d, cmd::DeadPixelData, uint16_t(e[0] << 8 | e[1])) == kWrongEcho ||
                command(d, cmd::DeadPixelData, uint16_t(e[2] << 8 | e[3])) == kWrongEcho)
                return CORVEL_FAILED;
        }
        return command(d, cmd::DeadPixelUpload, kTransferEnd);
    });
}
