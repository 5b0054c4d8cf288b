// The first-generation Pellix production test: continuous video, one image, the trace file and the dead-pixel detection.
#include "scanner/pxs/app/pxs_prod_dialog.h"

#include "framework/calibration/calibration.h"
#include "framework/config/hardware_path.h"
#include "framework/ui/translated_text.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "scanner/framework/folder_removal.h"
#include "scanner/framework/windows/dead_pixel_analysis.h"
#include "scanner/framework/windows/prod_dialog.h"
#include "scanner/pxs/app/pxs_app.h"
#include "scanner/pxs/ecu.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kImageWidth = 640;
constexpr int kImageHeight = 480;

// The unit's camera image: columns from 9 on, a pixel suspect by its distance to the block mean.
deadpixels::Imager UnitImager()
{
    deadpixels::Imager imager;
    imager.width = kImageWidth;
    imager.height = kImageHeight;
    imager.firstColumn = 9;
    imager.suspect = &pxs::IsSuspectPixel;
    imager.memoryError = "Erreur : plus de memoire\n";
    return imager;
}

// The dialog's texts: those it shares with the framework's production dialog, and its own. Each
// control keeps its source, so an open dialog follows a language change.
constexpr const char* kProdContext = "QD_ProdDialog";
constexpr const char* kPxsContext = "CQD_PxsProdDialog";
// Translates at the moment of the call, which suits a message shown once; the controls go through
// QD_Translated instead.
QString PxsText(const char* text) { return QCoreApplication::translate(kPxsContext, text); }

std::filesystem::path Native(const std::u16string& path) { return platform::nativePath(path); }

int Ask(QWidget* owner, const std::string& text, unsigned flags)
{
    return platform::messageBox(owner, text, std::string_view(), flags);
}

} // namespace

namespace pxs {

// The tolerance is 3.92 % of the block mean plus 20 levels, the same above and below. For a mean
// of 100 it is 23.92, so 77 to 123 pass while 76 and 124 are suspect. The fixed part keeps dark
// blocks from flagging small differences: at a mean of 0, a value of 20 still passes.
bool IsSuspectPixel(unsigned value, unsigned mean)
{
    const double tolerance = 0.0392 * double(mean) + 20.0;
    // Both values become double before the subtraction; an unsigned difference would wrap to a
    // huge number for a pixel darker than the mean.
    return std::abs(double(value) - double(mean)) > tolerance;
}

} // namespace pxs

// These texts are more than labels: the chosen one becomes part of the test folder, image and
// report names.
const char* const CQD_PxsProdDialog::kModels[3] = {"PL30", "PL60", "PL120"};

