// Parsing the configurators' options.
#include "tools/netconfig/app/netconfig_options.h"

#include <cstring>

namespace netconfig {
namespace {

// Turns the argument list into an Options value or a one-line refusal, and supplies the usage
// text. parseOptions goes through the words once, checking each option's own value as it is read,
// and checks combinations after the loop, so the order of options does not matter. Later code
// relies on these checks, for instance that an adapter number has at most four digits. An option
// added here also needs its place in this list and in the usage text.
constexpr char kAccepted[] = "--report, --apply, --adapter N|NAME, --backup FILE, --restore FILE, --settings FILE, "
                             "--virtual, --yes, --help";

} // namespace

std::string usageText(const std::string& program)
{
    return "usage: " + program +
        " [--settings FILE.reg] [--virtual] [--report | --apply [--backup FILE] [--yes] | --restore FILE]\n"
        "                [--adapter N|NAME]\n"
        "Without --report, --apply or --restore the configurator's dialog opens.\n"
        "  --report          print the list of Ethernet adapters and the chosen adapter's report; exits 0\n"
        "                    when it is configured correctly, 1 otherwise\n"
        "  --apply           apply the recommended settings to the chosen adapter, after writing the old\n"
        "                    values to the backup file (needs root or the CAP_NET_ADMIN capability)\n"
        "  --adapter N|NAME  the adapter: its number in the list or its interface name (needed when\n"
        "                    several are listed)\n"
        "  --backup FILE     where the old values go (default: \"Backup <adapter>.reg\" beside the program;\n"
        "                    an empty name writes none)\n"
        "  --restore FILE    put back the old values a backup file holds\n"
        "  --yes             answer Yes/OK to every question instead of asking on the terminal\n"
        "  --virtual         also list virtual Ethernet adapters (veth, dummy, bridges)\n"
        "  --settings FILE   work on a recording of a machine's registry (.reg text form) instead of this\n"
        "                    machine: changes are written back to it and netsh commands printed, not run\n"
        "  --help            print this text\n";
}

// Options are stored as they are met, so after a false return the structure may be partly filled
// and should not be used. When an option with a value is repeated, the last one wins. A bad option
// is refused even if --help came before it.
bool parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next word as the option's value and moves i past it, which is why i is
        // captured by reference. The word is not examined, so "--backup --yes" names a backup file
        // "--yes" and does not switch on yes.
        auto value = [&](const char* what, std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value: " + what;
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--report") {
            options.report = true;
        } else if (arg == "--apply") {
            options.apply = true;
        } else if (arg == "--yes") {
            options.yes = true;
        } else if (arg == "--virtual") {
            options.virtualAdapters = true;
        } else if (arg == "--settings") {
            if (!value("a .reg file", text))
                return false;
            if (text.empty()) {
                error = "--settings needs a file name";
                return false;
            }
            options.settings = text;
        } else if (arg == "--adapter") {
            if (!value("an adapter number (0 to 9999) or an interface name", text))
                return false;
            if (text.empty()) {
                error = "--adapter: an empty name; accepted: an adapter number (0 to 9999) or an interface name";
                return false;
            }
            // The limit is on length, not value: "9999" and "0012" pass, while "00012" is refused
            // although it means 12. A name containing any other character, such as "eth10000", is
            // not limited.
            if (text.find_first_not_of("0123456789") == std::string::npos && (text.size() > 4)) {
                error = "--adapter: '" + text + "' is out of range; accepted: an adapter number (0 to 9999) or an "
                                                 "interface name";
                return false;
            }
            options.adapter = text;
        } else if (arg == "--backup") {
            if (!value("a file name (empty: no backup)", text))
                return false;
            // Empty text is kept on purpose: an optional holding "" means no backup, while an
            // unset one means the default file.
            options.backup = text;
        } else if (arg == "--restore") {
            if (!value("a backup file", text))
                return false;
            if (text.empty()) {
                error = "--restore needs a file name";
                return false;
            }
            options.restore = text;
        } else {
            error = "unknown option '" + arg + "'; accepted: " + kAccepted;
            return false;
        }
    }
    // Each step counts as 1, so --report with --restore FILE adds up to 2 and is refused. A sum of
    // 0 is allowed and leads to the dialog.
    if (int(options.report) + int(options.apply) + int(options.restore.has_value()) > 1) {
        error = "--report, --apply and --restore are one step each: give one of them";
        return false;
    }
    // Just the apply step writes a backup, so the option is refused elsewhere instead of being
    // silently ignored.
    if (options.backup && !options.apply) {
        error = "--backup goes with --apply";
        return false;
    }
    return true;
}

} // namespace netconfig
