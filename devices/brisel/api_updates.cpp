// Exports: the head FPGA bitstream, the control unit's firmware and FPGA image; each file checked before a byte is written.
#include "devices/brisel/brisel_exports.h"
#include "platform/log.h"
#include "devices/brisel/firmware_files.h"
#include "devices/brisel/head_flash.h"
#include "platform/message_box.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace brisel;

namespace {

// Writes update files into flash: a bitstream into the head's, and a firmware or FPGA image into
// the control unit's through command packets. The exports run inside guarded, load the whole file
// and refuse an unacceptable one before programming starts. The head path cuts the file into pages
// and writes the slot's marker page last, once the data pages have succeeded. The control unit's
// FPGA path stages and programs one page at a time, waits for ready after each, then reads the
// image back and compares it. A non-zero result from a page ends the update with that code.
constexpr uint32_t kSlot0Marker = 0;
constexpr uint32_t kSlot0Start = 1024;
// Both slots keep the same layout, with the data 0x400 (1024) bytes after the marker: 0x32D000 +
// 0x400 = 0x32D400.
constexpr uint32_t kSlot1Marker = 0x32D000;
constexpr uint32_t kSlot1Start = 0x32D400;
constexpr uint8_t kMarkerByte = 0xAA;
constexpr uint32_t kEcuFlashStride = 512; // page n at n x 512
// With its opcode and count bytes, a full write packet is 62 bytes long; a full read reply is 61,
// one leading byte plus the data.
constexpr uint32_t kEcuPortChunk = 60;
constexpr auto kEcuReadyBound = std::chrono::seconds(2);

// Page 0 of the head flash as 33 lines of 16 bytes.
void printPageZero()
{
    std::array<uint8_t, kHeadPageBytes> page{};
    readHeadFlash(0, page.data(), page.size());
    for (uint32_t line = 0; line < kHeadPageBytes / 16; ++line) {
        platform::log("|%03u :", line);
        for (uint32_t i = 0; i < 16; ++i)
            platform::log("  %02X", page[line * 16 + i]);
        platform::log("\n");
    }
}

// The bitstream from `from` into pages from `start`, then page 0 shown, the marker written and shown.
int writeBitstream(const std::vector<uint8_t>& file, size_t from, uint32_t start, uint32_t marker)
{
    platform::log("Position début bitstream %zu\n", from);
    uint32_t address = start;
    // The address advances by the flash's page stride, not by the bytes in a page, and the first
    // page that fails returns before the marker is written.
    for (const auto& page : pagesOf(file.data(), file.size(), from, kHeadPageBytes)) {
        if (const int r = writeHeadPageAndWait(address, page.data()); r != 0)
            return r;
        platform::log(".");
        address += kHeadPageStride;
    }
    platform::log("\n\n");
    printPageZero();
    std::array<uint8_t, kHeadPageBytes> markerPage;
    markerPage.fill(0xFF);
    // The marker page is 0xFF except for its last byte, 0xAA. Writing it after the data means an
    // update that stops early never reaches this write.
    markerPage.back() = kMarkerByte;
    if (const int r = writeHeadPageAndWait(marker, markerPage.data()); r != 0)
        return r;
    printPageZero();
    return 0;
}

// Overwrites slot 0's marker page with zeros. It runs before slot 0's data is touched, so the old
// 0xAA does not stand over a half-replaced bitstream; writeBitstream puts the marker back at the
// end.
int clearPageZero()
{
    const std::array<uint8_t, kHeadPageBytes> zeros{};
    const int r = writeHeadPageAndWait(kSlot0Marker, zeros.data());
    platform::log("Buffer #0 selectionné\n");
    return r;
}

// The control unit's flash port.
int ecuFlashWrite(const uint8_t* bytes, uint32_t count)
{
    // The count travels in one byte, so a call may carry at most 255 bytes; programEcuPage stays
    // within kEcuPortChunk.
    std::vector<uint8_t> packet{kEcuFlashWrite, uint8_t(count)};
    packet.insert(packet.end(), bytes, bytes + count);
    return sendUnreplied(packet.data(), uint32_t(packet.size()));
}
int ecuFlashWrite(std::initializer_list<uint8_t> bytes) { return ecuFlashWrite(bytes.begin(), uint32_t(bytes.size())); }

int ecuFlashRead(uint8_t* bytes, uint32_t count)
{
    // The reply has one byte ahead of the data, which is received to complete the transfer and
    // then dropped. The output is left untouched on failure.
    std::vector<uint8_t> reply(count + 1);
    if (!sendPacket({kEcuFlashRead, uint8_t(count)}) || !receive(kReplyIn, reply.data(), count + 1))
        return BRISEL_FAILED;
    std::copy(reply.begin() + 1, reply.end(), bytes);
    return BRISEL_OK;
}

int ecuFlashRelease() { return writeEcu(kEcuFlashRelease, 2); }

// Polls the status byte until bit 0x80 is set. The port is released after each poll, a failed read
// included, so the next command starts afresh. The deadline is tested after the status, so at
// least one poll is made even if the time has already run out.
int waitEcuFlashReady()
{
    const auto until = std::chrono::steady_clock::now() + kEcuReadyBound;
    for (;;) {
        uint8_t status = 0;
        ecuFlashWrite({0xD7});
        const int r = ecuFlashRead(&status, 1);
        ecuFlashRelease();
        if (r != BRISEL_OK)
            return r;
        if (status & 0x80)
            return BRISEL_OK;
        if (std::chrono::steady_clock::now() > until)
            return BRISEL_NOT_READY;
    }
}

// Programs one page in two commands, each closed by a release: the first loads the page's bytes,
// the second names the flash address they go to. The 264 bytes leave as four chunks of 60 and one
// of 24. The address is sent high byte first, so page 3, at 3 x 512 = 1536, goes out as 00 06 00.
int programEcuPage(uint32_t address, const uint8_t* page)
{
    ecuFlashWrite({0x84, 0, 0, 0});
    for (uint32_t at = 0; at < kEcuPageBytes; at += kEcuPortChunk)
        ecuFlashWrite(page + at, std::min<uint32_t>(kEcuPortChunk, uint32_t(kEcuPageBytes) - at));
    ecuFlashRelease();
    ecuFlashWrite({0x83, uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address)});
    ecuFlashRelease();
    return waitEcuFlashReady();
}

