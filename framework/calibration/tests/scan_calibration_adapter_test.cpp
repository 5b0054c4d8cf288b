// The real calibration behind the scan files: RWQ recordings read back, the current calibration, old tables.
#include "framework/calibration/scan_calibration_adapter.h"

#include "calibration_fixture.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calfile_writer.h"
#include "framework/calibration/tests/calfile_test_support.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "framework/geometry/qd_box.h"
#include "framework/geometry/qd_list_lc.h"
#include "framework/geometry/qd_list_point.h"
#include "framework/geometry/qd_list_stripe.h"
#include "framework/scandata/rwq_file.h"
#include "framework/scandata/rwq_stripe.h"
#include "platform/file.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

using calfile_test::Bytes;
using namespace calibration_test;

namespace {

// Image points of one laser line, as the test chose them.
using Line = std::vector<_S_point_lc>;

// Format 3 (one camera): the pair count in words, then line and column x 32 for each point.
std::vector<uint16_t> Format3(const Line& line)
{
    std::vector<uint16_t> words{3, uint16_t(2 * line.size())};
    for (const _S_point_lc& p : line) {
        words.push_back(uint16_t(p.line));
        words.push_back(uint16_t(p.column * 32));
    }
    return words;
}

// A slightly slanted line of `n` close points (the read calibration's filters keep them all), at whole
// lines and columns in 1/32 steps, so that the image words hold them exactly.
Line Slanted(float line0, float column0, int n)
{
    Line points;
    for (int i = 0; i < n; ++i)
        points.push_back({line0 + float(i / 4), column0 + 1.5f * float(i) + 0.03125f * float(i)});
    return points;
}

CQD_ListLC ListOf(const Line& line) { return CQD_ListLC(int(line.size()), line.data()); }

class ScanCalibrationAdapterTest : public calfile_test::CalFileTest {
protected:
    void SetUp() override
    {
        CalFileTest::SetUp();
        std::filesystem::create_directories(folder_ / "data" / "Calibration");
        const std::string data = Path("data");
        ASSERT_TRUE(QD_SetHardwarePath(CQD_String(std::u16string(data.begin(), data.end()))));
        ASSERT_TRUE(QD_SetConfigPositioningRunning(false));
        calibration = MakeSingleCell(ProjectiveMap(), {0, 479, 0, 1023});
        // As a reader completes it: the corners come from the corner nodes.
        calibration->ComputeUsedArea();
        calibration->ComputeLaserPlaneCorners();
    }

    // Writes the test calibration as the toolkit's current one.
    void MakeCurrent()
    {
        ASSERT_TRUE(WriteCalibrationFile(*calibration, u"current.cal", false));
        ASSERT_TRUE(QD_SetConfigCurrentSensor(u"current.cal"));
    }

    // Records `lines` through `scan` into the RWQ file `name`, then closes it.
    void Record(const std::string& name, CQD_ScanCalibration& scan, const std::vector<Line>& lines)
    {
        CQD_RWQFile file(WidePath(name), nullptr);
        file.SetCalibration(&scan);
        ASSERT_TRUE(file.Open(platform::File::modeCreate));
        ASSERT_TRUE(file.WriteHeaderBlocks());
        EXPECT_EQ(file.GetName2(), u"Fictor SIM-123");
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::vector<uint16_t> words = Format3(lines[i]);
            const double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            const double position[6] = {double(i), 0, 0, 0, 0, 0};
            ASSERT_TRUE(file.AddStripeAndWrite(std::make_unique<CQD_RWQStripe>(
                &file, words.size(), words.data(), matrix, position, 20.0 + double(i))));
        }
        ASSERT_TRUE(file.UpdateHeader());
    }

    // The line converted by the test calibration itself.
    std::unique_ptr<CQD_ListPoint> Direct(const Line& line, double temperature, bool fuse, bool applyAB)
    {
        const CQD_ListLC list = ListOf(line);
        return calibration->ConvertLaserLine(&list, nullptr, temperature, fuse, applyAB);
    }

    static void ExpectSamePoints(const CQD_ListPoint& got, const CQD_ListPoint& expected)
    {
        ASSERT_EQ(got.GetSize(), expected.GetSize());
        for (size_t i = 0; i < got.GetSize(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got.GetAt(i)->x, expected.GetAt(i)->x);
            EXPECT_EQ(got.GetAt(i)->y, expected.GetAt(i)->y);
            EXPECT_EQ(got.GetAt(i)->z, expected.GetAt(i)->z);
        }
    }

