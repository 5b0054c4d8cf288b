// CAL5 files assembled from the record layout: reading, writing back byte for byte, maps, refusals, safe rewrite.
#include "framework/calibration/cal_alloc.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calfile_writer.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/tests/calfile_test_support.h"
#include "platform/message_box.h"

#include <zlib.h>

#include <cfloat>
#include <csignal>
#include <sys/resource.h>

using calfile_test::Bytes;
using calfile_test::CalFileTest;

namespace {

// Imager record of `imager` (first pass): 3 columns x 2 lines, cells 1,1 | 2,2 | 2,0 column by column,
// four nodes and one cell whose corners name them.
Bytes ImagerRecord(uint8_t imager, bool withMap, double temperature = 20.0, bool first = true)
{
    Bytes p;
    p.u8(imager).u8(first ? 1 : 0).f64(temperature).i32(10).i32(11).i32(4).i32(6);
    if (withMap) {
        p.i32(3).u32(2).u8(1).u32(3).u8(2).u32(1).u8(0);
    }
    p.i32(4);
    for (int n = 0; n < 4; ++n)
        p.f64(0.5 * n).f64(10 + n).f64(100 + n).f64(200 + n).f64(0.25 * n).f64(10 + n % 2).f64(4 + n);
    p.i32(1);
    for (int k = 0; k < 12; ++k)
        p.f64(1.0 + k / 8.0);
    for (int k = 0; k < 4; ++k)
        p.i32(3 - k).f64(0.1 * k).f64(0.2 * k);
    return p;
}

// A whole file in the writer's record order; `extras` in the order they stand in the file.
std::vector<uint8_t> HarlenFile(int32_t serial, const std::vector<uint16_t>& extras)
{
    Bytes f;
    f.text("CAL5");
    f.record(0, Bytes().u16(1));
    f.record(1, Bytes().u32(15).i32(serial));
    f.record(3, Bytes().u8(3).u8(4).i32(2021).u8(5).u8(6).i32(2022));
    f.record(2, ImagerRecord(1, serial != 0));
    f.record(9, Bytes().f64(0.125).f64(-2.5));
    for (uint16_t tag : extras)
        f.record(tag, Bytes().u32(tag).u8(7));
    return f.b;
}

TEST_F(CalFileTest, AssembledFileReadsAndWritesBackByteForByte)
{
    const std::vector<uint8_t> original = HarlenFile(12, {100, 101, 102});
    Save("a.cal", original);
    CQD_Calibration cal;
    ASSERT_TRUE(ReadCalibrationFile(cal, WidePath("a.cal"), false));
    EXPECT_EQ(cal.m_ModelNumber, 15);
    EXPECT_EQ(cal.m_Family, u"HarlenP3");
    EXPECT_EQ(cal.m_TypeCapteur, u"Harlen Wide HW210");
    EXPECT_EQ(cal.m_DisplayName, u"Harlen Wide HW210");
    EXPECT_EQ(cal.m_SerialNumber, u"012");
    EXPECT_EQ(cal.m_FormatVersion, 5);
    EXPECT_EQ(cal.m_FormatSubVersion, 1);
    EXPECT_EQ(cal.m_CalibratedYear, 2021);
    EXPECT_EQ(cal.m_CertifiedMonth, 6);
    ASSERT_TRUE(cal.m_HasImageur1);
    EXPECT_FALSE(cal.m_HasImageur2);
    const Imageur& im = cal.m_Imageur1;
    EXPECT_EQ(im.NbLines, 2);
    ASSERT_NE(im.mIndexTr, nullptr);
    const uint8_t expected[6] = {1, 1, 2, 2, 2, 0};
    EXPECT_EQ(std::vector<uint8_t>(im.mIndexTr, im.mIndexTr + 6), std::vector<uint8_t>(expected, expected + 6));
    ASSERT_EQ(im.NbNodes, 4);
    EXPECT_EQ(im.Nodes1[2].UVW.y, 202);
    EXPECT_EQ(im.Nodes1[3].C, 7);
    ASSERT_EQ(im.NbQuadri, 1);
    EXPECT_EQ(im.Quadri1[0].idxNode[0], 3);
    EXPECT_EQ(im.Quadri1[0].pNode[0], &im.Nodes1[3]);
    EXPECT_DOUBLE_EQ(im.Quadri1[0].s3, 0.2);
    EXPECT_DOUBLE_EQ(im.Quadri1[0].t2, 0.2);
    EXPECT_EQ(cal.m_PivotB, -2.5);
    std::vector<uint16_t> codes;
    for (const ExtraRecord* r = cal.m_ExtraRecords.get(); r; r = r->next.get())
        codes.push_back(r->code);
    EXPECT_EQ(codes, (std::vector<uint16_t>{102, 101, 100}));

    // Written back, the unknown records come in list order: the file's order reversed.
    ASSERT_TRUE(WriteCalibrationFile(cal, WidePath("b.cal"), false));
    EXPECT_EQ(Load("b.cal"), HarlenFile(12, {102, 101, 100}));
    CQD_Calibration again;
    ASSERT_TRUE(ReadCalibrationFile(again, WidePath("b.cal"), false));
    ASSERT_TRUE(WriteCalibrationFile(again, WidePath("c.cal"), false));
    EXPECT_EQ(Load("c.cal"), original);
}

TEST_F(CalFileTest, MemoryImageNamesTheCalibrationAfterModelAndSerial)
{
    Bytes f;
    f.text("CAL5").record(1, Bytes().u32(20).i32(5));
    CQD_Calibration cal;
    ASSERT_TRUE(ReadCalibrationFile(cal, u"", false, f.b.data(), uint32_t(f.b.size())));
    EXPECT_TRUE(cal.m_FromMemory);
    EXPECT_EQ(cal.m_FileName, u"PellixIII P3-60-005");
    // Serial 0 of the Harlen line: the bare line name, and no pixel map in the imager record.
    const std::vector<uint8_t> unprogrammed = HarlenFile(0, {});
    ASSERT_TRUE(ReadCalibrationFile(cal, u"", false, unprogrammed.data(), uint32_t(unprogrammed.size())));
    EXPECT_EQ(cal.m_DisplayName, u"Harlen");
    EXPECT_EQ(cal.m_Imageur1.mIndexTr, nullptr);
    EXPECT_EQ(cal.m_Imageur1.NbNodes, 4);
    // In a memory image a stray last byte is a cut tag, not the end of the data.
    Bytes stray = f;
    stray.u8(0);
    EXPECT_FALSE(ReadCalibrationFile(cal, u"", false, stray.b.data(), uint32_t(stray.b.size())));
    // A memory image in an older format is not read.
    const char old[] = "CAL4xxxx";
    EXPECT_FALSE(ReadCalibrationFile(cal, u"", false, reinterpret_cast<const uint8_t*>(old), 8));
}

TEST_F(CalFileTest, TemperaturesOutsideTheirRangeAreAbsent)
{
    struct Case {
        double first, second;
        double expected1, expected2;
        bool biTemperature;
    } cases[] = {
        {12.9, 50.1, -1000, -1000, false},
        {13.0, 50.0, 13.0, 50.0, true},
        {20.0, 20.1, 20.0, 20.1, false},
        {20.0, 20.2, 20.0, 20.2, true},
    };
    for (const Case& c : cases) {
        Bytes f;
        f.text("CAL5").record(1, Bytes().u32(10).i32(1));
        f.record(2, ImagerRecord(1, true, c.first, true)).record(2, ImagerRecord(1, false, c.second, false));
        CQD_Calibration cal;
        ASSERT_TRUE(ReadCalibrationFile(cal, u"", false, f.b.data(), uint32_t(f.b.size())));
        EXPECT_EQ(cal.m_Imageur1.Temperature1, c.expected1) << c.first;
        EXPECT_EQ(cal.m_Imageur1.Temperature2, c.expected2) << c.second;
        EXPECT_EQ(cal.m_BiTemperature, c.biTemperature) << c.second;
    }
}

TEST_F(CalFileTest, NodeWeightsAreCappedAndAStrayLastByteIsIgnored)
{
    Bytes f;
    f.text("CAL5").record(1, Bytes().u32(10).i32(1));
    Bytes imager = ImagerRecord(1, true);
    // Q of nodes 0 and 1 sits 8 bytes into each 56-byte node after the map and the node count.
    const size_t nodes = 26 + 4 + 5 * 3 + 4;
    double q150 = 150, q20 = 20;
    std::memcpy(&imager.b[nodes + 8], &q150, 8);
    std::memcpy(&imager.b[nodes + 56 + 8], &q20, 8);
    f.record(2, imager).u8(0x42);
    Save("stray.cal", f.b);
    CQD_Calibration cal;
    ASSERT_TRUE(ReadCalibrationFile(cal, WidePath("stray.cal"), false));
    EXPECT_EQ(cal.m_Imageur1.Nodes1[0].Q, 100);
    EXPECT_EQ(cal.m_Imageur1.Nodes1[1].Q, 20);
}

TEST_F(CalFileTest, CompressedMapsRoundTrip)
{
    CQD_Calibration cal;
    Bytes f;
    f.text("CAL5").record(1, Bytes().u32(6).i32(77)).record(2, ImagerRecord(1, true));
    ASSERT_TRUE(ReadCalibrationFile(cal, u"", false, f.b.data(), uint32_t(f.b.size())));
    std::vector<float> floats(1000 * 1000);
    std::vector<uint8_t> bytes(1000 * 1000);
    for (size_t i = 0; i < floats.size(); ++i) {
        floats[i] = i % 7 == 0 ? FLT_MAX : float(int(i % 1000) - 500) * 1e-4f;
        bytes[i] = uint8_t(i * 31);
    }
    ASSERT_TRUE(SetFloatMap(cal, floats.data(), -100, 50, 4, 5));
    ASSERT_TRUE(SetByteMap(cal, bytes.data(), -100, 50, 4, 5));
    EXPECT_EQ(cal.m_MapByte[0], -128);
    ASSERT_TRUE(WriteCalibrationFile(cal, WidePath("maps.cal"), false));

    // The float map record holds a zlib stream of the 4,000,000 map bytes (compressed bytes not compared).
    const std::vector<uint8_t> file = Load("maps.cal");
    size_t at = 4;
    bool found = false;
    while (at + 6 <= file.size()) {
        uint16_t tag;
        uint32_t length;
        std::memcpy(&tag, &file[at], 2);
        std::memcpy(&length, &file[at + 2], 4);
        if (tag == 13) {
            uint32_t packed;
            std::memcpy(&packed, &file[at + 6 + 32], 4);
            EXPECT_EQ(length, packed + 36);
            std::vector<uint8_t> out(4000000);
            uLongf outLength = uLongf(out.size());
            ASSERT_EQ(uncompress(out.data(), &outLength, &file[at + 6 + 36], packed), Z_OK);
            EXPECT_EQ(outLength, 4000000u);
            EXPECT_EQ(std::memcmp(out.data(), floats.data(), out.size()), 0);
            found = true;
        }
        at += 6 + length;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(at, file.size());

    CQD_Calibration back;
    ASSERT_TRUE(ReadCalibrationFile(back, WidePath("maps.cal"), false));
    ASSERT_NE(back.m_MapFloat, nullptr);
    ASSERT_NE(back.m_MapByte, nullptr);
    EXPECT_EQ(std::memcmp(back.m_MapFloat, floats.data(), 4000000), 0);
    EXPECT_EQ(std::memcmp(back.m_MapByte, cal.m_MapByte, 1000000), 0);
    EXPECT_EQ(back.m_MapVScale, 5);
}

TEST_F(CalFileTest, DamagedFloatMapReadsAsNoCorrectionBeyondTheDamage)
{
    Bytes stream;
    std::vector<float> map(1000 * 1000, 0.5f);
    std::vector<uint8_t> packed(compressBound(4000000));
    uLongf n = uLongf(packed.size());
    ASSERT_EQ(compress2(packed.data(), &n, reinterpret_cast<const Bytef*>(map.data()), 4000000, 9), Z_OK);
    packed.resize(n / 2);  // cut in the middle
    Bytes f;
    f.text("CAL5").record(1, Bytes().u32(10).i32(1));
    f.record(13, Bytes().f64(0).f64(0).f64(1).f64(1).u32(uint32_t(packed.size())).raw(packed));
    CQD_Calibration cal;
    ASSERT_TRUE(ReadCalibrationFile(cal, u"", false, f.b.data(), uint32_t(f.b.size())));
    ASSERT_NE(cal.m_MapFloat, nullptr);
    EXPECT_EQ(cal.m_MapFloat[0], 0.5f);
    EXPECT_EQ(cal.m_MapFloat[999999], FLT_MAX);
}

TEST_F(CalFileTest, RefusalsShowTheInvalidFileMessage)
{
    const Bytes model = Bytes().u32(10).i32(1);
    auto imagerWith = [](auto change) {
        Bytes p = ImagerRecord(1, true);
        change(p);
        return p;
    };
    auto at = [](Bytes& p, size_t offset, int32_t v) { std::memcpy(&p.b[offset], &v, 4); };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool unknownType;
    };
    std::vector<Case> cases;
    auto file = [&](std::initializer_list<std::pair<uint16_t, Bytes>> records) {
        Bytes f;
        f.text("CAL5");
        for (const auto& [tag, payload] : records)
            f.record(tag, payload);
        return f.b;
    };
    cases.push_back({"type code 21", file({{1, Bytes().u32(21).i32(1)}}), true});
    cases.push_back({"negative serial", file({{1, Bytes().u32(10).i32(-1)}}), false});
    {
        std::vector<uint8_t> cut = file({{1, model}, {3, Bytes().u8(1).u8(1).i32(2020).u8(0).u8(0).i32(0)}});
        cut.resize(cut.size() - 3);
        cases.push_back({"short payload", cut, false});
    }
    cases.push_back({"short record length", {'C', 'A', 'L', '5', 9, 0, 16}, false});
    cases.push_back({"payload longer than its record", [&] {
                         Bytes f;
                         f.text("CAL5").u16(1).u32(4).u32(10).i32(1);
                         return f.b;
                     }(),
                     false});
    cases.push_back({"compressed size 0", file({{1, model}, {13, Bytes().f64(0).f64(0).f64(1).f64(1).u32(0)}}), false});
    cases.push_back({"compressed size above 4,000,000",
                     file({{1, model}, {13, Bytes().f64(0).f64(0).f64(1).f64(1).u32(4000001)}}), false});
    cases.push_back({"compressed size beyond the record",
                     file({{1, model}, {13, Bytes().f64(0).f64(0).f64(1).f64(1).u32(1000).u8(0x78)}}), false});
    cases.push_back({"extra record above 100,000,000 bytes", [&] {
                         Bytes f;
                         f.text("CAL5").u16(200).u32(100000001).u8(0);
                         return f.b;
                     }(),
                     false});
    cases.push_back({"extra record beyond the data", [&] {
                         Bytes f;
                         f.text("CAL5").u16(200).u32(5000).u8(0);
                         return f.b;
                     }(),
                     false});
    cases.push_back({"imager number 3", file({{1, model}, {2, imagerWith([](Bytes& p) { p.b[0] = 3; })}}), false});
    cases.push_back({"inverted line limits",
                     file({{1, model}, {2, imagerWith([&](Bytes& p) { at(p, 10, 12); })}}), false});
    cases.push_back({"negative column",
                     file({{1, model}, {2, imagerWith([&](Bytes& p) { at(p, 18, -1); })}}), false});
    cases.push_back({"no runs", file({{1, model}, {2, imagerWith([&](Bytes& p) { at(p, 26, 0); })}}), false});
    cases.push_back({"too few runs", file({{1, model}, {2, imagerWith([&](Bytes& p) { at(p, 30, 1); })}}), false});
    cases.push_back({"negative node count",
                     file({{1, model}, {2, imagerWith([&](Bytes& p) { at(p, 45, -1); })}}), false});
    cases.push_back({"node count beyond the record",
                     file({{1, model}, {2, imagerWith([&](Bytes& p) { at(p, 45, 1000000); })}}), false});
    cases.push_back({"pixel map beyond any imager", file({{1, model}, {2, imagerWith([&](Bytes& p) {
                                                                  at(p, 10, 0), at(p, 14, 60000), at(p, 18, 0),
                                                                      at(p, 22, 60000);
                                                              })}}),
                     false});
    cases.push_back({"negative dead-pixel count", file({{1, model}, {7, Bytes().u8(1).i32(-4)}}), false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Save("bad.cal", c.bytes);
        platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
        CQD_Calibration cal;
        EXPECT_FALSE(ReadCalibrationFile(cal, WidePath("bad.cal"), true));
        ASSERT_EQ(boxes.count(), c.unknownType ? 2u : 1u);
        const auto requests = boxes.requests();
        if (c.unknownType) {
            EXPECT_EQ(requests[0].text,
                      u"Error! The sensor type is not recognized by the program. Check your calibration file.");
        }
        EXPECT_EQ(requests.back().text, u"Invalid file " + WidePath("bad.cal") + u".");
        EXPECT_EQ(requests.back().flags, platform::MB_OK | platform::MB_ICONERROR);
        EXPECT_EQ(requests.back().caption, u"");
        // The same bytes as a memory image fail silently.
        CQD_Calibration fromMemory;
        EXPECT_FALSE(ReadCalibrationFile(fromMemory, u"", false, c.bytes.data(), uint32_t(c.bytes.size())));
    }
}

TEST_F(CalFileTest, MissingFileWithoutNameAsksForACalibration)
{
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    CQD_Calibration cal;
    EXPECT_FALSE(ReadCalibrationFile(cal, u"", true));
    EXPECT_EQ(boxes.lastText(), u"No calibration file is defined. Please choose a calibration.");
    EXPECT_FALSE(ReadCalibrationFile(cal, WidePath("none.cal"), true));
    EXPECT_EQ(boxes.lastText(), u"Invalid file " + WidePath("none.cal") + u".");
}

TEST_F(CalFileTest, RepeatedImagerRecordsNeverLeaveBlocksOfAnotherSize)
{
    // Cold pass with one cell, hot pass claiming two, over other bounds: nothing of the wrong size may stay.
    Bytes hot;
    hot.u8(1).u8(0).f64(30).i32(0).i32(99).i32(0).i32(99).i32(4);
    for (int n = 0; n < 4; ++n) {
        for (int k = 0; k < 7; ++k)
            hot.f64(k);
    }
    hot.i32(2);
    for (int q = 0; q < 2; ++q) {
        for (int k = 0; k < 12; ++k)
            hot.f64(1);
        for (int k = 0; k < 4; ++k)
            hot.i32(7).f64(0).f64(0);  // node 7 does not exist
    }
    Bytes f;
    f.text("CAL5").record(1, Bytes().u32(10).i32(1)).record(2, ImagerRecord(1, true)).record(2, hot);
    CQD_Calibration cal;
    ASSERT_TRUE(ReadCalibrationFile(cal, u"", false, f.b.data(), uint32_t(f.b.size())));
    const Imageur& im = cal.m_Imageur1;
    EXPECT_EQ(im.NbQuadri, 2);
    EXPECT_EQ(im.Quadri1, nullptr);
    EXPECT_EQ(im.mIndexTr, nullptr);
    ASSERT_NE(im.Quadri2, nullptr);
    EXPECT_EQ(im.Quadri2[1].pNode[0], nullptr);
    // The copy duplicates exactly what is held.
    CQD_Calibration copy(cal);
    EXPECT_EQ(copy.m_Imageur1.NbQuadri, 2);
}

TEST_F(CalFileTest, WriterOrderAndImagerSelection)
{
    Bytes f;
    f.text("CAL5").record(1, Bytes().u32(4).i32(3));
    f.record(2, ImagerRecord(1, true)).record(2, ImagerRecord(2, true));
    CQD_Calibration cal;
    ASSERT_TRUE(ReadCalibrationFile(cal, u"", false, f.b.data(), uint32_t(f.b.size())));
    ASSERT_TRUE(cal.m_BiCamera);
    cal.m_Gain = 3;
    const int32_t first[2] = {1, 2}, second[2] = {3, 4};
    ASSERT_TRUE(SetDeadPixels(cal, 2, 2, first, second));
    EXPECT_FALSE(SetDeadPixels(cal, 1, 257, first, second));
    auto tags = [](const std::vector<uint8_t>& bytes) {
        std::vector<std::pair<uint16_t, uint32_t>> out;
        for (size_t at = 4; at + 6 <= bytes.size();) {
            uint16_t tag;
            uint32_t length;
            std::memcpy(&tag, &bytes[at], 2);
            std::memcpy(&length, &bytes[at + 2], 4);
            out.push_back({tag, length});
            at += 6 + length;
        }
        return out;
    };
    std::vector<uint8_t> all, second2;
    ASSERT_TRUE(EncodeCalibration(cal, 0, all));
    const uint32_t imager = 34 + 56 * 4 + 176 + 4 + 5 * 3;
    EXPECT_EQ(tags(all), (std::vector<std::pair<uint16_t, uint32_t>>{
                             {0, 2}, {1, 8}, {3, 12}, {5, 152}, {6, 6}, {2, imager}, {2, imager}, {7, 21}, {9, 16},
                             {14, 1}}));
    ASSERT_TRUE(EncodeCalibration(cal, 2, second2));
    EXPECT_EQ(tags(second2), (std::vector<std::pair<uint16_t, uint32_t>>{
                                 {0, 2}, {1, 8}, {3, 12}, {2, imager}, {7, 21}, {9, 16}, {14, 1}}));
    // A model the file format cannot name is not written.
    cal.m_TypeCapteur = u"Unknown";
    EXPECT_FALSE(EncodeCalibration(cal, 0, all));
}

TEST_F(CalFileTest, InterruptedWriteLeavesThePreviousFileIntact)
{
    const std::vector<uint8_t> previous = HarlenFile(12, {});
    Save("keep.cal", previous);
    Save("keep.cal.tmp-AbC123", {1, 2, 3});  // left by an earlier crash
    CQD_Calibration cal;
    ASSERT_TRUE(ReadCalibrationFile(cal, WidePath("keep.cal"), false));
    std::vector<uint8_t> map(1000000, 128);
    ASSERT_TRUE(SetByteMap(cal, map.data(), 0, 0, 1, 1));

    // The file system refuses to let the file grow past 64 KiB: the write fails midway.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    const bool written = WriteCalibrationFile(cal, WidePath("keep.cal"), true);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_EQ(boxes.lastText(), u"Invalid file " + WidePath("keep.cal") + u".");
    EXPECT_EQ(Load("keep.cal"), previous);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"keep.cal", "registry"}));

    // Without the limit the same write replaces the file.
    ASSERT_TRUE(WriteCalibrationFile(cal, WidePath("keep.cal"), false));
    CQD_Calibration back;
    ASSERT_TRUE(ReadCalibrationFile(back, WidePath("keep.cal"), false));
    EXPECT_NE(back.m_MapByte, nullptr);
}

