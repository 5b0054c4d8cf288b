// CQD_CmdManager: runs commands by name from a command text, tracks the current one and a short history.
#pragma once

#include "framework/ui/command.h"

#include <memory>
#include <vector>

class CQD_CmdManager {
public:
    static constexpr int kHistoryLimit = 9;

    CQD_CmdManager();
    // Ends the last started command, closes every window, then deletes the commands.
    ~CQD_CmdManager();
    CQD_CmdManager(const CQD_CmdManager&) = delete;
    CQD_CmdManager& operator=(const CQD_CmdManager&) = delete;

    // Takes ownership; a null command yields null.
    CQD_Cmd* AddCommand(std::unique_ptr<CQD_Cmd> command);
    int RunCommand(const CQD_String& text);
    int ExecuteCommand(const CQD_String& text);
    static int ParseCommandLine(const CQD_String& text, CQD_String& name, CommandArguments& arguments);
    CQD_Cmd* FindCommand(const CQD_String& name) const;
    // The command named by a string-table entry (3101 "Positioning", 3102 "ScanCmd"); null for others.
    CQD_Cmd* FindCommandByStringId(int id) const;
    void EndCurrentCommand();
    void CloseOtherWindows(CQD_Cmd* keep);
    bool AllCommandsReady() const;
    static bool IsCommandBusy(CQD_Cmd* command) { return command->IsReady() == 0; }
    bool HasOpenWindow() const;
    bool GetCurrentCommandName(CQD_String& name) const;
    bool GetLastDialogCommandText(CQD_String& text) const;
    static void StripQuotes(CQD_String& text);
    void OnIdle() {}
    void NotifyCurrentCommand(intptr_t a, intptr_t b, intptr_t c);
    void OnVideoSetup(intptr_t a, intptr_t b);
    // Every line reaching a plug-in's frame window goes to its open video set-up window.
    void OnScannerVideoSetup(void* record, intptr_t value);
    void AddToHistory(const CQD_String& text);

    CQD_Cmd* GetCurrent() const { return m_Current; }
    void ClearCurrent() { m_Current = nullptr; }
    const CommandArguments& GetArguments() const { return m_Arguments; }
    int GetHistoryCount() const { return m_HistoryCount; }
    const CQD_String& GetHistory(int i) const { return m_History[i]; }

private:
    CQD_Cmd* m_Current = nullptr; // the pointers below observe commands of m_Commands
    std::vector<std::unique_ptr<CQD_Cmd>> m_Commands;
    CQD_Cmd* m_LastRun = nullptr;
    CQD_Cmd* m_LastDialogCommand = nullptr;
    CommandArguments m_Arguments;
    int m_HistoryCount = 0;
    CQD_String m_History[kHistoryLimit + 1];
    bool m_InForward = false;
};
