// The simulator programs' options: splitting, checking against the accepted ones, whole numbers.
#include "testing/simulated_setup/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace simulated {

// Turns argv into name and value pairs checked against a table of specs, then applies the scan
// options among them to ScanArguments. parseOptions checks only that each name is known and that a
// value is there or not as the spec asks; the value itself is judged later, when takeScanOption
// passes it to wholeNumber. Failures come back as false with a message in `error`. Unless its
// specs list it, parseOptions refuses "--help" as unknown, so a program asks wantsHelp first.
bool wantsHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

namespace {

std::string optionList(const std::vector<OptionSpec>& specs)
{
    std::string list;
    for (const OptionSpec& spec : specs)
        list += (list.empty() ? "" : ", ") + spec.name + (spec.accepted.empty() ? "" : " VALUE");
    return list + ", --help";
}

} // namespace

bool parseOptions(int argc, char** argv, const std::vector<OptionSpec>& specs, std::vector<GivenOption>& given,
                  std::string& error)
{
    given.clear();
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool inline_ = false;
        // Only the first '=' splits: "--name=a=b" gives the value "a=b". An argument that does not
        // begin with "--" keeps its '=' and is looked up whole.
        if (const size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
            inline_ = true;
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& candidate : specs)
            if (candidate.name == name)
                spec = &candidate;
        if (!spec) {
            error = name + ": unknown option; the options are " + optionList(specs);
            return false;
        }
        // A flag refuses even "--keep=": the value is empty there, so inline_ is what tells it
        // from a plain "--keep".
        if (spec->accepted.empty()) {
            if (inline_) {
                error = name + " takes no value (given \"" + value + "\")";
                return false;
            }
        } else if (!inline_) {
            if (i + 1 >= argc) {
                error = name + " needs a value: " + spec->accepted;
                return false;
            }
            // The next argument is taken whatever it looks like: "--lines --keep" gives --lines
            // the value "--keep", which wholeNumber then refuses.
            value = argv[++i];
        }
        given.push_back({name, value});
    }
    return true;
}

bool wholeNumber(const std::string& text, unsigned long low, unsigned long high, unsigned long& value)
{
    // strtoul would skip leading blanks and take a sign, turning "-1" into a huge number, so the
    // first character must be a digit.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    char* end = nullptr;
    // strtoul reports overflow through errno and leaves it alone on success, so an older error has
    // to be cleared first.
    errno = 0;
    value = std::strtoul(text.c_str(), &end, 10);
    // For "1e3" strtoul stops at 'e' with 1 read, and the test on `end` refuses it. `value` is
    // written even when the result is false.
    return end && *end == 0 && errno == 0 && value >= low && value <= high;
}

std::string refusedValue(const OptionSpec& spec, const std::string& value)
{
    return spec.name + " " + value + ": " + spec.accepted;
}

const std::vector<OptionSpec>& scanOptionSpecs()
{
    // takeScanOption picks its refusal texts by position, 0 for --lines and 1 for --frequency, so
    // the order here matters.
    static const std::vector<OptionSpec> specs = {
        {"--lines", "a whole number from 1 to 1000000"},
        {"--frequency", "a whole number from 2 to 1000"},
        {"--keep", ""},
        {"--verbose", ""},
    };
    return specs;
}

bool takeScanOption(const GivenOption& option, ScanArguments& arguments, std::string& error)
{
    const std::vector<OptionSpec>& specs = scanOptionSpecs();
    unsigned long value = 0;
    if (option.name == "--lines") {
        if (!wholeNumber(option.value, 1, 1000000, value))
            error = refusedValue(specs[0], option.value);
        arguments.lines = value;
    } else if (option.name == "--frequency") {
        if (!wholeNumber(option.value, 2, 1000, value))
            error = refusedValue(specs[1], option.value);
        arguments.frequency = unsigned(value);
    } else if (option.name == "--keep") {
        arguments.keep = true;
    } else if (option.name == "--verbose") {
        arguments.verbose = true;
    } else {
        return false;
    }
    // `error` must be empty on entry, since an old message would make an accepted option look
    // refused.
    return error.empty();
}

} // namespace simulated
