// HarlenP3Config / CorvelConfig: the configurator's dialog, or its command-line form for scripts, over
// this machine's Ethernet adapters (or a recording of a machine's registry).
#include "platform/paths.h"
#include "platform/text.h"
#include "tools/netconfig/app/netconfig_cli.h"
#include "tools/netconfig/app/netconfig_options.h"
#include "tools/netconfig/config_backend.h"
#include "tools/netconfig/dialog/harlen_config_dlg.h"
#include "tools/netconfig/tool_profile.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace netconfig;

// Starts the configurator and decides between the dialog and the command line. The options are
// parsed first, so a usage error, --help or a missing display ends the run before a backend is
// opened. The backend is either this machine or a recording named by --settings, and whichever
// form runs works through it. The profile is fixed at build time: an undefined
// NETCONFIG_TOOL_CORVEL counts as 0 in the #if and selects the #else branch.
const ToolProfile& profile()
{
#if NETCONFIG_TOOL_CORVEL
    return corvelProfile();
#else
    return harlenP3Profile();
#endif
}

std::string programName(const char* argv0)
{
    const std::string path = argv0 ? argv0 : "";
    const size_t slash = path.rfind('/');
    // "/usr/bin/tool" gives "tool"; a name without a slash is returned whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool displayAvailable()
{
    // A variable that is set but empty counts as absent. QT_QPA_PLATFORM is included because Qt
    // can then use a platform plugin that needs neither display server.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string program = programName(argc > 0 ? argv[0] : nullptr);
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s\n(%s --help shows the usage)\n", program.c_str(), error.c_str(), program.c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(usageText(program).c_str(), stdout);
        return kExitRight;
    }
    if (options.wantsDialog() && !displayAvailable()) {
        std::fprintf(stderr, "%s: no display for the dialog; use --report, --apply or --restore (see --help)\n",
                     program.c_str());
        return kExitUsage;
    }

    std::unique_ptr<ConfigBackend> backend;
    if (options.settings.empty())
        backend = openLinuxBackend(LinuxTreeOptions{options.virtualAdapters});
    else if (!(backend = openRecordingBackend(options.settings, error))) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return kExitUsage;
    }
    // runCommandLine requires the trailing separator.
    const std::string folder = platform::toUtf8(platform::folderOf(platform::executablePath())) + "/";
    if (options.wantsDialog())
        return runConfigDialog(argc, argv, *backend, profile(), folder);
    // The NetworkManager client needs an application object; the command line shows no window.
    QCoreApplication application(argc, argv);
    return runCommandLine(options, *backend, profile(), folder);
}
