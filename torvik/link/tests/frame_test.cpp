// Frame decoding as tables of cases: counts with marks, the button truth table, battery bits and texts, probe bytes.
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace torvik {
namespace {

// A packet frame written from the frame table: count bytes low, middle, high (bit 7 the mark).
struct FrameBytes {
    // Indices run from 0 to 50, so the longest frame fits: the battery bytes at 48 and 49 and the
    // probe byte at 50 can be set directly by a test.
    std::vector<uint8_t> b = std::vector<uint8_t>(51, 0);
    // Byte 0 repeats the request code 0x34, which is '4'. Button bits are pressed when 0, so a
    // zero left in byte 19 would read as four pressed buttons.
    FrameBytes() { b[0] = '4', b[19] = 0xFF, b[45] = 0xFF; }
    // Returns the frame itself so that several counts can be chained. The three bytes start at
    // first; a negative v goes in as two's complement cut to 23 bits.
    FrameBytes& count(size_t first, int32_t v, bool mark = false)
    {
        b[first] = uint8_t(v);
        b[first + 1] = uint8_t(v >> 8);
        // The mark shares this byte with the top seven bits of the count, so v is masked before
        // the mark is added. For v = -1 the bytes are FF FF 7F, or FF FF FF with the mark.
        b[first + 2] = uint8_t(((v >> 16) & 0x7F) | (mark ? 0x80 : 0));
        return *this;
    }
};

TEST(ArmFrame, CountsTakeTwentyThreeBitsAndLeaveTheMarkOut)
{
    // Bit 6 of the high byte is the sign. High byte 0x41 gives 0x410000 = 4259840, and taking off
    // 2^23 = 8388608 leaves -4128768, which is -63 * 65536. The rows also hold both ends of the
    // range, -4194304 and 4194303.
    struct Case {
        uint8_t low, middle, high;
        int32_t count;
    } cases[] = {
        {0, 0, 0x41, -63 * 65536}, {0, 0, 0xC1, -63 * 65536}, {0xFF, 0xFF, 0x3F, 4194303}, {0xFF, 0xFF, 0x7F, -1},
        {0xFF, 0xFF, 0xFF, -1},    {1, 0, 0x80, 1},           {0x34, 0x12, 0x00, 0x1234}, {0, 0, 0x40, -4194304},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeCount(c.low, c.middle, c.high), c.count) << int(c.high);
}

TEST(ArmFrame, ButtonTruthTable)
{
    // The values are single bits, so one number in a row can switch on several record fields
    // together, as Ecu | Probe does.
    enum Flags { None = 0, Ecu = 1, Probe = 2, Triggered = 4, TwoButton = 8 };
    struct Case {
        uint8_t e, f;
        int channels;
        int flags;
        // Expected bytes, again with 0 as pressed. Bits 0 and 1 of first carry buttons 1 and 2;
        // input bits 2 and 3 move down to bits 0 and 1 of second. Without a channel, e = 0xF7 has
        // bit 3 down and gives second = 0xFD.
        uint8_t first, second;
    } cases[] = {
        // No accessory channel: byte 19 alone (0 = pressed).
        {0xFF, 0x00, 0, None, 0xFF, 0xFF},
        {0xFE, 0xFF, 0, None, 0xFE, 0xFF},
        {0xFD, 0xFF, 0, None, 0xFD, 0xFF},
        {0xFB, 0xFF, 0, None, 0xFF, 0xFE},
        {0xF7, 0xFF, 0, None, 0xFF, 0xFD},
        {0xF0, 0xFF, 0, None, 0xFC, 0xFC},
        // With a channel both bytes count: button 1 needs e and f bit 0 up.
        {0xFF, 0xFE, 1, None, 0xFE, 0xFF},
        {0xFE, 0xFF, 1, None, 0xFE, 0xFF},
        {0xFF, 0xFD, 1, None, 0xFD, 0xFF},
        {0xFF, 0xFB, 1, None, 0xFF, 0xFE},
        {0xFF, 0xF7, 1, None, 0xFF, 0xFD},
        {0xF7, 0xFF, 1, None, 0xFF, 0xFF},
        // Two-button probe: button 1 reads f bit 2, and f bit 2 no longer masks button 3.
        {0xFF, 0xFB, 1, TwoButton, 0xFE, 0xFF},
        {0xFF, 0xFE, 1, TwoButton, 0xFF, 0xFF},
        {0xFB, 0xFF, 1, TwoButton, 0xFF, 0xFE},
        // Trigger sources: the scanner's unit reads e, the probe reads f, both read f.
        {0xFE, 0xFF, 1, Ecu, 0xFE, 0xFF},
        {0xFF, 0xFE, 1, Ecu, 0xFF, 0xFF},
        {0xFE, 0xFF, 1, Probe, 0xFF, 0xFF},
        {0xFF, 0xFE, 1, Probe, 0xFE, 0xFF},
        {0xFF, 0xFE, 1, Triggered, 0xFE, 0xFF},
        {0xFE, 0xFF, 1, Ecu | Probe, 0xFF, 0xFF},
        {0xFF, 0xFE, 1, Ecu | Probe, 0xFE, 0xFF},
    };
    for (const Case& c : cases) {
        // A fresh record for each row keeps the flags of one row from reaching the next.
        ArmRecord r;
        r.busChannelCount = c.channels;
        r.scannerTriggerEcu = c.flags & Ecu ? 1 : 0;
        r.scannerTriggerProbe = c.flags & Probe ? 1 : 0;
        r.triggeredProbe = c.flags & Triggered ? 1 : 0;
        r.twoButtonProbe = c.flags & TwoButton ? 1 : 0;
        const ButtonBytes b = decodePacketButtons(c.e, c.f, r);
        // The casts to int make the bytes print as numbers, since a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(int(b.first), int(c.first)) << std::hex << int(c.e) << " " << int(c.f) << " flags " << c.flags;
        EXPECT_EQ(int(b.second), int(c.second)) << std::hex << int(c.e) << " " << int(c.f) << " flags " << c.flags;
    }
}

// The decoders get these three objects by reference, so the tests leave the driver's global
// record, status and reading alone. Inside one test the objects carry over from row to row, which
// some checks below rely on.
class FrameDecoding : public ::testing::Test {
protected:
    void SetUp() override
    {
        record_ = ArmRecord{};
        status_ = ArmStatus{};
        reading_ = ArmReading{};
    }
    ArmRecord record_;
    ArmStatus status_;
    ArmReading reading_;
};

TEST_F(FrameDecoding, CountsComeInTheirOutputOrderAndStayWithinEight)
{
    FrameBytes f;
    // The six main counts fill bytes 1 to 18, right up to the button byte 19.
    for (int i = 0; i < 6; ++i)
        f.count(1 + 3 * size_t(i), 100 + i);
    // Values in the thousands show in the result which byte position a count came from: 1000 to
    // 3000 are the extra axes at 23, 26 and 29, and 4000 to 6000 the channels at 36, 39 and 42.
    f.count(23, 1000).count(26, 2000).count(29, 3000).count(36, 4000).count(39, 5000).count(42, 6000);
    // The order is bus axes, extra axes, channels. The count at byte 23 comes last among the extra
    // axes: three of them give 2000, 3000, 1000, two give 2000, 1000. With a rotating table the
    // last bus axis moves behind the rest, so 104 follows 1000 and 4000 in the row with five axes.
    struct Case {
        int axes, extra, channels;
        // scannerOff takes one channel away: the row with three channels yields 4000 and 5000 but
        // not 6000.
        bool table, scannerOff;
        std::array<int, 8> counts;
    } cases[] = {
        {6, 0, 0, false, false, {100, 101, 102, 103, 104, 105, 0, 0}},
        {6, 1, 0, false, false, {100, 101, 102, 103, 104, 105, 1000, 0}},
        {4, 3, 0, false, false, {100, 101, 102, 103, 2000, 3000, 1000, 0}},
        {3, 2, 2, false, false, {100, 101, 102, 2000, 1000, 4000, 5000, 0}},
        {2, 0, 3, false, true, {100, 101, 4000, 5000, 0, 0, 0, 0}},
        {6, 0, 0, true, false, {100, 101, 102, 103, 104, 105, 0, 0}},
        {5, 1, 1, true, false, {100, 101, 102, 103, 1000, 4000, 104, 0}},
        // 6 + 3 + 3 values do not fit: the first eight are kept, nothing is written past them.
        {6, 3, 3, false, false, {100, 101, 102, 103, 104, 105, 2000, 3000}},
    };
    for (const Case& c : cases) {
        record_.busAxisCount = c.axes;
        record_.busExtraAxisCount = c.extra;
        record_.busChannelCount = c.channels;
        record_.rotatingTable = c.table;
        record_.extraScannerAxis = c.scannerOff;
        decodePacketFrame(f.b.data(), 20, record_, status_, reading_);
        // Whole arrays are compared, so unused places must be zero. As status_ is kept between
        // rows, this also shows that a row with fewer values clears what a longer one left behind.
        EXPECT_EQ(status_.counts, c.counts) << c.axes << " " << c.extra << " " << c.channels << " " << c.table;
    }
}

TEST_F(FrameDecoding, BatteryBits)
{
    // The raw value has 14 bits: the low byte and the lower six bits of the high byte, so 0x80 and
    // 0xBF give 0x3F80. Bit 7 of the high byte says that battery information is present, and bit 6
    // set means mains power, as 0xC3 against 0x83 shows.
    struct Case {
        int firmware;
        uint8_t low, high;
        // For these arms bit 6 is overruled by the voltage. 0xC3 with 0x380 = 896 counts as
        // battery although bit 6 is set, and 0x83 with 0x381 = 897 as mains although it is clear.
        bool vantor;
        int info, onBattery;
        double raw;
    } cases[] = {
        {14, 0x00, 0xFF, false, 0, 0, 0},
        {15, 0x10, 0x03, false, 0, 0, 0x310},
        {15, 0x10, 0x83, false, 1, 1, 0x310},
        {15, 0x10, 0xC3, false, 1, 0, 0x310},
        {20, 0x80, 0xBF, false, 1, 1, 0x3F80},
        // Vantor arms tell mains power by the voltage: 17.5 V (896 units) or less is the battery.
        {15, 0x80, 0xC3, true, 1, 1, 0x380},
        {15, 0x81, 0x83, true, 1, 0, 0x381},
    };
    for (const Case& c : cases) {
        FrameBytes f;
        f.b[48] = c.low;
        f.b[49] = c.high;
        status_.vantorModel = c.vantor;
        // Several rows in a row expect 0x310; without this reset a decoder that stopped writing
        // the value would still pass on the one left from the row before.
        status_.batteryRaw = 0;
        decodePacketFrame(f.b.data(), c.firmware, record_, status_, reading_);
        EXPECT_EQ(status_.batteryInfo, c.info) << int(c.high);
        EXPECT_EQ(status_.onBattery, c.onBattery) << int(c.high);
        if (c.firmware >= 15) {
            EXPECT_EQ(status_.batteryRaw, c.raw) << int(c.high);
        }
    }
}

TEST_F(FrameDecoding, ProbeBytes)
{
    // A reading of 120 or less keeps the previous id, and 121 is the first that names a probe. The
    // pairs 134/135 and 239/240 sit on either side of a step: 134 is still probe 1, 135 is probe
    // 2.
    struct Case {
        int raw, previous, id;
    } cases[] = {{121, 5, 1}, {120, 5, 5}, {0, 3, 3}, {251, 0, 11}, {250, 0, 10}, {240, 0, 10}, {239, 0, 9},
                 {229, 0, 9}, {218, 0, 8}, {203, 0, 7}, {189, 0, 6}, {177, 0, 5}, {164, 0, 4}, {149, 0, 3},
                 {135, 0, 2}, {134, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(probeIdForReading(c.raw, c.previous), c.id) << c.raw;

    // Firmware 20 scales byte 50 by the probe factor; 15 .. 19 report no probe; before 15 nothing.
    FrameBytes f;
    f.b[50] = 100;
    status_.probeFactor = 1.25; // 125: probe 1
    // The old id differs from both results expected below, so neither can pass by being left over.
    status_.probeId = 7;
    decodePacketFrame(f.b.data(), 20, record_, status_, reading_);
    EXPECT_EQ(status_.probeRaw, 125);
    EXPECT_EQ(status_.probeId, 1);
    // Probe 1 is still set from the decode above; the 0 shows that firmware 19 clears the id
    // rather than keeping it.
    decodePacketFrame(f.b.data(), 19, record_, status_, reading_);
    EXPECT_EQ(status_.probeId, 0);
}

TEST_F(FrameDecoding, SerialCountsWithWideBytesAndTheSixteenBitWrap)
{
    // N = 3: lows at 2..4, middles at 5..7, the high byte of axis 1 (wide) at 8, then buttons.
    record_.axisCount = 3;
    // Axis 1 alone sends a third byte. Its bytes 0x01, 0x00, 0xFE make 0xFE0001, which is -2 *
    // 65536 + 1 as a signed 24-bit number.
    record_.axisWideCount = {1, 0, 0, 0, 0, 0, 0, 0};
    record_.axisWrap16 = {0, 1, 1, 0, 0, 0, 0, 0};
    // A 16-bit value read as signed stays negative above -5000 and is taken as unsigned from -5000
    // down. 60537 is -4999 and stays; 60536 is -5000 and becomes 60536 again.
    reading_.wrapThreshold = 5000;
    struct Case {
        uint16_t axis2, axis3; // 16-bit values on the wire
        int32_t count2, count3;
    } cases[] = {
        {65000, 40000, -536, 40000}, // v = -536 stays; v = -25536 is taken unsigned
        {1000, 60536, 1000, -5000 + 65536},
        {60537, 0x7FFF, 60537 - 65536, 0x7FFF},
    };
    for (const Case& c : cases) {
        const uint8_t reply[12] = {0, 0, 0x01, uint8_t(c.axis2), uint8_t(c.axis3), 0x00, uint8_t(c.axis2 >> 8),
                                   uint8_t(c.axis3 >> 8), 0xFE, 0x12, 0x34, 0};
        decodeSerialFrame(reply, 12, record_, status_, reading_);
        EXPECT_EQ(status_.counts[0], -2 * 65536 + 1);
        EXPECT_EQ(status_.counts[1], c.count2) << c.axis2;
        EXPECT_EQ(status_.counts[2], c.count3) << c.axis3;
        // The two button bytes arrive in reverse order: byte 9 is the second, byte 10 the first.
        EXPECT_EQ(reading_.firstButtons, 0x34);
        EXPECT_EQ(reading_.secondButtons, 0x12);
    }
}

TEST_F(FrameDecoding, VirtualKinematicShiftAndJoints)
{
    record_.axisCount = 7;
    record_.virtualKinematic = 1;
    // Six counts arrive for seven axes. The virtual axis gets a zero at index 2, and the counts
    // from there on move up one place.
    status_.counts = {1, 2, 3, 4, 5, 6, 0, 0};
    reading_.zeroOffsets = {10, 10, 10, 10, 10, 10, 10, 10};
    reading_.axisSigns = {1, -1, 1, 1, 1, 1, -1, 1};
    finishCounts(record_, status_, reading_);
    EXPECT_EQ(status_.counts, (std::array<int, 8>{1, 2, 0, 3, 4, 5, 6, 0}));
    // The offset is added before the sign is applied, at the shifted index: axis 2 gives -(2 + 10)
    // = -12, the inserted zero gives 10, and the last count gives -(6 + 10) = -16. Entries beyond
    // axisCount stay 0.
    EXPECT_EQ(reading_.joints, (std::array<double, 9>{11, -12, 10, 13, 14, 15, -16, 0, 0}));
}

TEST(ArmBattery, PercentagesAndMinutesWithTheirText)
{
    // 150 lies halfway between the thresholds 100 and 200, where the charge runs from 0 to 5
    // percent. That is 2.5 percent: shown drops the fraction, while the minutes are taken from the
    // full value, 2.5 percent of 600 being 15. The warning ends at exactly 200.
    struct Case {
        double v;
        int shown, minutes;
        bool warning;
    } cases[] = {{150, 2, 15, true}, {600, 55, 330, false}, {50, 0, 0, true},
                 {199, 4, 29, true},  {200, 5, 30, false},  {5000, 100, 600, false}};
    for (const Case& c : cases) {
        const BatteryReading b = computeBattery(c.v, {100, 200, 1000}, 600);
        EXPECT_EQ(b.shown, c.shown) << c.v;
        EXPECT_EQ(b.minutes, c.minutes) << c.v;
        EXPECT_EQ(b.warning, c.warning) << c.v;
    }
    // A TAB without battery bytes: equal thresholds give no information, never a division by zero.
    EXPECT_EQ(computeBattery(0, {0, 0, 0}, 600).shown, 0);
    EXPECT_EQ(computeBattery(900, {0, 0, 0}, 600).minutes, 0);
    EXPECT_EQ(computeBattery(150, {100, 100, 1000}, 600).shown, 0);

    SetLanguageOffset(kLanguageEnglish);
    // FormatBatteryStatus and GetBatteryMinutes take no arguments and work on the global status
    // and active record, so the values are planted there.
    ArmStatus& status = *GetArmStatus();
    status.batteryThresholds = {100, 200, 1000};
    GetActiveArmRecord().batteryMinutes = 600;
    status.batteryRaw = 600;
    EXPECT_EQ(FormatBatteryStatus(), u" charge 55% remaining 5h, 30min");
    EXPECT_EQ(GetBatteryMinutes(), 330);
    status.batteryRaw = 150;
    EXPECT_EQ(FormatBatteryStatus(), u"! charge 2% remaining 15min");
    // A value exactly on the lowest threshold is 0 percent and counts as no battery.
    status.batteryRaw = 100;
    EXPECT_EQ(FormatBatteryStatus(), u"Battery not available");
    status.batteryThresholds = {};
    GetActiveArmRecord().batteryMinutes = 0;
}

TEST(ArmTemperatures, RawBytesThroughTheReferenceScales)
{
    const uint16_t refs[3] = {100, 200, 300};
    ApplyAdcReferences(refs);
    ArmReading& reading = GetArmReading();
    // Each sensor has a low and a high byte: the pairs are 512, 272 and 1023.
    reading.rawTemperatures = {0x00, 0x02, 0x10, 0x01, 0xFF, 0x03};
    ComputeArmTemperatures();
    const auto& t = GetActiveArmRecord().armTemperatures;
    // For the first sensor the scale is 9.615 - 0.67 = 8.945; half of it, as 512 / 1024, times 25
    // less 60 gives 51.8125. Each sensor has its own reference, and the third one also sets the
    // probe factor.
    EXPECT_NEAR(t[0], 512 * (9.615 - 100 * 0.0067) / 1024 * 25 - 60, 1e-12);
    EXPECT_NEAR(t[1], 272 * (9.615 - 200 * 0.0067) / 1024 * 25 - 60, 1e-12);
    EXPECT_NEAR(t[2], 1023 * (9.615 - 300 * 0.0067) / 1024 * 25 - 60, 1e-12);
    EXPECT_NEAR(GetArmStatus()->probeFactor, 5 / (9.615 - 300 * 0.0067), 1e-15);
}

TEST(ArmTrayText, NameAndProbe)
{
    ArmStatus& s = *GetArmStatus();
    ArmRecord& active = GetActiveArmRecord();
    SetLanguageOffset(kLanguageEnglish);
    active.name = u"47110815";
    s.currentProbe = 0;
    s.probeId = 0;
    BuildTrayTipText();
    EXPECT_EQ(std::u16string(s.trayText), u"QuendaArm 4711\nFactory calibration");
    // With fewer than four characters the name is replaced by question marks; a longer one is cut
    // to its first four.
    active.name = u"ab";
    s.probeId = kNoProbeMounted;
    BuildTrayTipText();
    EXPECT_EQ(std::u16string(s.trayText), u"QuendaArm ????\n_no probe");
    // Profile records count from 0 and probes from 1 here, so record 1 holds the name shown for
    // probe 2.
    GetProbeProfileRecord(1)->probeName = u"stylus 2";
    s.currentProbe = 2;
    s.probeId = 2;
    BuildTrayTipText();
    EXPECT_EQ(std::u16string(s.trayText), u"QuendaArm ????\nstylus 2");
    s = ArmStatus{};
    active = ArmRecord{};
}

} // namespace
} // namespace torvik
