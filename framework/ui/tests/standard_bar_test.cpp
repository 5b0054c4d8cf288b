// The toolbar's buttons and texts, and the hover button's bitmaps and click.
#include "framework/ui/standard_bar.h"
#include "framework/ui/track_look_button.h"

#include "platform/message_box.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

// Drives two widgets without a user: actions are triggered and Qt events are sent straight to the
// button, so nothing has to be shown. The bar hands each triggered command to the callback given
// at construction, and the collected numbers are compared in order. The button test follows which
// bitmap is current while the pointer is over it, then counts the clicked signals.
TEST(StandardBar, ThreeCheckGroupButtonsWithTheirCommands)
{
    std::vector<int> commands;
    CStandardBar bar(nullptr, [&](int command) { commands.push_back(command); });
    EXPECT_EQ(bar.GetButtonCount(), 3);
    std::u16string text;
    int command = 0;
    ASSERT_TRUE(bar.GetButtonInfo(1, text, command));
    EXPECT_EQ(text, u"Record");
    EXPECT_EQ(command, 32898);
    // Valid indices are 0 to 2, so an index equal to the count is refused.
    EXPECT_FALSE(bar.GetButtonInfo(3, text, command));
    EXPECT_EQ(CStandardBar::Tooltip(32899), u"Pause");
    EXPECT_EQ(bar.ButtonAction(0)->toolTip(), QStringLiteral("Stop"));
    bar.ButtonAction(2)->trigger();
    bar.ButtonAction(0)->trigger();
    // The command is 32897 plus the button's index: triggering 2, then 0, gives 32899, then 32897.
    EXPECT_EQ(commands, (std::vector<int>{32899, 32897}));
    // One button of the group is checked at a time.
    EXPECT_TRUE(bar.ButtonAction(0)->isChecked());
    EXPECT_FALSE(bar.ButtonAction(2)->isChecked());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(bar.ButtonAction(i)->icon().isNull()) << "button " << i << " shows its image";

    // Must exist before the call below, as it answers the box and keeps its text.
    platform::ScopedMessageBoxAnswer answer(platform::IDOK);
    CStandardBar::ShowCustomiseHelp();
    EXPECT_EQ(answer.lastText(), u"Help not implemented!");
}

TEST(TrackLookButton, HoverBitmapFallsBackAndReleaseClicks)
{
    QWidget parent;
    CTrackLookButton button(nullptr, &parent);
    QPixmap normal(8, 8), hover(8, 8);
    normal.fill(Qt::red);
    hover.fill(Qt::green);
    button.LoadBitmaps(normal);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.IsHovered());
    // Copies of a pixmap share the cache key, so equal keys mean the same image, not merely
    // similar pixels.
    EXPECT_EQ(button.CurrentBitmap().cacheKey(), normal.cacheKey());
    button.LoadBitmaps(normal, hover);
    // Loading while hovered takes effect at once, with no second enter event.
    EXPECT_EQ(button.CurrentBitmap().cacheKey(), hover.cacheKey());

    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    // A release over the button clicks, even when the press started elsewhere.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&button, &release);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsPressed());
}
