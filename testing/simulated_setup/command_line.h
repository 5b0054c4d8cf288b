// CommandLine: the options of the simulator programs, "--name value" or "--name=value", checked against what each accepts.
#pragma once

#include <string>
#include <vector>

namespace simulated {

struct OptionSpec {
    std::string name;     // "--lines"
    std::string accepted; // what its value may be ("a whole number from 1 to 1000000"); empty: a flag
};

struct GivenOption {
    std::string name;
    std::string value; // empty for a flag
};

// True when "--help" or "-h" is among the arguments.
bool wantsHelp(int argc, char** argv);

// The options in their order, or false with `error` naming the faulty one and what is accepted:
// an option not in `specs` (with the list of options), a flag given a value, a value missing.
bool parseOptions(int argc, char** argv, const std::vector<OptionSpec>& specs, std::vector<GivenOption>& given,
                  std::string& error);

// A whole decimal number within [low, high]: "1e3", "12abc", "-1" or "" are refused, not read in part.
bool wholeNumber(const std::string& text, unsigned long low, unsigned long high, unsigned long& value);

// The message for a value that is not accepted: "--lines 1e3: a whole number from 1 to 1000000".
std::string refusedValue(const OptionSpec& spec, const std::string& value);

// What both scan programs (quenda-simulated-scan, quenda-server-client) take.
struct ScanArguments {
    size_t lines = 500;
    unsigned frequency = 200;
    bool keep = false;
    bool verbose = false;
};
// --lines, --frequency, --keep, --verbose.
const std::vector<OptionSpec>& scanOptionSpecs();
// Applies one of those to `arguments`: false when the option is another one, or (with `error`
// set) when its value is refused.
bool takeScanOption(const GivenOption& option, ScanArguments& arguments, std::string& error);

} // namespace simulated
