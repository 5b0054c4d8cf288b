// TAB files: each layout from an independent writer loads and writes back byte for byte; refusals and bounds.
#include "torvik/link/tests/tab_bytes.h"

#include "platform/archive.h"
#include "platform/message_box.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/tab_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace torvik {
namespace {

using test::TabBytes;

// Records the texts of the boxes shown.
class TabFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguageOffset(kLanguageEnglish);
        previous_ = platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes_.push_back(r.text);
            captions_.push_back(r.caption);
            return platform::IDOK;
        });
    }
    void TearDown() override { platform::setMessageBoxHandler(previous_); }

    int load(const std::vector<uint8_t>& bytes, ArmRecord& record)
    {
        platform::MemoryStream in(bytes.data(), bytes.size());
        platform::Archive ar(platform::Archive::Mode::Load, in);
        return ReadTabFile(ar, record);
    }
    std::vector<uint8_t> save(ArmRecord& record, int* result = nullptr)
    {
        platform::MemoryStream out;
        {
            platform::Archive ar(platform::Archive::Mode::Store, out);
            const int r = WriteTabFile(ar, record);
            if (result)
                *result = r;
            ar.Flush();
        }
        return out.bytes();
    }

    std::vector<std::u16string> boxes_;
    std::vector<std::u16string> captions_;
    platform::MessageBoxHandler previous_;
};

// Layout "tab": name, axis count - 5, 28 kinematics, zero offsets as int16, lines, inversion, length correction.
TabBytes tabRecord(const std::string& name, int32_t axisField, float lengthCorrection = 0)
{
    TabBytes b;
    b.fixedName(name, 10).i32(axisField);
    for (int i = 0; i < 28; ++i)
        b.f32(0.5f * float(i) - 3.25f);
    for (int16_t z : {-3, 120, -32768, 32767, 0, 7})
        b.i16(z);
    for (int32_t l : {5000, 5000, 4000, 4000, 3600, 3600})
        b.i32(l);
    for (int32_t inv : {1, 0, 0, 1, 0, 1})
        b.i32(inv);
    b.f32(lengthCorrection);
    return b;
}

// Per-axis words that the writer gives back as they are (it writes no wrap flag but the second
// and third axis's).
constexpr std::array<int32_t, 6> kTa2AxisWords{1, 2, 3, 0, 0, 1};

TabBytes ta2Tail(TabBytes b, bool withCoefficient, const std::array<int32_t, 6>& axisWords = kTa2AxisWords)
{
    for (int32_t w : axisWords)
        b.i32(w);
    b.i32(withCoefficient ? 0x0B : 0x03);
    if (withCoefficient)
        b.i32(-1234);
    return b;
}

// The head shared by "ta3" and version 4: name, counts, model, speed, arm model, n kinematics.
void recordHead(TabBytes& b, const std::u16string& name, int32_t axes, int32_t modelType)
{
    b.str(name).i32(axes).i32(modelType).i32(2).i32(5);
    const int32_t n = (modelType == 1 ? 6 : 4) * (axes + 1);
    b.i32(n);
    for (int32_t i = 0; i < n; ++i)
        b.f32(float(i) * 1.125f - 10.0f);
}

TabBytes ta3Record(bool temperatureCompensation)
{
    TabBytes b;
    recordHead(b, u"Arm 3", 6, 1);
    for (int32_t z : {100000, -200000, 3, 4, 5, 6})
        b.i32(z);
    for (int32_t l : {10000, 10000, 8000, 8000, 6000, 6000})
        b.i32(l);
    for (int32_t w : {1, 2, 4, 7, 0, 5})
        b.i32(w);
    b.i32(temperatureCompensation ? 0xE55 : 0xC55); // bits 0 2 4 6 10 11, bit 9 on request
    b.i32(77);
    if (temperatureCompensation)
        b.i32(0).i32(200215230);
    return b;
}

