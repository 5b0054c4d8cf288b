// quenda-armsim: serves a simulated Torvik arm on a pseudo-terminal and points this user's settings at it.
#include "testing/simulated_setup/command_line.h"
#include "testing/simulated_setup/simulated_torvik_arm.h"

#include "framework/config/hardware_path.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// The signal handler writes this flag and the wait loop in main reads it. The type is one a
// handler may set in one step, and volatile makes the loop read it again on each pass.
volatile std::sig_atomic_t g_stop = 0;

// Does nothing but set the flag, because little else is allowed inside a handler. The program then
// leaves through main's normal return, so the simulated arm's destructor still runs.
void onSignal(int) { g_stop = 1; }

void usage(FILE* out)
{
    std::fputs("usage: quenda-armsim [--seconds N]\n"
               "       quenda-armsim --help\n"
               "  Serves a simulated Torvik arm (serial protocol) on a pseudo-terminal until interrupted\n"
               "  (Ctrl-C), or for N seconds (1 to 86400). It writes the arm's TAB calibration file into\n"
               "  \"<data folder>/armsim\" and stores in the settings (the user's, or the stores that\n"
               "  QUENDA_REGISTRY_USER_DIR and QUENDA_REGISTRY_MACHINE_DIR name) the serial port COM1 as\n"
               "  that pseudo-terminal, and COM1 and the TAB file as the arm plug-in QDQuendaArm's port and\n"
               "  calibration, so that TorvikWIZARD, the tracker program QuendaTrackmate and a toolkit host\n"
               "  on the machine description of a Quenda arm reach it without hardware.\n"
               "  An option's value follows it (--seconds 5) or is joined to it (--seconds=5).\n",
               out);
}

} // namespace

int main(int argc, char** argv)
{
    if (simulated::wantsHelp(argc, argv)) {
        usage(stdout);
        return 0;
    }
    const std::vector<simulated::OptionSpec> specs = {{"--seconds", "a whole number from 1 to 86400"}};
    std::vector<simulated::GivenOption> given;
    std::string error;
    // Zero stands for no time limit. The user cannot ask for it, since the accepted range starts
    // at 1.
    unsigned long seconds = 0;
    if (!simulated::parseOptions(argc, argv, specs, given, error)) {
        std::fprintf(stderr, "quenda-armsim: %s\nRun quenda-armsim --help for the usage.\n", error.c_str());
        return 2;
    }
    // Every option given is read as the seconds value, and a refusal names specs[0]. Both hold
    // only while the list has a single entry, so a second option needs a check of which one was
    // given.
    for (const simulated::GivenOption& option : given)
        if (!simulated::wholeNumber(option.value, 1, 86400, seconds)) {
            std::fprintf(stderr, "quenda-armsim: %s\nRun quenda-armsim --help for the usage.\n",
                         simulated::refusedValue(specs[0], option.value).c_str());
            return 2;
        }

    const std::string folder = platform::nativePath(QD_GetHardwarePath(1)) + "/armsim";
    // With an error code the call does not throw when the folder cannot be made; whether to go on
    // is decided by ready() below.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    simulated::SimulatedTorvikArm arm(folder);
    if (!arm.ready()) {
        std::fprintf(stderr, "quenda-armsim: the simulated arm could not be set up (pseudo-terminal, %s or the settings)\n",
                     arm.tabFile().c_str());
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("Serving the simulated Torvik arm on %s (settings: serial port COM1; TAB file %s)\n%s\n",
                arm.serialPort().c_str(), arm.tabFile().c_str(),
                seconds ? "It ends by itself." : "Press Ctrl-C to end it.");
    // Output to a pipe or file is buffered, so without the flush a script would not see the port's
    // name while the arm is being served.
    std::fflush(stdout);
    // Sleeps in tenths of a second so that a stop request is noticed soon: 5 seconds make 50
    // passes, the largest value 864000.
    for (unsigned long tenths = 0; !g_stop && (seconds == 0 || tenths < seconds * 10); ++tenths)
        ::usleep(100000);
    return 0;
}