    std::unique_ptr<CQD_Calibration> calibration;
    platform::ScopedMessageBoxAnswer boxes{platform::IDOK};
};

} // namespace

TEST_F(ScanCalibrationAdapterTest, RecordedLinesReadBackAsTheCalibrationConvertsThem)
{
    const std::vector<Line> lines = {Slanted(40, 100, 12), Slanted(200, 300, 20), Slanted(400, 20, 5)};
    CQD_ScanCalibrationAdapter recording(*calibration);
    Record("scan.rwq", recording, lines);
    EXPECT_EQ(boxes.count(), 0u);

    // Reading attaches an empty calibration: the file's calibration block brings in the current one.
    MakeCurrent();
    CQD_RWQFile file(WidePath("scan.rwq"), nullptr);
    file.TakeCalibration(std::make_unique<CQD_ScanCalibrationAdapter>(std::make_unique<CQD_Calibration>()));
    ASSERT_TRUE(file.Open(0));
    EXPECT_EQ(file.GetCalibration()->GetModelName(), u"Fictor SIM");
    ASSERT_NE(file.GetStripeList(), nullptr);
    ASSERT_EQ(file.GetStripeList()->GetSize(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        auto* stripe = file.GetStripeList()->GetStripe<CQD_RWQStripe>(i);
        const double temperature = 20.0 + double(i);
        EXPECT_EQ(stripe->ReadTemperature(), temperature);

        // The points stored while recording: the calibration's own conversion, in floats.
        const std::unique_ptr<CQD_ListPoint> direct = Direct(lines[i], temperature, true, true);
        ASSERT_EQ(direct->GetSize(), lines[i].size());
        const CQD_ListFloatPoint* stored = stripe->GetSensorPoints();
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->GetSize(), direct->GetSize());
        for (size_t k = 0; k < direct->GetSize(); ++k) {
            EXPECT_EQ(stored->GetAt(k).x, float(direct->GetAt(k)->x));
            EXPECT_EQ(stored->GetAt(k).z, float(direct->GetAt(k)->z));
        }

        // Converted again from the stored image words, through the calibration read back.
        const std::unique_ptr<CQD_ListPoint> again = stripe->GetRawPoints(false, false);
        ASSERT_NE(again, nullptr);
        ExpectSamePoints(*again, *Direct(lines[i], temperature, false, false));
        ASSERT_EQ(again->GetSize(), lines[i].size());
        // ... which is the cell's map, worked out here.
        for (size_t k = 0; k < lines[i].size(); ++k) {
            double U, V, W;
            ProjectiveMap().Evaluate(lines[i][k].line, lines[i][k].column, U, V, W);
            EXPECT_DOUBLE_EQ(again->GetAt(k)->x, U);
            EXPECT_DOUBLE_EQ(again->GetAt(k)->y, V);
            EXPECT_DOUBLE_EQ(again->GetAt(k)->z, W);
        }
    }
}

TEST_F(ScanCalibrationAdapterTest, ALineWithoutPointsIsBoxedByTheLaserPlaneCorners)
{
    CQD_ScanCalibrationAdapter scan(*calibration);
    CQD_RWQFile file(WidePath("empty.rwq"), nullptr);
    file.SetCalibration(&scan);
    const uint16_t words[] = {3, 0};
    CQD_RWQStripe stripe(&file, 2, words, 25.0);
    const CQD_Box* box = stripe.GetBoundingBox();
    ASSERT_NE(box, nullptr);
    CQD_Point corners[4];
    calibration->GetLaserPlaneCorners(corners);
    // The four nodes sit at the map's image corners, so the corners are the map there.
    double U, V, W;
    ProjectiveMap().Evaluate(0, 0, U, V, W);
    EXPECT_DOUBLE_EQ(corners[0].x, U);
    EXPECT_DOUBLE_EQ(corners[0].y, V);
    double lowX = corners[0].x, highX = corners[0].x;
    for (const CQD_Point& c : corners)
        lowX = std::min(lowX, c.x), highX = std::max(highX, c.x);
    EXPECT_EQ(box->p1.x, lowX);
    EXPECT_EQ(box->p2.x, highX);
}