struct T4Options {
    int digit = 4;
    int32_t profileCount = 0;
    int32_t options = 0x5A5A5;
    std::u16string name = u"4711";
    int32_t n = -1; // -1: the count the model calls for
    int32_t busAxes = 6;
};

TabBytes t4Record(const T4Options& o)
{
    TabBytes b;
    if (o.n == -1) {
        recordHead(b, o.name, 7, 0);
    } else {
        b.str(o.name).i32(7).i32(0).i32(2).i32(5).i32(o.n);
        for (int32_t i = 0; i < std::min(o.n, 61); ++i)
            b.f32(float(i));
    }
    for (int32_t z : {1, -2, 3, -4, 5, -6, 7, -8})
        b.i32(z);
    for (int32_t l : {20000, 20000, 18000, 18000, 16000, 16000, 14000, 0})
        b.i32(l);
    for (int32_t w : {15, 0, 1, 2, 4, 8, 3, 0})
        b.i32(w);
    b.i32(o.options);
    for (int32_t v : {55, 1, 210210210, 1, o.busAxes, 1, 2})
        b.i32(v);
    b.f32(1.5f);
    if (o.digit >= 1) {
        b.i32(o.profileCount).str(u"stylus A").str(u"calibrated 2026-12-19");
        for (int j = 0; j < 16; ++j)
            b.f64(j % 2 ? 170.0 + j : -170.0 - j);
    }
    if (o.digit >= 2) {
        for (double v : {0.000023, 0.000024, 0.000025, 1.0, 2.0, 3.0, 4.5, -4.5})
            b.f64(v);
    }
    if (o.digit >= 4) {
        for (int32_t v : {1, 2, 0x10, 0x02, 0x80, 0x02, 0x20, 0x03, 480, 2, 1})
            b.i32(v);
    }
    return b;
}

TabBytes t4File(const char* tag, const T4Options& factory)
{
    TabBytes file;
    file.header(tag);
    TabBytes head = t4Record(factory);
    file.raw(head.bytes.data(), head.bytes.size());
    for (int i = 0; i < factory.profileCount; ++i) {
        T4Options p = factory;
        p.profileCount = 0;
        p.name = u"probe " + std::u16string(1, char16_t(u'0' + i));
        TabBytes rec = t4Record(p);
        file.raw(rec.bytes.data(), rec.bytes.size());
    }
    return file;
}

TabBytes withHeader(const char* tag, const TabBytes& record)
{
    TabBytes b;
    b.header(tag).raw(record.bytes.data(), record.bytes.size());
    return b;
}

