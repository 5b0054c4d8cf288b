// Profile decoding into format-1 records, the LUT and the driver parameters' packing, without a unit.
#include "scanner/pxs/ecu.h"
#include "scanner/pxs/ecu_driver_record.h"
#include "scanner/pxs/ecu_link.h"
#include "scanner/pxs/ecu_sensor.h"

#include "scanner/framework/laser_line_profile_allocation.h"
#include "testing/pxs_unit_sim/memory_socket_window.h"
#include "testing/pxs_unit_sim/pxs_unit_sim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using pxs::CQD_EcuLink;
using pxs::CQD_EcuSensor;

// Feeds hand-made line words, LUT files, driver parameters and whole messages to the decoding code
// and compares what comes out value by value. The line and threshold tests share the
// ProfileDecoding fixture, whose decode() passes the words to the sensor and wraps the answer in a
// Record that frees it. The base LUT and driver record tests call their code directly. The last
// test plays a byte stream from memory through a complete CQD_Ecu, so that receiving, decoding and
// posting to the frame are checked together.
struct Record {
    std::unique_ptr<LaserLineProfile, void (*)(LaserLineProfile*)> p{nullptr, FreeLaserLineProfile};
    // Copies the words out. `p` must not be null here: a refused line leaves it empty, so the
    // tests check it first.
    std::vector<uint16_t> words() const { return {p->words, p->words + p->wordCount}; }
};

class ProfileDecoding : public ::testing::Test {
protected:
    // The link's window factory answers null, so there is nothing to connect to and the words go
    // straight to the sensor.
    ProfileDecoding() : link([] { return nullptr; }, pxs::EcuLinkSettings{}), sensor(link, identity()) {}
    // With an identity base, the LUT a test reads back depends on the threshold alone.
    static std::array<uint8_t, 256> identity()
    {
        std::array<uint8_t, 256> lut{};
        for (int i = 0; i < 256; ++i)
            lut[i] = static_cast<uint8_t>(i);
        return lut;
    }
    Record decode(const std::vector<uint16_t>& words)
    {
        Record r;
        // The Record takes ownership of the decoded profile; null means the line was refused.
        r.p.reset(sensor.DecodeProfile(words.data(), words.size()));
        return r;
    }
    // Declared before the sensor because the sensor is constructed from it: members are built in
    // this order and destroyed in reverse.
    CQD_EcuLink link;
    CQD_EcuSensor sensor;
};

// Column word of value v: bit 15 and the value (its field, bits 5 to 14, non-zero for a point).
uint16_t point(uint16_t v) { return static_cast<uint16_t>(0x8000 | v); }

TEST_F(ProfileDecoding, FullLineGivesOneTwoWordPointThenOneWordPoints)
{
    // Columns count from 1, so the values run from 0x21 in column 1 upwards. The added 1 lies
    // below the field in bits 5 to 14 and shows that the low bits are kept too.
    const auto words = testing_sim::PxsLineWords([](int c) { return static_cast<uint16_t>(0x20 * (c % 1000) + 1); },
                                                 3 * 1024 + 5, 4);
    const Record r = decode(words);
    ASSERT_TRUE(r.p);
    const auto w = r.words();
    ASSERT_EQ(w.size(), 1u + 2 + 478 + 2) << "format word, one two-word point, 478 one-word points, two zeros";
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[1], 0x20 * 1 + 1);
    EXPECT_EQ(w[2], 1) << "the first point carries its column";
    // Column c stands at index c + 1, because the format word takes one place and the first point
    // two: column 2 is at index 3. Bit 15 marks a point that directly follows the column before it
    // and so needs no column word.
    for (int c = 2; c <= 479; ++c)
        EXPECT_EQ(w[1 + c], (0x20 * c + 1) | 0x8000) << c;
    EXPECT_EQ(w[w.size() - 2], 0);
    EXPECT_EQ(w[w.size() - 1], 0);
    // The last column is followed by the sum word: it gives no point.
    EXPECT_EQ(r.p->pointCount, 479u);
    EXPECT_EQ(r.p->pointCount2, 479u);
    // Sum 3077 over count 4: the mean 769.25 keeps its fraction.
    EXPECT_DOUBLE_EQ(r.p->meanWidth, (3 * 1024 + 5) / 4.0);
    EXPECT_EQ(r.p->wordCapacity, CQD_EcuSensor::kRecordWords);
}

