// The two programs' command line: usage and refused options, and the apply and restore steps on a
// veth in the test's namespace.
#include "tools/netconfig/tests/namespace/namespace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace netconfig {
namespace {

using testing::runProgram;

struct BadCommandLine {
    // Without the program's own name, which the loop puts in front.
    std::vector<std::string> arguments;
    std::string named; // what the message must name
};

TEST(NetconfigProgram, HelpAndRefusedOptions)
{
    for (const std::string program : {HARLEN_PROGRAM, CORVEL_PROGRAM}) {
        SCOPED_TRACE(program);
        const std::string name = std::filesystem::path(program).filename();
        const auto help = runProgram({program, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        // rfind with position 0 can match only at the start, so this checks a prefix. The name in
        // the usage line is the executable's file name, without its folder.
        EXPECT_EQ(help.output.rfind("usage: " + name + " ", 0), 0u) << help.output;
        EXPECT_NE(help.output.find("--restore FILE"), std::string::npos);

        // These cases need no namespace, because each command line ends in exit code 2. The last
        // one is well formed and is refused only because its settings file cannot be read.
        const BadCommandLine bad[] = {
            {{"--bogus"}, "unknown option '--bogus'; accepted: --report, --apply"},
            {{"--report", "--adapter"}, "--adapter needs a value: an adapter number (0 to 9999) or an interface name"},
            {{"--report", "--adapter", "123456"}, "--adapter: '123456' is out of range"},
            {{"--report", "--apply"}, "give one of them"},
            {{"--report", "--backup", "x.reg"}, "--backup goes with --apply"},
            {{"--restore"}, "--restore needs a value: a backup file"},
            {{"--settings", "/nonexistent/machine.reg", "--report"}, "cannot read /nonexistent/machine.reg"},
        };
        for (const auto& c : bad) {
            SCOPED_TRACE(c.named);
            std::vector<std::string> argv{program};
            argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
            const auto result = runProgram(argv);
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_NE(result.output.find(c.named), std::string::npos) << result.output;
        }
    }
}

void ip(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    // A failed ASSERT leaves only this helper, and the calling test goes on. It also requires the
    // helper to return void.
    ASSERT_EQ(runProgram(argv).exitCode, 0);
}

std::string addresses(const std::string& link) { return runProgram({"ip", "-4", "-o", "addr", "show", "dev", link}).output; }

TEST(NetconfigProgram, ApplyAndRestoreFromTheCommandLine)
{
    // Skipping returns from the test body, so this stands before the first command that changes a
    // link.
    NETCONFIG_NEEDS_NAMESPACE();
    // Creating the pair makes both ends, ncv0 and ncv1, which are the 2 interfaces the report
    // counts below.
    ip({"link", "add", "ncv0", "type", "veth", "peer", "name", "ncv1"});
    ip({"addr", "add", "10.0.0.5/8", "dev", "ncv0"});
    const std::string backup =
        (std::filesystem::temp_directory_path() / ("netconfig-cli-" + std::to_string(::getpid()) + ".reg")).string();

    // With two candidates and no --adapter the program asks for a choice and exits with 1. A name
    // that is not in the list is a usage error and exits with 2.
    const auto several = runProgram({HARLEN_PROGRAM, "--report", "--virtual"});
    EXPECT_EQ(several.exitCode, 1);
    EXPECT_NE(several.output.find("Please select, in the list of 2 detected interfaces,"), std::string::npos);
    const auto unknown = runProgram({HARLEN_PROGRAM, "--report", "--virtual", "--adapter", "eth9"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.output.find("--adapter: 'eth9' is not in the list"), std::string::npos);

    // Without --yes the question is answered on the standard input: "n" changes nothing.
    const auto declined =
        runProgram({HARLEN_PROGRAM, "--apply", "--virtual", "--adapter", "ncv0", "--backup", backup}, "n\n");
    // Declining shares exit code 1 with the missing choice above. The old address must still be
    // there and no backup file may exist.
    EXPECT_EQ(declined.exitCode, 1);
    EXPECT_NE(addresses("ncv0").find("inet 10.0.0.5/8"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(backup));

    const auto applied =
        runProgram({HARLEN_PROGRAM, "--apply", "--yes", "--virtual", "--adapter", "ncv0", "--backup", backup});
    EXPECT_NE(applied.output.find("IP address (192.168.100.*): 192.168.100.1\n"), std::string::npos) << applied.output;
    EXPECT_NE(addresses("ncv0").find("inet 192.168.100.1/24"), std::string::npos);
    EXPECT_EQ(addresses("ncv0").find("10.0.0.5"), std::string::npos);
    ASSERT_TRUE(std::filesystem::exists(backup));

    // No adapter is named here, so the backup file alone has to lead the program back to ncv0.
    const auto restored = runProgram({HARLEN_PROGRAM, "--restore", backup});
    EXPECT_EQ(restored.exitCode, 0) << restored.output;
    EXPECT_NE(restored.output.find("The previous settings have been restored."), std::string::npos);
    EXPECT_NE(addresses("ncv0").find("inet 10.0.0.5/8"), std::string::npos);
    EXPECT_EQ(addresses("ncv0").find("192.168.100.1"), std::string::npos);

    // The program's own executable serves as a file that is certainly no backup. It must be
    // refused at its first line, with the exit code of a usage error.
    const auto garbage = runProgram({HARLEN_PROGRAM, "--restore", HARLEN_PROGRAM});
    EXPECT_EQ(garbage.exitCode, 2);
    EXPECT_NE(garbage.output.find("line 1 is not a line of a backup file"), std::string::npos) << garbage.output;
    std::filesystem::remove(backup);
}

} // namespace
} // namespace netconfig