TEST_F(TabFileTest, EveryLayoutLoadsAndWritesBackByteForByte)
{
    struct Case {
        const char* label;
        TabBytes file;
        int version;
    };
    T4Options three;
    three.profileCount = 3;
    const Case cases[] = {
        {"tab", withHeader("tab", tabRecord("ARM01", 1)), 10},
        {"ta2 with coefficient", withHeader("ta2", ta2Tail(tabRecord("ARM02", 1), true)), 20},
        {"ta2 without coefficient", withHeader("ta2", ta2Tail(tabRecord("ARM02", 0), false)), 20},
        {"ta3 with temperatures", withHeader("ta3", ta3Record(true)), 30},
        {"ta3 without temperatures", withHeader("ta3", ta3Record(false)), 30},
        {"t40", t4File("t40", T4Options{.digit = 0}), 40},
        {"t41", t4File("t41", T4Options{.digit = 1, .profileCount = 2}), 41},
        {"t42", t4File("t42", T4Options{.digit = 2, .profileCount = 1}), 42},
        {"t43", t4File("t43", T4Options{.digit = 3}), 43},
        {"t44", t4File("t44", three), 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ArmRecord record;
        ASSERT_EQ(load(c.file.bytes, record), kTabOk);
        EXPECT_EQ(GetArmStatus()->tabVersion, c.version);
        EXPECT_EQ(save(record), c.file.bytes);
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(TabFileTest, OldLayoutFieldsDecode)
{
    ArmRecord r;
    ASSERT_EQ(load(withHeader("ta2", ta2Tail(tabRecord("ARM02", 1, 1.5f), true, {1, 2, 3, 0, 2, 1})).bytes, r), kTabOk);
    EXPECT_EQ(r.name, u"ARM02");
    EXPECT_EQ(r.axisCount, 6);
    EXPECT_FLOAT_EQ(r.kinematics[24], 0.5f * 24 - 3.25f + 1.5f);
    EXPECT_EQ(r.zeroOffsets[2], -32768);
    EXPECT_EQ(r.zeroOffsets[0], -3);
    EXPECT_EQ(r.axisInverted[3], 1);
    EXPECT_EQ((std::array<int32_t, 6>{r.axisWideCount[0], r.axisWideCount[1], r.axisWideCount[2], r.axisWideCount[3],
                                      r.axisWideCount[4], r.axisWideCount[5]}),
              (std::array<int32_t, 6>{1, 0, 1, 0, 0, 1}));
    EXPECT_EQ(r.axisWrap16[1], 1);
    EXPECT_EQ(r.axisWrap16[4], 1);
    EXPECT_EQ(r.markReset, 1);
    EXPECT_EQ(r.resetDialog, 1);
    EXPECT_EQ(r.axis2Correction, 1);
    EXPECT_EQ(r.axis2Coefficient, -1234);
    EXPECT_EQ(r.busAxisCount, 6);
    EXPECT_FLOAT_EQ(r.probeRadius, 2.0f);
    EXPECT_DOUBLE_EQ(r.expansionCoefficient[1], 0.000024);

    // Without bit 3 the record ends four bytes earlier; the length correction 0 changes nothing.
    ArmRecord plain;
    const TabBytes shortFile = withHeader("ta2", ta2Tail(tabRecord("ARM02", 1), false));
    EXPECT_EQ(shortFile.bytes.size(), 4u + 190 + 24 + 4);
    ASSERT_EQ(load(shortFile.bytes, plain), kTabOk);
    EXPECT_FLOAT_EQ(plain.kinematics[24], 0.5f * 24 - 3.25f);
    EXPECT_EQ(plain.axis2Correction, 0);
}

TEST_F(TabFileTest, TenCharacterNameReadsWholeAndWritesNine)
{
    ArmRecord r;
    ASSERT_EQ(load(withHeader("tab", tabRecord("ABCDEFGHIJ", 0)).bytes, r), kTabOk);
    EXPECT_EQ(r.name, u"ABCDEFGHIJ");
    EXPECT_EQ(r.axisCount, 5);
    const std::vector<uint8_t> out = save(r);
    EXPECT_EQ(std::string(out.begin() + 4, out.begin() + 14), std::string("ABCDEFGHI\0", 10));
}

TEST_F(TabFileTest, Ta3AndVersionFourFieldsDecode)
{
    ArmRecord plain;
    ASSERT_EQ(load(withHeader("ta3", ta3Record(false)).bytes, plain), kTabOk);
    EXPECT_EQ(plain.useArmTemperatures, 1);
    EXPECT_EQ(plain.referenceTemperatures, 210210210);
    EXPECT_EQ(plain.zeroOffsets[1], -200000);
    EXPECT_EQ(plain.axisWrap16[3], 1);
    EXPECT_EQ(plain.axisInverted[3], 1);
    EXPECT_EQ(plain.virtualKinematic, 1);
    EXPECT_EQ(plain.rotatingTable, 1);
    EXPECT_EQ(plain.modelType, 1);

    T4Options o;
    o.profileCount = 3;
    ArmRecord r;
    ASSERT_EQ(load(t4File("t44", o).bytes, r), kTabOk);
    EXPECT_EQ(r.name, u"4711");
    EXPECT_EQ(r.axisCount, 7);
    EXPECT_EQ(r.axisOption4[5], 1);
    EXPECT_EQ(r.axisInverted[0] + r.axisWideCount[0] + r.axisWrap16[0] + r.axisOption4[0], 4);
    // 0x5A5A5: bits 0 2 5 7 8 10 13 15 16 18.
    EXPECT_EQ(r.markReset, 1);
    EXPECT_EQ(r.resetDialog, 0);
    EXPECT_EQ(r.option5, 1);
    EXPECT_EQ(r.option7 + r.option8, 2);
    EXPECT_EQ(r.virtualKinematic, 1);
    EXPECT_EQ(r.scannerTriggerEcu, 0);
    EXPECT_EQ(r.approachDirection, 1);
    EXPECT_EQ(r.scannerTriggerProbe, 1);
    EXPECT_EQ(r.extraScannerAxis, 1);
    EXPECT_EQ(r.option18, 1);
    EXPECT_EQ(r.probeAutodetect, 0);
    EXPECT_EQ(r.busChannelCount, 2);
    EXPECT_EQ(r.probeCalibrationNote, u"calibrated 2026-12-19");
    EXPECT_DOUBLE_EQ(r.jointLimits[7][1], 185.0);
    EXPECT_DOUBLE_EQ(r.calibrationSpare2[1], -4.5);
    EXPECT_EQ(r.batteryMinutes, 480);
    EXPECT_EQ(r.wirelessType, 2);
    EXPECT_EQ(GetArmStatus()->batteryThresholds, (std::array<double, 3>{0x210, 0x280, 0x320}));
    EXPECT_EQ(GetProbeProfileRecord(2)->name, u"probe 2");
    EXPECT_TRUE(GetProbeProfileRecord(3)->probeName.empty());
}

TEST_F(TabFileTest, ProbeAutodetectMakesTenProfiles)
{
    T4Options o;
    o.options = 1 << 19;
    o.profileCount = 1;
    ArmRecord r;
    ASSERT_EQ(load(t4File("t44", o).bytes, r), kTabOk);
    EXPECT_EQ(r.profileCount, 10);
}

TEST_F(TabFileTest, UnknownAndNewerTagsAreRefusedWithTheirMessage)
{
    const TabBytes body = t4Record(T4Options{});
    struct Case {
        const char* tag;
        const char16_t* message;
    } cases[] = {
        {"t45", u"ATTENTION!\nTAB file successive to DLL version;\nContact the retailer to ask for the updating."},
        {"t50", u"ATTENTION!\nTAB file successive to DLL version;\nContact the retailer to ask for the updating."},
        {"t99", u"ATTENTION!\nTAB file successive to DLL version;\nContact the retailer to ask for the updating."},
        {"abc", u"TAB file is not valid."},
        {"t4a", u"TAB file is not valid."},
        {"t5a", u"TAB file is not valid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        boxes_.clear();
        ArmRecord r;
        EXPECT_EQ(load(withHeader(c.tag, body).bytes, r), kTabRefused);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], c.message);
        EXPECT_EQ(captions_.back(), u"QuendaArm DLL");
    }
}

TEST_F(TabFileTest, EveryTruncationIsRefusedAsNotValid)
{
    T4Options o;
    o.profileCount = 2;
    const std::vector<uint8_t> whole = t4File("t44", o).bytes;
    for (size_t size = 0; size < whole.size(); ++size) {
        boxes_.clear();
        ArmRecord r;
        ASSERT_EQ(load(std::vector<uint8_t>(whole.begin(), whole.begin() + long(size)), r), kTabRefused) << size;
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], u"TAB file is not valid.");
    }
}