TEST_F(ProfileDecoding, ColumnRules)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> words;
        bool kept;
        std::vector<uint16_t> expected; // after the format word, before the two zeros
        double mean;
    };
    // The fill 0xFFE0 has bit 15 and every field bit set: it counts as a column but gives no
    // point.
    auto columns = [](int n, uint16_t fill) { return std::vector<uint16_t>(static_cast<size_t>(n), fill); };
    std::vector<Case> cases;
    {
        // Column 3 and 4 carry points, everything else empty.
        auto w = columns(480, 0xFFE0);
        w[2] = point(0x40);
        w[3] = point(0x60);
        cases.push_back({"two neighbours", w, true, {0x40, 3, 0x60 | 0x8000}, 0.0});
    }
    {
        auto w = columns(480, 0xFFE0);
        w[2] = point(0x40);
        w[4] = point(0x60);
        // Column 4 is empty, so the point in column 5 cannot be placed by following on from column
        // 3. It is written in the two-word form, without bit 15 and with its column after it.
        cases.push_back({"a gap writes the column again", w, true, {0x40, 3, 0x60, 5}, 0.0});
    }
    {
        auto w = columns(480, 0xFFE0);
        w[9] = point(0x40);
        // Bit 15 of 0x1234 is clear, so the line still has 480 columns and is kept; only the point
        // just before the extra word is lost.
        w.insert(w.begin() + 10, 0x1234); // an extra word after column 10
        cases.push_back({"a column followed by an extra word gives no point", w, true, {}, 0.0});
    }
    {
        auto w = columns(480, 0xFFE0);
        w[0] = point(0x1F); // value field (bits 5 to 14) zero
        cases.push_back({"a zero field is no point", w, true, {}, 0.0});
    }
    cases.push_back({"479 columns are refused", columns(479, 0xFFE0), false, {}, 0.0});
    // Every column carries a point here, so the refusal comes from the column count and not from
    // an empty line.
    cases.push_back({"481 columns are refused", columns(481, point(0x40)), false, {}, 0.0});
    {
        auto w = columns(480, 0xFFE0);
        // The sum comes in two parts, 2 * 1024 from this word and 10 from the next, 2058 in all;
        // the count of 0 must not be divided by.
        w.push_back(0x6800 | 2);
        w.push_back(0x6C00 | 10);
        w.push_back(0x7000 | 0);
        cases.push_back({"an end word with count 0 gives mean 0", w, true, {}, 0.0});
    }
    {
        auto w = columns(480, 0xFFE0);
        w.push_back(0x6800 | 2);
        w.push_back(0x7000 | 8);
        // If it were read, this word would be a 481st column and the line would be refused. The
        // mean stays 2048 / 8 = 256.
        w.push_back(point(0x40)); // after the end: ignored
        cases.push_back({"words after the end word are ignored", w, true, {}, 2048.0 / 8});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Record r = decode(c.words);
        ASSERT_EQ(r.p != nullptr, c.kept);
        if (!c.kept)
            continue;
        EXPECT_DOUBLE_EQ(r.p->meanWidth, c.mean);
        // A line without points is still a record, with its mean, but has no words at all: not
        // even the format word or the closing zeros, so the slice below would be out of range.
        if (c.expected.empty()) {
            EXPECT_EQ(r.p->wordCount, 0u);
            EXPECT_EQ(r.p->pointCount, 0u);
            continue;
        }
        auto w = r.words();
        ASSERT_EQ(w.size(), c.expected.size() + 3);
        EXPECT_EQ(std::vector<uint16_t>(w.begin() + 1, w.end() - 2), c.expected);
    }
}

TEST_F(ProfileDecoding, ExtraWordsAreCounted)
{
    auto w = std::vector<uint16_t>(480, 0xFFE0);
    // All three have bit 15 clear, so the 480 columns are unchanged and the line is accepted.
    w.insert(w.begin() + 5, {0x0001, 0x0002, 0x5FFF});
    const Record r = decode(w);
    ASSERT_TRUE(r.p);
    EXPECT_EQ(r.p->pluginValue, 3u);
}

TEST_F(ProfileDecoding, LutFromThresholdAndBack)
{
    sensor.BuildLut(0);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(sensor.Lut()[i], i);
    for (int t : {1, 2, 17, 128, 254, 255}) {
        // Each call starts again from the base LUT and not from the last result: after 1,
        // threshold 2 maps 10 to 8, not to 7. Values below the threshold become 0, so with 17 both
        // 16 and 17 give 0 and 200 gives 183.
        sensor.BuildLut(static_cast<uint8_t>(t));
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(sensor.Lut()[i], i < t ? 0 : i - t) << t << " " << i;
        EXPECT_EQ(sensor.LutThreshold(), t == 255 ? 255 : t) << t;
    }
}

TEST(BaseLut, FileRules)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("pxs_lut_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        const auto lut = pxs::LoadBaseLut(dir.string());
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(lut[i], i) << "missing file: identity";
    }
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the LUT is loaded.
        std::ofstream(dir / "Lut.txt") << "300\n5\n7\n";
        const auto lut = pxs::LoadBaseLut(dir.string());
        // 300 does not fit a byte and is cut to 44, not limited to 255.
        EXPECT_EQ(lut[0], 300 & 0xFF) << "low byte";
        EXPECT_EQ(lut[1], 5);
        EXPECT_EQ(lut[2], 7);
        EXPECT_EQ(lut[3], 7) << "a short file keeps the last value";
        EXPECT_EQ(lut[255], 7);
    }
    {
        std::ofstream(dir / "Lut.txt") << "no numbers here\n";
        const auto lut = pxs::LoadBaseLut(dir.string());
        EXPECT_EQ(lut[200], 200) << "a file without a number is taken as missing";
    }
    {
        // Without a folder the current folder is not read (the LUT beside the host program is).
        std::ofstream(dir / "Lut.txt") << "9\n";
        const auto previous = std::filesystem::current_path();
        // The current folder belongs to the whole process, so it is put back straight after the
        // load, before the check and before the folder is removed.
        std::filesystem::current_path(dir);
        const auto lut = pxs::LoadBaseLut("");
        std::filesystem::current_path(previous);
        EXPECT_EQ(lut[0], 0) << "Lut.txt of the current folder was read";
    }
    std::filesystem::remove_all(dir);
}

