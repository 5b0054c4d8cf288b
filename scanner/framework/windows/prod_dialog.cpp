// The production dialog: serial number, the dead-pixel test's grabs, report, ".dpx" file and the operator's verdict.
#include "scanner/framework/windows/prod_dialog.h"

#include "framework/calibration/calibration.h"
#include "framework/config/hardware_path.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "scanner/framework/folder_removal.h"
#include "scanner/framework/scanner_base.h"
#include "scanner/framework/windows/dead_pixel_analysis.h"
#include "scanner/framework/windows/scanner_device.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path Native(const std::u16string& path) { return platform::nativePath(path); }

// The message box has an empty title. The temporary string behind the view lives until the call
// returns, so the view stays valid while the box is open.
int Ask(QWidget* owner, const QString& text, unsigned flags)
{
    return platform::messageBox(owner, std::u16string_view(text.toStdU16String()), std::u16string_view(), flags);
}

} // namespace

// Builds the fixed layout, then fills in the texts through RetranslateUi. That call must come
// after the controls exist and have their ids, since the close button is looked up by id.
QD_ProdDialog::QD_ProdDialog(CQD_ScannerBase& application, QWidget* parent, ProductionTestSettings settings)
    : CQD_Dialog(11000, parent, nullptr), m_Application(application), m_Settings(std::move(settings))
{
    m_SerialLabel = new QLabel(this);
    QLabel* label = m_SerialLabel;
    label->setGeometry(10, 12, 110, 22);
    m_Serial = new QLineEdit(this);
    SetControlId(m_Serial, m_Settings.serialControl);
    m_Serial->setGeometry(124, 12, 140, 22);
    m_Detect = new QPushButton(this);
    SetControlId(m_Detect, idDetect);
    m_Detect->setGeometry(10, 44, 140, 26);
    auto* close = new QPushButton(this);
    SetControlId(close, idClose);
    close->setGeometry(174, 44, 90, 26);
    resize(276, 82);
    // An empty serial number keeps the detection button disabled, so a test is started from it
    // only with some text entered.
    connect(m_Serial, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_Detect->setEnabled(!text.isEmpty()); });
    connect(m_Detect, &QPushButton::clicked, this, [this] { OnDetectDeadPixels(); });
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
    // Default way to show the report. RunTest checks this member before calling it, so it may also
    // be empty.
    m_OpenReport = &deadpixels::OpenReportInEditor;
    m_Detect->setEnabled(false);
    RetranslateUi();
}

// The production texts were written in French: the French catalogue gives them word for word.
void QD_ProdDialog::RetranslateUi()
{
    setWindowTitle(QCoreApplication::translate("QD_ProdDialog", "Production functions"));
    m_SerialLabel->setText(QCoreApplication::translate("QD_ProdDialog", "Serial number:"));
    m_Detect->setText(QCoreApplication::translate("QD_ProdDialog", "DPX detection..."));
    if (auto* close = qobject_cast<QPushButton*>(Control(idClose)))
        close->setText(QCoreApplication::translate("QD_ProdDialog", "Close"));
}

bool QD_ProdDialog::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    // Disabled explicitly, because clearing a field that is already empty sends no textChanged.
    m_Detect->setEnabled(false);
    m_Serial->clear();
    return true;
}

bool QD_ProdDialog::ConnectSensor()
{
    // Asked again each time: the plug-in's device object goes when its sensor is closed.
    if (!m_Application.IsConnected() && m_Application.BeginSensor() != 1)
        return false;
    // Taken afresh for each test, so RunTest does not use a pointer kept from an earlier
    // connection.
    m_Device = m_Application.Device();
    return m_Device != nullptr;
}