// The image read back from the start and compared; the count of differing bytes, or -1.
long verifyEcuImage(const std::vector<uint8_t>& image)
{
    // One command opens the read at the start, and the chunks that follow continue from it, so the
    // port is not released until the reading is over.
    ecuFlashWrite({0xE8, 0, 0, 0, 0, 0, 0, 0});
    std::vector<uint8_t> back(image.size());
    for (size_t at = 0; at < image.size(); at += kEcuPortChunk)
        if (ecuFlashRead(back.data() + at, uint32_t(std::min<size_t>(kEcuPortChunk, image.size() - at))) != BRISEL_OK) {
            ecuFlashRelease();
            return -1;
        }
    platform::log("Compare buffers...\n");
    long errors = 0;
    for (size_t i = 0; i < image.size(); ++i)
        errors += back[i] != image[i];
    ecuFlashRelease();
    return errors;
}

} // namespace

#if defined(BRISEL_BUILD_PELLIXII) && BRISEL_BUILD_PELLIXII
// In this build the file is written from its first byte, with no search for the synchronisation
// pattern. An empty file has to be refused before clearPageZero, which would otherwise wipe the
// marker with no data to follow.
QD_EXPORT int32_t BX(UpdateFpgaSensor)(BriselHandle, const char* path)
{
    return guarded([&] {
        const auto file = path ? readWholeFile(path) : std::nullopt;
        if (!file)
            return BRISEL_FILE_NOT_FOUND;
        if (file->empty())
            return BRISEL_BAD_ARGUMENT;
        if (const int r = waitHeadFlashReady(); r != 0)
            return r;
        if (const int r = clearPageZero(); r != 0)
            return r;
        return writeBitstream(*file, 0, kSlot0Start, kSlot0Marker);
    });
}
#else
// Here a head that is not ready is reported before the path is looked at. A zero slot clears the
// marker page first; any other value selects slot 1.
QD_EXPORT int32_t BX(UpdateFpgaSensor)(BriselHandle, const char* path, uint8_t slot)
{
    return guarded([&] {
        if (const int r = waitHeadFlashReady(); r != 0)
            return r;
        const auto file = path ? readWholeFile(path) : std::nullopt;
        if (!file) {
            platform::messageBox(nullptr, "Fichier inaccessible ! Vérifier la source et recommencer.\n",
                                 "Brisel Update Utility", platform::MB_OK);
            return BRISEL_FILE_NOT_FOUND;
        }
        // The header is checked before anything is written: a file without its pattern is refused.
        const auto from = findBitstreamStart(file->data(), file->size());
        if (!from) {
            platform::log("Erreur de décodage d'entête\n");
            return BRISEL_BAD_ARGUMENT;
        }
        if (slot != 0) {
            platform::log("Buffer #1 selectionné\n");
            return writeBitstream(*file, *from, kSlot1Start, kSlot1Marker);
        }
        if (const int r = clearPageZero(); r != 0)
            return r;
        return writeBitstream(*file, *from, kSlot0Start, kSlot0Marker);
    });
}
#endif

