// HarlenP3Config / CorvelConfig on this platform: the configurator's report and apply step over a
// recording of a machine's adapter settings; the netsh commands are printed, never run.
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/registry_hive.h"
#include "platform/text.h"
#include "tools/netconfig/adapter_analysis.h"
#include "tools/netconfig/adapter_list.h"
#include "tools/netconfig/apply_settings.h"
#include "tools/netconfig/command_runner.h"
#include "tools/netconfig/hive_settings_tree.h"
#include "tools/netconfig/tool_profile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace netconfig;

const ToolProfile& profile()
{
#if NETCONFIG_TOOL_CORVEL
    return corvelProfile();
#else
    return harlenP3Profile();
#endif
}

constexpr int kExitRight = 0;
constexpr int kExitWrong = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: %s --settings <machine.reg> [--adapter <number>] [--apply [--backup <file.reg>] [--yes]]\n"
    "  --settings  a recording of the machine hive's adapter keys, in the .reg text form\n"
    "  --adapter   the adapter number of the list (needed when several are listed)\n"
    "  --apply     apply the recommended settings to the recording (written back to it); the netsh\n"
    "              commands are printed, not run: they exist only on the original platform\n"
    "  --backup    where the backup of the old values goes (default: beside the program;\n"
    "              an empty name writes none)\n"
    "  --yes       answer Yes/OK to every question instead of asking on the terminal\n";

// The commands the original platform would start, one argument vector each, printed after the
// report they follow.
class PrintingRunner : public CommandRunner {
public:
    int run(const std::vector<std::string>& argv) override
    {
        std::string line = "netsh command (not run on this platform):";
        for (const auto& arg : argv)
            line += " [" + arg + "]";
        pending_.push_back(line);
        return 0;
    }
    void print()
    {
        for (const auto& line : pending_)
            std::printf("%s\n", line.c_str());
        pending_.clear();
    }

private:
    std::vector<std::string> pending_;
};

bool ask(const std::string& question, bool yes)
{
    std::printf("%s [y/N] ", question.c_str());
    if (yes) {
        std::printf("y\n");
        return true;
    }
    std::fflush(stdout);
    std::string answer;
    return std::getline(std::cin, answer) && (answer == "y" || answer == "Y" || answer == "yes");
}

class TerminalPrompter : public ConflictPrompter {
public:
    explicit TerminalPrompter(bool yes) : yes_(yes) { }
    bool confirmConflict(const std::string& message) override { return ask(message, yes_); }

private:
    bool yes_;
};

std::string withoutCarriageReturns(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

void printReport(const AdapterAnalysis& analysis, PrintingRunner& runner)
{
    const bool colour = ::isatty(STDOUT_FILENO);
    for (const auto& line : analysis.lines) {
        const std::string text = withoutCarriageReturns(line.text);
        if (colour && line.colour != kBlack)
            std::printf("\033[1;%sm%s\033[0m", line.colour == kVerdictGreen ? "32" : "31", text.c_str());
        else
            std::printf("%s%s", line.differs ? "! " : "", text.c_str());
    }
    std::printf("\n");
    runner.print();
}

struct Options {
    std::string settings;
    std::optional<unsigned> adapter;
    bool apply = false;
    std::optional<std::string> backup;
    bool yes = false;
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--settings" && hasValue)
            options.settings = argv[++i];
        else if (arg == "--adapter" && hasValue) {
            char* end = nullptr;
            const unsigned long n = std::strtoul(argv[++i], &end, 10);
            if (*end || n >= kAdapterNumberLimit)
                return false;
            options.adapter = unsigned(n);
        } else if (arg == "--apply")
            options.apply = true;
        else if (arg == "--backup" && hasValue)
            options.backup = argv[++i];
        else if (arg == "--yes")
            options.yes = true;
        else
            return false;
    }
    return !options.settings.empty();
}

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int run(const Options& options)
{
    const auto text = readFile(options.settings);
    if (!text) {
        std::fprintf(stderr, "cannot read %s\n", options.settings.c_str());
        return kExitUsage;
    }
    platform::RegistryHive hive(u"HKEY_LOCAL_MACHINE");
    const auto parsed = hive.parse(*text);
    if (parsed.badLines) {
        // Writing such a recording back would lose the lines it could not read.
        std::fprintf(stderr, "%s: line %zu is not of the .reg form\n", options.settings.c_str(), parsed.firstBadLine);
        return kExitUsage;
    }
    HiveSettingsTree tree(hive, true);
    PrintingRunner runner;
    const ToolProfile& tool = profile();

    std::printf("%s\n\nBelow is the list of the detected network interfaces:\n", tool.caption.c_str());
    const auto adapters = listAdapters(tree);
    for (const auto& entry : adapters)
        std::printf("  %s\n", entry.text.c_str());
    if (adapters.empty()) {
        std::printf("%s\n", kNoInterfaceText);
        return kExitWrong;
    }
    size_t selected = 0;
    if (options.adapter) {
        while (selected < adapters.size() && adapters[selected].number != *options.adapter)
            ++selected;
        if (selected == adapters.size()) {
            std::fprintf(stderr, "adapter %04u is not in the list\n", *options.adapter);
            return kExitUsage;
        }
    } else if (adapters.size() > 1) {
        std::printf(tool.selectionPrompt, int(adapters.size()));
        std::printf("\n");
        return kExitWrong;
    }

    const std::string folder = platform::toUtf8(platform::folderOf(platform::executablePath())) + "/";
    std::printf("\n");
    const auto analysis = analyseAdapter(tree, tool, adapters[selected].text, folder, &runner);
    printReport(analysis, runner);
    if (!options.apply)
        return analysis.correct ? kExitRight : kExitWrong;
    if (analysis.correct) {
        std::printf("Nothing to apply.\n");
        return kExitRight;
    }
    if (!ask(kProceedQuestion, options.yes))
        return kExitWrong;

    TerminalPrompter prompter(options.yes);
    const auto outcome =
        applyRecommended(tree, runner, prompter,
                         ApplyRequest{tool, adapters, selected, options.backup.value_or(analysis.backupPath), folder});
    if (outcome.status != ApplyStatus::KeyNotOpened) {
        printReport(outcome.analysis, runner);
        if (!platform::replaceFile(options.settings, hive.format()))
            std::fprintf(stderr, "cannot write the changed settings back to %s\n", options.settings.c_str());
    }
    for (const auto& message : outcome.messages)
        std::printf("%s\n\n", message.c_str());
    return outcome.status == ApplyStatus::Applied ? kExitRight : kExitWrong;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, kUsage, argv[0]);
        return kExitUsage;
    }
    return run(options);
}