// Checks the connection and the names first, while the controls are still enabled, so the early
// returns have nothing to undo. RunTest then does all the work before this handler returns.
void QD_ProdDialog::OnDetectDeadPixels()
{
    if (!ConnectSensor())
        return;
    const std::u16string serial = m_Serial->text().toStdU16String();
    // A model given in the settings takes precedence over the sensor type held in the calibration.
    const std::u16string sensor =
        m_Settings.model.empty() ? std::u16string(m_Application.Calibration().m_TypeCapteur) : m_Settings.model;
    // Both names go into folder and file names, and the folder may be deleted whole: a name that
    // could lead elsewhere is never used.
    if (!deadpixels::IsSafeNameComponent(serial) || !deadpixels::IsSafeNameComponent(sensor)) {
        Ask(this,
            QCoreApplication::translate("QD_ProdDialog",
                                        "Error: the serial number or the sensor name cannot be used as a file name."),
            platform::MB_OK | platform::MB_ICONERROR | platform::MB_TOPMOST);
        return;
    }
    EnableAllChildren(false);
    RunTest(sensor, serial);
    EnableAllChildren(true);
    // Enabling all children also enables this button, so the rule about the empty serial number is
    // applied again.
    m_Detect->setEnabled(!m_Serial->text().isEmpty());
}

bool QD_ProdDialog::PrepareTestFolder(const std::u16string& base)
{
    // The folder is kept in a member because RunTest uses it for the grabs and the report.
    m_TestFolder = ChildFolder(QD_GetHardwarePath(2), base);
    return deadpixels::PrepareTestFolder(this, m_TestFolder);
}

// Runs the whole test: grabs under test settings, restored settings, analysis, files, then the
// operator's answer. It returns false only when the test folder is refused; disagreeing with the
// conclusions still returns true.
bool QD_ProdDialog::RunTest(const std::u16string& sensor, const std::u16string& serial)
{
    using namespace deadpixels;
    // Names the test folder, the images and the ".dpx" file alike: sensor "ABC" with serial "123"
    // gives "ABC-123".
    const std::u16string base = sensor + u"-" + serial;
    if (!PrepareTestFolder(base))
        return false;
    // Passing this to rename keeps a failed rename from throwing, so the loop still reaches the
    // lines that restore the device.
    std::error_code error;

    ScannerDevice& device = *m_Device;
    // The grabs are raw images: without the filter and, unless the line says otherwise, without the
    // sensor's own correction, so that the pixels it already corrects are counted again.
    device.EnableHardwareFilter(false);
    if (m_Settings.clearSensorList)
        device.SetDeadPixels(0, nullptr, nullptr);
    // Comes before the getters, so that a device layer which implements the read-back can refresh
    // the values about to be saved.
    device.ReadBackVideoSettings();
    // Kept so that the laser power, integration index and threshold can be put back after the
    // grabs.
    const uint8_t laser = device.GetLaserPowerIndex(), integration = device.GetIntegrationTimeIndex();
    const uint8_t threshold = device.GetThreshold();
    device.SetLaserPower(6);
    device.SetThresholds(m_Settings.threshold);
    std::vector<std::string> images;
    const std::u16string grab = platform::joinPath(m_TestFolder, u"VIDEO.BMP");
    // A setting of zero or less still gives one image per integration time.
    const int perIntegration = std::max(1, m_Settings.imagesPerIntegration);
    // Uses the indexes 2, 4, 6, 8 and 10, each with its own label in the file name. With 3 images
    // per integration the series has 15 images.
    for (int k = 1; k <= 5; ++k) {
        device.SetIntegrationTimeIndex(uint8_t(2 * k));
        platform::sleepMs(m_PauseMs);
        for (int n = 1; n <= perIntegration; ++n) {
            // With one image per integration time, two grabs go to the same path and only one file
            // is kept. With several, each grab is kept.
            if (perIntegration == 1)
                device.GrabImageToBitmap(grab);
            device.GrabImageToBitmap(grab);
            char name[400];
            // The image number is added only when there are several, to keep their names apart.
            // snprintf cuts a name that exceeds the buffer and still terminates it.
            if (perIntegration == 1)
                std::snprintf(name, sizeof name, "%s PLmax LUT%u TI%s.bmp", platform::toUtf8(base).c_str(),
                              unsigned(m_Settings.threshold), kIntegrationLabels[k - 1]);
            else
                std::snprintf(name, sizeof name, "%s PLmax LUT%u TI%s %d.bmp", platform::toUtf8(base).c_str(),
                              unsigned(m_Settings.threshold), kIntegrationLabels[k - 1], n);
            const std::string image = platform::nativePath(platform::joinPath(m_TestFolder, platform::fromUtf8(name)));
            // Moves the grab out of the way, since the next one is written to the same VIDEO.BMP.
            std::filesystem::rename(Native(grab), image, error);
            images.push_back(image);
            platform::sleepMs(m_PauseMs);
        }
    }
    // The analysis needs only the saved files, so the device leaves the test settings before the
    // report and the question appear.
    device.SetLaserPower(laser);
    device.SetIntegrationTimeIndex(integration);
    device.SetThresholds(threshold);
    device.EnableHardwareFilter(true);

    const Imager& imager = m_Settings.imager;
    // One counter per pixel, starting at zero and passed along with the same report for each
    // image, so that Conclude judges the series as a whole. The cast makes the product a size_t.
    std::vector<uint8_t> counts(size_t(imager.width) * imager.height, 0);
    std::string report;
    for (const std::string& image : images)
        AnalyseImage(image, counts, report, imager);
    report += "\n--- Conclusions ---\n";
    std::vector<DeadPixel> dead = Conclude(counts, report, imager);
    // Shifts the coordinates to the numbering the line expects: with an origin of 1, column 0 and
    // row 41 become 1 and 42. Done before writing, so the file and the device get the same
    // numbers.
    for (DeadPixel& p : dead)
        p.column += m_Settings.listOrigin, p.row += m_Settings.listOrigin;
    // Written before the question, so the operator can read the report first. The ".dpx" file is
    // therefore written whatever the answer.
    const std::u16string reportPath = WriteTestFiles(m_TestFolder, report, base, dead);
    if (m_OpenReport)
        m_OpenReport(reportPath);
    if (OperatorAgrees(this, dead.size())) {
        // Two parallel arrays: the same index in both is one pixel. With no dead pixels the count
        // sent is 0.
        std::vector<int32_t> columns, rows;
        for (const DeadPixel& p : dead)
            columns.push_back(p.column), rows.push_back(p.row);
        device.SetDeadPixels(int(dead.size()), columns.data(), rows.data());
    } else if (m_Settings.clearSensorList) {
        // Needed only where the test emptied the sensor's list; otherwise a refusal leaves the
        // list as it was.
        device.RestoreDeadPixels();
    }
    return true;
}

