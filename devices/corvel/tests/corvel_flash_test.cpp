// API_Corvel serial flash against the simulated DataFlash: pages, the dead-pixel planes, bitstream verify and write.
#include "corvel_fixture.h"

#include <filesystem>
#include <fstream>

using namespace corveltest;
using corvelsim::At45dbFlash;
using corvelsim::ReplyFault;

namespace {

// Packs each entry high byte first, so 0x01020304 becomes 1, 2, 3, 4. The zeros left after the
// last entry serve as the terminator. The entries must fit the table, as the loop does not check.
Bytes tableOf(const std::vector<uint32_t>& entries)
{
    Bytes t(CORVEL_DEAD_PIXEL_TABLE_BYTES, 0);
    for (size_t i = 0; i < entries.size(); ++i)
        for (int k = 0; k < 4; ++k)
            t[4 * i + k] = uint8_t(entries[i] >> (24 - 8 * k));
    return t;
}

std::string scratchFile(const char* name, const Bytes& content)
{
    // The process id keeps test runs going on at the same time from sharing a file. The caller
    // removes the file.
    const auto path = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the path is handed out.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
    return path.string();
}

class CorvelFlash528 : public CorvelRig {
protected:
    void SetUp() override
    {
        CorvelRig::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // valid h.
        ASSERT_NE(open(20), CORVEL_INVALID_HANDLE);
    }
};

class CorvelFlash512 : public CorvelRig {
protected:
    // The page size has to be given at construction, because the simulator is a member of the base
    // class.
    CorvelFlash512() : CorvelRig(512) {}
    void SetUp() override
    {
        CorvelRig::SetUp();
        ASSERT_NE(open(20), CORVEL_INVALID_HANDLE);
    }
};

} // namespace

TEST_F(CorvelFlash528, PagesOf528BytesAreAddressedByPageTimes1024)
{
    Bytes page(528);
    // The pattern repeats only after 256 bytes, so swapped or shifted bytes would show.
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = uint8_t(i * 7);
    EXPECT_EQ(Corvel_WriteSPIPage(h, page.data(), 1000), CORVEL_OK);
    EXPECT_EQ(sim.withFlash([](At45dbFlash& f) { return f.page(1000); }), page);
    EXPECT_EQ(sim.withFlash([](At45dbFlash& f) { return f.programmed(); }), std::vector<uint32_t>{1000});
    // The address bytes of the program: 1000 x 1024.
    bool found = false;
    const auto c = sim.commands();
    // 0x38 carries one byte per frame, so the opcode and its address are four frames in a row.
    // 1000 * 1024 is 0x0FA000, sent as 0F, A0, 00. The bound i + 3 keeps the lookahead inside the
    // log.
    for (size_t i = 0; i + 3 < c.size(); ++i)
        if (c[i] == frame(0x38, 0x83))
            found = c[i + 1] == frame(0x38, 0x0F) && c[i + 2] == frame(0x38, 0xA0) && c[i + 3] == frame(0x38, 0x00);
    EXPECT_TRUE(found);

    Bytes back(528, 0);
    EXPECT_EQ(Corvel_ReadSPIPage(h, back.data(), 1000), CORVEL_OK);
    EXPECT_EQ(back, page);
}

TEST_F(CorvelFlash512, PagesOf512BytesWhenTheStatusSaysSo)
{
    Bytes page(512, 0x5A);
    EXPECT_EQ(Corvel_WriteSPIPage(h, page.data(), 3), CORVEL_OK);
    // Larger than the page in use and filled with zeros, so a write beyond byte 511 would be seen.
    Bytes back(528, 0);
    EXPECT_EQ(Corvel_ReadSPIPage(h, back.data(), 3), CORVEL_OK);
    EXPECT_TRUE(std::equal(page.begin(), page.end(), back.begin()));
    EXPECT_EQ(back[512], 0); // only the page size in use is filled
    // Each 0x3B frame brings in two bytes, so one 512-byte page takes 256. The log covers the
    // write as well, which therefore must not use any.
    size_t wordReads = 0;
    for (const auto& c : sim.commands())
        wordReads += c[1] == 0x3B;
    EXPECT_EQ(wordReads, 256u);
}