TEST_F(CalFileTest, RewriteKeepsTheFilePermissions)
{
    Save("mode.cal", HarlenFile(12, {}));
    std::filesystem::permissions(Path("mode.cal"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                       std::filesystem::perms::group_read);
    CQD_Calibration cal;
    ASSERT_TRUE(ReadCalibrationFile(cal, WidePath("mode.cal"), false));
    cal.m_Gain = 9;
    ASSERT_TRUE(WriteCalibrationFile(cal, WidePath("mode.cal"), false));
    EXPECT_EQ(std::filesystem::status(Path("mode.cal")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    CQD_Calibration back;
    ASSERT_TRUE(ReadCalibrationFile(back, WidePath("mode.cal"), false));
    EXPECT_EQ(back.m_Gain, 9);
    // A folder that does not exist fails and creates nothing.
    EXPECT_FALSE(WriteCalibrationFile(cal, WidePath("missing/x.cal"), false));
}

TEST_F(CalFileTest, PivotRebasesTheByteMap)
{
    CQD_Calibration cal;
    std::vector<uint8_t> source(1000000, 0);  // no value
    source[0] = 128 - 100;                     // 0.100 mm at row 0
    source[1000] = 128 - 120;                  // 0.120 mm at row 1
    ASSERT_TRUE(SetByteMap(cal, source.data(), 0, 0, 1, 1));
    EXPECT_TRUE(SetPivot(cal, 1, 2, 0));
    EXPECT_EQ(cal.m_MapByte[0], 100);
    // k = 0.05: row 0 stays 0.100, row 1 (V = 1) becomes 0.070; nothing beyond 0.127, no shift.
    EXPECT_TRUE(SetPivot(cal, 1, 2, 0.05));
    EXPECT_EQ(cal.m_MapByte[0], 100);
    EXPECT_EQ(cal.m_MapByte[1000], 70);
    EXPECT_EQ(cal.m_MapByte[1], -128);
    EXPECT_EQ(cal.m_PivotB, 2);
}

} // namespace
