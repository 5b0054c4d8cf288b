// quenda-server-client: QuendaServer started on the simulators, a scan through it, and what came back.
#include "testing/server_client/remote_scan.h"
#include "testing/simulated_setup/command_line.h"
#include "testing/server_client/server_link.h"
#include "testing/server_client/server_process.h"
#include "testing/simulated_setup/core_library.h"
#include "testing/simulated_setup/scan_check.h"
#include "testing/simulated_setup/simulated_scan.h"
#include "testing/simulated_setup/simulated_setup.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Arguments = simulated::ScanArguments;

// Checks a scan through the server end to end, twice, and turns the outcome into an exit code.
// Help and option errors are settled first; run() then prepares a temporary set-up, the
// environment the server inherits and the arm library. scanThroughServer is called once with lines
// fetched and arm poses given, then once with lines pushed and no arm. Each call starts its own
// server, connects, scans, closes the link and only then waits for the server's exit, because that
// exit is part of the check.
void usage(FILE* out)
{
    std::fputs("usage: quenda-server-client [--lines N] [--frequency F] [--keep] [--verbose]\n"
               "       quenda-server-client --help\n"
               "  An option's value follows it (--lines 5) or is joined to it (--lines=5).\n"
               "  Starts QuendaServer on a free loopback port with the arm and scanner simulators, in a private\n"
               "  temporary folder (--keep leaves it), connects to it, scans N laser lines (default 500) at F\n"
               "  lines per second (default 200) with every line pushed by the server, answers each position\n"
               "  request with the arm simulator's pose, and prints what it received (--verbose: the\n"
               "  server's log too). Exits 0 only when every line came once, under its pose, with every\n"
               "  point where the calibration puts it, and the server ended when the client left.\n",
               out);
}

// Works in two stages: parseOptions matches the command line against the scan option table, then
// takeScanOption stores each given option in `arguments`. The first option refused ends the loop,
// so on false `arguments` may already hold the earlier ones.
bool parse(int argc, char** argv, Arguments& arguments)
{
    std::vector<simulated::GivenOption> given;
    std::string error;
    if (!simulated::parseOptions(argc, argv, simulated::scanOptionSpecs(), given, error)) {
        std::fprintf(stderr, "quenda-server-client: %s\n", error.c_str());
        return false;
    }
    for (const simulated::GivenOption& option : given)
        if (!simulated::takeScanOption(option, arguments, error)) {
            std::fprintf(stderr, "quenda-server-client: %s\n", error.c_str());
            return false;
        }
    return true;
}

