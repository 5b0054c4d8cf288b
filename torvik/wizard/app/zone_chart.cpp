// One chart of an acquisition zone.
#include "torvik/wizard/app/zone_chart.h"

#include "platform/numbers.h"

#include <QPainter>
#include <QPolygonF>

namespace torvik::wizard {

// Draws a series of values as a red line around a horizontal centre line. setValues() and clear()
// replace the stored values and scale and request a repaint; paintEvent() then draws from those
// two members alone, so they must change together.
ZoneChart::ZoneChart(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(240, 90);
}

void ZoneChart::setValues(std::vector<double> values, const ChartScale& scale)
{
    values_ = std::move(values);
    scale_ = scale;
    update();
}

void ZoneChart::clear()
{
    values_.clear();
    scale_ = {};
    update();
}

void ZoneChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A one-pixel outline reaches one pixel past the rectangle's width and height; a 240-pixel
    // widget therefore uses a frame 239 wide.
    const QRectF frame = QRectF(rect()).adjusted(0, 0, -1, -1);
    p.setPen(Qt::black);
    // With one value the divisor `n` below would be 0, and with none the subtraction would wrap
    // around.
    if (!scale_.drawn || values_.size() < 2) {
        p.fillRect(frame, Qt::white);
        p.drawRect(frame);
        return;
    }
    // Under a millimetre: white with a 0.1 mm grid; otherwise yellow.
    p.fillRect(frame, scale_.fineGrid ? QColor(Qt::white) : QColor(255, 255, 0));
    p.drawRect(frame);
    const double middle = frame.center().y();
    // A zero scale would keep the loop's distance at 0 and never end it.
    if (scale_.fineGrid && scale_.pixelsPerMm > 0) {
        p.setPen(QColor(200, 200, 200));
        // At 100 pixels per mm and a frame 89 high, lines fall 10, 20, 30 and 40 pixels either
        // side of the middle; 50 exceeds 44.5.
        for (int k = 1; 0.1 * k * scale_.pixelsPerMm < frame.height() / 2; ++k) {
            const double dy = 0.1 * k * scale_.pixelsPerMm;
            p.drawLine(QPointF(frame.left(), middle - dy), QPointF(frame.right(), middle - dy));
            p.drawLine(QPointF(frame.left(), middle + dy), QPointF(frame.right(), middle + dy));
        }
    }
    p.setPen(Qt::black);
    p.drawLine(QPointF(frame.left(), middle), QPointF(frame.right(), middle));
    p.setPen(QPen(Qt::red, 1));
    const int textHeight = p.fontMetrics().height();
    // drawText() takes the baseline, hence the shift down by the text height.
    p.drawText(QPointF(frame.left() + 2, frame.top() + textHeight),
               QString::fromStdString(platform::formatC("%.3f", scale_.topValue)));
    p.drawText(QPointF(frame.left() + 2, frame.bottom() - 3),
               QString::fromStdString(platform::formatC("%.3f", scale_.bottomValue)));
    QPolygonF line;
    // Counts intervals, not points: five values over 239 pixels lie 59.75 apart, the last on the
    // right edge.
    const double n = double(values_.size() - 1);
    for (size_t i = 0; i < values_.size(); ++i)
        line << QPointF(frame.left() + double(i) * frame.width() / n,
                        middle - (values_[i] - scale_.centre) * scale_.pixelsPerMm);
    p.drawPolyline(line);
}

} // namespace torvik::wizard
