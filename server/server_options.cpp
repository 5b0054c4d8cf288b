// The server's command line and its INI file.
#include "server/server_options.h"

#include "platform/log.h"
#include "platform/profile_ini.h"
#include "platform/text.h"

namespace server {

namespace {

// The decimal number right after `word` in `line` (digits up to the first non-digit, none is 0);
// false when the word is absent.
bool numberAfter(const std::string& line, const char* word, uint64_t* value)
{
    // The first occurrence wins; a later repeat of the word is not looked at.
    const size_t at = line.find(word);
    if (at == std::string::npos)
        return false;
    uint64_t number = 0;
    // A word with no digit behind it still counts as present, with the number 0. The mask keeps
    // the low 32 bits at each step, so 4294967297 reads as 1.
    for (size_t i = at + std::char_traits<char>::length(word); i < line.size() && line[i] >= '0' && line[i] <= '9';
         ++i)
        number = (number * 10 + uint64_t(line[i] - '0')) & 0xFFFFFFFFu;  // a 32-bit conversion
    *value = number;
    return true;
}

uint16_t portFromIni(const std::string& iniPath)
{
    const std::u16string text = platform::getProfileString(u"SOCKET", u"PORT", u"8000", 32, iniPath);
    long value = 0;
    bool negative = false;
    size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // The limit stops after at most seven digits, so a long number cannot overflow, and whatever
    // it cuts is already above 65535.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 1000000; ++i)
        value = value * 10 + (text[i] - u'0');
    if (negative)
        value = -value;
    // Text without digits leaves 0 and a minus sign gives a negative value, so both end at the
    // default.
    if (value < 1024 || value > 65535) {
        platform::log("Invalid port; using default port %u\n", unsigned(kDefaultPort));
        return kDefaultPort;
    }
    return uint16_t(value);
}

} // namespace

ServerOptions parseServerOptions(const std::vector<std::string>& arguments, const std::string& iniPath)
{
    ServerOptions options;
    std::string line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A final "--listen" without an address falls through and is listed as unknown.
        if (argument == "--listen" && i + 1 < arguments.size()) {
            options.listenAddress = arguments[++i];
            continue;
        }
        if (argument == "--any-file-name") {
            options.anyFileName = true;
            continue;
        }
        if (argument.find("Instance") == std::string::npos && argument.find("Port") == std::string::npos)
            options.unknown.push_back(argument);
        line += argument;
        // The space ends a number: "Port80" followed by "90" reads as 80, not 8090.
        line += ' ';
    }
    uint64_t value = 0;
    if (numberAfter(line, "Instance", &value))
        options.instance = uint8_t(value);
    if (numberAfter(line, "Port", &value))
        options.port = uint16_t(value);
    else
        options.port = portFromIni(iniPath);
    return options;
}

} // namespace server
