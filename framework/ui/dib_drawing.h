// Drawing a captured view image onto another paint device (a printer, a PDF, an image), fitted or placed.
#pragma once

class QD_PackedDib;
class QPainter;
class QRect;

// The destination of a capture of `width` x `height` fitted to a device of resX x resY pixels at
// dpiX x dpiY logical pixels per inch: from (0, 0), the whole device height when the capture is relatively
// narrower than the device, else the whole device width, the other side keeping the capture's shape on
// paper; each side rounded to the nearer integer, a tie upwards. Empty for a size or resolution <= 0.
QRect QD_FittedCaptureRect(int resX, int resY, int dpiX, int dpiY, int width, int height);

// Draws the capture's `source` rectangle (y downwards from the image's top) into `destination`: copied
// pixel for pixel when both have one size, else scaled (no smoothing, colour for colour). Returns the number
// of the capture's lines drawn: 0 without a capture or for an empty rectangle, else the capture's height.
int QD_DrawCapturedImage(QPainter& target, const QD_PackedDib& capture, const QRect& destination,
                         const QRect& source);

// The whole capture drawn into QD_FittedCaptureRect of the painter's device (its pixel size and logical
// resolution), as for printing. Returns as QD_DrawCapturedImage.
int QD_DrawCapturedImageFitted(QPainter& target, const QD_PackedDib& capture);
