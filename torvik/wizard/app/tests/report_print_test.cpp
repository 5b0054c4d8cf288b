// The REP viewer and its printed report: a PDF of a ball-bar report whose text (read back by pdftotext) holds
// the report's labels and figures, in English and in Italian; the viewer's refusals.
#include "torvik/wizard/app/language_catalogue.h"
#include "torvik/wizard/app/report_viewer.h"

#include "torvik/wizard/model/report_figures.h"
#include "torvik/wizard/model/tests/wizard_fixture.h"
#include "testing/widget_fit.h"
#include "testing/window_shots.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <cmath>

namespace torvik::wizard {
namespace {

// Set-up fills two zones with points whose figures can be worked out by hand; writeReport turns
// them into a REP file, and the tests read that file back through the model, the viewer or a
// printed PDF. The point zone fixes the centre from which the bar zone's lengths are measured, so
// changing one set of points moves the figures of both.
class ReportPrintTest : public test::WizardFixture {
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        installLanguageCatalogue();
        loadArm(0);
        zones = std::make_unique<std::array<AcquisitionZone, kMaxReportZones>>();
        AcquisitionZone& points = (*zones)[0];
        points.type = kZonePoint;
        points.count = 3;
        // The centroid is (100, 200, 300). The first two points lie 1 away from it on each axis,
        // at a distance of sqrt(3) = 1.732, and the third lies on it.
        const double p[3][3] = {{99, 199, 299}, {101, 201, 301}, {100, 200, 300}};
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c)
                points.positions[i][c] = p[i][c];
        // Bar points along x from the centre (100, 200, 300): lengths 500.1, 499.95, 500.02.
        AcquisitionZone& bar = (*zones)[1];
        bar.type = kZoneBar;
        bar.count = 3;
        const double lengths[3] = {500.1, 499.95, 500.02};
        for (int i = 0; i < 3; ++i) {
            // The offset runs along x alone, so a point's distance from the centre is exactly its
            // length.
            bar.positions[i][0] = 100 + lengths[i];
            bar.positions[i][1] = 200;
            bar.positions[i][2] = 300;
        }
    }
    std::string writeReport(int language)
    {
        ReportParameters parameters;
        parameters.languageCode = language;
        // Against this nominal length the three errors are +0.1, -0.05 and +0.02, the numbers that
        // the figures below rest on.
        parameters.barLength = 500;
        // This text comes out as the serial number in the printed report.
        parameters.texts[4] = "S123";
        const std::string file = path("bar.rep");
        // Only the first two zones of the array are written. The path is handed back even when the
        // write fails, so the reader's own check fails next.
        EXPECT_EQ(WriteCalibrationReport(file, 2, zones->data(), parameters), kRepWritten);
        return file;
    }
    // The PDF's text as pdftotext gives it, spaces collapsed.
    static QString pdfText(const QString& pdf)
    {
        QProcess tool;
        // The final dash makes pdftotext write to its standard output, from where the text is read
        // without a second file.
        tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(tool.waitForFinished(60000));
        // Collapsing each run of blanks and line breaks into one space lets a label and its figure
        // be found as one phrase, however wide the gap that the layout leaves between them.
        return QString::fromUtf8(tool.readAllStandardOutput()).simplified();
    }
    std::unique_ptr<std::array<AcquisitionZone, kMaxReportZones>> zones;
};

TEST_F(ReportPrintTest, FiguresOfTheBarZone)
{
    CalibrationReport report;
    ASSERT_EQ(ReadCalibrationReport(writeReport(0), report), kRepRead);
    const BarReportFigures f = barReportFigures(report);
    EXPECT_EQ(f.points, 3);
    EXPECT_NEAR(f.minimumError, -0.05, 1e-9);
    EXPECT_NEAR(f.maximumError, 0.1, 1e-9);
    // The deviation is taken about the nominal length, not the mean, and divided by the number of
    // points: (0.01 + 0.0025 + 0.0004) / 3 = 0.0043, whose root doubled is 0.131, as printed in
    // the PDF.
    EXPECT_NEAR(f.twoSigma, 2 * std::sqrt((0.01 + 0.0025 + 0.0004) / 3), 1e-9);
}