TEST_F(TabFileTest, CountsBeyondTheRecordAreRefused)
{
    T4Options manyValues;
    manyValues.n = 61;
    T4Options negativeValues;
    negativeValues.n = -7;
    T4Options manyProfiles;
    manyProfiles.profileCount = 11;
    T4Options manyBusAxes;
    manyBusAxes.busAxes = 7;
    TabBytes nineAxes;
    nineAxes.header("ta3").str(u"x").i32(9);
    TabBytes negativeAxes = withHeader("tab", tabRecord("ARM", -6));
    const std::vector<uint8_t> files[] = {
        t4File("t44", manyValues).bytes, t4File("t44", negativeValues).bytes, t4File("t41", manyProfiles).bytes,
        t4File("t40", manyBusAxes).bytes, nineAxes.bytes, negativeAxes.bytes,
    };
    for (const auto& file : files) {
        boxes_.clear();
        ArmRecord r;
        EXPECT_EQ(load(file, r), kTabRefused);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], u"TAB file is not valid.");
    }
}

TEST_F(TabFileTest, Ta2WriterAxisWords)
{
    ArmRecord r;
    r.setTag("ta2");
    r.axisCount = 6;
    r.axisWrap16 = {1, 1, 1, 1, 1, 1, 0, 0};
    // Wide count on the first axis only, every wrap flag set: 1, 2, 2, 0, 0, 0. The wrap flags
    // of the other axes have no meaning and are not written.
    r.axisWideCount = {1, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> bytes = save(r);
    const size_t words = 4 + 190; // header, then the "tab" layout
    ASSERT_GE(bytes.size(), words + 24);
    auto word = [&](int axis) {
        int32_t w;
        std::memcpy(&w, bytes.data() + words + 4 * size_t(axis), 4);
        return w;
    };
    const std::array<int32_t, 6> partial{1, 2, 2, 0, 0, 0};
    for (int axis = 0; axis < 6; ++axis)
        EXPECT_EQ(word(axis), partial[size_t(axis)]) << axis;

    // A wide count on any axis is kept: without it the serial link would no longer ask for that
    // axis's high byte, and its count would be cut to 16 bits after the next load.
    r.axisWideCount = {1, 1, 0, 1, 1, 1, 0, 0};
    bytes = save(r);
    const std::array<int32_t, 6> wide{1, 3, 2, 1, 1, 1};
    for (int axis = 0; axis < 6; ++axis)
        EXPECT_EQ(word(axis), wide[size_t(axis)]) << axis;
    ArmRecord back;
    ASSERT_EQ(load(bytes, back), kTabOk);
    EXPECT_EQ(back.axisWideCount, r.axisWideCount);
    EXPECT_EQ(back.axisWrap16, (std::array<int32_t, 8>{0, 1, 1, 0, 0, 0, 0, 0}));
}

TEST_F(TabFileTest, WriterRefusesWhatTheLayoutCannotHold)
{
    ArmRecord wide;
    wide.setTag("tab");
    wide.axisCount = 6;
    wide.zeroOffsets[3] = 40000;
    ArmRecord sevenAxes;
    sevenAxes.setTag("ta3");
    sevenAxes.axisCount = 7;
    ArmRecord tooManyValues;
    tooManyValues.setTag("t44");
    tooManyValues.axisCount = 8;
    tooManyValues.modelType = 1; // 6 x 9 = 54 fits; 6 x 11 would not
    ArmRecord fits = tooManyValues;
    tooManyValues.axisCount = 10;
    ArmRecord manyProfiles;
    manyProfiles.setTag("t44");
    manyProfiles.profileCount = 11;
    for (ArmRecord* refused : {&wide, &sevenAxes, &tooManyValues, &manyProfiles}) {
        int result = 0;
        EXPECT_TRUE(save(*refused, &result).empty());
        EXPECT_EQ(result, kTabRefused);
    }
    int result = 1;
    EXPECT_FALSE(save(fits, &result).empty());
    EXPECT_EQ(result, kTabOk);
    // The same offset fits the layouts that store 32 bits.
    wide.setTag("ta3");
    EXPECT_FALSE(save(wide, &result).empty());
    EXPECT_EQ(result, kTabOk);
}

} // namespace
} // namespace torvik
