// The toolkit's icons: every drawing is compiled in and paints; an icon button keeps its text as its tool tip.
#include "framework/ui/icon_set.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

// Renders each listed icon at 32 x 32 and counts the pixels with any alpha, so an icon that is
// present but draws nothing still fails. It then gives a captioned button an icon and checks that
// the caption has moved to the tool tip without its mnemonic ampersand.
TEST(IconSet, EveryIconPaintsAndIconButtonsKeepTheirText)
{
    for (QD_IconName name : {QD_IconName::application, QD_IconName::scan, QD_IconName::pause, QD_IconName::stop,
                             QD_IconName::selectRectangle, QD_IconName::selectLasso, QD_IconName::selectInside,
                             QD_IconName::selectOutside}) {
        const QIcon icon = QD_Icon(name);
        ASSERT_FALSE(icon.isNull()) << int(name);
        const QImage image = icon.pixmap(32, 32).toImage();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0;
        // In integer arithmetic the bound is 102, so 103 painted pixels are the least that pass.
        EXPECT_GT(painted, 32 * 32 / 10) << int(name);
    }
    QPushButton button(QStringLiteral("&Scan"));
    QD_SetIconButton(&button, QD_IconName::scan, QSize(24, 24));
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Scan"));
    EXPECT_EQ(button.iconSize(), QSize(24, 24));
    EXPECT_FALSE(button.icon().isNull());
}
