// The older formats: CAL1 to CAL4 laid out by hand, the UTF-16 text form, and CAL4 written back.
#include "framework/calibration/calfile_legacy.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/tests/calfile_test_support.h"
#include "platform/message_box.h"

using calfile_test::Bytes;
using calfile_test::CalFileTest;

namespace {

// A PL30 (old type code 3) of lines 0..1 and columns 0..2 with `cells` cells; the map is given line after line.
Bytes Legacy(char version, const std::vector<uint8_t>& lineMajor, int32_t cells = 2)
{
    Bytes f;
    f.text("CAL").u8(uint8_t(version)).i32(3).i32(7).i32(0).i32(1).i32(0).i32(2).i32(cells);
    f.raw(lineMajor);
    // Coefficient k of cell q is q * 10 + k, so each value tells where it came from: a3 of the
    // second cell is 10 + 2 = 12.
    for (int q = 0; q < cells; ++q)
        for (int k = 0; k < 8; ++k)
            f.f64(q * 10 + k);
    // Two dates as day, month and year, present from version 2 on. The first is the calibration
    // date, read back as year 2007.
    if (version >= '2')
        f.u8(9).u8(8).i32(2007).u8(1).u8(2).i32(2008);
    // The four out-of-plane terms per cell start at 100 to stay distinct from the others: b2 of
    // the second cell is 100 + 10 + 1 = 111.
    if (version >= '3') {
        for (int q = 0; q < cells; ++q)
            for (int k = 0; k < 4; ++k)
                f.f64(100 + q * 10 + k);
    }
    // The dead-pixel list of CAL4 is left for the caller to append, so a test can supply a bad
    // one.
    return f;
}

const std::vector<uint8_t> kLineMajor = {1, 1, 2, 0, 2, 2};  // line 0: columns 0..2, then line 1

TEST_F(CalFileTest, Cal4ReadsWithItsMapTurnedColumnMajor)
{
    Bytes f = Legacy('4', kLineMajor);
    // Two dead pixels, each with its column before its line: (2, 1) and (0, 0).
    f.i32(2).i32(2).i32(1).i32(0).i32(0);
    Save("old.cal", f.b);
    CQD_Calibration cal;
    ASSERT_TRUE(ReadCalibrationFile(cal, WidePath("old.cal"), false));
    EXPECT_EQ(cal.m_FormatVersion, 4);
    EXPECT_EQ(cal.m_ModelNumber, 1);
    EXPECT_EQ(cal.m_TypeCapteur, u"Pellix PL30");
    EXPECT_EQ(cal.m_Family, u"PXS");
    EXPECT_EQ(cal.m_SerialNumber, u"007");
    EXPECT_TRUE(cal.m_HasImageur1);
    const Imageur& im = cal.m_Imageur1;
    // Column after column: (c0: l0, l1), (c1: ...), (c2: ...).
    EXPECT_EQ(std::vector<uint8_t>(im.mIndexTr, im.mIndexTr + 6), (std::vector<uint8_t>{1, 0, 1, 2, 2, 2}));
    EXPECT_EQ(im.Quadri1[1].a3, 12);
    EXPECT_EQ(im.Quadri1[1].b2, 111);
    EXPECT_EQ(cal.m_CalibratedYear, 2007);
    EXPECT_EQ(im.NbDeadPixels, 2);
    EXPECT_EQ(im.DeadPixelSecond[0], 1);

    // Written as CAL4 and read again: the same bytes and the same model.
    std::vector<uint8_t> written;
    ASSERT_TRUE(EncodeCalibrationCAL4(cal, written));
    // f holds the map line after line while the model holds it by column, so equal bytes prove
    // that the encoder turns it back.
    EXPECT_EQ(written, f.b);
    ASSERT_TRUE(WriteCalibrationFileCAL4(cal, WidePath("again.cal"), false));
    CQD_Calibration back;
    ASSERT_TRUE(ReadCalibrationFile(back, WidePath("again.cal"), false));
    EXPECT_EQ(back.m_ModelNumber, 1);
}

TEST_F(CalFileTest, Cal1HasNoDatesAndNoOutOfPlaneTerm)
{
    Save("v1.cal", Legacy('1', kLineMajor).b);
    CQD_Calibration cal;
    // A marker value: CAL1 carries no date, so the reader must leave the year as it finds it.
    cal.m_CalibratedYear = 1999;
    ASSERT_TRUE(ReadCalibrationFile(cal, WidePath("v1.cal"), false));
    EXPECT_EQ(cal.m_CalibratedYear, 1999);
    // Without out-of-plane terms in the file, the b coefficients must read as 0.
    EXPECT_EQ(cal.m_Imageur1.Quadri1[0].b1, 0);
    EXPECT_EQ(cal.m_Imageur1.Quadri1[1].b4, 0);
    // Version "0": no body, still a success.
    Save("v0.cal", Bytes().text("CAL0").b);
    EXPECT_TRUE(ReadCalibrationFile(cal, WidePath("v0.cal"), false));
}

TEST_F(CalFileTest, LegacyRefusals)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::u16string> messages;
    };
    const std::u16string invalid = u"Invalid file " + WidePath("bad.cal") + u".";
    const std::u16string unknown =
        u"Error! The sensor type is not recognized by the program. Check your calibration file.";
    Bytes deadTooMany = Legacy('4', kLineMajor);
    deadTooMany.i32(513);
    Bytes deadOutside = Legacy('4', kLineMajor);
    deadOutside.i32(2).i32(3).i32(0).i32(0).i32(0);  // column 3 is beyond CMax 2
    Bytes badType;
    // The file ends right after the type code, so the refusal has to come from the code and not
    // from later fields.
    badType.text("CAL2").i32(4);
    Bytes inverted;
    // The first line is 5 and the last is 1; the columns 0..2 are in order, so only the line range
    // is wrong.
    inverted.text("CAL4").i32(1).i32(0).i32(5).i32(1).i32(0).i32(2).i32(0);
    // Six map bytes fill the 2 x 3 map, each naming cell 200, while the row that uses them
    // declares only 150 cells.
    std::vector<uint8_t> big(6, 200);
    std::vector<Case> cases = {
        {"513 dead pixels", deadTooMany.b, {}},
        {"dead pixel beyond the map", deadOutside.b, {}},
        {"map byte above the cell count", Legacy('4', big, 150).b, {invalid}},
        {"type code 4", badType.b, {unknown}},
        {"inverted lines", inverted.b, {invalid}},
        {"cut in the map", Bytes().text("CAL4").i32(1).i32(0).i32(0).i32(1).i32(0).i32(2).i32(0).u8(1).b, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Save("bad.cal", c.bytes);
        // Created anew for each row, so the requests hold only the boxes of that row.
        platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
        CQD_Calibration cal;
        EXPECT_FALSE(ReadCalibrationFile(cal, WidePath("bad.cal"), true));
        std::vector<std::u16string> texts;
        for (const auto& r : boxes.requests())
            texts.push_back(r.text);
        // Short reads and dead-pixel errors fail without a box.
        EXPECT_EQ(texts, c.messages);
    }
}

