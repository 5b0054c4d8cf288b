// QD_Ident.ini: the section a model reads, partial sections, refused values, and what persists between runs.
#include "framework/calibration/calibration.h"
#include "framework/calibration/ident_tuning.h"
#include "framework/calibration/tests/calfile_test_support.h"

#include "framework/config/hardware_path.h"
#include "platform/log.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Checks how one section of an INI file becomes the process-wide tuning that CurrentIdentTuning()
// returns. A test writes the file with WriteIni, calls ReadFor with a model number that selects
// the section, then compares the tuning and the captured log with what it expects. The tuning
// outlives a test, so SetUp and TearDown both put the defaults back. Log text gathers in log_ over
// all the reads of one test.
class IdentTuningTest : public calfile_test::CalFileTest {
protected:
    void SetUp() override
    {
        CalFileTest::SetUp();
        CurrentIdentTuning() = IdentTuning();
        // If this fails, SetUp returns early and the test body is skipped, but TearDown still
        // runs, with tee_ at its initial 0.
        ASSERT_TRUE(QD_SetHardwarePath(CQD_String(platform::fromUtf8(Path("data")))));
        // An ofstream creates no folders, so without this one WriteIni would write nothing and
        // report no error.
        std::filesystem::create_directories(Path("data/v20.2.0"));
        tee_ = platform::addLogTee([this](std::string_view line) { log_ += line; });
    }
    void TearDown() override
    {
        // The tee's lambda holds this fixture's address, so it must be gone before the fixture is
        // destroyed.
        platform::removeLogTee(tee_);
        CurrentIdentTuning() = IdentTuning();
        CalFileTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. A second call replaces the whole file.
    void WriteIni(const std::string& text) const { std::ofstream(Path("data/v20.2.0/QD_Ident.ini")) << text; }
    void ReadFor(int32_t model)
    {
        CQD_Calibration calibration;
        calibration.m_ModelNumber = model;
        ReadIdentTuning(&calibration);
    }

    std::string log_;
    int tee_ = 0;
};

// All 22 keys without a section header, so that a test can put its own header, or an overriding
// line, in front.
const char* const kFullSection =
    "MINDATA=12\nMAXTOL=0.2\nNMAXITERA=50\nRMAX=1.1\nRMIN=0.3\nMAXLASERLINE=500\nCRITERE_R=0.8\n"
    "CRITERE_dT=10\nCRITERE_aT=30\nCRITERE_dR=20\nCRITERE_aR=35\nCRITERE_sa=15\nCRITERE_ct=4\nCRITERE_er=1.5\n"
    "CRITERE_cut=1\nMINDATA_STEP1=25\nMAXTOL_STEP1=0.07\nRMAX_STEP1=1.04\nRMIN_STEP1=0.8\nNMAXITERA_STEP1=20\n"
    "CRITERE_sa_STEP1=35\nCRITERE_ct_STEP1=3\n";

} // namespace

TEST_F(IdentTuningTest, SectionsFollowTheSensorType)
{
    // Types 6, 9 and 12 share one section, while 0, 5 and 21 have none and give an empty name.
    struct Row {
        int32_t type;
        const char16_t* section;
    } rows[] = {{1, u"QUENDA_CALIBRATION_PL30"},   {4, u"QUENDA_CALIBRATION_BR60"},  {5, u""},
                {6, u"CORVEL_CALIBRATION_CV120"},  {9, u"CORVEL_CALIBRATION_CV120"}, {12, u"CORVEL_CALIBRATION_CV120"},
                {8, u"QUENDA_CALIBRATION_P2-120"}, {14, u"QUENDA_CALIBRATION_N10"},  {20, u"QUENDA_CALIBRATION_P3-60"},
                {0, u""},                          {21, u""}};
    for (const Row& r : rows)
        EXPECT_EQ(IdentSectionForModel(r.type), std::u16string(r.section)) << r.type;
    EXPECT_EQ(IdentTuningFilePath(), CQD_String(platform::fromUtf8(Path("data/v20.2.0/QD_Ident.ini"))));
}

TEST_F(IdentTuningTest, AWholeSectionOfTheModelIsRead)
{
    // The other model's section comes first with MINDATA=99, so a reader that ignored headers
    // would return 99 instead of 12.
    WriteIni(std::string("[QUENDA_CALIBRATION_PL30]\nMINDATA=99\n[CORVEL_CALIBRATION_CV120]\n") + kFullSection);
    ReadFor(9);
    const IdentTuning& t = CurrentIdentTuning();
    // Listed in the order of kIdentTuningKeys, since the index i picks both the value and the key.
    const double expected[kIdentTuningCount] = {12, 0.2, 50, 1.1, 0.3, 500, 0.8, 10, 30, 20, 35,
                                                15, 4,   1.5, 1, 25, 0.07, 1.04, 0.8, 20, 35, 3};
    IdentTuning copy = t;
    for (int i = 0; i < kIdentTuningCount; ++i)
        EXPECT_EQ(IdentTuningValue(copy, i), expected[i]) << platform::toUtf8(kIdentTuningKeys[i]);
    EXPECT_NE(log_.find("Capteur type CORVEL_CALIBRATION_CV120"), std::string::npos);
    EXPECT_NE(log_.find("Toutes les données ont été lues"), std::string::npos);
    EXPECT_NE(log_.find("MINDATA=12.000000 MAXTOL=0.200000"), std::string::npos);
}

