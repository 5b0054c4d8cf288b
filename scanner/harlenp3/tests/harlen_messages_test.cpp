// The Harlen/P3 application's message boxes: an unknown sensor type in the calibration file it reads.
#include "scanner/harlenp3/harlen_app.h"
#include "scanner/harlenp3/tests/harlen_rig.h"

#include "framework/calibration/tests/calfile_test_support.h"
#include "platform/message_box.h"

#include <QWidget>

#include <fstream>

namespace {

// Starts the application on a calibration file whose sensor type it does not recognize and
// captures the message boxes that follow. The scanning-application flag is static, shared by every
// application object in the process, so TearDown puts it back to false even when an ASSERT leaves
// the test early.
class HarlenMessages : public harlentest::DeviceRig {
protected:
    void TearDown() override
    {
        CQD_ScannerBase::SetHostIsScanningApplication(false);
        DeviceRig::TearDown();
    }
};

} // namespace

TEST_F(HarlenMessages, AnUnknownSensorTypeIsThePluginsTextInItsOwnBoxInsideTheScanningApplication)
{
    calfile_test::Bytes file;
    file.text("CAL5").record(1, calfile_test::Bytes().u32(21).i32(1));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "unknown.cal";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.b.data()), std::streamsize(file.b.size()));
    ASSERT_TRUE(QD_SetConfigCurrentSensor(CQD_String(platform::fromUtf8(path.string()))));
    const std::u16string text = u"Error! The sensor type is not recognized. Check your calibration file.";

    // Each pass builds its own window, application and box recorder, so a box from the scanning
    // pass cannot be counted in the silent one.
    for (const bool scanning : {true, false}) {
        SCOPED_TRACE(scanning);
        CQD_ScannerBase::SetHostIsScanningApplication(scanning);
        QWidget window;
        CQDHarlenApp app;
        ASSERT_TRUE(app.Install(&window));
        platform::ScopedMessageBoxAnswer boxes(platform::IDOK);
        // The sensor fails to start in both passes; the flag decides whether the user is told, not
        // the result.
        EXPECT_EQ(app.BeginSensor(), 0);
        const auto requests = boxes.requests();
        if (!scanning) {
            EXPECT_TRUE(requests.empty()) << "nothing is shown outside the scanning application";
            continue;
        }
        // Guards the index below. Boxes after the first are not checked.
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests[0].text, text);
        EXPECT_EQ(requests[0].caption, u"Message") << "the plug-in's own box";
        EXPECT_EQ(requests[0].flags, platform::MB_OK);
    }
}
