// Images, the software trigger and the coders against the simulated unit: transfers in their chunk sizes, register sequences.
#include "devices/brisel/tests/unit_fixture.h"

#include <future>
#include <numeric>

namespace {

using Images = UnitTest;

// The i >> 9 term makes blocks 512 bytes apart differ, since i * 7 alone repeats every 256 bytes.
// The second 0xFE00 piece therefore starts with seed + 127 instead of seed, and a piece stored at
// the wrong offset shows up in the comparison.
Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(seed + i * 7 + (i >> 9));
    return b;
}

TEST_F(Images, RawImagesMoveInPiecesOf0xFE00)
{
    // 200000 bytes are 3 x 65024 + 4928, which gives three full pieces and a remainder. Imager
    // numbers count from 1 in the export and from 0 in unit.raw.
    unit.raw[1] = pattern(200000, 3);
    unit.ecu[4] = 1u << 2; // imager B ready
    Bytes got(200000);
    EXPECT_EQ(BX(GetRawImage)(0, 2, got.data(), uint32_t(got.size())), 0);
    EXPECT_EQ(lengthsOn(4), (std::vector<uint32_t>{0xFE00, 0xFE00, 0xFE00, 4928}));
    // Register 34 is written once, low byte first: 390 is 200000 / 512 rounded down and goes out
    // as 0x86, 0x01.
    EXPECT_EQ(writesTo(ecu(34)), (std::vector<Bytes>{{390 & 0xFF, 390 >> 8}}));
    EXPECT_EQ(got, unit.raw[1]);
    EXPECT_TRUE(unit.ecu[2] & 4); // imager B selected

    // A remainder up to 65,024 bytes goes in one piece.
    clearLog();
    // An exact multiple of the piece size must end after the second piece, with no empty third
    // transfer.
    unit.raw[0] = pattern(65024 + 65024, 9);
    unit.ecu[4] = 1u << 1;
    got.assign(65024 + 65024, 0);
    EXPECT_EQ(BX(GetRawImage)(0, 1, got.data(), uint32_t(got.size())), 0);
    EXPECT_EQ(lengthsOn(4), (std::vector<uint32_t>{0xFE00, 0xFE00}));
    EXPECT_FALSE(unit.ecu[2] & 4);
}

TEST_F(Images, RawImageNotReadyOrRefused)
{
    unit.ecu[4] = 1u << 1; // only imager A ready
    Bytes got(1024);
    // Readiness is judged per imager: bit 1 of register 4 says nothing about imager B, so the call
    // gives up before any transfer on endpoint 4.
    EXPECT_EQ(BX(GetRawImage)(0, 2, got.data(), 1024), BRISEL_NOT_READY);
    EXPECT_TRUE(lengthsOn(4).empty());
    EXPECT_EQ(BX(GetRawImage)(0, 3, got.data(), 1024), BRISEL_BAD_ARGUMENT);
    // The unit sends less than asked: the read fails rather than leave a stale tail.
    unit.raw[0] = pattern(512, 1);
    EXPECT_EQ(BX(GetRawImage)(0, 1, got.data(), 1024), BRISEL_FAILED);
}