CQD_PxsProdDialog::CQD_PxsProdDialog(CQDPXSApp& application, QWidget* parent)
    : CQD_Dialog(11000, parent, nullptr), m_Application(application)
{
    QD_SetTranslatedText(this, kProdContext, QT_TRANSLATE_NOOP("QD_ProdDialog", "Production functions"));
    // The dialog is the parent and so owns each button; the id is what Control() later finds it
    // by.
    auto button = [this](int id, const char* context, const char* text, const QRect& geometry) {
        auto* b = QD_Translated(new QPushButton(this), context, text);
        SetControlId(b, id);
        b->setGeometry(geometry);
        return b;
    };
    QPushButton* video =
        button(idContinuousVideo, kPxsContext, QT_TRANSLATE_NOOP("CQD_PxsProdDialog", "Continuous video mode"),
               QRect(10, 10, 256, 26));
    // A checkable button flips itself before its click handler runs, so OnContinuousVideo sets the
    // check again from m_ContinuousVideo.
    video->setCheckable(true);
    connect(video, &QPushButton::clicked, this, [this] { OnContinuousVideo(); });
    connect(button(idGetImage, kPxsContext, QT_TRANSLATE_NOOP("CQD_PxsProdDialog", "Get an image"),
                   QRect(10, 42, 256, 26)),
            &QPushButton::clicked, this, [this] { OnGetImage(); });
    connect(button(idGetTraceFile, kPxsContext, QT_TRANSLATE_NOOP("CQD_PxsProdDialog", "Get the ECU Trace file"),
                   QRect(10, 74, 256, 26)),
            &QPushButton::clicked, this, [this] { OnGetTraceFile(); });
    QD_Translated(new QLabel(this), kPxsContext, QT_TRANSLATE_NOOP("CQD_PxsProdDialog", "Model:"))
        ->setGeometry(10, 112, 110, 22);
    m_Model = new QComboBox(this);
    SetControlId(m_Model, idModel);
    m_Model->setGeometry(124, 112, 142, 22);
    for (const char* model : kModels)
        m_Model->addItem(QString::fromLatin1(model));
    // A combo box selects its first entry when filled. Clearing that makes the operator choose a
    // model before detection can be enabled.
    m_Model->setCurrentIndex(-1);
    QD_Translated(new QLabel(this), kProdContext, QT_TRANSLATE_NOOP("QD_ProdDialog", "Serial number:"))
        ->setGeometry(10, 140, 110, 22);
    m_Serial = new QLineEdit(this);
    SetControlId(m_Serial, idSerial);
    m_Serial->setGeometry(124, 140, 142, 22);
    m_Detect =
        button(idDetect, kProdContext, QT_TRANSLATE_NOOP("QD_ProdDialog", "DPX detection..."), QRect(10, 172, 140, 26));
    QPushButton* close =
        button(idClose, kProdContext, QT_TRANSLATE_NOOP("QD_ProdDialog", "Close"), QRect(176, 172, 90, 26));
    close->setDefault(true);
    resize(276, 208);
    // Connected only now that the serial field, the model list and the detect button all exist,
    // since UpdateDetectButton uses the three of them.
    connect(m_Serial, &QLineEdit::textChanged, this, [this](const QString&) { UpdateDetectButton(); });
    connect(m_Model, &QComboBox::currentIndexChanged, this, [this](int) { UpdateDetectButton(); });
    connect(m_Detect, &QPushButton::clicked, this, [this] { OnDetectDpx(); });
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
    m_OpenReport = &deadpixels::OpenReportInEditor;
    m_Detect->setEnabled(false);
}

bool CQD_PxsProdDialog::OnInitDialog()
{
    CQD_Dialog::OnInitDialog();
    m_Serial->clear();
    // Set explicitly, because clear() emits textChanged only if the field held some text. The
    // model choice is left as it was.
    m_Detect->setEnabled(false);
    return true;
}

void CQD_PxsProdDialog::UpdateDetectButton()
{
    m_Detect->setEnabled(!m_Serial->text().isEmpty() && m_Model->currentIndex() >= 0);
}

// Gives the existing link, or opens one through BeginSensor, where any answer but 1 counts as
// failure. The pointer is borrowed from the application: callers test it for null and must not
// keep it in the dialog.
pxs::CQD_Ecu* CQD_PxsProdDialog::Connect()
{
    // Asked at every command: the application deletes its link whenever the unit is closed.
    if (!m_Application.IsConnected() && m_Application.BeginSensor() != 1)
        return nullptr;
    return m_Application.Ecu();
}

void CQD_PxsProdDialog::OnContinuousVideo()
{
    auto* check = static_cast<QPushButton*>(Control(idContinuousVideo));
    pxs::CQD_Ecu* ecu = Connect();
    if (!ecu) {
        // Without a link the click has changed only the button, so its check goes back to the real
        // video state.
        check->setChecked(m_ContinuousVideo);
        return;
    }
    if (m_ContinuousVideo) {
        ecu->StopContinuousMode();
        m_ContinuousVideo = false;
    } else {
        ecu->StartContinuousVideo();
        m_ContinuousVideo = true;
    }
    check->setChecked(m_ContinuousVideo);
}

void CQD_PxsProdDialog::OnGetImage()
{
    pxs::CQD_Ecu* ecu = Connect();
    if (!ecu)
        return;
    // EnableAllChildren(true) would also enable detection with no serial number or model, so the
    // button's state is saved here and put back afterwards.
    const bool detect = m_Detect->isEnabled();
    EnableAllChildren(false);
    ecu->RequestBitmap();
    EnableAllChildren(true);
    m_Detect->setEnabled(detect);
}

