// Tests of the touch-probe dialog base: messages appended in order, kept scrolled to the end, texts by number.
#include "core/generic_touch_probe_dialog.h"
#include "core/ui_language.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

// Drives the touch-probe dialog base through a small subclass whose overrides do nothing, as no
// test here adds a point. Text goes in through AppendMessage and is read back from MessageText and
// from the edit box, which is found by its object name.
class ProbeDialog : public CQD_GenericTouchProbeDialog {
public:
    ProbeDialog() : CQD_GenericTouchProbeDialog(903, nullptr, nullptr) {}
    void OnPointAdded() override {}
    bool SpareProbeQuery() override { return false; }
    bool DeleteLastPoint(bool) override { return false; }
};

TEST(GenericTouchProbeDialog, AppendsInOrderAndStaysAtTheEnd)
{
    ProbeDialog dialog;
    dialog.resize(300, 200);
    dialog.show();
    auto* box = dialog.findChild<QPlainTextEdit*>("1020");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isReadOnly());
    dialog.AppendMessage(u"first\r\n");
    dialog.AppendMessage(u"second");
    // MessageText keeps \r\n, while the edit box reports each line break as a single \n.
    EXPECT_EQ(dialog.MessageText(), u"first\r\nsecond") << "texts are appended unchanged";
    EXPECT_EQ(box->toPlainText(), QString("first\nsecond"));
    for (int k = 0; k < 200; ++k)
        dialog.AppendMessage(u"\r\nline");
    // Lets pending layout and scrolling finish before the bar is read.
    QApplication::processEvents();
    QScrollBar* bar = box->verticalScrollBar();
    // Without a scroll range, the next check would pass as 0 == 0.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(GenericTouchProbeDialog, TextsByNumberInTheChosenLanguage)
{
    ProbeDialog dialog;
    core::SelectUILanguage(core::kLangFrench, 1);
    dialog.AppendMessage(core::IDS_ONE_POINT_REJECTED);
    core::SelectUILanguage(core::kLangEnglish, 1);
    dialog.AppendMessage(core::IDS_ONE_POINT_REJECTED);
    // The language counts at the moment of appending: the French line stays after the switch.
    // Texts by number bring their own line end.
    EXPECT_EQ(dialog.MessageText(), u"1 point a \u00e9t\u00e9 rejet\u00e9.\r\n1 point has been rejected.\r\n");
}

} // namespace
