// Tests of the dialog base (placement, end handling) and of the edit-field number rules.
#include "framework/ui/command.h"
#include "framework/ui/dialog.h"
#include "framework/ui/dialog_input.h"

#include "platform/message_box.h"

#include <QLineEdit>
#include <QPointer>

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

// For the point (880,690) the largest left is 900 - 5 - 200 = 695 and the largest top 700 - 5 -
// 100 = 595. In a parent of 100 by 80 these limits turn negative, 100 - 5 - 200 = -105 for the
// left, and the lower bound of 1 wins.
TEST(DialogPlacement, StaysFiveInsideTheParentAndOffTheOrigin)
{
    const QRect parent(100, 100, 800, 600); // right edge 900, bottom 700
    const QSize size(200, 100);
    EXPECT_EQ(DialogPlacement(QPoint(300, 300), parent, size), QPoint(300, 300));
    EXPECT_EQ(DialogPlacement(QPoint(880, 690), parent, size), QPoint(900 - 5 - 200, 700 - 5 - 100));
    EXPECT_EQ(DialogPlacement(QPoint(-20, -3), parent, size), QPoint(1, 1));
    EXPECT_EQ(DialogPlacement(QPoint(50, 50), QRect(0, 0, 100, 80), size), QPoint(1, 1));
}

class EndCountingCommand : public CQD_CmdDlg {
public:
    using CQD_CmdDlg::CQD_CmdDlg;
    void OnEnd() override
    {
        ++ends;
        CQD_CmdDlg::OnEnd();
    }
    int ends = 0;
};

TEST(Dialog, ModelessDialogEndsItsCommandAndFreesItself)
{
    EndCountingCommand command(u"Win");
    // QPointer turns null when the dialog is deleted, so the last check can see the deletion
    // without touching freed memory.
    QPointer<CQD_Dialog> dialog = new CQD_Dialog(100, nullptr, &command);
    ASSERT_TRUE(dialog->Create());
    EXPECT_EQ(command.GetWindow(), dialog.data());
    dialog->show();
    dialog->reject();
    EXPECT_EQ(command.ends, 1);
    EXPECT_EQ(command.GetWindow(), nullptr);
    // The reject() above ends the command at once, but the deletion waits in the event queue until
    // it is sent here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST(Dialog, ControlsByIdAreEnabledAndShown)
{
    CQD_Dialog dialog(100, nullptr, nullptr);
    auto* a = new QLineEdit(&dialog);
    auto* b = new QLineEdit(&dialog);
    CQD_Dialog::SetControlId(a, 1020);
    CQD_Dialog::SetControlId(b, 1021);
    // The id 9999 belongs to no control and must be passed over.
    const int ids[] = {1020, 1021, 9999};
    dialog.EnableControls(ids, 3, false);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
    dialog.EnableAllChildren(true);
    EXPECT_TRUE(a->isEnabled());
    // A child's isVisible() needs its parent to be shown as well, so the dialog is shown before
    // the visibility checks.
    dialog.show();
    // A count of 1 stops after id 1020, which is why b stays visible.
    dialog.ShowControls(ids, 1, false);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
}

struct NumberCase {
    const char16_t* typed;
    bool accepted;
    const char16_t* shown;
    double value;
};

TEST(DialogInput, EditTextRules)
{
    const NumberCase cases[] = {
        {u" 1,5 ", true, u"1.5", 1.5},
        {u"1e-3", true, u"1E-3", 0.001},
        {u"1.2.3", false, u"7.25", 7.25},
        {u"2E1.5", false, u"7.25", 7.25},
        {u"12-3", true, u"12-3", 12},
        {u"--5", true, u"--5", 0},
        {u"-1E-2", true, u"-1E-2", -0.01},
        {u"1-E2", false, u"7.25", 7.25},
        {u"", false, u"7.25", 7.25},
        {u"abc", false, u"7.25", 7.25},
        {u"2.500000", true, u"2.5", 2.5},
        {u"3.000000", true, u"3.0", 3.0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(CQD_String(c.typed).ToUtf8());
        const NumberTextResult r = CheckNumberText(c.typed, 7.25);
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(r.text, CQD_String(c.shown));
        EXPECT_DOUBLE_EQ(r.value, c.value);
    }
}

TEST(DialogInput, EditControlForms)
{
    QLineEdit edit;
    edit.setText(" 1,5 ");
    double value = 0;
    EXPECT_TRUE(GetDoubleFromEdit(&edit, value, 0));
    EXPECT_EQ(edit.text(), "1.5");
    EXPECT_DOUBLE_EQ(value, 1.5);

    edit.setText("");
    EXPECT_FALSE(IsUnsignedNumberText(&edit));
    EXPECT_TRUE(IsEditEmpty(&edit));
    edit.setText("12.5");
    EXPECT_TRUE(IsUnsignedNumberText(&edit));
    edit.setText("-3x");
    // Must be in place before the call below, as it answers the message box that the refused text
    // raises.
    platform::ScopedMessageBoxAnswer answer(platform::IDOK);
    EXPECT_FALSE(IsSignedNumberText(&edit));
    EXPECT_EQ(answer.lastText(), u"-3x is not a valid number");
}

TEST(DialogInput, FieldReaderPutsBackARefusedText)
{
    platform::ScopedMessageBoxAnswer answer(platform::IDOK);
    QLineEdit edit;
    CQD_String member = u"2.5";
    edit.setText("oops");
    bool ok = true;
    // The refused text is replaced by the member's 2.5, which is also the value returned.
    EXPECT_DOUBLE_EQ(GetDoubleField(nullptr, &edit, member, &ok), 2.5);
    EXPECT_FALSE(ok);
    EXPECT_EQ(edit.text(), "2.5");
    EXPECT_EQ(answer.count(), 1u);
    // The flag is still false from the call above, so the check shows that success sets it again.
    edit.setText("4");
    EXPECT_EQ(GetIntFieldChecked(nullptr, &edit, member, &ok), 4);
    EXPECT_TRUE(ok);
}

TEST(DialogInput, SmallHelpers)
{
    EXPECT_DOUBLE_EQ(ParseDouble(u""), 0);
    EXPECT_DOUBLE_EQ(ParseDouble(u"x"), 0);
    // Parsing stops at the first character that does not fit, so the unit is ignored.
    EXPECT_DOUBLE_EQ(ParseDouble(u"2.25mm"), 2.25);
    EXPECT_EQ(CountCharacter(u"a-b-c", u'-'), 2);
    EXPECT_FALSE(FileExists(u"/nonexistent/quenda/file"));
    EXPECT_TRUE(FileExists(u"/"));
    EXPECT_EQ(GetModuleVersionString(), u"20.2.0");
}

} // namespace