TEST_F(CorvelFlash528, PageReadsRestartAfterALostWordAndGiveUpAfterTen)
{
    Bytes page(528);
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = uint8_t(i);
    sim.withFlash([&](At45dbFlash& f) { f.setPage(77, page); return 0; });
    // Lets 100 word reads pass and then loses three replies. The page must still come back whole,
    // so a restart has to fill the buffer again from its first byte.
    sim.setReplyFault(ReplyFault::Silent, 0x3B, 3, 100);
    Bytes back(528, 0);
    EXPECT_EQ(Corvel_ReadSPIPage(h, back.data(), 77), CORVEL_OK);
    EXPECT_EQ(back, page);
    // After five good words come ten wrong echoes, one for each attempt, which uses up all the
    // tries.
    sim.setReplyFault(ReplyFault::WrongEcho, 0x3B, 10, 5);
    EXPECT_EQ(Corvel_ReadSPIPage(h, back.data(), 77), CORVEL_FAILED);
}

TEST_F(CorvelFlash528, DeadPixelTablesRoundTripThroughTheirFourPlanes)
{
    // Erased flash: no table.
    Bytes table(CORVEL_DEAD_PIXEL_TABLE_BYTES, 0xEE);
    // Starts at 99 so that the 0 expected below proves count is written on failure too.
    uint32_t count = 99;
    // Erased planes read as 0xFF throughout, so tableFromPlanes finds no all-zero entry and
    // reports no table.
    EXPECT_EQ(Corvel_ReadDeadPixels(h, table.data(), &count), CORVEL_FAILED);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(Corvel_LoadDeadPixels(h), CORVEL_NO_TABLE);

    // The first entry has zero bytes in planes 0 and 2, which must not be taken for the
    // terminator: that needs a zero in all four planes at the same index.
    const std::vector<uint32_t> three = {0x00100020, 0x01020304, 0xA0B0C0D0};
    EXPECT_EQ(Corvel_StoreDeadPixels(h, tableOf(three).data()), CORVEL_OK);
    // Plane 0 should begin 00, 01, A0, 00 and plane 3 should begin 20, 04, D0, 00; both are 0xFF
    // from there on.
    for (uint32_t k = 0; k < 4; ++k) {
        const Bytes plane = sim.withFlash([&](At45dbFlash& f) { return f.page(4866 + k); });
        Bytes expected(528, 0xFF);
        for (size_t i = 0; i < 3; ++i)
            expected[i] = uint8_t(three[i] >> (24 - 8 * k));
        expected[3] = 0;
        EXPECT_EQ(plane, expected) << "plane " << k;
    }
    EXPECT_EQ(Corvel_ReadDeadPixels(h, table.data(), &count), CORVEL_OK);
    EXPECT_EQ(count, 3u);
    // The buffer was filled with 0xEE at first, so equality also shows that everything after the
    // entries is zeroed.
    EXPECT_EQ(table, tableOf(three));

    EXPECT_EQ(Corvel_LoadDeadPixels(h), CORVEL_OK);
    // Each entry goes to the head as two 16-bit words, high word first. Three entries and the
    // terminator make eight words.
    EXPECT_EQ(sim.state().deadPixelWords,
              (std::vector<uint16_t>{0x0010, 0x0020, 0x0102, 0x0304, 0xA0B0, 0xC0D0, 0, 0}));

    // A first entry of zero is an empty table.
    EXPECT_EQ(Corvel_StoreDeadPixels(h, tableOf({}).data()), CORVEL_OK);
    EXPECT_EQ(Corvel_ReadDeadPixels(h, table.data(), &count), CORVEL_OK);
    // The count is 0 as for an erased flash, but the call succeeds: only the result tells an empty
    // table from a missing one.
    EXPECT_EQ(count, 0u);

    EXPECT_EQ(Corvel_ResetDeadPixels(h), CORVEL_OK);
    // Exactly the four plane pages are erased, one by one, and their neighbours in the block are
    // left alone.
    EXPECT_EQ(sim.withFlash([](At45dbFlash& f) { return f.erasedPages(); }),
              (std::vector<uint32_t>{4866, 4867, 4868, 4869}));
    EXPECT_EQ(Corvel_ReadDeadPixels(h, table.data(), &count), CORVEL_FAILED);
}