QD_EXPORT int32_t BX(UpdateFirmwareECU)(BriselHandle, const char* path)
{
    return guarded([&] {
        const auto file = path ? readWholeFile(path) : std::nullopt;
        if (!file)
            return BRISEL_FILE_NOT_FOUND;
        if (!ecuFirmwareAcceptable(file->size()))
            return BRISEL_BAD_ARGUMENT; // its offsets would wrap
        // Each byte travels in its own packet with its offset, high byte first: offset 0x1234 is
        // sent as 12 34.
        for (size_t offset = 0; offset < file->size(); ++offset)
            if (sendUnreplied({kEcuByteWrite, uint8_t(offset >> 8), uint8_t(offset & 0xFF), (*file)[offset]}) != 0)
                return BRISEL_FAILED;
        return BRISEL_OK;
    });
}

QD_EXPORT int32_t BX(UpdateFpgaECU)(BriselHandle, const char* path)
{
    return guarded([&] {
        if (const int r = waitEcuFlashReady(); r != BRISEL_OK)
            return r;
        const auto file = path ? readWholeFile(path) : std::nullopt;
        if (!file)
            return BRISEL_FILE_NOT_FOUND;
        if (!ecuFpgaAcceptable(file->size()))
            return BRISEL_BAD_ARGUMENT;
        platform::log("File size = %zu\n", file->size());
        // The pages past the image's end carry erased bytes.
        std::vector<uint8_t> image(ecuFpgaPages(file->size()) * kEcuPageBytes, 0xFF);
        std::copy(file->begin(), file->end(), image.begin());
        // For a 600-byte file the image is 3 pages (792 bytes, the last 192 of them 0xFF),
        // programmed at 0, 512 and 1024.
        uint32_t address = 0;
        for (size_t at = 0; at < image.size(); at += kEcuPageBytes) {
            if (const int r = programEcuPage(address, image.data() + at); r != BRISEL_OK)
                return r;
            platform::log(".");
            address += kEcuFlashStride;
        }
        platform::log("Verify pass\n");
        if (const int r = waitEcuFlashReady(); r != BRISEL_OK)
            return r;
        // The file is compared rather than the padded image, so the padding does not count towards
        // the errors.
        const long errors = verifyEcuImage(*file);
        if (errors < 0)
            return BRISEL_FAILED;
        if (errors == 0)
            return BRISEL_OK;
        platform::log("Programmation failed, found %ld errors\n", errors);
        return BRISEL_VERIFY_ERRORS;
    });
}