TEST_F(CalFileTest, TextFormatReadsThroughTheModelName)
{
    const std::u16string text = u"Type capteur = Pellix PL60\r\nNumero serie = 042\r\nLmin 0\r\nLmax 1\r\nCmin 0\r\n"
                                u"Cmax 0\r\nNb quadrilateres 1\r\n0 0 1\r\n1 0 0\r\n1 1.5 2 3 4 5 6 7 8\r\n";
    Bytes f;
    // FF FE is the little-endian UTF-16 byte order mark. The units below are copied in host order,
    // which matches it on a little-endian machine.
    f.u8(0xFF).u8(0xFE);
    for (char16_t c : text)
        f.u16(c);
    Save("text.cal", f.b);
    CQD_Calibration cal;
    ASSERT_TRUE(ReadCalibrationFile(cal, WidePath("text.cal"), false));
    // The text has no type code, so the model number is found from the name "Pellix PL60".
    EXPECT_EQ(cal.m_ModelNumber, 2);
    // The serial number stays text, which keeps its leading zero.
    EXPECT_EQ(cal.m_SerialNumber, u"042");
    EXPECT_EQ(cal.m_Imageur1.LMax, 1);
    EXPECT_EQ(cal.m_Imageur1.mIndexTr[0], 1);
    EXPECT_EQ(cal.m_Imageur1.mIndexTr[1], 0);
    EXPECT_EQ(cal.m_Imageur1.Quadri1[0].a1, 1.5);
    EXPECT_EQ(cal.m_Imageur1.Quadri1[0].a8, 8);
}

} // namespace
