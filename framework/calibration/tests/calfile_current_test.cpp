// The current-calibration probe and making a calibration current.
#include "framework/calibration/calfile_current.h"
#include "framework/calibration/calfile_reader.h"
#include "framework/calibration/calibration.h"
#include "framework/calibration/tests/calfile_test_support.h"
#include "framework/config/config_settings.h"
#include "framework/config/hardware_path.h"
#include "platform/message_box.h"

#include <ctime>

using calfile_test::Bytes;
using calfile_test::CalFileTest;

namespace {

// Checks what a quick probe of the configured calibration file reports, and what making a
// calibration current stores in the settings. The fixture first runs the base SetUp, which creates
// the scratch folder and switches the registry folders, and then points the hardware path at its
// data folder. Current joins the two halves the probe depends on: a file under data/Calibration
// and a setting that names it. Tests build that file from Cal5 plus optional records and call
// ReadCalibrationHeader, or load an image and call MakeCurrent.
class CurrentCalibrationTest : public CalFileTest {
protected:
    void SetUp() override
    {
        CalFileTest::SetUp();
        std::filesystem::create_directories(folder_ / "data" / "Calibration");
        const std::string data = Path("data");
        // Widening char by char is correct for an ASCII path. A failure here is fatal, so the test
        // body does not run.
        ASSERT_TRUE(QD_SetHardwarePath(CQD_String(std::u16string(data.begin(), data.end()))));
    }
    // Makes `bytes` the current calibration "probe.cal".
    void Current(const std::vector<uint8_t>& bytes)
    {
        Save("data/Calibration/probe.cal", bytes);
        ASSERT_TRUE(QD_SetConfigCurrentSensor(u"probe.cal"));
    }
    // The chain returns a reference into a temporary, and returning by value copies it in time.
    // Record 1 holds the code and the number 3, 8 bytes in all.
    static Bytes Cal5(uint32_t code) { return Bytes().text("CAL5").record(1, Bytes().u32(code).i32(3)); }
    static Bytes ABDate(int daysBack)
    {
        std::time_t now = std::time(nullptr) - std::time_t(daysBack) * 86400;
        std::tm local{};
        localtime_r(&now, &local);
        // tm_mon counts from 0 and tm_year from 1900, so 2 March 2020 is written as 2, 3, 2020.
        return Bytes().u8(uint8_t(local.tm_mday)).u8(uint8_t(local.tm_mon + 1)).i32(local.tm_year + 1900);
    }
};

TEST_F(CurrentCalibrationTest, ModelAndFamilyWithoutLoading)
{
    Current(Cal5(18).record(3, Bytes().u8(0).u8(0).i32(0).u8(0).u8(0).i32(0)).b);
    CQD_String model, family;
    // Starts as true, so the expected false must come from the call.
    bool due = true;
    ASSERT_TRUE(ReadCalibrationHeader(model, family, due));
    EXPECT_EQ(model, u"PellixIII P3-160");
    EXPECT_EQ(family, u"HarlenP3");
    EXPECT_FALSE(due);
}

TEST_F(CurrentCalibrationTest, AbUpdateIsDueOnlyForTheTwoCameraModel)
{
    struct Case {
        const char* what;
        Bytes file;
        bool due;
    } cases[] = {
        {"BR60 without AB date", Cal5(4), false},
        {"BR60 with 0/0/0", Cal5(4).record(6, Bytes().u8(0).u8(0).i32(0)), true},
        {"BR60 two days back", Cal5(4).record(6, ABDate(2)), true},
        {"BR60 today", Cal5(4).record(6, ABDate(0)), false},
        {"CV120 with 0/0/0", Cal5(6).record(6, Bytes().u8(0).u8(0).i32(0)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row overwrites probe.cal, so no AB record survives from the row before.
        Current(c.file.b);
        CQD_String model, family;
        // Starts as the opposite of the expected value, so a call that leaves it unset fails.
        bool due = !c.due;
        ASSERT_TRUE(ReadCalibrationHeader(model, family, due));
        EXPECT_EQ(due, c.due);
    }
}

TEST_F(CurrentCalibrationTest, OlderFilesAndRefusals)
{
    CQD_String model = u"kept", family = u"kept";
    bool due;
    // Eight bytes are enough here: the probe needs nothing after the old type code.
    Current(Bytes().text("CAL4").i32(3).b);
    ASSERT_TRUE(ReadCalibrationHeader(model, family, due));
    EXPECT_EQ(model, u"Pellix PL30");
    EXPECT_EQ(family, u"PXS");

    platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
    model = family = u"kept";
    Current(Cal5(25).b);
    EXPECT_FALSE(ReadCalibrationHeader(model, family, due));
    // The count is cumulative: code 25 is refused silently, and the CAL3 file below raises the
    // first box.
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(model, u"kept");
    Current(Bytes().text("CAL3").i32(9).b);
    EXPECT_FALSE(ReadCalibrationHeader(model, family, due));
    EXPECT_EQ(boxes.count(), 1u);
    Current(Bytes().text("TEXT").b);
    EXPECT_FALSE(ReadCalibrationHeader(model, family, due));
    // A setting with a folder part is taken as the bare name.
    Save("data/Calibration/probe.cal", Cal5(10).b);
    ASSERT_TRUE(QD_SetConfigCurrentSensor(u"../elsewhere/probe.cal"));
    ASSERT_TRUE(ReadCalibrationHeader(model, family, due));
    EXPECT_EQ(family, u"Fictor");
}

TEST_F(CurrentCalibrationTest, MakeCurrentStoresNameAndFamily)
{
    CQD_Calibration cal;
    EXPECT_FALSE(MakeCurrent(cal));
    const std::vector<uint8_t> image = Cal5(20).b;
    ASSERT_TRUE(ReadCalibrationFile(cal, u"", false, image.data(), uint32_t(image.size())));
    ASSERT_TRUE(MakeCurrent(cal));
    // The image was read without a file name, so the stored name is built from the model and the
    // number 3 padded to 003.
    EXPECT_EQ(QD_GetConfigCurrentSensor(), u"PellixIII P3-60-003");
    EXPECT_EQ(QD_GetConfigSensor(), u"HarlenP3");
}

TEST_F(CurrentCalibrationTest, BareNamesResolveInTheCalibrationFolder)
{
    Save("data/Calibration/A.cal", Cal5(10).b);
    CQD_Calibration cal;
    ASSERT_TRUE(ReadCalibrationFile(cal, u"A.cal", false));
    EXPECT_EQ(cal.m_FileName, u"A.cal");
    // m_FileName stays bare, and the folder is added only when the path is asked for.
    EXPECT_EQ(cal.GetCalibrationFilePath(true), WidePath("data/Calibration/A.cal"));
}

} // namespace
