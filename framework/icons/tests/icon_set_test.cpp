// The icon set: every drawing is compiled in and paints; icon buttons and picture labels keep their texts.
#include "framework/icons/icon_set.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPainter>
#include <QPushButton>

#include "testing/window_shots.h"

#include <set>
#include <string>

namespace {

// Checks the icon set by rendering it and looking at the pixels. Counting pixels that are not
// fully transparent tells a drawing that painted from a blank pixmap, which a null check alone
// would miss. The other tests probe single pixels for the aspect, read back the widgets'
// properties, and lay the whole set out on one sheet.
int paintedPixels(const QImage& image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    return painted;
}

} // namespace

TEST(IconSet, EveryDrawingPaintsAsIconAndAsPicture)
{
    int count = 0;
    const QD_IconName* all = QD_AllIcons(&count);
    // Stops here on a short list, so the loop below cannot pass by having little to check.
    ASSERT_GT(count, 50);
    std::set<std::string> files;
    for (int i = 0; i < count; ++i) {
        const std::string file = QD_IconFile(all[i]);
        EXPECT_TRUE(files.insert(file).second) << file << " named twice";
        const QIcon icon = QD_Icon(all[i]);
        ASSERT_FALSE(icon.isNull()) << file;
        // Integer division: more than 102 of the 1024 pixels must be painted.
        EXPECT_GT(paintedPixels(icon.pixmap(32, 32).toImage()), 32 * 32 / 10) << file;
        const QPixmap picture = QD_Picture(all[i], QSize(120, 80));
        ASSERT_FALSE(picture.isNull()) << file;
        EXPECT_EQ(picture.size(), QSize(120, 80)) << file;
        // A square drawing fills at most 80 x 80 of the 120 x 80 picture, so the tenth is taken of
        // that square: more than 640 pixels.
        EXPECT_GT(paintedPixels(picture.toImage()), 80 * 80 / 10) << file;
    }
}

TEST(IconSet, PicturesKeepTheirAspect)
{
    // The positioning help is drawn 3:2; in a square it fills the width and leaves bands above and below.
    const QImage square = QD_Picture(QD_IconName::helpPositioning, QSize(90, 90)).toImage();
    // At 3:2 a width of 90 gives a height of 60, leaving bands of 15 rows; row 2 lies in the upper
    // one.
    EXPECT_EQ(qAlpha(square.pixel(45, 2)), 0);
    EXPECT_GT(qAlpha(square.pixel(45, 45)), 0);
    EXPECT_GT(qAlpha(square.pixel(2, 45)), 0);
    // A size with one side zero counts as empty and gives a null pixmap.
    EXPECT_TRUE(QD_Picture(QD_IconName::helpPositioning, QSize(0, 10)).isNull());
}

TEST(IconSet, IconButtonsAndPictureLabelsKeepTheirText)
{
    QPushButton button(QStringLiteral("&Scan"));
    QD_SetIconButton(&button, QD_IconName::scan, QSize(24, 24));
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Scan"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Scan"));
    EXPECT_EQ(button.iconSize(), QSize(24, 24));
    EXPECT_FALSE(button.icon().isNull());

    QLabel label(QStringLiteral("[BT]"));
    QD_SetPicture(&label, QD_IconName::bluetooth, QSize(16, 16));
    EXPECT_EQ(label.pixmap().size(), QSize(16, 16));
    EXPECT_EQ(label.toolTip(), QStringLiteral("[BT]"));
}

// The whole set on one sheet, for docs/screenshots (written only when tools/screenshots runs the tests).
TEST(IconSet, ContactSheet)
{
    int count = 0;
    const QD_IconName* all = QD_AllIcons(&count);
    const int columns = 8, cell = 100;
    // The row count is rounded up so that a partly filled last row still fits: 51 drawings give 58
    // / 8 = 7 rows, 700 pixels.
    QImage sheet(columns * cell, (count + columns - 1) / columns * cell, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 7));
    for (int i = 0; i < count; ++i) {
        // Cells fill row by row: drawing 10 is in column 2 of row 1, at (200, 100).
        const QRect box((i % columns) * cell, (i / columns) * cell, cell, cell);
        // (100 - 64) / 2 = 18 centres the picture across the cell; it ends at 72, above the name
        // that starts at 76.
        painter.drawPixmap(box.x() + 18, box.y() + 8, QD_Picture(all[i], QSize(64, 64)));
        painter.drawText(box.adjusted(2, 76, -2, 0), Qt::AlignHCenter | Qt::AlignTop,
                         QString::fromLatin1(QD_IconFile(all[i])));
    }
    painter.end();
    window_shots::saveImage(sheet, QStringLiteral("icons"));
    EXPECT_FALSE(sheet.isNull());
}
