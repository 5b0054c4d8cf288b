// The Brisel production test: both imagers grabbed at five integration times, analysed, reported and stored.
#include "scanner/bxs/bxs_production_test.h"

#include "framework/calibration/calibration.h"
#include "framework/config/hardware_path.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "scanner/bxs/brisel_ecu.h"
#include "scanner/bxs/bxs_app.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr int kCameras = 2, kImagesPerCamera = 5;
constexpr uint8_t kFullLaserPower = 6, kBothImagers = 3;
// The pause after each grab, in pauses around the integration change.
constexpr unsigned kSettleFactor = 10;

// The imager handed to the base dialog is camera 1's; RunTest builds the imager of the camera at
// hand itself for each analysis step.
ProductionTestSettings briselSettings()
{
    ProductionTestSettings s;
    s.imager = BriselTestImager(1);
    s.model = kBriselTestModel;
    s.serialControl = kBriselSerialControl;
    return s;
}

} // namespace

deadpixels::Imager BriselTestImager(int camera)
{
    deadpixels::Imager imager;
    imager.width = bxs::kRawImageWidth;
    imager.height = bxs::kRawImageHeight;
    imager.firstColumn = 9;
    // Both values become int before the subtraction, since an unsigned difference would wrap below
    // zero. With a mean of 131, a value of 100 gives 31 and is suspect, while 101 gives 30 and is
    // not.
    imager.suspect = [](unsigned value, unsigned mean) { return std::abs(int(value) - int(mean)) > 30; };
    imager.suspectImages = 2;
    imager.camera = camera == 2 ? 'B' : 'A';
    return imager;
}

CBriselProdDialog::CBriselProdDialog(CQDBXSApp& application, QWidget* parent)
    : QD_ProdDialog(application, parent, briselSettings()), m_App(application)
{
}

// Returns false before any device setting is touched when there is no device layer or the folder
// cannot be prepared. Past that point it returns true, also when the operator declines the flash
// write.
bool CBriselProdDialog::RunTest(const std::u16string& sensor, const std::u16string& serial)
{
    using namespace deadpixels;
    bxs::CQD_Ecu* ecu = m_App.Ecu();
    if (!ecu)
        return false;
    const std::u16string base = sensor + u"-" + serial;
    if (!PrepareTestFolder(base))
        return false;
    const std::u16string folder = TestFolder();

    // Raw images, no correction: filter 0 and (when the flash table is erased) an empty list.
    const uint8_t filter = ecu->m_HardwareFilter;
    ecu->EnableHardwareFilter(false);
    ecu->SetDeadPixels(0, nullptr, nullptr, 1);
    ecu->SetDeadPixels(0, nullptr, nullptr, 2);
    ecu->ReadBackVideoSettings();
    // The values to restore later are taken after the read-back and before the first change below;
    // taken any later they would be the test's own settings.
    const uint8_t laser = ecu->GetLaserPowerIndex(), integration = ecu->GetIntegrationTime(kBothImagers);
    const uint8_t threshold = ecu->GetThreshold(1);
    const uint8_t lut = m_App.Calibration().m_VideoDefaults.DefaultLUTThreshold;
    ecu->SetLaserPower(kFullLaserPower, true);
    ecu->SetThresholds(lut, kBothImagers);
    std::vector<std::string> images[kCameras];
    // Each grab goes to this one path and is renamed at once, so the next grab does not overwrite
    // it.
    const std::u16string grab = platform::joinPath(folder, u"VIDEO.BMP");
    std::error_code error;
    for (int camera = 1; camera <= kCameras; ++camera)
        for (int j = 1; j <= kImagesPerCamera; ++j) {
            // The index runs at twice j while the label is taken at j - 1: for j = 3 the imagers
            // get index 6 and the file name gets the third label.
            ecu->SetIntegrationTimeIndex(uint8_t(2 * j), kBothImagers);
            // The new integration time gets this pause to take effect before the image is grabbed.
            platform::sleepMs(GrabPause());
            ecu->GrabImageToBitmap(uint8_t(camera), grab);
            char name[400];
            std::snprintf(name, sizeof name, "%s Cam%d PLmax LUT%u TI%s.bmp", platform::toUtf8(base).c_str(), camera,
                          unsigned(lut), kIntegrationLabels[j - 1]);
            const std::string image = platform::nativePath(platform::joinPath(folder, platform::fromUtf8(name)));
            std::filesystem::rename(platform::nativePath(grab), image, error);
            images[camera - 1].push_back(image);
            platform::sleepMs(kSettleFactor * GrabPause());
        }
    // The settings go back before the analysis starts, so the head does not stay at full laser
    // power while files are read and the operator is asked.
    ecu->SetLaserPower(laser, true);
    ecu->SetIntegrationTimeIndex(integration, kBothImagers);
    ecu->SetThresholds(threshold, kBothImagers);
    // Filter 0 was only for the grabs: the filter in force before comes back.
    ecu->SetHardwareFilter(filter);

    std::string report;
    // One set of counts per camera, carried through its five images; Conclude then turns it into
    // that camera's dead-pixel list, so the second loop needs the first one finished.
    std::vector<uint8_t> counts[kCameras];
    for (int camera = 1; camera <= kCameras; ++camera)
        for (const std::string& image : images[camera - 1])
            AnalyseImage(image, counts[camera - 1], report, BriselTestImager(camera));
    report += "\n--- Conclusions ---\n";
    std::vector<DeadPixel> dead[kCameras];
    for (int camera = 1; camera <= kCameras; ++camera)
        dead[camera - 1] = Conclude(counts[camera - 1], report, BriselTestImager(camera));
    const std::u16string reportPath = platform::joinPath(folder, u"Rapport.txt");
    platform::replaceFile(platform::nativePath(reportPath), report);
    const std::u16string calibrationFolder = platform::joinPath(QD_GetHardwarePath(1), u"Calibration");
    std::filesystem::create_directories(platform::nativePath(calibrationFolder), error);
    const char16_t* suffixes[kCameras] = {u"-A.dpx", u"-B.dpx"};
    for (int camera = 0; camera < kCameras; ++camera)
        platform::replaceFile(platform::nativePath(platform::joinPath(calibrationFolder, base + suffixes[camera])),
                              DeadPixelFileText(dead[camera]));
    OpenReport(reportPath);

    // The question covers the total of both cameras. A refusal leaves the report and the two .dpx
    // files in place and skips just the flash tables.
    if (deadpixels::OperatorAgrees(this, dead[0].size() + dead[1].size()))
        for (int camera = 1; camera <= kCameras; ++camera) {
            // Two parallel arrays: columns[i] and rows[i] are one pixel, so both must be filled in
            // the same order. A camera without dead pixels is still stored, with a count of 0.
            std::vector<int32_t> columns, rows;
            for (const DeadPixel& p : dead[camera - 1])
                columns.push_back(p.column), rows.push_back(p.row);
            ecu->StoreDeadPixels(int(columns.size()), columns.data(), rows.data(), uint8_t(camera));
        }
    return true;
}
