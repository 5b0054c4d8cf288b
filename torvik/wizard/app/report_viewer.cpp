// The REP viewer and its printed report.
#include "torvik/wizard/app/report_viewer.h"

#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/language_strings.h"
#include "torvik/wizard/app/report_print.h"
#include "torvik/wizard/app/wizard_app.h"
#include "torvik/wizard/app/qt_text.h"
#include "torvik/wizard/app/wizard_dialogs.h"
#include "torvik/wizard/app/wizard_prompts.h"
#include "torvik/wizard/app/zone_chart.h"
#include "torvik/wizard/model/acquisition.h"
#include "torvik/wizard/model/report_figures.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

namespace torvik::wizard {

namespace {


} // namespace

// Displays a REP calibration report as charts and statistics and sends it to a printer, a PDF file
// or a preview. A file is read into a local report that replaces report_ after a successful read,
// and refresh() then redraws the charts and labels from report_. The three outputs all go through
// Print(), which collects the dates and serial number afresh before drawing, so they follow the
// report on display. runReportViewer opens the dialog on a path, and the user can load others from
// there.
CFileREP::CFileREP(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QCoreApplication::translate("TorvikWizard", "_File REP management"));
    auto* layout = new QGridLayout(this);
    for (int c = 0; c < 4; ++c) {
        charts_[c] = new ZoneChart(this);
        // Charts 0 to 2 are the coordinates of the points and 3 the bar lengths, which is named
        // 1038 because 1034 belongs to the length field.
        charts_[c]->setObjectName(QString::number(c < 3 ? 1031 + c : 1038));
        layout->addWidget(charts_[c], c, 0, 1, 3);
    }
    for (int i = 0; i < 3; ++i) {
        statistics_[i] = new QLabel(QStringLiteral(" -"), this);
        statistics_[i]->setObjectName(QString::number(1052 + i));
        layout->addWidget(statistics_[i], 4, i);
    }
    barLength_ = new QLineEdit(this);
    barLength_->setReadOnly(true);
    barLength_->setObjectName(QStringLiteral("1034"));
    layout->addWidget(new QLabel(langText(kTextBarLength), this), 5, 0);
    layout->addWidget(barLength_, 5, 1);
    auto* open = new QPushButton(QCoreApplication::translate("TorvikWizard", "_Open REP"), this);
    auto* preview = new QPushButton(QCoreApplication::translate("TorvikWizard", "Preview..."), this);
    auto* print = new QPushButton(QCoreApplication::translate("TorvikWizard", "Print..."), this);
    auto* pdf = new QPushButton(QCoreApplication::translate("TorvikWizard", "PDF..."), this);
    auto* close = new QPushButton(langText(kTextOk), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {open, preview, print, pdf, close})
        buttons->addWidget(b);
    layout->addLayout(buttons, 6, 0, 1, 3);
    connect(open, &QPushButton::clicked, this, [this] {
        if (auto path = wizardPrompts().openFile(this, QString(), QString(), QCoreApplication::translate("TorvikWizard", "REP Files (*.rep)")))
            ReadCalibrationReport(path->toStdString());
    });
    connect(preview, &QPushButton::clicked, this, [this] { Preview(); });
    connect(print, &QPushButton::clicked, this, [this] {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        if (dialog.exec() == QDialog::Accepted)
            Print(printer);
    });
    connect(pdf, &QPushButton::clicked, this, [this] {
        if (auto path = wizardPrompts().saveFile(this, QString(), QString(), QCoreApplication::translate("TorvikWizard", "PDF Files (*.pdf)"),
                                                 QStringLiteral("pdf")))
            PrintToPdf(*path);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

bool CFileREP::ReadCalibrationReport(const std::string& utf8Path)
{
    CalibrationReport read;
    // The qualifier picks the free function; the bare name would find this member. report_ stays
    // as it was until the read has succeeded.
    const int r = wizard::ReadCalibrationReport(utf8Path, read);
    if (r != kRepRead) {
        platform::messageBox(this, repReadMessage(r), u"", r == kRepCannotOpen ? platform::MB_OK : platform::MB_ICONERROR);
        return false;
    }
    report_ = std::move(read);
    path_ = utf8Path;
    barLength_->setText(QString::fromStdString(platform::formatC("%f", report_.parameters.barLength)));
    refresh();
    return true;
}

void CFileREP::refresh()
{
    const AcquisitionZone& points = (*report_.zones)[0];
    for (int c = 0; c < 3; ++c) {
        double lo = kRangeStartMinimum, hi = kRangeStartMaximum;
        std::vector<double> values;
        // With no zones the loop does not run, so the zone is bound above but its points stay
        // unread, and the chart gets an empty list with the starting range.
        for (int p = 0; report_.zoneCount > 0 && p < points.count; ++p) {
            values.push_back(points.positions[p][c]);
            lo = std::min(lo, points.positions[p][c]);
            hi = std::max(hi, points.positions[p][c]);
        }
        charts_[c]->setValues(values, coordinateChart(lo, hi, int(values.size()), charts_[c]->height()));
    }
    const BarReportFigures f = barReportFigures(report_);
    charts_[3]->setVisible(report_.zoneCount > 1);
    if (!f.lengths.empty()) {
        const auto [lo, hi] = std::minmax_element(f.lengths.begin(), f.lengths.end());
        charts_[3]->setValues(f.lengths, barChart(*lo, *hi, f.nominal, f.points, charts_[3]->height()));
    }
    DistanceStatistics s;
    // Distances are taken from the points' own centroid, so it is computed first. Without points s
    // keeps its defaults, and the labels show a dash whenever s.valid is false.
    if (report_.zoneCount > 0 && points.count > 0) {
        double centre[3];
        centroidOf(points.positions, points.count, centre);
        s = distanceStatistics(points.positions, points.count, centre);
    }
    const double values[3] = {s.maximum, s.mean, s.sigma};
    for (int i = 0; i < 3; ++i)
        statistics_[i]->setText(s.valid ? QString::fromStdString(platform::formatC("%.3f", values[i]))
                                        : QStringLiteral(" -"));
}

// The index is 0 for the maximum, 1 for the mean and 2 for sigma, the order set in refresh();
// callers have to stay within it.
QString CFileREP::statistic(int which) const
{
    return statistics_[which]->text();
}

ReportPrintTexts CFileREP::printTexts() const
{
    ReportPrintTexts t;
    t.issueDate = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    t.measuringDate = t.issueDate;
    ArmIdentity identity;
    // An arm that answers wins over the file: its serial is printed even when the report on
    // display names another. The file's fifth text is used when the read returns anything but 0.
    if (ReadArmFirmwareInfo(identity) == 0)
        t.serialNumber = QString::fromStdString(identity.serial);
    else
        t.serialNumber = QString::fromStdString(report_.parameters.texts[4]);
    return t;
}

bool CFileREP::Print(QPrinter& printer)
{
    printer.setDocName(QString::fromLatin1(kWizardTitle));
    printer.setFromTo(1, 2);
    return printCalibrationReport(printer, report_, printTexts());
}

bool CFileREP::PrintToPdf(const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set explicitly, so the output is PDF even if the path lacks that ending. High resolution
    // does not change the layout, since it is drawn in fractions of the page.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return Print(printer);
}

void CFileREP::Preview()
{
    QPrintPreviewDialog preview(this);
    preview.setWindowTitle(QStringLiteral("QuendaArm WIZARD ") + langText(2233));
    // The preview asks for a repaint whenever it needs the pages again, such as after a change of
    // paper, and each time the whole report is drawn anew.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { Print(*printer); });
    preview.exec();
}

void runReportViewer(QWidget* parent, const std::string& utf8Path)
{
    CFileREP viewer(parent);
    // A failed read has already shown its message; the viewer opens all the same, with no report
    // loaded, and another can be chosen.
    viewer.ReadCalibrationReport(utf8Path);
    viewer.exec();
}

} // namespace torvik::wizard
