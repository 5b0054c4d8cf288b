// Drawing a captured view image onto another paint device: the fitted rectangle and the copy or stretch.
#include "framework/ui/dib_drawing.h"

#include "framework/ui/dib_image.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>

#include <cmath>

namespace {

int nearer(double v) { return int(std::floor(v + 0.5)); }

// The capture's 32-bit bottom-up rows as an image, top row first (a copy: the capture may go away).
QImage toImage(const QD_PackedDib& capture)
{
    if (capture.IsEmpty() || capture.BitCount() != 32)
        return {};
    const uint8_t* bits = capture.Block().data() + QD_PackedDib::headerSize + 4 * capture.ColourCount();
    const qsizetype stride = qsizetype(capture.Width()) * 4;
    // B G R 0 in memory is what RGB32 holds on a little-endian machine.
    const QImage rows(bits, capture.Width(), capture.Height(), stride, QImage::Format_RGB32);
    return rows.mirrored(false, true);
}

} // namespace

QRect QD_FittedCaptureRect(int resX, int resY, int dpiX, int dpiY, int width, int height)
{
    if (resX <= 0 || resY <= 0 || dpiX <= 0 || dpiY <= 0 || width <= 0 || height <= 0)
        return {};
    if (double(width) < double(resX) / double(resY) * double(height)) {
        const double w = double(resY) * width * dpiX / (double(dpiY) * height);
        return QRect(0, 0, nearer(w), resY);
    }
    const double h = double(resX) * height * dpiY / (double(dpiX) * width);
    return QRect(0, 0, resX, nearer(h));
}

int QD_DrawCapturedImage(QPainter& target, const QD_PackedDib& capture, const QRect& destination,
                         const QRect& source)
{
    const QImage image = toImage(capture);
    if (image.isNull() || destination.isEmpty() || source.isEmpty())
        return 0;
    target.save();
    target.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (destination.size() == source.size())
        target.drawImage(destination.topLeft(), image, source);
    else
        target.drawImage(destination, image, source);
    target.restore();
    return capture.Height();
}

int QD_DrawCapturedImageFitted(QPainter& target, const QD_PackedDib& capture)
{
    const QPaintDevice* device = target.device();
    if (!device || capture.IsEmpty())
        return 0;
    const QRect destination = QD_FittedCaptureRect(device->width(), device->height(), device->logicalDpiX(),
                                                   device->logicalDpiY(), capture.Width(), capture.Height());
    return QD_DrawCapturedImage(target, capture, destination, QRect(0, 0, capture.Width(), capture.Height()));
}
