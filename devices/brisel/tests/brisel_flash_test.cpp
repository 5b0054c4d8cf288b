// The head flash (identifier, dead pixels, protection, bitstream) and the control unit's updates against the simulated unit.
#include "devices/brisel/tests/unit_fixture.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>

namespace {

namespace fs = std::filesystem;
using Flash = UnitTest;

constexpr uint32_t kPage = 528;

// The process number keeps test programs running side by side from sharing a file. The stream is a
// temporary, so the file is flushed and closed before the path is returned.
std::string writeFile(const std::string& name, const Bytes& bytes)
{
    const fs::path path = fs::temp_directory_path() / ("brisel_" + std::to_string(::getpid()) + "_" + name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

// Test bytes that do not simply repeat every 256: with seed 1, byte 0 is 1 and byte 256 is 2. Data
// written to the wrong place therefore shows up in a comparison.
Bytes counting(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(seed + i * 13 + i / 251);
    return b;
}

// Hides the difference between the two builds: the PellixII function has no slot argument, so
// `slot` is dropped there.
int32_t updateSensor(const std::string& path, uint8_t slot)
{
#if BRISEL_BUILD_PELLIXII
    (void)slot;
    return BX(UpdateFpgaSensor)(0, path.c_str());
#else
    return BX(UpdateFpgaSensor)(0, path.c_str(), slot);
#endif
}

TEST_F(Flash, SensorIdentifierIsOneLittleEndianPageWrite)
{
    EXPECT_EQ(BX(SetSensorID)(0, 0xA1B2C3D4), 0);
    const Bytes page = unit.headFlash.page(brisel::kVariant.identifierAddress);
    EXPECT_EQ(Bytes(page.begin(), page.begin() + 4), (Bytes{0xD4, 0xC3, 0xB2, 0xA1}));
    // Buffer write, the page in eight writes of 60 and one of 48, program, then the ready poll.
    std::vector<size_t> sizes;
    for (const Bytes& w : writesTo(head(0, 60)))
        sizes.push_back(w.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{4, 60, 60, 60, 60, 60, 60, 60, 60, 48, 4, 1}));
    const uint32_t a = brisel::kVariant.identifierAddress;
    // Write 0 is the buffer command and writes 1 to 9 carry the page, so write 10 is the program
    // command with its address, high byte first.
    EXPECT_EQ(writesTo(head(0, 60))[10], (Bytes{0x83, uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)}));
    uint32_t id = 0;
    EXPECT_EQ(BX(GetSensorID)(0, &id), 0);
    EXPECT_EQ(id, 0xA1B2C3D4u);
}

TEST_F(Flash, DeadPixelTablesRoundTripInFourPagesAndLoadInBlocks)
{
    int32_t table[512], back[512]{};
    for (int i = 0; i < 512; ++i)
        table[i] = (i << 16) | (1000 - i);
    table[511] = -1;
    unit.headFlash.busyPolls = 2;
    EXPECT_EQ(BX(StoreDeadPixels)(0, 2, table), 0);
    // Imager 2's table starts 0x2000 after the variant's base address. Its 2,048 bytes need four
    // pages of 528, placed 1,024 apart.
    const uint32_t base = brisel::kVariant.deadPixelAddress + 0x2000;
    EXPECT_EQ(unit.headFlash.programmed, (std::vector<uint32_t>{base, base + 1024, base + 2048, base + 3072}));
    // The table's 2,048 bytes and nothing beyond them: the last page's tail is erased flash.
    const Bytes last = unit.headFlash.page(base + 3072);
    // Three full pages hold 1,584 bytes, so the fourth holds 464 and its last 64 bytes stay 0xFF.
    EXPECT_EQ(Bytes(last.begin() + 464, last.end()), Bytes(64, 0xFF));
    EXPECT_EQ(BX(ReadDeadPixels)(0, 2, back), 0);
    EXPECT_TRUE(std::equal(table, table + 512, back));

    // Drops the writes of the store and the read, so that the counts below belong to the load
    // alone.
    clearLog();
    EXPECT_EQ(BX(LoadDeadPixels)(0, 2), 0);
    EXPECT_EQ(writesTo(head(2, 94)).size(), 64u);
    EXPECT_EQ(writesTo(head(2, 92)), (std::vector<Bytes>{{2}, {1}}));
    const Bytes& loaded = unit.loadedDeadPixels[2];
    ASSERT_EQ(loaded.size(), 2048u);
    // Entry 0 is 1000, or 0x3E8, stored low byte first.
    EXPECT_EQ(Bytes(loaded.begin(), loaded.begin() + 4), (Bytes{0xE8, 0x03, 0x00, 0x00}));

    EXPECT_EQ(BX(ReadDeadPixels)(0, 3, back), BRISEL_BAD_ARGUMENT);
    // The first three replies succeed and the fourth says busy: the load must hand that status on
    // as its result.
    unit.headStatuses = {0, 0, 0, 3};
    EXPECT_EQ(BX(LoadDeadPixels)(0, 1), 3);
}

TEST_F(Flash, ProtectionBytesFollowTheEraseWithinOneSelect)
{
    for (uint8_t protect : {uint8_t(0), uint8_t(1)}) {
        clearLog();
        BX(ProtectFlash)(0, protect);
        EXPECT_EQ(unit.headFlash.protection, Bytes(size_t(brisel::kVariant.protectionBytes), protect ? 0xFF : 0x00));
        // One select and one release show that both sequences went out without a break between
        // them.
        EXPECT_EQ(writesTo(head(0, 62)), (std::vector<Bytes>{{1}, {0}}));
    }
    // These totals cover both passes of the loop: one erase and one pause of 10 ms for each.
    EXPECT_EQ(unit.headFlash.protectionErases, 2);
    EXPECT_EQ(slept, (std::vector<int>{10, 10}));
}

TEST_F(Flash, AFlashThatStaysBusyEndsTheWait)
{
    // The wait's bound runs on the steady clock, not on the sleeps the fixture records, so this
    // test really takes about two seconds.
    unit.headFlash.busyForever = 1;
    uint32_t id = 0;
    EXPECT_EQ(BX(GetSensorID)(0, &id), BRISEL_NOT_READY);
}

TEST_F(Flash, BitstreamIsWrittenBeforeItsMarker)
{
    Bytes file = counting(3000, 1);
    // The pattern ends at byte 100 (1-based): the write starts at offset 97.
    const Bytes sync{0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0x99, 0x55, 0x66};
    // Clears the counting bytes ahead of the pattern, so the only match is the one placed at
    // offsets 92 to 99.
    std::fill(file.begin(), file.begin() + 92, 0x00);
    std::copy(sync.begin(), sync.end(), file.begin() + 92);
    const std::string path = writeFile("bitstream.bit", file);
    // Page 0 starts with recognisable old content, so the marker check below cannot pass on a page
    // that was never written.
    unit.headFlash.setPage(0, Bytes(kPage, 0x11));
    EXPECT_EQ(updateSensor(path, 0), 0);

    const size_t from = brisel::kVariant.checksEveryTransfer ? 0 : 97; // PellixII writes the file whole
    // Rounded up: the 2,903 bytes from offset 97 need six pages, and so do the 3,000 of the whole
    // file.
    const size_t pages = (file.size() - from + kPage - 1) / kPage;
    // Page 0 appears twice in the expected order: it is cleared before the first bitstream page
    // and gets its marker after the last one.
    std::vector<uint32_t> expected{0};
    for (size_t p = 0; p < pages; ++p)
        expected.push_back(uint32_t(1024 * (p + 1)));
    expected.push_back(0);
    EXPECT_EQ(unit.headFlash.programmed, expected);
    Bytes written = unit.headFlash.readAt(1024, file.size() - from);
    EXPECT_EQ(written, Bytes(file.begin() + long(from), file.end()));
    const Bytes marker = unit.headFlash.page(0);
    EXPECT_EQ(Bytes(marker.begin(), marker.end() - 1), Bytes(kPage - 1, 0xFF));
    // When the write starts at offset 97, the first bitstream page begins with 0x99, 0x55, 0x66.
    // The marker's final 0xAA in the page before it completes the pattern, which is why it has to
    // come last.
    EXPECT_EQ(marker.back(), 0xAA);
    // The last page is padded with erased bytes, not whatever the buffer held.
    const Bytes tail = unit.headFlash.page(uint32_t(1024 * pages));
    const size_t used = (file.size() - from) % kPage;
    EXPECT_EQ(Bytes(tail.begin() + long(used), tail.end()), Bytes(kPage - used, 0xFF));
    fs::remove(path);
}

#if !BRISEL_BUILD_PELLIXII
TEST_F(Flash, BitstreamWithoutItsPatternIsRefusedBeforeAnyWrite)
{
    Bytes file(4000, 0x00);
    const Bytes sync{0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0x99, 0x55, 0x66};
    std::copy(sync.begin(), sync.end(), file.begin() + 2100); // past the bytes searched
    const std::string path = writeFile("nosync.bit", file);
    EXPECT_EQ(updateSensor(path, 0), BRISEL_BAD_ARGUMENT);
    // Not even page 0 may be cleared: the search has to fail before the first flash command.
    EXPECT_TRUE(unit.headFlash.programmed.empty());
    fs::remove(path);
}

TEST_F(Flash, BitstreamSlotOneLeavesPageZeroAlone)
{
    Bytes file(1200, 0x5A);
    // The pattern needs just four 0xFF. A search that dropped the mismatching byte and began again
    // would use up these twenty in fives and reach 0xAA with nothing matched.
    std::fill(file.begin(), file.begin() + 20, 0xFF); // a long padding run before the pattern
    const Bytes rest{0xAA, 0x99, 0x55, 0x66};
    std::copy(rest.begin(), rest.end(), file.begin() + 20);
    const std::string path = writeFile("slot1.bit", file);
    EXPECT_EQ(updateSensor(path, 1), 0);
    // Must stop the test here, since front() and back() on an empty vector are undefined.
    ASSERT_FALSE(unit.headFlash.programmed.empty());
    // Slot 1 begins with the bitstream itself, with no clearing first. Its marker page lies one
    // stride of 0x400 below, at 0x32D000.
    EXPECT_EQ(unit.headFlash.programmed.front(), 0x32D400u);
    EXPECT_EQ(unit.headFlash.programmed.back(), 0x32D000u);
    // 0xAA is at offset 20, so the write starts at the 0x99 at offset 21 and covers 1,179 bytes.
    EXPECT_EQ(unit.headFlash.readAt(0x32D400, 1200 - 21), Bytes(file.begin() + 21, file.end()));
    fs::remove(path);
}

TEST_F(Flash, AMissingBitstreamFileIsToldInABox)
{
    std::vector<platform::WideString> texts;
    auto previous = platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
        texts.push_back(r.caption);
        return platform::IDOK;
    });
    EXPECT_EQ(updateSensor("/nonexistent/brisel.bit", 0), BRISEL_FILE_NOT_FOUND);
    // The handler refers to the local `texts`, so it must be replaced before the test ends. The
    // check above is an EXPECT, which lets this line run even when it fails.
    platform::setMessageBoxHandler(previous);
    EXPECT_EQ(texts, std::vector<platform::WideString>{platform::fromUtf8("Brisel Update Utility")});
    EXPECT_TRUE(unit.headFlash.programmed.empty());
}
#endif