void CQD_PxsProdDialog::OnGetTraceFile()
{
    pxs::CQD_Ecu* ecu = Connect();
    if (!ecu)
        return;
    // The PC's copy goes to the sensor's data folder (no drive root to write to here).
    const std::u16string local = platform::joinPath(QD_GetHardwarePath(2), u"Trace.txt");
    // FetchFile only starts the exchange; the wait pumps messages until the transfer is idle, the
    // link is gone or ten seconds have passed.
    if (ecu->FetchFile(platform::nativePath(local), "Trace.txt"))
        m_Application.WaitForFileTransfer();
}

void CQD_PxsProdDialog::StopVideo()
{
    if (!m_ContinuousVideo)
        return;
    // Takes the link as it is rather than through Connect(), so closing the dialog does not open a
    // connection just to stop video. The flag is cleared even when the link has gone.
    if (pxs::CQD_Ecu* ecu = m_Application.Ecu())
        ecu->StopContinuousMode();
    m_ContinuousVideo = false;
}

void CQD_PxsProdDialog::OnOK()
{
    StopVideo();
    CQD_Dialog::OnOK();
}

void CQD_PxsProdDialog::OnCancel()
{
    StopVideo();
    CQD_Dialog::OnCancel();
}

// Checks the link, firmware, model, serial number and folder in turn, and each failure returns
// before RunTest changes a setting of the unit.
void CQD_PxsProdDialog::OnDetectDpx()
{
    pxs::CQD_Ecu* ecu = Connect();
    if (!ecu)
        return;
    // Starts at 0, so a version left unwritten counts as too old and ends the test.
    uint8_t firmware = 0;
    ecu->GetFirmwareVersion(&firmware);
    if (firmware < 2) {
        Ask(this,
            PxsText(QT_TRANSLATE_NOOP("CQD_PxsProdDialog",
                                      "Error: the scanner's firmware does not have the \"dead pixel correction\" "
                                      "feature"))
                .toStdString(),
            platform::MB_OK);
        return;
    }
    if (m_Model->currentIndex() < 0)
        return;
    const std::u16string model = m_Model->currentText().toStdU16String();
    const std::u16string serial = m_Serial->text().toStdU16String();
    // The serial number names a folder that may be deleted whole: nothing that leads elsewhere.
    if (!deadpixels::IsSafeNameComponent(serial)) {
        Ask(this,
            PxsText(QT_TRANSLATE_NOOP("CQD_PxsProdDialog", "Error: the serial number cannot be used as a file name."))
                .toStdString(),
            platform::MB_OK | platform::MB_ICONERROR | platform::MB_TOPMOST);
        return;
    }
    // Model PL60 with serial number 1234 gives the folder PL60-1234 under the sensor's data
    // folder.
    m_TestFolder = ChildFolder(QD_GetHardwarePath(2), model + u"-" + serial);
    if (!deadpixels::PrepareTestFolder(this, m_TestFolder))
        return;
    EnableAllChildren(false);
    RunTest(*ecu, model, serial);
    EnableAllChildren(true);
    // Needed after EnableAllChildren(true), which enables the detect button whatever the fields
    // hold.
    UpdateDetectButton();
}