TEST_F(CorvelFlash528, TablesAreBoundedTo511EntriesAndTheirTerminator)
{
    // 511 entries plus the terminator fill the table exactly. The i + 1 in the high half keeps
    // even entry 0 from being zero, which would end the table at once.
    std::vector<uint32_t> full(511);
    for (uint32_t i = 0; i < 511; ++i)
        full[i] = 0x10000 * (i + 1) + i;
    EXPECT_EQ(Corvel_StoreDeadPixels(h, tableOf(full).data()), CORVEL_OK);
    Bytes table(CORVEL_DEAD_PIXEL_TABLE_BYTES);
    uint32_t count = 0;
    EXPECT_EQ(Corvel_ReadDeadPixels(h, table.data(), &count), CORVEL_OK);
    EXPECT_EQ(count, 511u);

    // 512 entries leave no room for the terminator: refused, nothing written.
    Bytes unterminated(CORVEL_DEAD_PIXEL_TABLE_BYTES, 0x01);
    // planesFromTable finds no terminator in this table. The read that follows still gives 511
    // entries, so the stored table survived the refusal.
    EXPECT_EQ(Corvel_StoreDeadPixels(h, unterminated.data()), CORVEL_BAD_ARGUMENT);
    EXPECT_EQ(Corvel_ReadDeadPixels(h, table.data(), &count), CORVEL_OK);
    EXPECT_EQ(count, 511u);

    // Planes whose entries run on past the table are rejected without writing past it.
    sim.withFlash([](At45dbFlash& f) {
        // Planes of 528 bytes without a zero would offer 528 entries, 16 more than the table can
        // hold.
        for (uint32_t k = 0; k < 4; ++k)
            f.setPage(4866 + k, Bytes(528, 0x01));
        return 0;
    });
    // The extra 16 bytes act as a guard zone behind the table and must keep their 0x5A.
    std::vector<uint8_t> guarded(CORVEL_DEAD_PIXEL_TABLE_BYTES + 16, 0x5A);
    EXPECT_EQ(Corvel_ReadDeadPixels(h, guarded.data(), &count), CORVEL_FAILED);
    EXPECT_EQ(count, 0u);
    for (size_t i = CORVEL_DEAD_PIXEL_TABLE_BYTES; i < guarded.size(); ++i)
        EXPECT_EQ(guarded[i], 0x5A);
}

TEST_F(CorvelFlash512, VerifyComparesPaddedPages)
{
    Bytes content(1000);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = uint8_t(i * 3);
    // The file has 1000 bytes, so page 1 holds its last 488 and then 24 bytes of 0xFF, the padding
    // that the verify must assume.
    Bytes second(512, 0xFF);
    std::copy(content.begin() + 512, content.end(), second.begin());
    sim.withFlash([&](At45dbFlash& f) {
        f.setPage(0, Bytes(content.begin(), content.begin() + 512));
        f.setPage(1, second);
        return 0;
    });
    const std::string path = scratchFile("corvel-verify", content);
    int32_t progress = 0;
    EXPECT_EQ(Corvel_VerifSPIBitstream(h, path.c_str(), &progress), CORVEL_OK);
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(sim.withFlash([](At45dbFlash& f) { return f.compared(); }), (std::vector<uint32_t>{0, 1}));

    // The file is unchanged and only page 1 differs now, so a verify that stopped after the first
    // page would wrongly succeed.
    sim.withFlash([&](At45dbFlash& f) { f.setPage(1, Bytes(512, 0)); return 0; });
    EXPECT_EQ(Corvel_VerifSPIBitstream(h, path.c_str(), &progress), CORVEL_FAILED);
    EXPECT_EQ(Corvel_VerifSPIBitstream(h, "/nonexistent/corvel.bit", &progress), CORVEL_FILE_ERROR);
    std::filesystem::remove(path);
}