TEST_F(Images, ProcessedImagesAndTheirFifoFlags)
{
    struct Case {
        uint8_t type;
        uint16_t flags;
        int expected;
    };
    // Type 1 looks at bits 8 and 10 of register 6, type 2 at bits 9 and 11. The lower bit of each
    // pair gives 7, the upper one 8, and 7 wins when both are set. A flag of the other type is
    // ignored.
    const Case cases[] = {
        {1, 0, 0},        {1, 1u << 8, 7},  {1, 1u << 10, 8}, {1, (1u << 8) | (1u << 10), 7},
        {1, 1u << 9, 0},  {2, 1u << 9, 7},  {2, 1u << 11, 8}, {2, 1u << 8, 0},
    };
    for (const Case& c : cases) {
        unit.fifos[c.type - 1].push_back(pattern(4608, c.type));
        unit.ecu[6] = c.flags;
        Bytes got(4608);
        clearLog();
        EXPECT_EQ(BX(GetProcessedImage)(0, c.type, got.data()), c.expected) << int(c.type) << " " << c.flags;
        // Results 7 and 8 still deliver the image: the buffer is filled completely whatever the
        // flags say.
        EXPECT_EQ(got, pattern(4608, c.type));
        EXPECT_EQ(lengthsOn(c.type == 1 ? 5 : 6), std::vector<uint32_t>{4608});
    }
    // No image in the FIFO: the read is no success, whatever the flags.
    unit.ecu[6] = 0;
    Bytes got(4608);
    EXPECT_EQ(BX(GetProcessedImage)(0, 1, got.data()), BRISEL_FAILED);
}

TEST_F(Images, AnotherTypeLeavesTheLockFree)
{
    Bytes got(4608);
    EXPECT_EQ(BX(GetProcessedImage)(0, 3, got.data()), BRISEL_BAD_ARGUMENT);
    EXPECT_TRUE(unit.transfers.empty());
    // The second call comes from another thread because a lock that its owner may enter again
    // would hide a missed release from the same thread.
    auto other = std::async(std::launch::async, [] {
        uint8_t level = 0;
        return BX(GetProcessedImageFifoLevel)(0, 1, &level);
    });
    EXPECT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(other.get(), 0);
}

TEST_F(Images, FifoLevelAndReset)
{
    unit.fifos[1].assign(3, Bytes(4608));
    uint8_t level = 0;
    EXPECT_EQ(BX(GetProcessedImageFifoLevel)(0, 2, &level), 0);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(BX(GetProcessedImageFifoLevel)(0, 0, &level), BRISEL_BAD_ARGUMENT);
    clearLog();
    unit.ecu[2] = 0x0002;
    EXPECT_EQ(BX(ResetProcessedImageFifos)(0), 0);
    // Single register writes carry the low byte first, so 0x03, 0x08 is 0x0803: the control word
    // 0x0002 with bits 0 and 11 added. Command 0x09 is sent while they are set, then the word read
    // at the start is written back.
    const std::vector<Bytes> expected{{0x81, 2}, {0x01, 2, 0x03, 0x08}, {0x09}, {0x01, 2, 0x02, 0x00}};
    EXPECT_EQ(unit.packets, expected);
    EXPECT_TRUE(unit.fifos[1].empty());
}