TEST_F(ScanCalibrationAdapterTest, CurrentCalibrationIsLoadedWholeOrNotAtAll)
{
    MakeCurrent();
    CQD_Calibration reference;
    ASSERT_TRUE(ReadCalibrationFile(reference, u"current.cal", false));
    const Line line = Slanted(100, 200, 10);
    const CQD_ListLC list = ListOf(line);
    ASSERT_EQ(reference.ConvertLaserLine(&list, nullptr, 20, true, true)->GetSize(), line.size());

    // Owned and observed calibrations alike end up converting as the current file does.
    CQD_Calibration observed;
    CQD_ScanCalibrationAdapter onObserved(observed);
    CQD_ScanCalibrationAdapter onOwned(std::make_unique<CQD_Calibration>());
    for (CQD_ScanCalibrationAdapter* scan : {&onObserved, &onOwned}) {
        EXPECT_FALSE(scan->HasImager(1));
        ASSERT_TRUE(scan->LoadCurrentCalibration());
        EXPECT_TRUE(scan->HasImager(1));
        EXPECT_FALSE(scan->HasImager(2));
        EXPECT_EQ(scan->GetSensorType(), 10);
        EXPECT_EQ(scan->GetModelName(), u"Fictor SIM");
        EXPECT_EQ(scan->GetSerialNumber(), u"123");
        uint32_t day = 0, month = 0, year = 0;
        scan->GetCalibrationDate(day, month, year);
        EXPECT_EQ(day, 1u);
        EXPECT_EQ(month, 2u);
        EXPECT_EQ(year, 2020u);
        EXPECT_EQ(scan->Calibration().m_VideoDefaults.DepthOfFieldOn, reference.m_VideoDefaults.DepthOfFieldOn);
        ExpectSamePoints(*scan->ConvertLaserLine(&list, nullptr, 20, true, true),
                         *reference.ConvertLaserLine(&list, nullptr, 20, true, true));
        CQD_Point got[4], expected[4];
        scan->GetLaserPlaneCorners(got, false);
        reference.GetLaserPlaneCorners(expected);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got[i].x, expected[i].x);
            EXPECT_EQ(got[i].z, expected[i].z);
        }
    }
    EXPECT_EQ(&onObserved.Calibration(), &observed);
    EXPECT_EQ(observed.m_TypeCapteur, u"Fictor SIM");

    // A current calibration that cannot be read is reported and leaves the loaded one in place.
    Save("data/Calibration/broken.cal", Bytes().text("CAL5").u16(1).u32(100).b);
    for (const char16_t* name : {u"missing.cal", u"broken.cal"}) {
        SCOPED_TRACE(CQD_String(name).ToUtf8());
        ASSERT_TRUE(QD_SetConfigCurrentSensor(name));
        const size_t shown = boxes.count();
        for (CQD_ScanCalibrationAdapter* scan : {&onObserved, &onOwned}) {
            EXPECT_FALSE(scan->LoadCurrentCalibration());
            EXPECT_EQ(scan->GetModelName(), u"Fictor SIM");
            EXPECT_TRUE(scan->HasImager(1));
            ExpectSamePoints(*scan->ConvertLaserLine(&list, nullptr, 20, true, true),
                             *reference.ConvertLaserLine(&list, nullptr, 20, true, true));
        }
        EXPECT_EQ(boxes.count(), shown + 2);
    }
}