TEST_F(CorvelFlash512, SendFileErasesBlocksAndProgramsEachPageFromItsBuffer)
{
    const std::string empty = scratchFile("corvel-empty", {});
    int32_t progress = 0;
    // Page 0 is zeroed so that an erase becomes visible, and the busy reads make the library poll
    // the status more than once.
    sim.withFlash([](At45dbFlash& f) { f.setPage(0, Bytes(512, 0)); f.setBusyReads(2); return 0; });
    EXPECT_EQ(Corvel_SPISendFile(h, empty.c_str(), &progress), CORVEL_OK);
    // Even an empty file erases the first block, although no page is programmed after it.
    EXPECT_EQ(sim.withFlash([](At45dbFlash& f) { return f.erasedBlocks(); }), std::vector<uint32_t>{0});
    EXPECT_EQ(sim.withFlash([](At45dbFlash& f) { return f.page(0); }), Bytes(512, 0xFF));

    // 4708 bytes take ten pages: nine full ones and one with 100 bytes. With eight pages to a
    // block, the last two pages lie in the second block.
    Bytes content(512 * 9 + 100);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = uint8_t(i * 13 + 1);
    const std::string path = scratchFile("corvel-send", content);
    EXPECT_EQ(Corvel_SPISendFile(h, path.c_str(), &progress), CORVEL_OK);
    EXPECT_EQ(progress, 100);
    for (uint32_t p = 0; p < 10; ++p) {
        Bytes expected(512, 0xFF);
        // The second bound stops at the end of the file, so the rest of page 9 is expected to stay
        // 0xFF.
        for (size_t i = 0; i < 512 && p * 512 + i < content.size(); ++i)
            expected[i] = content[p * 512 + i];
        EXPECT_EQ(sim.withFlash([&](At45dbFlash& f) { return f.page(p); }), expected) << "page " << p;
    }
    // The list still holds the 0 from the empty file; the second file adds 0 and 8. Blocks are
    // noted by their first page.
    EXPECT_EQ(sim.withFlash([](At45dbFlash& f) { return f.erasedBlocks(); }), (std::vector<uint32_t>{0, 0, 8}));
    EXPECT_EQ(Corvel_SPISendFile(h, "/nonexistent/file", &progress), CORVEL_FILE_ERROR);
    std::filesystem::remove(empty);
    std::filesystem::remove(path);
}

TEST_F(CorvelFlash528, ASectorIsReadIntoAFileAndAHungFlashEndsTheWrite)
{
    Bytes page(528, 0x42);
    // Sector 1 covers pages 128 to 255. Marking its first and last page shows that the range is
    // right at both ends.
    sim.withFlash([&](At45dbFlash& f) { f.setPage(128, page); f.setPage(255, Bytes(528, 0x24)); return 0; });
    const std::string path = scratchFile("corvel-sector", {});
    EXPECT_EQ(Corvel_ReadSPISector(h, path.c_str(), 1), CORVEL_OK);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 128u * 528);
    EXPECT_EQ(bytes[0], 0x42);
    // Byte 528 is the first of page 129, which was never written and so reads as erased.
    EXPECT_EQ(bytes[528], 0xFF);
    EXPECT_EQ(bytes.back(), 0x24);
    std::filesystem::remove(path);

    // A stuck flash still answers each status poll, so the count of silent polls in waitReady
    // stays at zero and only its time limit ends the wait.
    sim.withFlash([](At45dbFlash& f) { f.setStuckBusy(true); return 0; });
    EXPECT_EQ(Corvel_WriteSPIPage(h, page.data(), 5), CORVEL_FAILED);
}