TEST_F(Images, SoftwareTriggerKinds)
{
    std::vector<Bytes> seen;
    // The hook records the three bytes that reach the unit, so each launch can be compared with
    // the packet expected for its arguments.
    unit.onTrigger = [&](briselsim::BriselUnit&, uint8_t x, uint8_t a, uint8_t y) { seen.push_back({x, a, y}); };
    EXPECT_EQ(BX(LaunchTrigger)(0, 3, 2, 0), 0);
    EXPECT_EQ(BX(LaunchTrigger)(0, 1, 3, 1), 0);
    EXPECT_EQ(BX(LaunchTrigger)(0, 1, 3, 2), 0);
    EXPECT_EQ(BX(LaunchTrigger)(0, 2, 4, 0), 0);
    // The last argument matters for kind 3: 1 ends the packet with 1, and 2 ends it with 5.
    EXPECT_EQ(seen, (std::vector<Bytes>{{0x10, 3, 1}, {0x12, 1, 1}, {0x12, 1, 5}, {0x12, 2, 3}}));
    EXPECT_EQ(BX(LaunchTrigger)(0, 1, 1, 1), BRISEL_BAD_ARGUMENT); // no packet is defined for it
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(Images, CodersLatchAndReadTheirBankByteByByte)
{
    // Entries 0 to 2 form bank 0 and entries 3 to 5 bank 1, so a call for bank 1 must return the
    // last three.
    unit.coders = {0x01020304, 0x0A0B0C0D, 0x03FFFFFF, 0x00112233, 0x00445566, 0x00778899};
    unit.ecu[2] = 1u << 3; // latch bit already set: cleared, then set
    int32_t c[3]{};
    EXPECT_EQ(BX(GetCoderPosition)(0, 1, &c[0], &c[1], &c[2]), 0);
    EXPECT_EQ((std::vector<int32_t>{c[0], c[1], c[2]}), (std::vector<int32_t>{0x00112233, 0x00445566, 0x00778899}));
    // The channel selections in order: 3, 4, 5.
    std::vector<int> channels;
    // w[1] is the high byte of the control word, so the channel sits in bits 8 to 10. The first
    // two writes are the latch bit going down and up, with channel 0 still selected.
    for (const Bytes& w : writesTo(ecu(2)))
        channels.push_back((w[1] >> 0) & 7);
    EXPECT_EQ(channels, (std::vector<int>{0, 0, 3, 4, 5}));
    int reads = 0;
    for (const Bytes& p : unit.packets)
        reads += p == Bytes{0x81, 28};
    // Register 28 gives one byte a read: three coders of four bytes make 12 reads.
    EXPECT_EQ(reads, 12);

    // Counts read after the latch: later movement does not show.
    EXPECT_EQ(BX(GetCoderPosition)(0, 0, &c[0], &c[1], &c[2]), 0);
    // 0x03FFFFFF is the largest 26-bit count and must come back as a positive number, without sign
    // extension.
    EXPECT_EQ(c[2], 0x03FFFFFF);

}

TEST_F(Images, CoderFailuresReleaseTheLockAndWriteNothing)
{
    // Replies of a bank read: the control word, then per coder its select read and four bytes.
    for (int through : {0, 1, 2, 6, 10, 14}) {
        int32_t c[3] = {-5, -5, -5};
        unit.failAfter[2] = through;
        EXPECT_EQ(BX(GetCoderPosition)(0, 0, &c[0], &c[1], &c[2]), BRISEL_FAILED) << through;
        // The outputs are stored only once the whole bank is in: with 14 replies two coders are
        // complete, yet all three values stay at -5.
        EXPECT_EQ((std::vector<int32_t>{c[0], c[1], c[2]}), (std::vector<int32_t>{-5, -5, -5}));
        auto other = std::async(std::launch::async, [] {
            uint8_t p = 0;
            return BX(GetCoderFilterPeriod)(0, 1, &p);
        });
        ASSERT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(other.get(), 0);
    }
}

TEST_F(Images, CoderPresets)
{
    clearLog();
    // 0x4000000 is one above the 26-bit range. One bad value refuses the whole call before the
    // first packet, so no coder of the bank is left half preset.
    EXPECT_EQ(BX(SetCoderPosition)(0, 0, 1, 0x4000000, 3), BRISEL_BAD_ARGUMENT);
    EXPECT_EQ(BX(SetCoderPosition)(0, 0, -1, 0, 0), BRISEL_BAD_ARGUMENT);
    EXPECT_TRUE(unit.packets.empty());
    EXPECT_EQ(BX(SetCoderPosition)(0, 1, 0x3FFFFFF, 0x123456, 7), 0);
    EXPECT_EQ(unit.coders[3], 0x3FFFFFFu);
    EXPECT_EQ(unit.coders[4], 0x123456u);
    EXPECT_EQ(unit.coders[5], 7u);
    // Three presets of four bytes each go through register 28, one byte a write.
    EXPECT_EQ(writesTo(ecu(28)).size(), 12u);
    EXPECT_EQ(BX(SetCoderFilterPeriod)(0, 1, 9), 0);
    uint8_t period = 0;
    EXPECT_EQ(BX(GetCoderFilterPeriod)(0, 1, &period), 0);
    EXPECT_EQ(period, 9);
    EXPECT_EQ(unit.ecu[20], 9);
}

} // namespace