TEST_F(ReportPrintTest, PdfHoldsTheReportsLabelsAndFigures)
{
    // Looked up first, so that a machine without the tool fails with the package's name instead of
    // a list of missing texts.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) << "poppler-utils";
    struct Case {
        int language;
        std::vector<const char*> texts;
    };
    const Case cases[] = {
        {0,
         {"1/2", "Calibration report", "- Pages: 2", "- Date of issue:", "Reference", "- Object: Quenda Arm measuring arm",
          "- Manufacturer: Quenda Technologies", "- Model: Torvik3D", "- Serial number: S123", "- Measuring date:",
          "- Samples used: Calibration Bar", "- Nominal bar length: 500.000 mm", "- Points number: 3",
          "- Error: min -0.050 max 0.100", "- 2sigma error: 0.131", "2/2", "Length Measure in workspace"}},
        {1,
         {"Report di calibrazione", "- Numero di pagine: 2", "- Oggetto: Braccio di misura Quenda Arm",
          "- Matricola: S123", "- Campioni impiegati: Asta di calibrazione", "- Lunghezza nominale asta: 500.000 mm",
          "- Numero punti: 3", "- Errore 2sigma: 0.131", "Misura di lunghezza nel volume di lavoro"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        CFileREP viewer;
        // The program's language is not set in this test; the code stored in the report decides
        // the language of the labels.
        ASSERT_TRUE(viewer.ReadCalibrationReport(writeReport(c.language)));
        const QString pdf = QString::fromStdString(path("report.pdf"));
        ASSERT_TRUE(viewer.PrintToPdf(pdf));
        const QString text = pdfText(pdf);
        for (const char* t : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    }
}

TEST_F(ReportPrintTest, ViewerKeepsWhatItShowedWhenAFileIsRefused)
{
    // Boxes from the set-up are dropped, so that the list compared below holds the two refusals
    // alone.
    boxes.clear();
    CFileREP viewer;
    ASSERT_TRUE(viewer.ReadCalibrationReport(writeReport(0)));
    window_shots::save(&viewer, QStringLiteral("torvik-wizard-report-viewer"));
    EXPECT_EQ(viewer.statistic(0), QStringLiteral("1.732")) << "the point zone's largest distance from its centroid";
    // Seven characters replace seven, so the file keeps its length and the rest of its content;
    // only the identifying text is wrong.
    writeFile(path("bad.rep"), readFile(path("bar.rep")).replace(readFile(path("bar.rep")).find("Calibra"), 7, "Other!!"));
    EXPECT_FALSE(viewer.ReadCalibrationReport(path("bad.rep")));
    EXPECT_FALSE(viewer.ReadCalibrationReport(path("missing.rep")));
    // A file with the wrong content and a file that cannot be opened are told apart, in the order
    // in which they were tried.
    EXPECT_EQ(boxes, (std::vector<std::u16string>{u"_rep file format not compatible", u"_error opening rep file"}));
    // Both refusals leave the earlier report in place: its two zones and the figure worked out
    // from them.
    EXPECT_EQ(viewer.report().zoneCount, 2);
    EXPECT_EQ(viewer.statistic(0), QStringLiteral("1.732"));
}

// The viewer on a ball-bar report in each of the wizard's languages: every text fits and no control leaves
// its place.
TEST_F(ReportPrintTest, ViewerFitsInEveryLanguage)
{
    ASSERT_EQ(widget_fit::fontDpi(), widget_fit::dpiAsked());
    for (int language = 0; language < kLanguageCount; ++language) {
        SetLanguageOffset(language);
        CFileREP viewer;
        // The report is written in the language under test as well, so the viewer's labels and the
        // report's own language agree.
        ASSERT_TRUE(viewer.ReadCalibrationReport(writeReport(language)));
        const std::string faults = widget_fit::report(&viewer);
        EXPECT_TRUE(faults.empty()) << "[" << language << "]:\n" << faults;
    }
    SetLanguageOffset(kLanguageEnglish);
}

} // namespace
} // namespace torvik::wizard
