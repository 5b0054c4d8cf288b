// quenda-simulated-scan: scans on the arm and scanner simulators through libQuendaCore.so and checks every line.
#include "testing/simulated_setup/command_line.h"
#include "testing/simulated_setup/core_library.h"
#include "testing/simulated_setup/harlen_devices.h"
#include "testing/simulated_setup/scan_check.h"
#include "testing/simulated_setup/simulated_scan.h"
#include "testing/simulated_setup/simulated_setup.h"
#include "testing/simulated_setup/simulated_torvik_arm.h"
#include "framework/config/arm_settings.h"
#include "platform/archive.h"
#include "platform/text.h"
#include "platform/udp_socket.h"
#include "testing/corvel_sim/corvel_sim.h"
#include "testing/udp_device_sim/free_udp_port.h"

#include <QApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace {

// Runs a whole scan against simulated hardware and turns the lines that come out into a verdict
// and an exit status. The options land in one Arguments object; run then builds a temporary
// set-up, starts Qt, diverts the libraries' output and either hands over to scanCorvel or scans
// with one of the other scanners itself. Calibration files, environment variables and simulated
// devices have to be in place before runScan is called. The summary goes through g_out and g_err,
// which the diversion replaces. The status is 0 for a pass, 1 for a failed scan or save, and 2
// when options, set-up or an exception stopped the run.
struct Arguments : simulated::ScanArguments {
    bool highLevel = false;
    bool prepareOnly = false;
    bool harlen = false; // the Harlen/P3 plug-in on the simulated head and board
    bool brisel = false; // the Brisel plug-in on API_Brisel's simulated unit
    bool quendaArm = false; // QDQuendaArm over the Torvik driver and the simulated Torvik arm
    std::string save; // a CWQ file for the lines, when asked
    bool corvel = false;
};

// This text is written by hand, not generated from optionSpecs, so a new option has to be added
// here, in optionSpecs and in parse.
void usage(FILE* out)
{
    std::fputs("usage: quenda-simulated-scan [--lines N] [--frequency F] [--high-level | --harlen | --brisel | --quenda-arm]\n"
               "                             [--save FILE.cwq]\n"
               "                             [--keep] [--verbose]\n"
               "       quenda-simulated-scan --corvel [--lines N] [--frequency F] [--keep] [--verbose]\n"
               "       quenda-simulated-scan --prepare\n"
               "       quenda-simulated-scan --help\n"
               "  An option's value follows it (--lines 5) or is joined to it (--lines=5).\n"
               "  --corvel scans through the Corvel plug-in QDCorvel.so and API_Corvel on a simulated Corvel\n"
               "  head on loopback (calibration \"Corvel-sim.cal\", a CV120's) in place of the scanner simulator.\n"
               "  --prepare writes the simulators' settings, calibration (\"Fictor-sim.cal\") and the simulated\n"
               "  arm's machine description (both current, for a high-level host) into a new\n"
               "  folder, keeps it and prints the environment a host of its own needs (shell lines), so\n"
               "  that the examples scan on the same set-up.\n"
               "  Scans N laser lines (default 500) at F lines per second (default 200) on the arm\n"
               "  simulator and the scanner simulator, through the toolkit's exported functions, with\n"
               "  settings and data in a private temporary folder (--keep leaves it in place, with the\n"
               "  libraries' log in scan.log; --verbose shows that log as it is written). The toolkit caps\n"
               "  an arm's rate at its setting ArmMaxFrequency (250 by default): the program says so.\n"
               "  The program drives the arm and answers the toolkit's position requests itself; with\n"
               "  --high-level the toolkit starts from the simulated arm's machine description\n"
               "  (QDHL_InitializeQuendaToolkit) and asks the arm for every line's pose on its own.\n"
               "  --harlen scans with the Harlen/P3 plug-in QDHarlenP3.so in place of the scanner simulator: its\n"
               "  device libraries API_HarlenP3 and API_TriECU talk to a simulated head and encoder board run in\n"
               "  this program on loopback (calibration \"Harlen-sim.cal\").\n"
               "  --brisel scans with the two-imager Brisel plug-in QDBXS.so in place of the scanner simulator: its\n"
               "  device library API_Brisel serves its simulated USB unit (QUENDA_BRISEL_USB=simulated, calibration\n"
               "  \"Brisel-sim.cal\").\n"
               "  --quenda-arm takes the poses from the arm plug-in QuendaArm/QDQuendaArm.so, which reads them\n"
               "  through the Torvik driver QuendaArm2.so from a simulated Torvik arm on a pseudo-terminal\n"
               "  (its TAB file in the settings folder; the arm's scanner trigger held on).\n"
               "  --save writes the lines as they came out (machine millimetres, each under its arm pose)\n"
               "  into a CWQ scan file through QD_SaveCWQ, replacing a CWQ file of that name.\n"
               "  Exits 0 only when every line came out once, under its pose, with every point where\n"
               "  the calibration puts it (and, with --save, the file was written).\n",
               out);
}

