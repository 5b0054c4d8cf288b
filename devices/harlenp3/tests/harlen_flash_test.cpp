// The sensor flash through the simulated head: calibration layout at sector boundaries, firmware regions, verify.
#include "harlen_fixture.h"


using namespace harlentest;
using harlensim::Bytes;

namespace {
// Neighbouring bytes differ (3, 10, 17, ...), so swapped or dropped bytes show. Zero gives an
// empty buffer.
Bytes data(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i * 7 + 3);
    return b;
}
} // namespace

TEST_F(HarlenRig, CalibrationIsStoredAsSizeWordAndDataInBlocks)
{
    ASSERT_NE(open(), nullptr);
    const Bytes cal = data(1500);
    uint32_t progress = 99;
    ASSERT_EQ(Harlen_StoreCalibration(h, cal.data(), 1500, &progress), 0);
    // Progress counts the four-byte size word too: 1500 + 4.
    EXPECT_EQ(progress, 1504u);
    EXPECT_EQ(sim.reg(3) & 1, 1u); // left in update mode
    EXPECT_EQ(sim.erasedSectors(), (std::vector<uint32_t>{0xC00000}));
    // The 1504 bytes split into a full block of 1024 and a rest of 480.
    EXPECT_EQ(sim.writtenBlocks(), (std::vector<std::pair<uint32_t, uint16_t>>{{0xC00000, 1024}, {0xC00400, 480}}));
    EXPECT_EQ(sim.checksumErrors(), 0u);
    // 1500 is 0x5DC, stored low byte first, unlike the registers in the commands.
    EXPECT_EQ(sim.flash(0xC00000, 4), (Bytes{0xDC, 0x05, 0, 0}));
    EXPECT_EQ(sim.flash(0xC00004, 1500), cal);

    uint32_t size = 0;
    ASSERT_EQ(Harlen_GetCalibrationSize(h, &size), 0);
    EXPECT_EQ(size, 1500u);
    Bytes back(1500);
    // There is no size argument: the buffer must hold the size reported by GetCalibrationSize.
    ASSERT_EQ(Harlen_ReadCalibration(h, back.data()), 0);
    EXPECT_EQ(back, cal);
    EXPECT_EQ(Harlen_VerifyData(h, 0xC00004, cal.data(), 1500), 0);
    Bytes changed = cal;
    // One flipped bit in the second block is enough for -3.
    changed[1234] ^= 1;
    EXPECT_EQ(Harlen_VerifyData(h, 0xC00004, changed.data(), 1500), -3);
}

TEST_F(HarlenRig, CalibrationErasesAsManySectorsAsSizeWordAndDataNeed)
{
    ASSERT_NE(open(), nullptr);
    // The size word shifts each boundary by four: 65532 + 4 fills one sector of 65536 exactly, and
    // one byte more needs a second. A count of 0 still needs a sector for the size word.
    const std::pair<uint32_t, size_t> cases[] = {{0, 1}, {65532, 1}, {65533, 2}, {131068, 2}, {131069, 3}};
    for (const auto& [count, sectors] : cases) {
        const Bytes cal = data(count);
        // The simulator's list of erased sectors keeps growing, so each case looks only at what
        // was added.
        const size_t before = sim.erasedSectors().size();
        ASSERT_EQ(Harlen_StoreCalibration(h, count ? cal.data() : nullptr, count, nullptr), 0) << count;
        const auto erased = sim.erasedSectors();
        ASSERT_EQ(erased.size() - before, sectors) << count;
        for (size_t i = 0; i < sectors; ++i)
            EXPECT_EQ(erased[before + i], 0xC00000 + 0x10000 * i);
        EXPECT_EQ(sim.flash(0xC00004, count), cal) << count;
        uint32_t size = 1;
        ASSERT_EQ(Harlen_GetCalibrationSize(h, &size), 0);
        EXPECT_EQ(size, count);
    }
}

TEST_F(HarlenRig, FirmwareRegionsAreErasedWrittenAndTheHeadRestarted)
{
    ASSERT_NE(open(), nullptr);
    sent();
    // No data and size 0 erase the region without writing.
    ASSERT_EQ(Harlen_WriteData(h, 0, nullptr, 0, nullptr), 0);
    const auto erased = sim.erasedSectors();
    // The first region ends where the second begins: 0x3B0000 / 0x10000 is 59 sectors. The 133 of
    // the second reach up to 0xC00000, where the calibration starts.
    ASSERT_EQ(erased.size(), 59u);
    EXPECT_EQ(erased.back(), 58u * 0x10000);
    EXPECT_TRUE(sim.writtenBlocks().empty());
    const auto c = sent();
    EXPECT_EQ(c[1], (Bytes{3, 1, 0, 0}));      // enter update mode
    EXPECT_EQ(c.back(), (Bytes{3, 0, 0, 0}));  // and leave it
    EXPECT_EQ(clock.sleeps.back(), 1000);

    const Bytes image = data(3000);
    uint32_t progress = 0;
    ASSERT_EQ(Harlen_WriteData(h, 0x3B0000, image.data(), 3000, &progress), 0);
    EXPECT_EQ(sim.erasedSectors().size(), 59u + 133u);
    // No size word here, so progress equals the image size.
    EXPECT_EQ(progress, 3000u);
    EXPECT_EQ(sim.flash(0x3B0000, 3000), image);
    EXPECT_EQ(Harlen_VerifyData(h, 0x3B0000, image.data(), 3000), 0);

    // An image larger than its region is refused before the flash is touched.
    const Bytes huge(59u * 0x10000 + 1, 0);
    sent();
    EXPECT_EQ(Harlen_WriteData(h, 0, huge.data(), static_cast<uint32_t>(huge.size()), &progress), -4);
    EXPECT_TRUE(sent().empty());
}

TEST_F(HarlenRig, AFailedBlockEndsTheTransfer)
{
    ASSERT_NE(open(), nullptr);
    // 5000 bytes and the size word make five blocks, so stopping after the third proves the rest
    // were not sent.
    const Bytes cal = data(5000);
    // Register 3 read, mode switch, erase, two good blocks, then a wrong reply.
    sim.setReplyFault(harlensim::ReplyFault::WrongCode, 1, 5);
    const int r = Harlen_StoreCalibration(h, cal.data(), 5000, nullptr);
    EXPECT_EQ(r, -3);
    EXPECT_EQ(sim.writtenBlocks().size(), 3u); // the third was written, its reply was wrong
    uint8_t b;
    // The refusal has to come before the copy, as the buffer is a single byte.
    EXPECT_EQ(Harlen_ReadCalibration(h, &b), -4); // the handle's size was never set
}
