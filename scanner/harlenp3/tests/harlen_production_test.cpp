// The production dead-pixel test on the simulated Harlen/P3 head: stuck pixels, the head's own correction list.
#include "scanner/harlenp3/harlen_app.h"
#include "scanner/harlenp3/tests/harlen_rig.h"

#include "framework/config/hardware_path.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "scanner/framework/windows/prod_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Stands in for the calibration file: the name "Head.cal" yields the rig's head calibration,
// copied into the caller's object, and any other name fails. The fixture below selects that name,
// so BeginSensor connects to the simulated head without a file on disk.
class ProductionHarlenApp : public CQDHarlenApp {
protected:
    bool ReadSensorCalibration(CQD_Calibration& calibration, const CQD_String& name) override
    {
        if (name != u"Head.cal")
            return false;
        calibration.Copy(*harlentest::MakeHeadCalibration());
        return true;
    }
};

// Binary mode keeps the line ends as written, since the tests compare exact text. A file that
// cannot be opened gives an empty string, which then fails the comparison.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HarlenProduction : public harlentest::DeviceRig {
protected:
    void SetUp() override
    {
        // The base comes first because it prepares the folder used below. The sensor name and
        // hardware path must be set before BeginSensor, which looks up the calibration by that
        // name.
        DeviceRig::SetUp();
        ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(u"Head.cal")));
        ASSERT_TRUE(QD_SetHardwarePath(CQD_String(platform::fromUtf8((folder / "data").string()))));
        app = std::make_unique<ProductionHarlenApp>();
        ASSERT_TRUE(app->Install(&window));
        ASSERT_EQ(app->BeginSensor(), 1);
    }
    void TearDown() override
    {
        // The application goes before the rig, so it lets go of the simulated devices while they
        // still exist.
        app.reset();
        DeviceRig::TearDown();
    }
    fs::path Level(int level) const { return platform::nativePath(QD_GetHardwarePath(level)); }
    // The test as the operator runs it from the properties' "Production" button (the base's dialog).
    void RunTest(const QString& serial)
    {
        // The click runs the detection to its end before returning, so callers can check files and
        // head registers straight after. The pause of 0 and the null report opener keep the run
        // unattended.
        QD_ProdDialog dialog(*app, nullptr);
        dialog.SetGrabPause(0);
        dialog.SetReportOpener(nullptr);
        dialog.Create();
        static_cast<QLineEdit*>(dialog.Control(QD_ProdDialog::idSerial))->setText(serial);
        static_cast<QPushButton*>(dialog.Control(QD_ProdDialog::idDetect))->click();
        dialog.close();
    }

    QWidget window;
    std::unique_ptr<ProductionHarlenApp> app;
};

} // namespace

TEST_F(HarlenProduction, PixelsTheHeadAlreadyCorrectsAreFoundAndSentBackWithTheNewOnes)
{
    // (100, 200) is stuck and already in the head's list; (1500, 900) is stuck and new.
    const int32_t columns[] = {100}, rows[] = {200};
    // The pixel is put in the head's list before the test. A corrected pixel would look healthy in
    // the images, so finding it again shows that the correction was off during the grabs.
    ASSERT_TRUE(app->Ecu()->SetDeadPixels(1, columns, rows));
    ASSERT_EQ(head.reg(15) & 4, 4u) << "correction on";
    // Pairs are column, row here, but the head's list packs row << 16 | column: (100, 200) becomes
    // 200 * 65536 + 100 = 13107300.
    head.setStuckPixels({{100, 200}, {1500, 900}});

    // Must be in place before RunTest, because the question about the conclusions comes up during
    // the click.
    platform::ScopedMessageBoxAnswer answer(platform::IDYES);
    RunTest(QStringLiteral("77"));

    EXPECT_GE(head.rawImagesSent(), 10u) << "two raw grabs at each of the five integration times";
    const fs::path test = Level(2) / "Harlen Wide HW210-77";
    const std::string report = ReadText(test / "Rapport.txt");
    const std::string conclusions = "\n--- Conclusions ---\nLe point 100 200 est mort (suspect 5 fois)\n"
                                    "Le point 1500 900 est mort (suspect 5 fois)\n";
    // A report shorter than the expected ending would make the unsigned subtraction below wrap and
    // substr throw.
    ASSERT_GE(report.size(), conclusions.size());
    EXPECT_EQ(report.substr(report.size() - conclusions.size()), conclusions);
    EXPECT_EQ(ReadText(Level(1) / "Calibration" / "Harlen Wide HW210-77.dpx"), "2\n100 200\n1500 900\n");
    EXPECT_EQ(platform::toUtf8(answer.lastText()), "Do you agree with the conclusions (2 dead pixels)?");
    // The head's new list holds both, in its order (row, then column), with correction on.
    EXPECT_EQ(head.deadPixels(), (std::vector<uint32_t>{200u << 16 | 100, 900u << 16 | 1500}));
    // Bit 2 of register 15 is the correction switch; it is set again once the accepted list has
    // been sent.
    EXPECT_EQ(head.reg(15) & 4, 4u);
}

TEST_F(HarlenProduction, RefusedConclusionsLeaveTheHeadWithoutCorrection)
{
    const int32_t columns[] = {100}, rows[] = {200};
    ASSERT_TRUE(app->Ecu()->SetDeadPixels(1, columns, rows));
    head.setStuckPixels({{100, 200}});
    platform::ScopedMessageBoxAnswer answer(platform::IDNO);
    RunTest(QStringLiteral("78"));
    // The pixel file is written even when the operator refuses; the answer decides whether the
    // list goes back to the head.
    EXPECT_EQ(ReadText(Level(1) / "Calibration" / "Harlen Wide HW210-78.dpx"), "1\n100 200\n");
    EXPECT_EQ(head.reg(15) & 4, 0u) << "emptied for the grabs and left so until the next connection";
}
