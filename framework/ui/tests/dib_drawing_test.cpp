// A captured image drawn on other devices: the fitted rectangle's formula, an image copied or stretched, and a
// capture printed to a PDF through Qt's printer, read back as pixels with poppler's pdftoppm.
#include "framework/ui/dib_drawing.h"
#include "framework/ui/dib_image.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

namespace {

// width x height, the left half red and the right half blue, the bottom quarter green (rows given bottom first).
QD_PackedDib halves(int width, int height)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[4 * (size_t(y) * size_t(width) + size_t(x))];
            const bool green = y < height / 4;
            p[0] = green ? 0 : x < width / 2 ? 255 : 0;
            p[1] = green ? 255 : 0;
            p[2] = green ? 0 : x < width / 2 ? 0 : 255;
            p[3] = 255;
        }
    return QD_PackedDib::FromBottomUpRgba(rgba.data(), width, height);
}

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
}

TEST(CapturedImage, FittedRectangle)
{
    struct Case {
        int resX, resY, dpiX, dpiY, width, height;
        QRect expected;
    };
    const Case cases[] = {
        // A capture narrower than the page: the page's height, the width keeping the shape.
        {4960, 7016, 600, 600, 400, 300, QRect(0, 0, 4960, 3720)},
        {1000, 1000, 100, 100, 300, 600, QRect(0, 0, 500, 1000)},
        // Unequal resolutions: the shape is kept on paper, not in pixels.
        {2000, 1000, 200, 100, 100, 100, QRect(0, 0, 2000, 1000)},
        // 1000 * 3 / 8 = 375 exactly; 1000 * 1 / 3 = 333.33 rounds down, 1000 * 2 / 3 = 666.67 up.
        {1000, 2000, 96, 96, 800, 300, QRect(0, 0, 1000, 375)},
        {1000, 1000, 96, 96, 300, 100, QRect(0, 0, 1000, 333)},
        {1000, 1000, 96, 96, 300, 200, QRect(0, 0, 1000, 667)},
        // A tie (2.5) goes up.
        {5, 100, 96, 96, 2, 1, QRect(0, 0, 5, 3)},
        {0, 100, 96, 96, 10, 10, QRect()},
        {100, 100, 96, 96, 0, 10, QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QD_FittedCaptureRect(c.resX, c.resY, c.dpiX, c.dpiY, c.width, c.height), c.expected)
            << c.resX << "x" << c.resY << " " << c.width << "x" << c.height;
}

TEST(CapturedImage, CopiedOrStretchedOntoAnImage)
{
    const QD_PackedDib capture = halves(8, 4);
    QImage target(32, 16, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        EXPECT_EQ(QD_DrawCapturedImage(painter, capture, QRect(2, 3, 8, 4), QRect(0, 0, 8, 4)), 4);
    }
    EXPECT_EQ(target.pixel(2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(9, 3), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(2, 6), qRgb(0, 255, 0)) << "the capture's bottom row at the bottom";
    EXPECT_EQ(target.pixel(10, 3), qRgb(255, 255, 255));

    target.fill(Qt::white);
    {
        QPainter painter(&target);
        EXPECT_EQ(QD_DrawCapturedImageFitted(painter, capture), 4);
    }
    // 32 x 16 at one resolution, an 8 x 4 capture: the whole device, each pixel 4 x 4.
    EXPECT_EQ(target.pixel(15, 0), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(16, 0), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(31, 11), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(31, 12), qRgb(0, 255, 0));

    QImage other(4, 4, QImage::Format_RGB32);
    QPainter painter(&other);
    EXPECT_EQ(QD_DrawCapturedImage(painter, QD_PackedDib(), QRect(0, 0, 4, 4), QRect(0, 0, 4, 4)), 0);
    EXPECT_EQ(QD_DrawCapturedImageFitted(painter, QD_PackedDib()), 0);
}

TEST(CapturedImage, PrintedToAPdf)
{
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath("view.pdf");
    const QD_PackedDib capture = halves(200, 100);
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setFullPage(true);
        QPainter painter(&printer);
        ASSERT_TRUE(painter.isActive());
        EXPECT_EQ(QD_DrawCapturedImageFitted(painter, capture), 100);
    }
    // The page at 50 dpi: A4 is 413 x 585 pixels; a 2:1 capture fills the width and half as much height.
    QProcess run;
    run.start(pdftoppm, {"-r", "50", "-png", "-singlefile", pdf, folder.filePath("page")});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QImage page(folder.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 413, 1);
    const int w = page.width();
    const int h = w / 2; // the image's height on the page
    EXPECT_TRUE(near(page.pixel(w / 4, h / 3), qRgb(255, 0, 0))) << std::hex << page.pixel(w / 4, h / 3);
    EXPECT_TRUE(near(page.pixel(3 * w / 4, h / 3), qRgb(0, 0, 255))) << std::hex << page.pixel(3 * w / 4, h / 3);
    EXPECT_TRUE(near(page.pixel(w / 4, h + 20), qRgb(255, 255, 255))) << "nothing below the image";
    EXPECT_TRUE(near(page.pixel(w / 4, h - h / 8), qRgb(0, 255, 0))) << "the capture's bottom rows at the image's foot";
}

} // namespace
