// The description text, the debug dump and the merge of single-temperature calibrations.
#include "framework/calibration/calfile_description.h"
#include "framework/calibration/calfile_dump.h"
#include "framework/calibration/calfile_merge.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calfile_writer.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/tests/calfile_test_support.h"

using calfile_test::Bytes;
using calfile_test::CalFileTest;

namespace {

// One imager record of a 2 x 2 node grid and one cell; W of node n is `w` + n.
Bytes Imager(uint8_t imager, double temperature, double w = 0)
{
    Bytes p;
    p.u8(imager).u8(1).f64(temperature).i32(0).i32(9).i32(0).i32(9).i32(1).u32(100).u8(1).i32(4);
    const double L[4] = {0, 0, 9, 9}, C[4] = {0, 9, 0, 9};
    // U is 10 times the column, V 10 times the line, and line and column close the node. Node 1
    // with w = 0 therefore has U = 90, V = 0 and W = 1.
    for (int n = 0; n < 4; ++n)
        p.f64(0).f64(0).f64(10 * C[n]).f64(10 * L[n]).f64(w + n).f64(L[n]).f64(C[n]);
    p.i32(1);
    // The two entries of 10 match the scale of 10 per pixel used for the nodes.
    for (int k = 0; k < 12; ++k)
        p.f64(k == 2 || k == 4 ? 10 : 0);
    // The cell's four corners refer to the nodes by index, so these must stay within the four
    // nodes written above.
    for (int k = 0; k < 4; ++k)
        p.i32(k).f64(0).f64(0);
    return p;
}

std::vector<uint8_t> OneImager(uint8_t imager, double temperature, uint32_t code = 10, double w = 0, int year = 2020)
{
    Bytes f;
    // The first date is always 2 March, with the year chosen by the caller; the second is all
    // zero, which the description reports as "Non certifié".
    f.text("CAL5").record(1, Bytes().u32(code).i32(4)).record(3, Bytes().u8(2).u8(3).i32(year).u8(0).u8(0).i32(0));
    f.record(2, Imager(imager, temperature, w));
    return f.b;
}

TEST_F(CalFileTest, DescriptionOfAMonoCalibration)
{
    Bytes f;
    f.raw(OneImager(1, 20));
    // The reader does not know tag 100 but must keep its code and size for the report. The payload
    // is 4 + 1 = 5 bytes.
    f.record(100, Bytes().u32(1).u8(2));
    CQD_Calibration cal;
    ASSERT_TRUE(ReadCalibrationFile(cal, u"", false, f.b.data(), uint32_t(f.b.size())));
    const std::u16string text = DescribeCalibrationFile(cal);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // text begins with the expected heading.
    EXPECT_EQ(text.rfind(u"Format CAL5 (sous-version 0).\r\n\r\nCapteur : Fictor SIM-004 (Mono-cam\u00e9ra ; "
                         u"Mono-temp\u00e9rature).\r\n\r\nCalibr\u00e9 le 02/03/2020.\r\nNon certifi\u00e9.\r\n\r\n"
                         u"Non mapp\u00e9.\r\n\r\nSans compensation thermique.\r\n\r\nGain : 0\r\n\r\nImageur 1 :\r\n",
                         0),
              0u);
    EXPECT_NE(text.find(u"- Pas de pixels morts.\r\n- Temp\u00e9rature 1 : 20.0\u00b0C\r\n  Quadri  1 :\r\n"),
              std::u16string::npos);
    // Each node prints its own U.
    EXPECT_NE(text.find(u"  Noeud  2 :\r\n    LC: (0.000000,9.000000)\r\n    UVW: (90.000000,0.000000,1.000000)\r\n"),
              std::u16string::npos);
    EXPECT_NE(text.find(u"- Pas de temp\u00e9rature 2.\r\n\r\nPas d'Imageur 2.\r\n"), std::u16string::npos);
    // The AB line must be missing altogether for this model, not printed with an empty date.
    EXPECT_EQ(text.find(u"D\u00e9calage AB"), std::u16string::npos);
    EXPECT_NE(text.find(u"\r\nIl y a des param\u00e8tres inconnus :\r\n- Code 00100 (taille : 5 octets).\r\n"),
              std::u16string::npos);
}

TEST_F(CalFileTest, DumpLevels)
{
    CQD_Calibration cal;
    const std::vector<uint8_t> image = OneImager(1, 20);
    ASSERT_TRUE(ReadCalibrationFile(cal, u"", false, image.data(), uint32_t(image.size())));
    DumpCalibration(cal, Path("calib.txt"), 0);
    // Load gives an empty vector for a missing file as well as for an empty one, so level 0 may do
    // either.
    EXPECT_TRUE(Load("calib.txt").empty());
    DumpCalibration(cal, Path("calib.txt"), 1);
    const std::vector<uint8_t> one = Load("calib.txt");
    const std::string text(one.begin(), one.end());
    // The whole file is compared at level 1. Each node line holds L, C, U, V and W, and the degree
    // sign is the single byte B0. Imager 2 is not in the image, so it shows a temperature of -1000
    // and no nodes.
    EXPECT_EQ(text, "imageur1, noeud1 : T\xb0=20.000000\r\n"
                    "0.000000 0.000000 0.000000 0.000000 0.000000\r\n"
                    "0.000000 9.000000 90.000000 0.000000 1.000000\r\n"
                    "9.000000 0.000000 0.000000 90.000000 2.000000\r\n"
                    "9.000000 9.000000 90.000000 90.000000 3.000000\r\n"
                    "imageur2, noeud1 : T\xb0=-1000.000000\r\n");
    DumpCalibration(cal, Path("calib.txt"), 2);
    const std::vector<uint8_t> two = Load("calib.txt");
    const std::string cells(two.begin(), two.end());
    EXPECT_NE(cells.find("m_TypeCapteur  = Fictor SIM\r\nm_SerialNumber = 004\r\nImageur 0\r\n"), std::string::npos);
    EXPECT_NE(cells.find("Calibration froide\r\nQuadri[0].a1  = 0.000000\r\n"), std::string::npos);
    EXPECT_NE(cells.find("Quadri[0].idxNode[3].Q = 0.000000\r\n"), std::string::npos);
    // Only one temperature was read, so the hot section must not appear at all.
    EXPECT_EQ(cells.find("Calibration chaude"), std::string::npos);
}

TEST_F(CalFileTest, MergeTwoTemperaturesOfOneImager)
{
    Save("cold.cal", OneImager(1, 20, 10, 0, 2021));
    Save("hot.cal", OneImager(1, 40, 10, 0, 2019));
    // The hot file is passed first on purpose: Temperature1 = 20 below then proves that the merge
    // orders by temperature and not by argument.
    const CQD_String inputs[4] = {WidePath("hot.cal"), WidePath("cold.cal"), u"", u""};
    ASSERT_TRUE(MergeCalibrationFiles(inputs, WidePath("merged.cal")));
    CQD_Calibration merged;
    ASSERT_TRUE(ReadCalibrationFile(merged, WidePath("merged.cal"), false));
    EXPECT_FALSE(merged.m_BiCamera);
    EXPECT_TRUE(merged.m_BiTemperature);
    EXPECT_EQ(merged.m_Imageur1.Temperature1, 20);
    EXPECT_EQ(merged.m_Imageur1.Temperature2, 40);
    // The year comes from hot.cal, the older of the two dates, although the cold file fills the
    // first temperature.
    EXPECT_EQ(merged.m_CalibratedYear, 2019);
    EXPECT_EQ(merged.m_TypeCapteur, u"Fictor SIM");

    // Three files of one imager, or an imager-2 file without temperature, do not merge.
    Save("third.cal", OneImager(1, 30));
    const CQD_String three[4] = {WidePath("hot.cal"), WidePath("cold.cal"), WidePath("third.cal"), u""};
    EXPECT_FALSE(MergeCalibrationFiles(three, WidePath("no.cal")));
    Save("second.cal", OneImager(2, 5));
    const CQD_String noTemperature[4] = {WidePath("cold.cal"), WidePath("second.cal"), u"", u""};
    EXPECT_FALSE(MergeCalibrationFiles(noTemperature, WidePath("no.cal")));
    // A refused merge must leave no output behind; both refusals above were given this path.
    EXPECT_FALSE(std::filesystem::exists(Path("no.cal")));
}

TEST_F(CalFileTest, MergeWithoutTemperaturesKeepsTheFirstAsCold)
{
    Save("a.cal", OneImager(1, 0));
    Save("b.cal", OneImager(1, 0));
    const CQD_String inputs[4] = {WidePath("a.cal"), WidePath("b.cal"), u"", u""};
    ASSERT_TRUE(MergeCalibrationFiles(inputs, WidePath("merged.cal")));
    CQD_Calibration merged;
    ASSERT_TRUE(ReadCalibrationFile(merged, WidePath("merged.cal"), false));
    // Two files of one imager, both at temperature 0, give a single-temperature result, unlike the
    // 20 and 40 degrees of the test above.
    EXPECT_FALSE(merged.m_BiTemperature);
    EXPECT_EQ(merged.m_Imageur1.Nodes2, nullptr);
}

TEST_F(CalFileTest, MergeTwoImagersAveragesTheOutOfPlaneTerm)
{
    Save("one.cal", OneImager(1, 20, 4, 0));
    // W runs 0..3 in the first file and 2..5 here, so the means are 1..4. Everything else about
    // the nodes is equal, which leaves W as the only difference.
    Save("two.cal", OneImager(2, 20, 4, 2));
    const CQD_String inputs[4] = {WidePath("one.cal"), WidePath("two.cal"), u"", u""};
    // The merge's diagnostics are log lines.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(MergeCalibrationFiles(inputs, WidePath("merged.cal")));
    // This also ends the capture, so it has to come before the checks for their output to appear
    // normally.
    const std::string diagnostics = testing::internal::GetCapturedStdout();
    // For node 0 each term lists both imagers and then first minus second: U and V agree, and W
    // gives 0 - 2 = -2.
    EXPECT_NE(diagnostics.find("T:1 ; N: 0 ; U:0.000000,0.000000(0.000000) ; V:0.000000,0.000000(0.000000) ; "
                               "W:0.000000,2.000000(-2.000000)\n"),
              std::string::npos);
    CQD_Calibration merged;
    ASSERT_TRUE(ReadCalibrationFile(merged, WidePath("merged.cal"), false));
    EXPECT_TRUE(merged.m_BiCamera);
    EXPECT_EQ(merged.m_ModelNumber, 4);
    for (const Imageur* im : {&merged.m_Imageur1, &merged.m_Imageur2}) {
        // W of node n is now n + 1 on both; b passes through the four nodes: W = 1 + L/9 + 2C/9 (no L·C term).
        EXPECT_EQ(im->Nodes1[3].UVW.z, 4);
        const Quadri& q = im->Quadri1[0];
        EXPECT_NEAR(q.b1, 1, 1e-12);
        // Node 2 lies 9 lines from node 0 and its W rises from 1 to 3, which gives the slope 2/9.
        EXPECT_NEAR(q.b2, 2.0 / 9, 1e-12);
        // Node 1 lies 9 columns from node 0 and its W rises from 1 to 2, which gives 1/9.
        EXPECT_NEAR(q.b3, 1.0 / 9, 1e-12);
        // At node 3 the other terms already give 1 + 2 + 1 = 4, so nothing is left for the product
        // term.
        EXPECT_NEAR(q.b4, 0, 1e-12);
    }
}

} // namespace
