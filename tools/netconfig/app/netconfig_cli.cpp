// The report printed with its marks, the questions asked on the terminal, the restore.
#include "tools/netconfig/app/netconfig_cli.h"

#include "tools/netconfig/adapter_analysis.h"
#include "tools/netconfig/adapter_commands.h"
#include "tools/netconfig/adapter_list.h"
#include "tools/netconfig/app/netconfig_options.h"
#include "tools/netconfig/apply_settings.h"
#include "tools/netconfig/backup_restore.h"
#include "tools/netconfig/config_backend.h"
#include "tools/netconfig/reg_backup.h"
#include "tools/netconfig/tool_profile.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace netconfig {
namespace {

// Runs the configurator without a window: it lists the adapters, picks one, prints its analysis
// and, if asked, applies the recommended settings or restores a backup. runCommandLine branches to
// restore before any listing; otherwise the list, the selected index and the analysis are passed
// on to apply. Both changing paths save the backend after their changes and before printing its
// notes. Questions go through ask, which takes just "y", "Y" or "yes" as agreement, treats end of
// input as No, and answers itself under --yes. The results become the exit codes that scripts
// read.
bool ask(const std::string& question, bool yes)
{
    std::printf("%s [y/N] ", question.c_str());
    if (yes) {
        std::printf("y\n");
        return true;
    }
    // The prompt has no newline, so buffered output could otherwise stay hidden while the program
    // waits for an answer.
    std::fflush(stdout);
    std::string answer;
    return std::getline(std::cin, answer) && (answer == "y" || answer == "Y" || answer == "yes");
}

// Lets applyRecommended put its conflict questions through ask, so --yes covers them as well as
// the first question.
class TerminalPrompter : public ConflictPrompter {
public:
    explicit TerminalPrompter(bool yes) : yes_(yes) { }
    bool confirmConflict(const std::string& message) override { return ask(message, yes_); }

private:
    bool yes_;
};

// A carriage return would send a terminal's cursor back to the start of the line; dropping it
// turns CR LF into a plain newline.
std::string withoutCarriageReturns(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

void printNotes(ConfigBackend& backend)
{
    for (const auto& note : backend.takeNotes())
        std::printf("%s\n", note.c_str());
}

// Lines that differ are marked "! " (or in colour on a terminal), as the dialog paints them red.
void printReport(const AdapterAnalysis& analysis, ConfigBackend& backend)
{
    const bool colour = ::isatty(STDOUT_FILENO);
    for (const auto& line : analysis.lines) {
        const std::string text = withoutCarriageReturns(line.text);
        // On a terminal, a line that is not black is printed bold, green for the verdict colour
        // and red for the rest. Piped output carries no escape codes, so there the "! " mark shows
        // the difference.
        if (colour && line.colour != kBlack)
            std::printf("\033[1;%sm%s\033[0m", line.colour == kVerdictGreen ? "32" : "31", text.c_str());
        else
            std::printf("%s%s", line.differs ? "! " : "", text.c_str());
    }
    std::printf("\n");
    printNotes(backend);
}

// On true, selected is a valid index, provided the list is not empty, which the caller has
// checked. On false the reason has been printed and exitCode is set. Without --adapter, a single
// listed adapter is taken as index 0, while several make the choice mandatory.
bool selectAdapter(const Options& options, const std::vector<AdapterEntry>& adapters, const ToolProfile& profile,
                   size_t& selected, int& exitCode)
{
    selected = 0;
    if (options.adapter) {
        const std::string& wanted = *options.adapter;
        unsigned number = 0;
        // An argument made of digits is matched by number and never by connection name, so "12"
        // and "0012" both find adapter 12. parseOptions has refused empty text and more than four
        // digits, so stoul gets something it can convert.
        const bool numeric = wanted.find_first_not_of("0123456789") == std::string::npos;
        if (numeric)
            number = unsigned(std::stoul(wanted));
        while (selected < adapters.size() && !(numeric ? adapters[selected].number == number
                                                       : adapters[selected].connectionName == wanted))
            ++selected;
        if (selected == adapters.size()) {
            std::fprintf(stderr, "--adapter: '%s' is not in the list; accepted: a number or a name listed above\n",
                         wanted.c_str());
            exitCode = kExitUsage;
            return false;
        }
        return true;
    }
    if (adapters.size() > 1) {
        // The prompt is itself the printf format, so a profile's text may use at most one
        // conversion, and that one must take an int.
        std::printf(profile.selectionPrompt, int(adapters.size()));
        std::printf("\n(give it with --adapter)\n");
        exitCode = kExitWrong;
        return false;
    }
    return true;
}

// The file is read and parsed in full before the backend is asked for permission or the tree is
// touched, so a malformed line ends the run with nothing changed.
int restore(const Options& options, ConfigBackend& backend)
{
    std::ifstream in(*options.restore, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", options.restore->c_str());
        return kExitUsage;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<BackupKey> keys;
    size_t badLine = 0;
    if (!readRegBackup(text.str(), keys, badLine)) {
        std::fprintf(stderr, "%s: line %zu is not a line of a backup file\n", options.restore->c_str(), badLine);
        return kExitUsage;
    }
    std::string why;
    if (!backend.mayChange(why)) {
        std::printf("%s\n%s\n", kKeyNotOpenedText, why.c_str());
        return kExitWrong;
    }
    const auto outcome = restoreBackup(backend.tree(), keys);
    std::string error;
    // Saving happens even when some values failed to restore; success needs both the restore and
    // the save, and otherwise the reasons for each are listed.
    const bool saved = backend.save(error);
    if (outcome.restored && saved) {
        std::printf("%s\n", kRestoredText);
        printNotes(backend);
        return kExitRight;
    }
    std::printf("%s\n", kNotRestoredText);
    for (const auto& failure : outcome.failures)
        std::printf("  %s\n", failure.c_str());
    if (!saved)
        std::printf("  %s\n", error.c_str());
    printNotes(backend);
    return kExitWrong;
}

int apply(const Options& options, ConfigBackend& backend, const ToolProfile& profile,
          const std::vector<AdapterEntry>& adapters, size_t selected, const AdapterAnalysis& analysis,
          const std::string& folder)
{
    // An adapter that is already correct ends here as a success, with no question asked and no
    // backup written.
    if (analysis.correct) {
        std::printf("Nothing to apply.\n");
        return kExitRight;
    }
    if (!ask(kProceedQuestion, options.yes))
        return kExitWrong;
    TerminalPrompter prompter(options.yes);
    const auto outcome = applyRecommended(backend.tree(), backend.commands(), prompter,
                                          ApplyRequest{profile, adapters, selected,
                                                       options.backup.value_or(analysis.backupPath), folder});
    std::string why;
    // The permission check runs just when the key did not open, and fills why with the explanation
    // printed ahead of the outcome's messages.
    if (outcome.status == ApplyStatus::KeyNotOpened && !backend.mayChange(why))
        std::printf("%s\n\n", why.c_str());
    // When the key did not open nothing was changed and the outcome's analysis is still empty, so
    // there is no report to print and nothing to save.
    if (outcome.status != ApplyStatus::KeyNotOpened) {
        printReport(outcome.analysis, backend);
        std::string error;
        if (!backend.save(error))
            std::fprintf(stderr, "%s\n", error.c_str());
    }
    for (const auto& message : outcome.messages)
        std::printf("%s\n\n", message.c_str());
    return outcome.status == ApplyStatus::Applied ? kExitRight : kExitWrong;
}

} // namespace

int runCommandLine(const Options& options, ConfigBackend& backend, const ToolProfile& profile,
                   const std::string& programFolder)
{
    std::printf("%s\n\n", profile.caption.c_str());
    if (options.restore)
        return restore(options, backend);

    std::printf("Below is the list of the detected network interfaces:\n");
    const auto adapters = listAdapters(backend.tree());
    for (const auto& entry : adapters)
        std::printf("  %s\n", entry.text.c_str());
    if (adapters.empty()) {
        std::printf("%s\n", kNoInterfaceText);
        printNotes(backend);
        return kExitWrong;
    }
    size_t selected = 0;
    int exitCode = kExitRight;
    if (!selectAdapter(options, adapters, profile, selected, exitCode))
        return exitCode;

    std::printf("\n");
    // Without the right to change anything the neighbour entry could not be added either.
    std::string why;
    // The pointer is null when changes are not permitted, which lets a plain report still run.
    AdapterCommands* commands = backend.mayChange(why) ? &backend.commands() : nullptr;
    const auto analysis = analyseAdapter(backend.tree(), profile, adapters[selected].text, programFolder, commands);
    printReport(analysis, backend);
    if (!options.apply)
        return analysis.correct ? kExitRight : kExitWrong;
    return apply(options, backend, profile, adapters, selected, analysis, programFolder);
}

} // namespace netconfig