// Joins the options common to the simulated scans, from scanOptionSpecs, with those of this
// program, so that parseOptions checks the command line against a single list.
const std::vector<simulated::OptionSpec>& optionSpecs()
{
    // The lambda is called on the spot, which lets the list be assembled in steps and still be
    // const, once for the whole process.
    static const std::vector<simulated::OptionSpec> specs = [] {
        std::vector<simulated::OptionSpec> all = simulated::scanOptionSpecs();
        // Of the entries added here, --save is the one whose value parse reads; the others are
        // plain flags that set a bool.
        all.insert(all.end(), {{"--save", "a CWQ file name"},
                               {"--high-level", ""},
                               {"--quenda-arm", ""},
                               {"--harlen", ""},
                               {"--brisel", ""},
                               {"--corvel", ""},
                               {"--prepare", ""}});
        return all;
    }();
    return specs;
}

// Returns false in every case, so that parse can report and give up in one statement. It writes to
// stderr directly, which is still the terminal's because parsing comes before the diversion.
bool refuse(const std::string& text)
{
    std::fprintf(stderr, "quenda-simulated-scan: %s\n", text.c_str());
    return false;
}

// Works in two passes: parseOptions splits the command line into names and values, then each
// option is offered to takeScanOption and, if not taken there, matched against this program's own
// names. Combinations are judged after the loop, so the order of the options on the command line
// does not matter.
bool parse(int argc, char** argv, Arguments& arguments)
{
    std::vector<simulated::GivenOption> given;
    std::string error;
    if (!simulated::parseOptions(argc, argv, optionSpecs(), given, error))
        return refuse(error);
    for (const simulated::GivenOption& option : given) {
        const std::string& name = option.name;
        if (simulated::takeScanOption(option, arguments, error))
            continue;
        // takeScanOption returns false both for an option that is not its own and for one with a
        // bad value; the error text tells the two apart, and an empty one means that the option is
        // left for the names below.
        if (!error.empty())
            return refuse(error);
        // The chain has no final else: a name listed in optionSpecs but without a branch here
        // would be accepted and have no effect.
        if (name == "--save") {
            if (option.value.empty())
                return refuse("--save needs a CWQ file name");
            arguments.save = option.value;
        } else if (name == "--high-level") {
            arguments.highLevel = true;
        } else if (name == "--quenda-arm") {
            arguments.quendaArm = true;
        } else if (name == "--harlen") {
            arguments.harlen = true;
        } else if (name == "--brisel") {
            arguments.brisel = true;
        } else if (name == "--corvel") {
            arguments.corvel = true;
        } else if (name == "--prepare") {
            arguments.prepareOnly = true;
        }
    }
    if (arguments.harlen && (arguments.highLevel || arguments.prepareOnly)) {
        std::fprintf(stderr, "quenda-simulated-scan: --harlen scans at low level only\n");
        return false;
    }
    // With --harlen --brisel the test above finds nothing to refuse, since neither --high-level
    // nor --prepare is given; this one catches the pair.
    if (arguments.brisel && (arguments.harlen || arguments.highLevel || arguments.prepareOnly)) {
        std::fprintf(stderr, "quenda-simulated-scan: --brisel scans at low level only, alone\n");
        return false;
    }
    return true;
}