TEST_F(IdentTuningTest, PartialSectionsStoreZeroForMissingKeysUpToTheCut)
{
    // MINDATA is present, so the read goes ahead. MAXTOL and CRITERE_cut are absent and become 0,
    // whereas MINDATA_STEP1, beyond the cut, stays at 30.
    WriteIni("[QUENDA_CALIBRATION_PL30]\nMINDATA=7\nRMAX=2\n");
    ReadFor(1);
    const IdentTuning& t = CurrentIdentTuning();
    EXPECT_EQ(t.MINDATA, 7);
    EXPECT_EQ(t.RMAX, 2);
    EXPECT_EQ(t.MAXTOL, 0);
    EXPECT_EQ(t.CRITERE_cut, 0);
    EXPECT_EQ(t.MINDATA_STEP1, 30) << "step-1 values keep theirs";
    EXPECT_NE(log_.find("Les données ont été lues partiellement"), std::string::npos);
    // MAXLASERLINE and NMAXITERA read as 0 are not usable: refused, defaults stored.
    EXPECT_EQ(t.MAXLASERLINE, 1000);
    EXPECT_EQ(t.NMAXITERA, 0) << "no iteration is a valid (failing) limit";
    EXPECT_NE(log_.find("MAXLASERLINE=0.000000 refusé"), std::string::npos) << log_;
}

TEST_F(IdentTuningTest, OutOfRangeValuesAreRefused)
{
    // The pointer to member lets a row name the one field it checks. Text after a leading number
    // is ignored (12abc gives 12), and text with no number reads as 0, which CRITERE_dT accepts
    // but MAXLASERLINE refuses.
    struct Case {
        const char* line;
        double IdentTuning::*field;
        double expected;
    } cases[] = {
        {"MAXLASERLINE=0", &IdentTuning::MAXLASERLINE, 1000},
        {"MAXLASERLINE=-5", &IdentTuning::MAXLASERLINE, 1000},
        {"MAXLASERLINE=0.5", &IdentTuning::MAXLASERLINE, 1000},
        {"MAXLASERLINE=1e300", &IdentTuning::MAXLASERLINE, 1000},
        {"MAXLASERLINE=1", &IdentTuning::MAXLASERLINE, 1},
        {"MAXLASERLINE=250.7", &IdentTuning::MAXLASERLINE, 250.7},
        {"NMAXITERA=1e12", &IdentTuning::NMAXITERA, 100},
        {"NMAXITERA=-1", &IdentTuning::NMAXITERA, 100},
        {"MAXTOL=nan", &IdentTuning::MAXTOL, 0.1},
        {"CRITERE_dT=inf", &IdentTuning::CRITERE_dT, 15},
        {"CRITERE_dT=12abc", &IdentTuning::CRITERE_dT, 12},
        {"CRITERE_dT=abc", &IdentTuning::CRITERE_dT, 0},
    };
    for (const Case& c : cases) {
        // Starts each row from the defaults, so a value accepted for one row cannot affect the
        // next.
        CurrentIdentTuning() = IdentTuning();
        // The first of two equal keys is the one read.
        WriteIni(std::string("[QUENDA_CALIBRATION_SIM]\n") + c.line + "\n" + kFullSection);
        // Model 10 has to select the SIM section, or rows such as MAXLASERLINE=250.7 would still
        // show the default.
        ReadFor(10);
        EXPECT_EQ(CurrentIdentTuning().*c.field, c.expected) << c.line;
    }
}

TEST_F(IdentTuningTest, NoFileNoSectionOrNoMindataChangeNothing)
{
    IdentTuning changed;
    // 0.3 differs from both the default 0.1 and the 0.5 written below, so a reset or an unwanted
    // read would show.
    changed.MAXTOL = 0.3;
    CurrentIdentTuning() = changed;
    ReadFor(1);  // no file yet
    EXPECT_EQ(CurrentIdentTuning().MAXTOL, 0.3);
    // MINDATA_STEP1 must not pass for MINDATA: the section counts as lacking its key, and even its
    // valid MAXTOL is left unread.
    WriteIni("[QUENDA_CALIBRATION_PL30]\nMINDATA_STEP1=3\nMAXTOL=0.5\n");
    ReadFor(1);
    EXPECT_EQ(CurrentIdentTuning().MAXTOL, 0.3);
    EXPECT_EQ(CurrentIdentTuning().MINDATA_STEP1, 30);
    ReadFor(5);
    ReadIdentTuning(nullptr);
    EXPECT_EQ(CurrentIdentTuning().MAXTOL, 0.3);
    // Model 5 has an empty section name, so the logged line ends right after the label.
    EXPECT_NE(log_.find("Capteur type \n"), std::string::npos);
}
