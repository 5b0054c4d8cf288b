// The command manager: command-text parsing, running by name, current command, history and line forwarding.
#include "framework/ui/command_manager.h"

#include "platform/numbers.h"
#include "platform/paths.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Turns a command text into a name and up to 20 arguments, looks the name up among the commands it
// owns, and runs the match. RunCommand also ends the current command, moves the tracking pointers
// and records a started text in the history, while ExecuteCommand only parses, finds and runs.
// Both fill the same argument buffer. The tracking pointers are plain observers of the owned
// commands. Events go on to the current command or to one found by name, and a shared flag stops
// two of these paths from re-entering each other.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

CQD_String trimmed(const CQD_String& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return CQD_String(text.substr(begin, end - begin));
}

// The argument's number forms, or its text with the quotes removed.
void classify(const CQD_String& text, CommandArgument& entry)
{
    const std::string narrow = text.ToUtf8();
    // Without a point the integer form is tried first and fills both number forms. "%d" needs only
    // a leading integer, so "12 mm" gives 12.
    if (text.find(u'.') == std::u16string::npos) {
        int scanned = 0;
        if (std::sscanf(narrow.c_str(), "%d", &scanned) == 1 && scanned == std::atoi(narrow.c_str())) {
            entry.intValue = scanned;
            entry.doubleValue = platform::parseDouble(narrow);
            return;
        }
    }
    double value = 0;
    // A text such as "inf" reads as infinity and is refused here, so it ends up as text.
    if (std::sscanf(narrow.c_str(), "%lf", &value) == 1 && !std::isinf(value)) {
        entry.doubleValue = value;
        return;
    }
    CQD_String plain = text;
    CQD_CmdManager::StripQuotes(plain);
    entry.text = plain;
}

} // namespace

CQD_CmdManager::CQD_CmdManager() = default;

CQD_CmdManager::~CQD_CmdManager()
{
    // Both steps belong in the body, where the commands still exist; m_Commands is destroyed only
    // after it.
    if (m_LastRun)
        m_LastRun->End();
    for (auto& command : m_Commands)
        command->CloseWindow();
}

CQD_Cmd* CQD_CmdManager::AddCommand(std::unique_ptr<CQD_Cmd> command)
{
    if (!command)
        return nullptr;
    command->SetManager(this);
    m_Commands.push_back(std::move(command));
    // The pointer stays valid when the vector grows, because only the unique_ptr moves, not the
    // command.
    return m_Commands.back().get();
}

// For `Scan 12; 2.5;"a;b"` the name is "Scan" and count becomes 3: integer 12, double 2.5 and the
// text "a;b".
int CQD_CmdManager::ParseCommandLine(const CQD_String& text, CQD_String& name, CommandArguments& arguments)
{
    name.clear();
    size_t i = 0;
    while (i < text.size() && text[i] != u' ' && text[i] != u'=')
        name += text[i++];

    int index = 0;
    CQD_String accumulator;
    // Arguments past the last entry are dropped; the parse itself goes on.
    auto store = [&](auto&& fill) {
        if (index < CommandArguments::kCapacity)
            fill(arguments.entries[index]);
        ++index;
        accumulator.clear();
    };
    while (i < text.size()) {
        const char16_t c = text[i];
        // A quoted stretch is stored as text without being classified, so "12" in quotes stays
        // text and a semicolon inside it does not separate. Without a closing quote it runs to the
        // end.
        if (c == u'"') {
            ++i;
            while (i < text.size() && text[i] != u'"')
                accumulator += text[i++];
            if (i < text.size())
                ++i; // the closing quote
            CQD_String quoted = accumulator;
            StripQuotes(quoted);
            store([&](CommandArgument& entry) { entry.text = quoted; });
            continue;
        }
        if (c == u';') {
            const CQD_String argument = trimmed(accumulator);
            store([&](CommandArgument& entry) { classify(argument, entry); });
        } else {
            accumulator += c;
        }
        ++i;
    }
    // The last argument needs no semicolon. An empty rest is not stored, so "Scan 1;" has one
    // argument, whereas the gap in "Scan 1;;2" counts as an empty text.
    const CQD_String last = trimmed(accumulator);
    if (!last.empty())
        store([&](CommandArgument& entry) { classify(last, entry); });
    // The index also counts dropped arguments: 23 of them give a count of 20.
    arguments.count = uint16_t(index < CommandArguments::kCapacity ? index : CommandArguments::kCapacity);
    return 1;
}

CQD_Cmd* CQD_CmdManager::FindCommand(const CQD_String& name) const
{
    // With duplicate names the command added first wins.
    for (const auto& command : m_Commands)
        if (platform::equalNoCase(command->GetName(), name))
            return command.get();
    return nullptr;
}