namespace deadpixels {

void OpenReportInEditor(const std::u16string& path)
{
    // Hands the file to the desktop, which opens it with the application set for its type.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(platform::nativePath(path))));
}

// An existing folder is deleted only after a Yes. Any other answer leaves it untouched and returns
// false, which ends the test before the device settings are changed.
bool PrepareTestFolder(QWidget* owner, const std::u16string& folder)
{
    std::error_code error;
    if (std::filesystem::exists(Native(folder), error)) {
        const QString question =
            QCoreApplication::translate("QD_ProdDialog",
                                        "Warning: the folder %1 already exists.\nDo you want to delete it?")
                .arg(QString::fromStdString(platform::nativePath(folder)));
        if (Ask(owner, question, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_TOPMOST) !=
            platform::IDYES)
            return false;
        DeleteFolder(owner, folder);
    }
    // Creates missing parent folders too, and a folder that already exists is not an error.
    std::filesystem::create_directories(Native(folder), error);
    return true;
}

// Puts the report in the test folder and the dead-pixel list in the Calibration folder, for
// example as "ABC-123.dpx". It returns the report's path for the caller to open.
std::u16string WriteTestFiles(const std::u16string& folder, const std::string& report, const std::u16string& name,
                              const std::vector<DeadPixel>& dead)
{
    const std::u16string reportPath = platform::joinPath(folder, u"Rapport.txt");
    platform::replaceFile(platform::nativePath(reportPath), report);
    // Built from a different hardware path than the test folder, and created if it does not exist
    // yet.
    const std::u16string calibrationFolder = platform::joinPath(QD_GetHardwarePath(1), u"Calibration");
    std::error_code error;
    std::filesystem::create_directories(Native(calibrationFolder), error);
    platform::replaceFile(platform::nativePath(platform::joinPath(calibrationFolder, name + u".dpx")),
                          DeadPixelFileText(dead));
    return reportPath;
}

// Only an explicit Yes counts as agreement. The question is asked even when the count is 0.
bool OperatorAgrees(QWidget* owner, size_t deadPixels)
{
    const QString question =
        QCoreApplication::translate("QD_ProdDialog", "Do you agree with the conclusions (%1 dead pixels)?")
            .arg(qulonglong(deadPixels));
    return Ask(owner, question, platform::MB_YESNO) == platform::IDYES;
}

} // namespace deadpixels
