// Tests of the command base and manager: parsing, running by name, history, persistence, line forwarding.
#include "framework/ui/command_manager.h"

#include <QWidget>

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

// Records its runs; its window is a plain widget shown on run.
class RecordingCommand : public CQD_CmdDlg {
public:
    // The result is what Run will report: 1 counts as success, 0 as a failure that stays out of
    // the history.
    explicit RecordingCommand(const CQD_String& name, int result = 1) : CQD_CmdDlg(name), result_(result) {}
    int Run(CommandArguments* arguments) override
    {
        ++runs;
        // Here -1 marks a run with null arguments and -2 no run yet, so both differ from a real
        // count of 0.
        lastCount = arguments ? arguments->count : -1;
        return result_;
    }
    bool OnLaserLine(void* record, intptr_t) override
    {
        // Keeps the bare pointer, null included, without reading the record.
        lines.push_back(record);
        return true;
    }
    void OnEnd() override
    {
        ++ends;
        // The base handling still has to run, since the tests check what ending does to the
        // window.
        CQD_CmdDlg::OnEnd();
    }
    int runs = 0;
    int ends = 0;
    int lastCount = -2;
    std::vector<void*> lines;

private:
    int result_;
};

struct ParseCase {
    const char16_t* text;
    const char16_t* name;
    int count;
};

// The argument 12 fills both number forms, whereas 3.5 sets doubleValue and leaves intValue at 0.
TEST(CommandManagerParse, SplitsNameAndClassifiesArguments)
{
    CommandArguments args;
    CQD_String name;
    EXPECT_EQ(CQD_CmdManager::ParseCommandLine(u"Cmd 12;3.5;abc", name, args), 1);
    EXPECT_EQ(name, u"Cmd");
    ASSERT_EQ(args.count, 3);
    EXPECT_EQ(args.entries[0].intValue, 12);
    EXPECT_DOUBLE_EQ(args.entries[0].doubleValue, 12.0);
    EXPECT_DOUBLE_EQ(args.entries[1].doubleValue, 3.5);
    EXPECT_EQ(args.entries[1].intValue, 0);
    EXPECT_EQ(args.entries[2].text, u"abc");
}

// The semicolon inside the quotes does not split, so one argument results; the quotes vanish but
// the space before them stays.
TEST(CommandManagerParse, QuotedPartKeepsSemicolonsAndLeadingSpace)
{
    CommandArguments args;
    CQD_String name;
    CQD_CmdManager::ParseCommandLine(u"Cmd \"a;b\"", name, args);
    ASSERT_EQ(args.count, 1);
    EXPECT_EQ(args.entries[0].text, u" a;b");
}

// Nothing between two semicolons still counts as an argument, hence four. The integer reading of
// 1e3 stops at the e and gives 1, while the double reading gives 1000; 12abc gives 12 in both.
TEST(CommandManagerParse, EmptyArgumentBetweenSemicolonsAndNumberForms)
{
    CommandArguments args;
    CQD_String name;
    CQD_CmdManager::ParseCommandLine(u"Cmd x;;1e3;12abc", name, args);
    ASSERT_EQ(args.count, 4);
    EXPECT_EQ(args.entries[0].text, u"x");
    EXPECT_EQ(args.entries[1].text, u"");
    EXPECT_EQ(args.entries[2].intValue, 1);
    EXPECT_DOUBLE_EQ(args.entries[2].doubleValue, 1000.0);
    EXPECT_EQ(args.entries[3].intValue, 12);
    EXPECT_DOUBLE_EQ(args.entries[3].doubleValue, 12.0);
}

TEST(CommandManagerParse, NeverWritesPastTheTwentiethEntry)
{
    CQD_String text = u"Cmd ";
    // Builds thirty arguments, 0 to 29. The first twenty are kept, so entry 19 holds 19 and the
    // rest are dropped.
    for (int i = 0; i < 30; ++i)
        text += CQD_String::FromUtf8(std::to_string(i) + ";");
    CommandArguments args;
    CQD_String name;
    CQD_CmdManager::ParseCommandLine(text, name, args);
    EXPECT_EQ(args.count, 20);
    EXPECT_EQ(args.entries[19].intValue, 19);
}

TEST(CommandManager, RunsByNameWithoutCaseAndKeepsTypedHistory)
{
    CQD_CmdManager manager;
    // The manager takes ownership and returns a plain pointer to the command; the cast holds
    // because the object was just made as a RecordingCommand.
    auto* video = static_cast<RecordingCommand*>(manager.AddCommand(std::make_unique<RecordingCommand>(u"ScannerVideoSetup")));
    EXPECT_EQ(manager.AddCommand(nullptr), nullptr);
    EXPECT_EQ(manager.RunCommand(u"scannervideosetup"), 1);
    // Running the same text again counts as a run but adds no second history entry. The history
    // shows the text as typed, not the registered name.
    EXPECT_EQ(manager.RunCommand(u"scannervideosetup"), 1);
    EXPECT_EQ(video->runs, 2);
    EXPECT_EQ(manager.GetCurrent(), video);
    ASSERT_EQ(manager.GetHistoryCount(), 1);
    EXPECT_EQ(manager.GetHistory(0), u"scannervideosetup");
    CQD_String text;
    EXPECT_TRUE(manager.GetLastDialogCommandText(text));
    EXPECT_EQ(text, u"scannervideosetup");
    EXPECT_EQ(manager.RunCommand(u"Unknown 1;2"), 0);
    EXPECT_EQ(manager.ExecuteCommand(u"Unknown"), 0);
}