TEST_F(ScanCalibrationAdapterTest, OldTablesOfEarlyFilesReplaceImagerOne)
{
    // Cell 1 over columns 100 and 101, cell 2 over column 102, lines 10 (the calibration's first) to 13.
    // Both near the identity (U = C, V = L), each with its own out-of-plane term.
    const CellMap cells[2] = {{{0, 0, 1, 0, 1, 0, 0, 0}, {0.1, 0, 0, 0}},
                              {{0.5, 0, 1, 0, 1, 0, 0, 0}, {0.3, 1e-3, -2e-3, 1e-6}}};
    const int32_t lMax = 13, cMin = 100, cMax = 102;
    auto old = [&](uint16_t version) {
        Bytes calibrationBlock = Bytes().u32(0).i32(lMax).i32(cMin).i32(cMax).u32(2);
        for (int column = cMin; column <= cMax; ++column)
            for (int line = 10; line <= lMax; ++line)
                calibrationBlock.u8(column < 102 ? 1 : 2);
        for (const CellMap& cell : cells) {
            for (double a : cell.a)
                calibrationBlock.f64(a);
            for (double b : cell.b)
                calibrationBlock.f64(b);
            for (int unused = 0; unused < 4; ++unused)
                calibrationBlock.f64(1e9);
        }
        // Scan header with two cameras and six axes, then one stripe in the layout of versions 2 to 5.
        Bytes header = Bytes().u8(2).u8(6).u8(1);
        for (int i = 0; i < 8; ++i)
            header.put<float>(0);
        header.u32(0).u32(0);
        for (int i = 0; i < 6; ++i)
            header.put<float>(0);
        for (int reserved = 0; reserved < 6 + 2 - 2; ++reserved)
            header.u8(0);
        Bytes stripe;
        for (int i = 0; i < 16; ++i)
            stripe.f64(i % 5 == 0 ? 1 : 0);
        for (int i = 0; i < 6; ++i)
            stripe.put<float>(0);
        stripe.u8(1);
        for (uint16_t w : Format3({{11, 100.5f}, {12, 101}, {13, 102.25f}}))
            stripe.u16(w);
        return Bytes()
            .text("RWQ_____________")
            .u16(0)
            .u16(version)
            .record(50, header)
            .record(51, calibrationBlock)
            .record(52, stripe);
    };

    for (uint16_t version : {uint16_t(4), uint16_t(3)}) {
        SCOPED_TRACE(version);
        // A calibration with nodes and other tables: none of them may leak into the old form.
        auto target = MakeSingleCell(ProjectiveMap(), {10, 20, 0, 5});
        CQD_ScanCalibrationAdapter scan(*target);
        EXPECT_EQ(scan.GetTableBound0(), 10);
        const std::string name = "old" + std::to_string(version) + ".rwq";
        Save(name, old(version).b);
        CQD_RWQFile file(WidePath(name), nullptr);
        file.SetCalibration(&scan);
        ASSERT_TRUE(file.Open(0));

        const Imageur& im = target->m_Imageur1;
        EXPECT_EQ(im.LMin, 10);
        EXPECT_EQ(im.LMax, lMax);
        EXPECT_EQ(im.CMin, cMin);
        EXPECT_EQ(im.CMax, cMax);
        EXPECT_EQ(im.NbLines, 4);
        EXPECT_EQ(im.NbQuadri, 2);
        EXPECT_EQ(im.NbNodes, 0);
        EXPECT_FALSE(target->m_BiCamera);
        EXPECT_TRUE(target->m_HasImageur1);
        EXPECT_FALSE(target->m_HasImageur2);
        EXPECT_FALSE(target->m_BiTemperature);

        ASSERT_EQ(file.GetStripeList()->GetSize(), 1u);
        const std::unique_ptr<CQD_ListPoint> points =
            file.GetStripeList()->GetStripe<CQD_RWQStripe>(0)->GetRawPoints(false, false);
        ASSERT_NE(points, nullptr);
        ASSERT_EQ(points->GetSize(), 3u);
        const _S_point_lc image[3] = {{11, 100.5f}, {12, 101}, {13, 102.25f}};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            double U, V, W;
            cells[image[k].column < 101.5f ? 0 : 1].Evaluate(image[k].line, image[k].column, U, V, W);
            EXPECT_DOUBLE_EQ(points->GetAt(size_t(k))->x, U);
            EXPECT_DOUBLE_EQ(points->GetAt(size_t(k))->y, V);
            // Files before version 4 carry no out-of-plane term.
            EXPECT_DOUBLE_EQ(points->GetAt(size_t(k))->z, version == 3 ? 0.0 : W);
        }
        // The laser plane follows the new map, not the nodes of the calibration it replaced.
        CQD_Point corners[4];
        scan.GetLaserPlaneCorners(corners, false);
        for (const CQD_Point& c : corners) {
            EXPECT_TRUE(c.x >= 100 && c.x <= 102.5) << c.x;
            EXPECT_TRUE(c.y >= 10 && c.y <= 13) << c.y;
        }

        // Tables that do not fit together change nothing.
        const std::vector<uint8_t> table(12, 1);
        const double records[12] = {};
        scan.LoadOldTables(15, cMin, cMax, table.data(), table.size(), records, 1, false); // 6 lines: 18 bytes
        scan.LoadOldTables(lMax, cMax, cMin, table.data(), table.size(), records, 1, false); // columns reversed
        scan.LoadOldTables(lMax, cMin, cMax, nullptr, table.size(), records, 1, false);
        scan.LoadOldTables(lMax, cMin, cMax, table.data(), table.size(), nullptr, 1, false);
        EXPECT_EQ(im.LMax, lMax);
        EXPECT_EQ(im.NbQuadri, 2);
        EXPECT_EQ(im.mIndexTr[11], 2);
        EXPECT_EQ(im.Quadri1[1].a1, 0.5);
    }
}