TEST_F(Flash, EcuFirmwareBytesGoWithTheirOffsetsAndLargeFilesAreRefused)
{
    const std::string small = writeFile("fw_small.bin", {0x10, 0x20, 0x30});
    EXPECT_EQ(BX(UpdateFirmwareECU)(0, small.c_str()), 0);
    // Each packet holds the command, the offset's high and low byte and one byte of the file.
    EXPECT_EQ(unit.packets, (std::vector<Bytes>{{0x0B, 0, 0, 0x10}, {0x0B, 0, 1, 0x20}, {0x0B, 0, 2, 0x30}}));

    clearLog();
    const std::string full = writeFile("fw_full.bin", counting(0x10000, 4));
    EXPECT_EQ(BX(UpdateFirmwareECU)(0, full.c_str()), 0);
    EXPECT_EQ(unit.packets.size(), 0x10000u);
    // 65,536 bytes is the largest file accepted: its last offset, 0xFFFF, just fits the two offset
    // bytes.
    EXPECT_EQ(unit.packets.back(), (Bytes{0x0B, 0xFF, 0xFF, counting(0x10000, 4).back()}));

    clearLog();
    const std::string large = writeFile("fw_large.bin", counting(0x10001, 4)); // its offsets would wrap
    EXPECT_EQ(BX(UpdateFirmwareECU)(0, large.c_str()), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(BX(UpdateFirmwareECU)(0, "/nonexistent/fw.bin"), BRISEL_FILE_NOT_FOUND);
    // Covers both refusals: neither the oversized file nor the missing one sent a packet.
    EXPECT_TRUE(unit.packets.empty());
    for (const auto& p : {small, full, large})
        fs::remove(p);
}

TEST_F(Flash, EcuFpgaImageIsProgrammedPageByPageAndVerified)
{
    // size / 264 + 1 pages: an image ending on a page boundary is followed by one erased page.
    struct Case {
        size_t size;
        std::vector<uint32_t> pages;
    };
    // 792 bytes give 792 / 264 + 1 = 4 pages, 600 give 3 and 2 give 1. The page addresses are 512
    // apart although a page holds 264 bytes.
    for (const Case& c : {Case{264 * 3, {0, 512, 1024, 1536}}, Case{600, {0, 512, 1024}}, Case{2, {0}}}) {
        const size_t size = c.size;
        // A new unit for each size, so its programmed pages and packets belong to this case alone.
        // The library has to open the board again after each change of device.
        briselsim::BriselUnit fresh;
        brisel::installDevice(fresh.device());
        ASSERT_EQ(BX(OpenBoard)(0), 0);
        fresh.ecuFlash.busyPolls = 1;
        const Bytes image = counting(size, uint8_t(size));
        const std::string path = writeFile("ecu.rbf", image);
        EXPECT_EQ(BX(UpdateFpgaECU)(0, path.c_str()), 0) << size;
        EXPECT_EQ(fresh.ecuFlash.programmed, c.pages) << size;
        EXPECT_EQ(fresh.ecuFlash.readAt(0, size), image);
        // What follows the image in its pages is erased.
        const size_t programmedBytes = c.pages.size() * 264;
        EXPECT_EQ(fresh.ecuFlash.readAt(0, programmedBytes), [&] {
            Bytes padded(programmedBytes, 0xFF);
            std::copy(image.begin(), image.end(), padded.begin());
            return padded;
        }()) << size;
        // Read back in packets of 60 and the remainder (each reply one byte longer).
        std::vector<Bytes> reads;
        // One-byte reads are left out as not belonging to the image. No image packet is lost by
        // this, because none of the three sizes leaves a remainder of 1 when divided by 60.
        for (const Bytes& p : fresh.packets)
            if (p[0] == 0x8A && p[1] != 1)
                reads.push_back(p);
        ASSERT_EQ(reads.size(), (size + 59) / 60);
        // The last packet asks for 12 bytes of the 792, a full 60 of the 600, or 2 of the 2.
        EXPECT_EQ(reads.back(), (Bytes{0x8A, uint8_t(size % 60 ? size % 60 : 60)}));
        fs::remove(path);
        // Puts the fixture's unit back before `fresh` is destroyed at the end of this pass;
        // otherwise the library would keep a device whose unit is gone.
        brisel::installDevice(unit.device());
        ASSERT_EQ(BX(OpenBoard)(0), 0);
    }
    EXPECT_EQ(BX(UpdateFpgaECU)(0, "/nonexistent/ecu.rbf"), BRISEL_FILE_NOT_FOUND);
}

TEST_F(Flash, AnEmptyEcuFpgaImageLeavesTheUnitsConfigurationAlone)
{
    // One erased page programmed at 0 would destroy the start of the configuration the unit's
    // FPGA loads, and with nothing to verify the update would report success: it is refused.
    const Bytes configuration = counting(264, 7);
    // Known content at page 0 lets the test show that the refusal left it as it was.
    unit.ecuFlash.setPage(0, configuration);
    const std::string empty = writeFile("empty.rbf", {});
    EXPECT_EQ(BX(UpdateFpgaECU)(0, empty.c_str()), BRISEL_BAD_ARGUMENT);
    EXPECT_TRUE(unit.ecuFlash.programmed.empty());
    EXPECT_EQ(unit.ecuFlash.page(0), configuration);
    fs::remove(empty);
}

TEST_F(Flash, EcuIdentifierBytes)
{
    EXPECT_EQ(BX(SetEcuID)(0, 0x01020304), 0);
    // The identifier goes low byte first to offsets 0x2000 to 0x2003, one packet for each byte,
    // with the same command as the firmware update.
    EXPECT_EQ(unit.packets, (std::vector<Bytes>{{0x0B, 0x20, 0x00, 4}, {0x0B, 0x20, 0x01, 3}, {0x0B, 0x20, 0x02, 2},
                                                {0x0B, 0x20, 0x03, 1}}));
    uint32_t id = 0;
    EXPECT_EQ(BX(GetEcuID)(0, &id), 0);
    EXPECT_EQ(id, 0x01020304u);
}

} // namespace