TEST(CommandManager, FindsByStringTableName)
{
    CQD_CmdManager manager;
    CQD_Cmd* scan = manager.AddCommand(std::make_unique<RecordingCommand>(u"ScanCmd"));
    EXPECT_EQ(manager.FindCommandByStringId(3102), scan);
    // The ids 3101 and 1 lead to no command registered here, so the result is null.
    EXPECT_EQ(manager.FindCommandByStringId(3101), nullptr);
    EXPECT_EQ(manager.FindCommandByStringId(1), nullptr);
}

TEST(CommandManager, FailedRunLeavesHistoryAlone)
{
    CQD_CmdManager manager;
    manager.AddCommand(std::make_unique<RecordingCommand>(u"Fails", 0));
    EXPECT_EQ(manager.RunCommand(u"Fails"), 0);
    EXPECT_EQ(manager.GetHistoryCount(), 0);
}

TEST(CommandManager, HistoryKeepsTheNineNewestTexts)
{
    CQD_CmdManager manager;
    manager.AddCommand(std::make_unique<RecordingCommand>(u"Cmd"));
    // Ten runs for nine places: "Cmd 0" drops out, index 0 is the oldest text left and index 8 the
    // newest.
    for (int i = 0; i < 10; ++i)
        manager.RunCommand(CQD_String::FromUtf8("Cmd " + std::to_string(i)));
    ASSERT_EQ(manager.GetHistoryCount(), 9);
    EXPECT_EQ(manager.GetHistory(0), u"Cmd 1");
    EXPECT_EQ(manager.GetHistory(8), u"Cmd 9");
}

TEST(CommandManager, PersistentCommandSurvivesEnd)
{
    CQD_CmdManager manager;
    auto* cmd = static_cast<RecordingCommand*>(manager.AddCommand(std::make_unique<RecordingCommand>(u"Keep")));
    auto* other = static_cast<RecordingCommand*>(manager.AddCommand(std::make_unique<RecordingCommand>(u"Other")));
    QWidget window;
    window.show();
    manager.RunCommand(u"Keep");
    cmd->SetWindow(&window);
    cmd->IsPersistent() = 1;
    // For a persistent command, End leaves both the window and the current command in place.
    cmd->End();
    EXPECT_EQ(cmd->GetWindow(), &window);
    EXPECT_EQ(manager.GetCurrent(), cmd);
    manager.RunCommand(u"Other");
    EXPECT_EQ(manager.GetCurrent(), cmd) << "a persistent current command stays current";
    EXPECT_EQ(other->runs, 1);
    // The window is declared after the manager and so destroyed before it; the command must let go
    // of it first.
    cmd->IsPersistent() = 0;
    cmd->SetWindow(nullptr);
}

TEST(CommandManager, ClosingAReadyDialogCommandEndsIt)
{
    CQD_CmdManager manager;
    auto* cmd = static_cast<RecordingCommand*>(manager.AddCommand(std::make_unique<RecordingCommand>(u"Win")));
    // Allocated on the heap because ending the command leaves the window to deferred deletion.
    auto* window = new QWidget;
    window->show();
    cmd->SetWindow(window);
    EXPECT_TRUE(cmd->IsWindowOpen());
    EXPECT_TRUE(manager.HasOpenWindow());
    manager.CloseOtherWindows(nullptr);
    EXPECT_EQ(cmd->GetWindow(), nullptr);
    EXPECT_EQ(cmd->ends, 1);
    // No event loop runs in the test, so the pending deletion is carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(CommandManager, LinesReachOnlyAnOpenScannerVideoSetup)
{
    CQD_CmdManager manager;
    auto* video = static_cast<RecordingCommand*>(manager.AddCommand(std::make_unique<RecordingCommand>(u"ScannerVideoSetup")));
    int record = 0;
    manager.OnScannerVideoSetup(&record, 0);
    EXPECT_TRUE(video->lines.empty()) << "no window, no line";
    QWidget window;
    window.show();
    video->SetWindow(&window);
    manager.OnScannerVideoSetup(&record, 0);
    // A null record is forwarded too, not filtered out.
    manager.OnScannerVideoSetup(nullptr, 0);
    ASSERT_EQ(video->lines.size(), 2u);
    EXPECT_EQ(video->lines[0], &record);
    EXPECT_EQ(video->lines[1], nullptr);
    video->SetWindow(nullptr);
}

// A command that is not ready keeps the frame window from closing.
class BusyCommand : public CQD_Cmd {
public:
    using CQD_Cmd::CQD_Cmd;
    // The flag lets one test see the same command first busy, then ready.
    int IsReady() override { return busy ? 0 : 1; }
    bool busy = true;
};

TEST(CommandManager, AllCommandsReadyStopsAtABusyOne)
{
    CQD_CmdManager manager;
    // With no command registered, nothing can hold up the closing.
    EXPECT_TRUE(manager.AllCommandsReady());
    auto* busy = static_cast<BusyCommand*>(manager.AddCommand(std::make_unique<BusyCommand>(u"Busy")));
    EXPECT_FALSE(manager.AllCommandsReady());
    EXPECT_TRUE(CQD_CmdManager::IsCommandBusy(busy));
    busy->busy = false;
    EXPECT_TRUE(manager.AllCommandsReady());
}

} // namespace