TEST(DriverRecord, PacksFiftyTwoBytesAnAxis)
{
    pxs::EcuDriverRecord r;
    r.param1[0] = 0x1FF;
    r.param2[0] = 2.5;
    r.param3[0] = 3;
    r.param4[0] = 4;
    r.param5[0] = 5.5;
    r.param6[0] = 6;
    r.param7[0] = 7.5;
    r.param8[0] = 8.5;
    r.param9[0] = 9.5;
    r.param10[0] = 10.5;
    uint8_t out[pxs::EcuDriverRecord::kPackedSize];
    r.Pack(out);
    // The doubles are packed without padding and start at odd offsets such as 1 and 11, so they
    // are copied out instead of read through a pointer.
    auto d = [&](size_t at) {
        double v;
        std::memcpy(&v, out + at, 8);
        return v;
    };
    EXPECT_EQ(out[0], 0xFF) << "the low byte of param1";
    EXPECT_EQ(d(1), 2.5);
    EXPECT_EQ(out[9], 3);
    EXPECT_EQ(out[10], 4);
    EXPECT_EQ(d(11), 5.5);
    EXPECT_EQ(out[19], 6);
    EXPECT_EQ(d(20), 7.5);
    EXPECT_EQ(d(28), 8.5);
    EXPECT_EQ(d(36), 9.5);
    // The last double fills bytes 44 to 51, which completes the 52 bytes of axis 0.
    EXPECT_EQ(d(44), 10.5);
    // Axis 1 starts at byte 52 with the defaults.
    EXPECT_EQ(out[52], 0);
    EXPECT_EQ(d(53), 1.0);
    EXPECT_EQ(out[62], ' ');
    EXPECT_EQ(out[71], 7);
    EXPECT_EQ(d(52 + 36), 0.05);
    EXPECT_EQ(d(52 + 44), 0.01);
}

// Messages read through the link from memory, in segments of every size.
TEST(MessageDecoding, SegmentSizesDoNotChangeWhatIsDecoded)
{
    // The start of an acquisition lets lines through.
    std::vector<uint8_t> stream = testing_sim::PxsMessage(130, {1, 1});
    const double counters[6] = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5};
    for (int line = 0; line < 3; ++line) {
        // The added 1 keeps the field from being zero, and `line` shifts the values so that the
        // three lines differ.
        const auto words = testing_sim::PxsLineWords([&](int c) { return static_cast<uint16_t>(0x20 * ((c + line) % 900 + 1)); }, 0, 0);
        const auto m = testing_sim::PxsProfileMessage(counters, static_cast<uint8_t>(line), words);
        stream.insert(stream.end(), m.begin(), m.end());
    }
    const auto video = testing_sim::PxsMessage(14, {9, 2, 4});
    stream.insert(stream.end(), video.begin(), video.end());

    for (size_t chunk : {size_t{1}, size_t{3}, size_t{7}, size_t{4096}}) {
        SCOPED_TRACE(chunk);
        testing_sim::CountingFrame frame;
        pxs::EcuSettings settings;
        settings.link.timings = {3, 0, 0, 0};
        // The ecu takes ownership through the factory below; this plain pointer only serves to ask
        // whether the stream is used up.
        auto* memory = new testing_sim::MemorySocketWindow(stream, chunk);
        bool made = false;
        pxs::CQD_Ecu ecu(frame, [&]() -> std::unique_ptr<pxs::EcuSocketWindow> {
            // The stream can be played only once, so a second request for a window gets null.
            if (made)
                return nullptr;
            made = true;
            return std::unique_ptr<pxs::EcuSocketWindow>(memory);
        }, settings);
        ASSERT_TRUE(ecu.ConnectToUnit());
        // Runs until the memory is exhausted and the link's own buffer is empty too, as bytes
        // already received may still hold a message. The pass limit ends the test if decoding
        // stalls.
        for (int pass = 0; pass < 10000 && (!memory->Exhausted() || !ecu.Link().IsEmpty()); ++pass)
            ecu.Decode();
        EXPECT_TRUE(memory->Exhausted());
        EXPECT_EQ(frame.posted, 4u) << "three lines and the settings change";
        EXPECT_EQ(frame.lastCode, 14u);
        EXPECT_EQ(ecu.PendingProfiles(), 3) << "nobody handled the lines";
        EXPECT_FALSE(ecu.Link().IsBroken());
    }
}

} // namespace