// A variable that exists but is empty counts as not set, so DISPLAY= is treated like a machine
// without a display.
bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// Headless machines get Qt's off-screen platform and a private runtime folder.
void prepareDisplay(const simulated::SimulatedSetup& setup)
{
    // All three have to be missing: a platform chosen by the user, or a reachable X11 or Wayland
    // display, is left as it is.
    if (!isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The runtime folder lies inside the set-up's root and so shares its fate. Mode 0700 matters
    // because the XDG convention wants this folder accessible to its owner alone, and Qt complains
    // about wider permissions.
    if (!isSet("XDG_RUNTIME_DIR")) {
        const std::string runtime = (setup.root() / "runtime").string();
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
}

// The libraries log every step on standard output; unless asked for, that goes to a file and the
// summary alone to the terminal.
FILE* g_out = stdout;
// Both pointers stay on the process's own streams until keepTerminalForTheSummary has diverted the
// output, so they can be written to at any time.
FILE* g_err = stderr;

// Works on file descriptors rather than on the C streams: descriptors 1 and 2 are pointed at the
// log, which catches whatever a library writes by printf, C++ streams or plain write. Copies of
// the old descriptors, made first, carry the summary to the terminal.
void keepTerminalForTheSummary(const simulated::SimulatedSetup& setup, bool verbose)
{
    // Text still buffered at this point belongs to the terminal; without the flush it would be
    // written after the switch and end up in the log.
    std::fflush(stdout);
    std::fflush(stderr);
    FILE* out = ::fdopen(::dup(STDOUT_FILENO), "w");
    FILE* err = ::fdopen(::dup(STDERR_FILENO), "w");
    if (!out || !err || verbose)
        return;
    // A log that cannot be opened does not stop the scan: the function returns with nothing
    // diverted, and the summary and the libraries' messages then share the terminal.
    const int log = ::open((setup.root() / "scan.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (log < 0)
        return;
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    ::close(log);
    // Assigned last, once descriptors 1 and 2 point at the log. restoreStandardError relies on
    // this: g_err differs from stderr exactly when the output was diverted.
    g_out = out;
    g_err = err;
}

// After the scan the process's standard error is the terminal's again, so that what the
// sanitizers report at exit reaches the test runner, not the log of a removed folder.
void restoreStandardError()
{
    // Nothing was diverted, as with --verbose or --prepare, so there is nothing to put back.
    if (g_err == stderr)
        return;
    // What the libraries left in the buffer goes to the log now; after the dup2 below it would
    // come out on the terminal. Standard output is not restored and stays on the log.
    std::fflush(stderr);
    std::fflush(g_err);
    ::dup2(::fileno(g_err), STDERR_FILENO);
}

// The coordinates lie flat as x, y, z triples, so point k starts at index 3 * k: point 2 is read
// from 6, 7 and 8. The caller has to make sure that the line has that many points.
void printPoint(const char* label, const simulated::ScannedLine& line, size_t k)
{
    std::fprintf(g_out, "  %s line %d point %zu: %.6f %.6f %.6f mm\n", label, line.lineNumber, k, line.xyz[3 * k],
                line.xyz[3 * k + 1], line.xyz[3 * k + 2]);
}

// An arm's rate is capped by the toolkit's setting ArmMaxFrequency (register 0): say so before the
// scan rather than let the rate line look like a slow scan.
void sayWhenTheFrequencyIsLowered(simulated::CoreLibrary& core, unsigned asked)
{
    constexpr int kArmMaxFrequencyRegister = 0;
    char text[32] = "";
    // The buffer starts as an empty string, so a read that leaves it untouched ends in the "no
    // number" case below.
    core.ReadRegister_string(kArmMaxFrequencyRegister, text, sizeof text, nullptr);
    char* end = nullptr;
    const double limit = std::strtod(text, &end);
    // Stays silent when the setting holds no number, when it is negative or NaN (the negated
    // comparison covers both), and when the rate fits. With a limit of 250, asking for 250 prints
    // nothing and asking for 300 prints the notice. The rate asked for is not changed here.
    if (end == text || !(limit >= 0) || asked <= limit)
        return;
    std::fprintf(g_out,
                 "Frequency lowered from %u to %u lines/s: the toolkit caps an arm's rate at its setting "
                 "ArmMaxFrequency (section Arms, now \"%s\")\n",
                 asked, unsigned(limit), text);
}

// The lines as a chain of the client's stripe records, saved through the toolkit's export.
bool saveLines(const simulated::CoreLibrary& core, const std::vector<simulated::ScannedLine>& lines,
               const std::string& file)
{
    // Sized in full before the loop, because each record stores the address of the one after it;
    // growing the vector on the way would leave those links dangling. The records also point into
    // the points of lines, so both have to live until SaveCWQ returns.
    std::vector<QD_ScanStripe> records(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        QD_ScanStripe& r = records[i];
        r = QD_ScanStripe{};
        // Three doubles make a point: 300 values give a count of 100.
        r.count = uint32_t(lines[i].xyz.size() / 3);
        r.firstCount = r.count;
        r.points = const_cast<double*>(lines[i].xyz.data()); // only read
        std::copy(lines[i].pose.begin(), lines[i].pose.end(), r.pose);
        // The last record ends the chain with a null link.
        r.next = i + 1 < records.size() ? &records[i + 1] : nullptr;
    }
    // The conversion below turns each byte into one UTF-16 unit, which is correct for ASCII alone.
    // A UTF-8 name with an accented letter has bytes from 0x80 up and would come out as a
    // different name, so it is refused first.
    if (std::any_of(file.begin(), file.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        std::fprintf(g_err, "quenda-simulated-scan: --save %s: only ASCII file names are taken\n", file.c_str());
        return false;
    }
    const std::u16string name(file.begin(), file.end());
    // An identity positioning adds no further transform, so the lines are saved as they came out,
    // each under its own pose.
    const simulated::Pose positioning = simulated::identityPose();
    // A scan without lines passes a null chain rather than the data pointer of an empty vector.
    // The error code is fetched right after the failure, before another toolkit call is made.
    if (!core.SaveCWQ(reinterpret_cast<const uint16_t*>(name.c_str()), records.empty() ? nullptr : records.data(),
                      positioning.data(), nullptr)) {
        std::fprintf(g_out, "Not saved to %s: error %u\n", file.c_str(), unsigned(core.GetLastErrorCode()));
        return false;
    }
    std::fprintf(g_out, "Saved %zu lines to %s\n", lines.size(), file.c_str());
    return true;
}

// The set-up alone, kept, and the variables that point a host at it, as shell assignments.
int prepare()
{
    simulated::SimulatedSetup setup;
    // Kept before anything is written, so the folder named in the error message is still there
    // when a write fails.
    setup.keep(true);
    if (!setup.writeSensorCalibration() || !setup.writeArmMachine()) {
        std::fprintf(stderr, "cannot write the simulator's calibration or machine in %s\n", setup.root().c_str());
        return 2;
    }
    for (const char* variable : {"QUENDA_REGISTRY_USER_DIR", "QUENDA_REGISTRY_MACHINE_DIR", "XDG_DATA_HOME",
                                 "QUENDA_MESSAGE_BOXES"})
        std::printf("export %s='%s'\n", variable, std::getenv(variable));
    // The leading # makes this line a comment to the shell, so the whole output can be evaluated
    // as it stands.
    std::printf("# calibration: %s, current machine: the simulated arm; remove %s when done\n",
                setup.calibrationName().c_str(), setup.root().c_str());
    return 0;
}

// The Corvel chain: the simulated head streams a laser line across its window at every launch;
// every line must come out once, under the pose given for it, with as many points as the others.
int scanCorvel(const Arguments& arguments, simulated::SimulatedSetup& setup)
{
    if (!setup.writeCorvelCalibration()) {
        std::fprintf(g_err, "cannot write the Corvel calibration in %s\n", setup.root().c_str());
        return 2;
    }
    // The files are checked by name up front, so a missing plug-in is reported as such and not as
    // a scan that fails later.
    for (const char* file : {"/libQuendaCore.so", "/QDCorvel.so", "/libAPI_Corvel.so", "/Simu/QDSimu.so"})
        if (::access(simulated::libraryFile(file).c_str(), R_OK) != 0) {
            std::fprintf(g_err, "quenda-simulated-scan: %s is missing\n", simulated::libraryFile(file).c_str());
            return 2;
        }
    // Declared before core and arm and therefore destroyed after them: the head is still there
    // while the two library objects are torn down.
    corvelsim::CorvelSim head;
    head.setLaserLine(true);
    // The same two port numbers go to the simulated head and into the environment variables below;
    // both sides have to agree on them, or the head's data goes to a port where nobody listens.
    const uint16_t strip = devicesim::freeUdpPort(), frame = devicesim::freeUdpPort();
    head.setDataPorts(strip, frame);
    ::setenv("QUENDA_CORVEL_ADDRESS", "127.0.0.1", 1);
    ::setenv("QUENDA_CORVEL_DEVICE_PORT", std::to_string(head.commandPort()).c_str(), 1);
    ::setenv("QUENDA_CORVEL_STRIP_PORT", std::to_string(strip).c_str(), 1);
    ::setenv("QUENDA_CORVEL_FRAME_PORT", std::to_string(frame).c_str(), 1);
    ::setenv("QUENDA_CORVEL_LOCAL_PORT", "0", 1);
    simulated::CoreLibrary core(simulated::libraryFile("/libQuendaCore.so"));
    simulated::SimulatedArmLibrary arm(simulated::libraryFile("/Simu/QDSimu.so"));
    if (!core.ok() || !arm.ok()) {
        std::fprintf(g_err, "%s\n", (core.ok() ? arm.error() : core.error()).c_str());
        return 2;
    }
    simulated::ScanOptions options;
    options.calibration = "Corvel-sim.cal";
    options.machineType = 10;
    // Rate and line count also set the timeout below: 500 lines at 200 per second take 2.5 s, four
    // times that is 10000 ms, and with the 15000 ms for the connection the limit is 25000 ms. It
    // is capped at one hour.
    options.frequency = arguments.frequency;
    options.lines = arguments.lines;
    // Four times the nominal time, and fifteen seconds for the connection's test frames.
    options.timeoutMs = uint32_t(std::min<size_t>(3600000, 15000 + arguments.lines * 4000 / arguments.frequency));
    std::fprintf(g_out, "Scanning %zu lines at %u lines/s: Corvel plug-in QDCorvel.so on a simulated head (UDP port %u),\n"
                "arm simulator Simu/QDSimu.so, toolkit libQuendaCore.so; settings and data in %s%s\n",
                options.lines, options.frequency, unsigned(head.commandPort()), setup.root().c_str(),
                arguments.keep ? "" : " (removed at the end)");
    std::fflush(g_out);
    const simulated::ScanResult scan = simulated::runScan(core, &arm, options);
    size_t misnumbered = 0, wrongPose = 0, unevenPoints = 0, points = 0;
    for (size_t i = 0; i < scan.lines.size(); ++i) {
        const simulated::ScannedLine& line = scan.lines[i];
        // Compares with the line before, so a gap or a repeat counts once: 1, 2, 4, 5 gives one
        // misnumbered line, the 4. The first line has no predecessor, and its number is not
        // checked.
        if (i > 0 && line.lineNumber != scan.lines[i - 1].lineNumber + 1)
            ++misnumbered;
        // The pose is compared exactly, without a tolerance: it has to come back as it was given
        // for that line number. A line for which no pose was given counts as wrong too.
        const auto given = scan.posesGiven.find(line.lineNumber);
        if (given == scan.posesGiven.end() || given->second != line.pose)
            ++wrongPose;
        // The first line sets the expected size. The test for an empty line is needed as well,
        // since a scan made up of empty lines would otherwise look perfectly even.
        if (line.xyz.empty() || line.xyz.size() != scan.lines.front().xyz.size())
            ++unevenPoints;
        points += line.xyz.size() / 3;
    }
    std::fprintf(g_out, "Lines out: %zu (position requests %zu), points: %zu, head launches: %u\n", scan.lines.size(),
                scan.positionRequests, points, unsigned(head.state().launches));
    std::fprintf(g_out, "Rate: %.1f lines/s over %.2f s\n", scan.seconds > 0 ? scan.lines.size() / scan.seconds : 0.0,
                scan.seconds);
    std::fprintf(g_out, "Loss: %zu misnumbered, %zu under another pose, %zu with another point count\n", misnumbered,
                wrongPose, unevenPoints);
    if (!scan.failure.empty())
        std::fprintf(g_out, "Failure: %s\n", scan.failure.c_str());
    // More lines than asked for are accepted, fewer are not. The line count also fails a scan that
    // returned nothing, for which the three counters would all be zero.
    const bool passed = scan.failure.empty() && scan.lines.size() >= options.lines && misnumbered == 0 &&
                        wrongPose == 0 && unevenPoints == 0;
    std::fprintf(g_out, "%s\n", passed ? "OK: every line came out once, under its pose (Corvel head)."
                                       : "FAILED: the Corvel scan lost, misplaced or cut lines.");
    // A failed scan keeps its folder even without --keep, so that the log and the settings can be
    // looked into.
    if (!passed)
        setup.keep(true);
    if (arguments.keep || !passed)
        std::fprintf(g_out, "Kept %s%s\n", setup.root().c_str(), arguments.verbose ? "" : " (libraries' log: scan.log)");
    std::fflush(g_out);
    std::fflush(g_err);
    return passed ? 0 : 1;
}

int run(const Arguments& arguments)
{
    // Handled before Qt starts and before the output is diverted, so the shell lines reach the
    // real standard output.
    if (arguments.prepareOnly)
        return prepare();
    // Declared first and so destroyed last in this function, after the Qt application, the
    // libraries and the simulated devices that use its folder.
    simulated::SimulatedSetup setup;
    setup.keep(arguments.keep);
    // Has to come before the QApplication, which picks its platform plug-in from the environment
    // while it is being constructed.
    prepareDisplay(setup);
    // QApplication keeps references to argc and argv, which must stay valid as long as it lives;
    // hence the statics. They hold the program name alone, so Qt does not see this program's
    // options.
    static int argc = 1;
    static char name[] = "quenda-simulated-scan";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    keepTerminalForTheSummary(setup, arguments.verbose);
    if (arguments.corvel)
        return scanCorvel(arguments, setup);

    const bool written = arguments.harlen   ? setup.writeHarlenCalibration()
                         : arguments.brisel ? setup.writeBriselCalibration()
                                            : setup.writeSensorCalibration();
    if (!written || (arguments.highLevel && !setup.writeArmMachine())) {
        std::fprintf(g_err, "cannot write the simulator's calibration or machine in %s\n", setup.root().c_str());
        return 2;
    }
    // This name serves the presence check below and is not passed to runScan, whereas armPlugin is
    // both checked and loaded.
    const char* scanner = arguments.harlen ? "/QDHarlenP3.so" : arguments.brisel ? "/QDBXS.so" : "/QDFictor.so";
    // Read by API_Brisel when it first needs its device.
    if (arguments.brisel)
        ::setenv("QUENDA_BRISEL_USB", "simulated", 1);
    const char* armPlugin = arguments.quendaArm ? "/QuendaArm/QDQuendaArm.so" : "/Simu/QDSimu.so";
    // Lives outside the if, and is declared before core and arm, so that the simulated arm
    // outlasts the libraries talking to it.
    std::unique_ptr<simulated::SimulatedTorvikArm> torvikArm;
    if (arguments.quendaArm) {
        torvikArm = std::make_unique<simulated::SimulatedTorvikArm>(setup.root().string());
        if (!torvikArm->ready()) {
            std::fprintf(g_err, "quenda-simulated-scan: the simulated Torvik arm could not be set up in %s\n",
                         setup.root().c_str());
            return 2;
        }
    }
    for (const char* file : {"/libQuendaCore.so", scanner, armPlugin})
        if (::access(simulated::libraryFile(file).c_str(), R_OK) != 0) {
            std::fprintf(g_err, "quenda-simulated-scan: %s is missing\n", simulated::libraryFile(file).c_str());
            return 2;
        }
    simulated::CoreLibrary core(simulated::libraryFile("/libQuendaCore.so"));
    simulated::SimulatedArmLibrary arm(simulated::libraryFile(armPlugin));
    if (!core.ok() || !arm.ok()) {
        std::fprintf(g_err, "%s\n", (core.ok() ? arm.error() : core.error()).c_str());
        return 2;
    }

    // Started before the toolkit connects the sensor: the device libraries read where they are at each open.
    std::unique_ptr<simulated::SimulatedHarlenDevices> harlen;
    if (arguments.harlen)
        harlen = std::make_unique<simulated::SimulatedHarlenDevices>();
    simulated::ScanOptions options;
    options.calibration = setup.calibrationName();
    options.machineType = 10;
    // Called once the core library is loaded, since the limit is read through it, and before the
    // scan, so the notice comes ahead of the rate it explains.
    sayWhenTheFrequencyIsLowered(core, arguments.frequency);
    options.highLevel = arguments.highLevel;
    options.armIsSimulator = !arguments.quendaArm;
    options.frequency = arguments.frequency;
    options.lines = arguments.lines;
    // Four times the nominal time, and ten seconds for start-up.
    options.timeoutMs = uint32_t(std::min<size_t>(3600000, 10000 + arguments.lines * 4000 / arguments.frequency));
    std::fprintf(g_out, "Scanning %zu lines at %u lines/s: %s,\n"
                "arm %s (%s), toolkit libQuendaCore.so; settings and data in %s%s\n",
                options.lines, options.frequency,
                arguments.harlen   ? "Harlen/P3 plug-in QDHarlenP3.so on the simulated head and board (calibration "
                                     "\"Harlen Wide HW210\")"
                : arguments.brisel ? "Brisel plug-in QDBXS.so on API_Brisel's simulated unit (calibration \"Brisel BR60\")"
                                   : "scanner simulator QDFictor.so (calibration \"Fictor SIM\")",
                arguments.quendaArm ? "plug-in QuendaArm/QDQuendaArm.so on the Torvik driver and a simulated Torvik arm"
                                    : "simulator Simu/QDSimu.so",
                arguments.highLevel ? "loaded and asked for the poses by the toolkit" : "driven by this program",
                setup.root().c_str(), arguments.keep ? "" : " (removed at the end)");
    // When the output goes to a file or a pipe it is fully buffered; the flush shows the heading
    // while the scan is still running.
    std::fflush(g_out);
    // On a terminal, one progress line a second, rewritten in place.
    const bool terminal = ::isatty(::fileno(g_out));
    // The carriage return rewrites the line on a terminal, but in a file or a pipe the updates
    // would pile up, so no callback is set there.
    if (terminal)
        options.progress = [](size_t lines, double seconds) {
            std::fprintf(g_out, "\r  %zu lines, %.1f lines/s ", lines, seconds > 0 ? lines / seconds : 0.0);
            std::fflush(g_out);
        };
    // In high-level mode the toolkit asks the arm for the poses itself, so runScan gets no arm to
    // drive.
    const simulated::ScanResult scan = simulated::runScan(core, arguments.highLevel ? nullptr : &arm, options);
    if (terminal)
        std::fprintf(g_out, "\r%40s\r", "");
    // Each scanner draws another laser line, so the check gets the matching reference:
    // harlenLines, briselLines or, without a third argument, checkScan's default.
    const simulated::ScanCheck check = arguments.harlen   ? simulated::checkScan(scan, options, simulated::harlenLines())
                                       : arguments.brisel ? simulated::checkScan(scan, options, simulated::briselLines())
                                                          : simulated::checkScan(scan, options);

    if (arguments.highLevel)
        std::fprintf(g_out, "Lines out: %zu (poses asked of the arm by the toolkit), points: %zu\n", check.lines,
                    check.points);
    else
        std::fprintf(g_out, "Lines out: %zu (position requests %zu, notifications %zu), points: %zu\n", check.lines,
                    scan.positionRequests, scan.notifications, check.points);
    if (!scan.lines.empty()) {
        const simulated::ScannedLine& first = scan.lines.front();
        const simulated::ScannedLine& last = scan.lines.back();
        // Picks the first point and the middle one: 300 values are 100 points, and 300 / 6 gives k
        // = 50. For an empty line both are 0 and the test below skips them.
        for (size_t k : {size_t(0), first.xyz.size() / 6}) {
            if (3 * k < first.xyz.size())
                printPoint("first", first, k);
        }
        if (!last.xyz.empty())
            printPoint("last ", last, 0);
        std::fprintf(g_out, "  arm pose of the last line: translation %.6f %.6f %.6f mm\n", last.pose[12], last.pose[13],
                    last.pose[14]);
    }
    std::fprintf(g_out, "Rate: %.1f lines/s, %.0f points/s over %.2f s\n", scan.seconds > 0 ? check.lines / scan.seconds : 0.0,
                scan.seconds > 0 ? check.points / scan.seconds : 0.0, scan.seconds);
    std::fprintf(g_out, "Loss: %zu misnumbered, %zu without their pose, %zu under another pose, %zu requests unanswered, "
                "%zu off the arm's curve, %zu with missing points, %zu asynchronous errors\n",
                check.misnumbered, check.withoutGivenPose, check.wrongPose, check.unanswered, check.offTheArmsCurve,
                check.wrongPointCount, scan.asyncErrors.size());
    std::fprintf(g_out, "Largest deviation from pose x calibration: %.3g mm\n", check.largestDeviation);
    if (!scan.failure.empty())
        std::fprintf(g_out, "Failure: %s\n", scan.failure.c_str());
    // Without --save this counts as saved. With it, the lines are written even when the scan
    // failed, so whatever did come out can be examined.
    const bool saved = arguments.save.empty() || saveLines(core, scan.lines, arguments.save);
    // An asynchronous error fails the run even when each line checks out.
    const bool scanned = scan.failure.empty() && scan.asyncErrors.empty() && check.passed();
    const bool passed = scanned && saved;
    // A scan that could not run lost nothing: say which step failed instead.
    const bool lost = check.lines > 0 && !check.passed();
    // The order of the cases matters. Lost lines come first, even if a failure was reported too; a
    // good scan that reaches the third case can have failed through saving alone; the last case
    // covers scans with no lines and those stopped by a failure or an asynchronous error.
    std::fprintf(g_out, "%s\n", passed ? "OK: every line came out once, under its pose."
                               : lost    ? "FAILED: the scan lost or misplaced lines."
                               : scanned ? "FAILED: the lines were not saved (see above)."
                                         : "FAILED: the scan did not run to its end (see the failure above).");
    if (!passed)
        setup.keep(true); // for the log and the settings the scan ran with
    if (arguments.keep || !passed)
        std::fprintf(g_out, "Kept %s%s\n", setup.root().c_str(), arguments.verbose ? "" : " (libraries' log: scan.log)");
    std::fflush(g_out);
    std::fflush(g_err);
    return passed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    // Looked for before parsing, so a request for help is answered even next to options that parse
    // would refuse.
    if (simulated::wantsHelp(argc, argv)) {
        usage(stdout);
        return 0;
    }
    // The reason has already been printed by parse; this adds where to look.
    if (!parse(argc, argv, arguments)) {
        std::fputs("Run quenda-simulated-scan --help for the usage.\n", stderr);
        return 2;
    }
    // The libraries are quiet unless asked: their log is what --keep keeps and --verbose shows.
    if (arguments.keep || arguments.verbose)
        ::setenv("QUENDA_LOG", "all", 0);
    try {
        // The status is held in a variable so that standard error is restored after run has
        // returned and its set-up and libraries have been destroyed; what they print on the way
        // out still goes to the log.
        const int status = run(arguments);
        restoreStandardError();
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quenda-simulated-scan: %s\n", error.what());
        return 2;
    }
}