CQD_Cmd* CQD_CmdManager::FindCommandByStringId(int id) const
{
    switch (id) {
    case 3101: return FindCommand(u"Positioning");
    case 3102: return FindCommand(u"ScanCmd");
    default: return nullptr;
    }
}

int CQD_CmdManager::RunCommand(const CQD_String& text)
{
    CQD_String name;
    ParseCommandLine(text, name, m_Arguments);
    CQD_Cmd* command = FindCommand(name);
    if (!command)
        return 0;
    command->SetLastCommandText(text);
    EndCurrentCommand();
    // After EndCurrentCommand a command is normally still current only if it is persistent. It
    // then stays current, and the new one is tracked just as the last run.
    if (!m_Current || !m_Current->IsPersistent())
        m_Current = command;
    m_LastRun = command;
    if (command->HasDialog())
        m_LastDialogCommand = command;
    const int result = command->Run(&m_Arguments);
    if (result == 1)
        AddToHistory(text);
    return result;
}

// Leaves the current command, the last-run pointers and the history alone, but replaces what
// GetArguments returns.
int CQD_CmdManager::ExecuteCommand(const CQD_String& text)
{
    CQD_String name;
    ParseCommandLine(text, name, m_Arguments);
    CQD_Cmd* command = FindCommand(name);
    return command ? command->Run(&m_Arguments) : 0;
}

void CQD_CmdManager::EndCurrentCommand()
{
    if (m_Current && !m_Current->IsPersistent()) {
        m_Current->End();
        m_Current = nullptr;
    }
}

void CQD_CmdManager::CloseOtherWindows(CQD_Cmd* keep)
{
    QWidget* kept = keep ? keep->GetWindow() : nullptr;
    for (auto& command : m_Commands) {
        QWidget* window = command->GetWindow();
        // Windows are compared, not commands, so another command showing the kept window is spared
        // too. A null `keep` closes them all.
        if (window && (!keep || window != kept))
            command->CloseWindow();
    }
    if (keep != m_Current)
        m_Current = nullptr;
}

bool CQD_CmdManager::AllCommandsReady() const
{
    for (const auto& command : m_Commands)
        if (!command->IsReady())
            return false;
    return true;
}

bool CQD_CmdManager::HasOpenWindow() const
{
    for (const auto& command : m_Commands)
        if (command->GetWindow())
            return true;
    return false;
}

bool CQD_CmdManager::GetCurrentCommandName(CQD_String& name) const
{
    name.clear();
    if (!m_Current)
        return false;
    name = m_Current->GetName();
    return true;
}

bool CQD_CmdManager::GetLastDialogCommandText(CQD_String& text) const
{
    text.clear();
    if (!m_LastDialogCommand)
        return false;
    text = m_LastDialogCommand->GetLastCommandText();
    return true;
}

void CQD_CmdManager::StripQuotes(CQD_String& text) { std::erase(text, u'"'); }

void CQD_CmdManager::NotifyCurrentCommand(intptr_t a, intptr_t b, intptr_t c)
{
    if (m_InForward)
        return;
    // The flag is shared with OnVideoSetup: a handler that leads back to either method returns at
    // once instead of recursing.
    m_InForward = true;
    if (m_Current)
        m_Current->HandleEvent(a, b, c);
    m_InForward = false;
}

void CQD_CmdManager::OnVideoSetup(intptr_t a, intptr_t b)
{
    if (m_InForward)
        return;
    m_InForward = true;
    if (m_Current && m_Current->IsWindowOpen())
        m_Current->OnVideoSetup(a, b);
    CQD_Cmd* video = FindCommand(u"VideoSetup");
    // The test against m_Current keeps the set-up command from getting the same call twice.
    if (video && video != m_Current && video->IsWindowOpen())
        video->OnVideoSetup(a, b);
    m_InForward = false;
}

void CQD_CmdManager::OnScannerVideoSetup(void* record, intptr_t value)
{
    CQD_Cmd* video = FindCommand(u"ScannerVideoSetup");
    if (video && video->IsWindowOpen())
        video->OnLaserLine(record, value);
}

void CQD_CmdManager::AddToHistory(const CQD_String& text)
{
    for (int i = 0; i < m_HistoryCount; ++i)
        if (m_History[i] == text)
            return;
    // The array has one slot more than the limit. With 9 texts stored, the tenth goes to index 9,
    // the shift drops the oldest at index 0, and the count returns to 9.
    m_History[m_HistoryCount++] = text;
    if (m_HistoryCount == kHistoryLimit + 1) {
        for (int i = 0; i < kHistoryLimit; ++i)
            m_History[i] = m_History[i + 1];
        m_History[kHistoryLimit].clear();
        m_HistoryCount = kHistoryLimit;
    }
}