// An empty variable counts as unset, so DISPLAY="" leads to the same choice as no DISPLAY at all.
bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// One server run: the server started on the simulators, one client scan through it, the summary.
bool scanThroughServer(const Arguments& arguments, const simulated::SimulatedSetup& setup, const std::string& folder,
                       server_client::LineDelivery delivery, simulated::SimulatedArmLibrary* arm)
{
    const bool pushing = delivery == server_client::LineDelivery::Pushed;
    server_client::ServerProcess server(folder + "/QuendaServer", {}, arguments.verbose);
    // The constructor has already waited for the listening line, so port 0 is final here and no
    // further wait is needed.
    if (server.port() == 0) {
        std::fprintf(stderr, "FAILED: QuendaServer did not start listening:\n%s\n", server.output().c_str());
        return false;
    }
    server_client::ServerLink link;
    if (!link.connect(server.port())) {
        std::fprintf(stderr, "FAILED: %s\n", link.errorText().c_str());
        return false;
    }
    simulated::ScanOptions options;
    options.calibration = setup.calibrationName();
    // Fetched: the arm, each pose given by this client. Pushed lines carry no machine pose (their points
    // stay in the scanner's frame), so that pass runs on a machine that asks the client for none.
    options.machineType = arm ? 10 : 9;
    options.lines = arguments.lines;
    options.frequency = arguments.frequency;
    // The limit is 30 s plus four times the nominal scan time: 500 lines at 200 per second give
    // 30000 + 4000 * 500 / 200 = 40000 ms.
    options.timeoutMs = uint32_t(30000 + 4000 * arguments.lines / arguments.frequency);
    server_client::RemoteScanCounts counts;
    const simulated::ScanResult scan = server_client::runRemoteScan(link, arm, options, delivery, &counts);
    // The server is expected to end when its client leaves, so the link closes before the wait. If
    // the process still runs after 60 s the exit code is -1, which fails the pass, and the
    // destructor of `server` then ends it.
    link.close();
    const int serverExit = server.waitForExit(60000);
    const simulated::ScanCheck check = simulated::checkScan(scan, options);

    std::printf("QuendaServer on port %u, %s\n", unsigned(server.port()),
                pushing ? "every line pushed by the server (scan method bit 3: lines without machine poses)"
                        : "each line fetched after its notification, poses from the arm simulator");
    std::printf("Lines received: %zu (notifications %zu, position requests %zu answered through the server, "
                "%zu callbacks), points: %zu\n",
                counts.lines, scan.notifications, scan.positionRequests, counts.callbacks, check.points);
    // A failed scan may have no lines and a line may have no points, so both are checked before
    // three coordinates are read.
    if (!scan.lines.empty() && scan.lines.front().xyz.size() >= 3) {
        const simulated::ScannedLine& first = scan.lines.front();
        std::printf("  first line %d point 0: %.6f %.6f %.6f mm\n", first.lineNumber, first.xyz[0], first.xyz[1],
                    first.xyz[2]);
    }
    if (pushing)
        std::printf("  %zu of them without a machine pose, as the scan method asks\n", counts.withoutMachinePose);
    if (scan.seconds > 0)
        std::printf("Rate: %.1f lines/s over %.2f s\n", double(scan.lines.size()) / scan.seconds, scan.seconds);
    std::printf("Loss: %zu misnumbered, %zu without their pose, %zu under another pose, %zu requests unanswered, "
                "%zu off the arm's curve, %zu with another point count, %zu failed fetches, %zu bad records\n",
                check.misnumbered, check.withoutGivenPose, check.wrongPose, check.unanswered, check.offTheArmsCurve,
                check.wrongPointCount, counts.failedPushes, counts.badRecords);
    std::printf("Largest deviation from pose x calibration: %g mm\n", check.largestDeviation);
    // The string made by to_string lives until the end of the full expression, so its c_str() is
    // still valid while printf reads it.
    std::printf("Server: %s\n", serverExit == 0 ? "ended the toolkit and exited 0 when the client left"
                                                : ("exit " + std::to_string(serverExit)).c_str());
    // Passing takes a scan without failure, a good check, no failed or bad records and a server
    // exit of 0. The count of lines without a machine pose is printed but does not decide.
    const bool passed = scan.failure.empty() && check.passed() && counts.failedPushes == 0 && counts.badRecords == 0 &&
                        serverExit == 0;
    if (!scan.failure.empty())
        std::printf("FAILED: %s\n", scan.failure.c_str());
    // With --verbose the server's output was already copied to standard error as it came, so the
    // log is not printed again.
    if (!passed && !arguments.verbose)
        std::fprintf(stderr, "Server log:\n%s\n", server.output().c_str());
    std::printf(passed ? "OK: every line came through the server once, under its pose, none lost.\n"
                       : "FAILED: lines were lost or misplaced on their way through the server.\n");
    return passed;
}

// The environment and the calibration must be ready before a server starts, since the child takes
// its environment when it is forked. `setup` lives until the return and so covers both passes.
int run(const Arguments& arguments)
{
    simulated::SimulatedSetup setup;
    setup.keep(arguments.keep);
    // Qt gets its offscreen platform only when no platform is chosen and neither X11 nor Wayland
    // has a display.
    if (!isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The XDG rules want a runtime folder that only its owner can enter, hence mode 0700 for the
    // substitute under the set-up's root.
    if (!isSet("XDG_RUNTIME_DIR")) {
        const std::string runtime = (setup.root() / "runtime").string();
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    if (!setup.writeSensorCalibration()) {
        std::fprintf(stderr, "FAILED: the simulator's calibration could not be written\n");
        return 1;
    }
    const std::string folder = simulated::programFolder();
    simulated::SimulatedArmLibrary arm(folder + "/Simu/QDSimu.so");
    if (!arm.ok()) {
        std::fprintf(stderr, "FAILED: %s\n", arm.error().c_str());
        return 1;
    }
    // Both results are stored before they are combined, so a failed fetched pass does not skip the
    // pushed one. Writing the two calls directly around && would skip it.
    const bool fetched = scanThroughServer(arguments, setup, folder, server_client::LineDelivery::Fetched, &arm);
    std::printf("\n");
    const bool pushed = scanThroughServer(arguments, setup, folder, server_client::LineDelivery::Pushed, nullptr);
    if (arguments.keep)
        std::printf("Folder kept: %s\n", setup.root().c_str());
    return fetched && pushed ? 0 : 1;
}
} // namespace

// Exits 0 when both passes succeed, 1 when a pass or the preparation fails and 2 on a bad command
// line. Help is looked for before parsing, so it works beside wrong options. A QUENDA_LOG already
// set by the caller is kept, because setenv is told not to overwrite.
int main(int argc, char** argv)
{
    Arguments arguments;
    if (simulated::wantsHelp(argc, argv)) {
        usage(stdout);
        return 0;
    }
    if (!parse(argc, argv, arguments)) {
        std::fputs("Run quenda-server-client --help for the usage.\n", stderr);
        return 2;
    }
    // The server's and its libraries' whole log, when asked for (they are quiet otherwise).
    if (arguments.verbose)
        ::setenv("QUENDA_LOG", "all", 0);
    return run(arguments);
}