// Saves the unit's video settings, grabs up to five images at rising integration, restores the
// settings, then analyses the images and offers the resulting list to the operator. The analysis
// works on files alone, so it goes on even if the link was lost during the grabs.
void CQD_PxsProdDialog::RunTest(pxs::CQD_Ecu& firstLink, const std::u16string& model, const std::u16string& serial)
{
    using namespace deadpixels;
    // The grabs are raw: no correction by the unit, which would hide the pixels looked for.
    pxs::CQD_Ecu* ecu = &firstLink;
    ecu->EnableHardwareFilter(0);
    // A count of 0 with null arrays empties the unit's list. The end of the method must therefore
    // leave it either the new list or the calibration's.
    m_Application.SendDeadPixels(0, nullptr, nullptr);
    // Comes before the three values are saved, because those are what is written back to the unit
    // after the grabs.
    ecu->ReadBackVideoSettings();
    const uint8_t laser = ecu->GetLaserPower(), integration = ecu->GetIntegrationIndex();
    const uint8_t threshold = ecu->GetLutThreshold();
    const unsigned lut = m_Application.Calibration().m_VideoDefaults.DefaultLUTThreshold;
    ecu->SetLaserPower(6);
    ecu->WriteLut(uint8_t(lut));
    const std::string base = platform::toUtf8(model) + "-" + platform::toUtf8(serial);
    const std::u16string grab = platform::joinPath(QD_GetHardwarePath(2), u"VIDEO.BMP");
    std::vector<std::string> images;
    std::error_code error;
    // The link is asked for again at each pass and a null one ends the series early, leaving fewer
    // images to analyse. The integration index is 2 * k, so the passes use 2, 4, 6, 8 and 10.
    for (int k = 1; k <= 5 && (ecu = m_Application.Ecu()); ++k) {
        ecu->SetIntegration(uint8_t(2 * k));
        platform::sleepMs(m_PauseAfterIntegrationMs);
        // The first image may still carry the previous integration time.
        ecu->RequestBitmap();
        // This second image is the one kept: the rename below moves VIDEO.BMP after both requests.
        ecu->RequestBitmap();
        char name[400];
        std::snprintf(name, sizeof name, "%s PLmax LUT%u TI%s.bmp", base.c_str(), lut, kIntegrationLabels[k - 1]);
        const std::string image =
            platform::nativePath(platform::joinPath(m_TestFolder, platform::fromUtf8(std::string(name))));
        // Moving the grab frees the VIDEO.BMP name for the next pass. The error_code overload
        // reports a failure without throwing, which would skip the restoring of the unit's
        // settings.
        std::filesystem::rename(Native(grab), image, error);
        images.push_back(image);
        platform::sleepMs(m_PauseAfterImageMs);
    }
    // Asked for once more, since the loop may have ended on a lost link. The filter is switched on
    // outright, not put back to a saved state.
    if ((ecu = m_Application.Ecu())) {
        ecu->SetLaserPower(laser);
        ecu->SetIntegration(integration);
        ecu->WriteLut(threshold);
        ecu->EnableHardwareFilter(1);
    }

    const Imager imager = UnitImager();
    // One byte for each of the 640 x 480 = 307200 pixels, zeroed once and passed to every
    // analysis, so the findings of all images add up before Conclude reads them.
    std::vector<uint8_t> counts(size_t(kImageWidth) * kImageHeight, 0);
    std::string report;
    for (const std::string& image : images)
        AnalyseImage(image, counts, report, imager);
    report += "\n--- Conclusions ---\n";
    const std::vector<DeadPixel> dead = Conclude(counts, report, imager);
    const std::u16string reportPath = WriteTestFiles(m_TestFolder, report, model + u"-" + serial, dead);
    if (m_OpenReport)
        m_OpenReport(reportPath);
    // Stays false when the operator declines as well as when the list is refused; both lead to the
    // calibration's list being sent again.
    bool sent = false;
    if (OperatorAgrees(this, dead.size())) {
        std::vector<int32_t> columns, rows;
        // The two arrays run in parallel: the same index in each gives one pixel's column and row.
        for (const DeadPixel& p : dead)
            columns.push_back(p.column), rows.push_back(p.row);
        sent = m_Application.SendDeadPixels(int(dead.size()), columns.data(), rows.data());
        // Only a list over the limit gets this message; any other refusal goes straight on to the
        // calibration's list.
        if (!sent && dead.size() > pxs::CQD_Ecu::kMaxDeadPixels) {
            const QString refused =
                PxsText(QT_TRANSLATE_NOOP("CQD_PxsProdDialog",
                                          "Error: the unit takes at most %1 dead pixels; the list was not sent."))
                    .arg(int(pxs::CQD_Ecu::kMaxDeadPixels));
            Ask(this, refused.toStdString(), platform::MB_OK | platform::MB_ICONWARNING);
        }
    }
    // Without the new list the unit gets back the calibration's, which it had before the test.
    if (!sent)
        m_Application.SendCalibrationDeadPixels();
}
