// The two-page printed calibration report.
#include "torvik/wizard/app/report_print.h"

#include "platform/numbers.h"
#include "torvik/wizard/model/report_figures.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvik::wizard {

namespace {

// Paints the calibration report on two pages of whatever paged device it is given. One painter
// serves both: the first page gets the report's head and bar figures as captioned rows, the second
// a chart of the measured lengths. Positions and font sizes are fractions of the page, 25 rows to
// its height, so the layout follows the device's resolution. Both pages take their numbers from
// barReportFigures for the same report.
struct Row {
    int k;
    const char* italian;
    const char* english;
};

QString fmt(const std::string& text)
{
    return QString::fromStdString(text);
}

void drawPage1(QPainter& p, const QRect& page, const CalibrationReport& report, const ReportPrintTexts& texts, bool it)
{
    const int w = page.width(), h = page.height();
    QFont font(QStringLiteral("DejaVu Sans"));
    // With a page 3000 pixels high the font is 50 pixels and the rows are 120 apart. The floor of
    // 1 is there because a font's pixel size has to be above zero.
    font.setPixelSize(std::max(1, h / 60));
    p.setFont(font);
    const int labelX = w / 11, valueX = 4 * w / 11;
    auto y = [&](int k) { return k * h / 25; };
    auto text = [&](int x, int k, const QString& s) { p.drawText(QPoint(x, y(k)), s); };
    auto label = [&](int k, const char* italian, const char* english) {
        text(labelX, k, QString::fromUtf8(it ? italian : english));
    };
    const QString logo = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("logo.bmp"));
    const QRect logoBox(w / 30, h / 150, int(w / 2.5), h / 14);
    QImage image(logo);
    // The logo is read beside the program; when it cannot be loaded, its name is printed in the
    // box. The top left 800 by 180 pixels are scaled to the box, so a larger image is cropped.
    if (image.isNull())
        p.drawText(logoBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Logo.bmp"));
    else
        p.drawImage(logoBox, image, QRect(0, 0, 800, 180));
    text(w - w / 11, 0 + 1, QStringLiteral("1/2"));
    const BarReportFigures f = barReportFigures(report);
    label(4, "Report di calibrazione", "Calibration report");
    label(5, "- Numero di pagine: ", "- Pages: ");
    text(valueX, 5, QStringLiteral("2"));
    label(6, "- Data di emissione: ", "- Date of issue: ");
    text(valueX, 6, texts.issueDate);
    label(8, "Riferimento", "Reference");
    label(9, "- Oggetto: ", "- Object: ");
    text(valueX, 9, QString::fromUtf8(it ? "Braccio di misura Quenda Arm" : "Quenda Arm measuring arm"));
    label(10, "- Costruttore:", "- Manufacturer:");
    text(valueX, 10, QStringLiteral("Quenda Technologies"));
    label(11, "- Modello: ", "- Model: ");
    text(valueX, 11, QStringLiteral("Torvik3D"));
    label(12, "- Matricola: ", "- Serial number: ");
    text(valueX, 12, texts.serialNumber);
    label(13, "- Data delle misure: ", "- Measuring date: ");
    text(valueX, 13, texts.measuringDate);
    label(14, "- Campioni impiegati: ", "- Samples used: ");
    text(valueX, 14, QString::fromUtf8(it ? "Asta di calibrazione" : "Calibration Bar"));
    label(16, "- Lunghezza nominale asta: ", "- Nominal bar length: ");
    text(valueX, 16, fmt(platform::formatC("%.3f mm", f.nominal)));
    label(17, "- Numero punti: ", "- Points number: ");
    text(valueX, 17, QString::number(f.points));
    label(18, "- Errore: ", "- Error: ");
    text(valueX, 18, fmt(platform::formatC("min %.3f  max %.3f", f.minimumError, f.maximumError)));
    label(19, "- Errore 2sigma: ", "- 2sigma error: ");
    text(valueX, 19, fmt(platform::formatC("%.3f", f.twoSigma)));
    // Footer band: two lines, white on blue.
    QFont small = font;
    small.setPixelSize(std::max(1, h / 80));
    p.setFont(small);
    const int band = 2 * p.fontMetrics().height() + 4;
    const QRect footer(0, h - band, w, band);
    p.fillRect(footer, QColor(0, 0, 160));
    p.setPen(Qt::white);
    p.drawText(footer, Qt::AlignCenter,
               QStringLiteral("Quenda Technologies\nwww.quenda-technologies.example"));
    // Page 2 uses the same painter and sets no pen before it starts drawing, so white would carry
    // over.
    p.setPen(Qt::black);
    p.setFont(font);
}

void drawPage2(QPainter& p, const QRect& page, const CalibrationReport& report, bool it)
{
    const int w = page.width(), h = page.height();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(1, h / 60));
    p.setFont(font);
    p.drawText(QPoint(w - w / 12, h / 25), QStringLiteral("2/2"));
    const QRect title(w / 11, 2 * h / 25, w - 2 * w / 11, h / 25);
    p.drawRect(title);
    p.drawText(title, Qt::AlignCenter,
               QString::fromUtf8(it ? "Misura di lunghezza nel volume di lavoro" : "Length Measure in workspace"));
    const BarReportFigures f = barReportFigures(report);
    // Without lengths the page ends at its title; the extremes below need at least one value.
    if (f.lengths.empty())
        return;
    const QRect chart(w / 11, 4 * h / 25, w - 2 * w / 11, 18 * h / 25);
    p.drawRect(chart);
    const auto [lo, hi] = std::minmax_element(f.lengths.begin(), f.lengths.end());
    const double middle = (*lo + *hi) / 2, span = *hi - *lo;
    // Pixels per mm: lengths from 500.00 to 500.10 on a chart 1000 wide give 10000, with 500.05 on
    // the centre line. Equal lengths have no span, so the scale is 1 and the trace runs down the
    // centre.
    const double scale = span > 0 ? chart.width() / span : 1;
    const double cx = chart.center().x();
    p.drawLine(QPointF(cx, chart.top()), QPointF(cx, chart.bottom()));
    // Grid lines are 0.04 mm apart, which is 4 pixels at a scale of 100; at or below that they are
    // left out. In the example above with a nominal of 500.00, one line fits on each side: +0.09
    // solid, and +0.01 dotted, being within 0.02 of the nominal.
    if (scale > 100) {
        for (int side : {-1, 1})
            for (int k = 1; 0.04 * k * scale < chart.width() / 2.0; ++k) {
                const double x = cx + side * 0.04 * k * scale;
                const double deviation = middle + side * 0.04 * k - f.nominal;
                p.setPen(std::abs(deviation) < 0.02 ? Qt::DotLine : Qt::SolidLine);
                p.drawLine(QPointF(x, chart.top()), QPointF(x, chart.bottom()));
                p.drawText(QPointF(x + 2, chart.bottom() - 3),
                           fmt(platform::formatC(deviation >= 0 ? "+%.2f" : "-%.2f", std::abs(deviation))));
            }
        p.setPen(Qt::SolidLine);
    }
    p.setPen(QPen(Qt::red, 2));
    // Measurement order runs downwards. With 20 lengths on a height of 2000 the step is 100, so
    // the last point lies at 1900.
    const double step = double(chart.height()) / double(f.lengths.size());
    QPointF previous;
    for (size_t i = 0; i < f.lengths.size(); ++i) {
        const QPointF point(cx + (f.lengths[i] - middle) * scale, chart.top() + step * double(i));
        if (i > 0)
            p.drawLine(previous, point);
        previous = point;
    }
    p.setPen(Qt::black);
}

} // namespace

bool printCalibrationReport(QPagedPaintDevice& device, const CalibrationReport& report, const ReportPrintTexts& texts)
{
    QPainter p;
    if (!p.begin(&device))
        return false;
    const bool italian = report.parameters.languageCode == 1;
    const QRect page(0, 0, device.width(), device.height());
    drawPage1(p, page, report, texts, italian);
    // The painter stays active across newPage(). On failure its destructor ends the painting.
    if (!device.newPage())
        return false;
    drawPage2(p, page, report, italian);
    return p.end();
}

} // namespace torvik::wizard
