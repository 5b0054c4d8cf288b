// Reading the chosen adapter's settings and comparing them, line by line, with what the tool wants.
#include "tools/netconfig/adapter_analysis.h"

#include "platform/ui_text.h"
#include "tools/netconfig/adapter_list.h"
#include "tools/netconfig/adapter_commands.h"
#include "tools/netconfig/netsh_commands.h"
#include "tools/netconfig/settings_tree.h"
#include "tools/netconfig/tool_profile.h"

#include <cstdio>
#include <vector>

namespace netconfig {
namespace {

// Fills one or two %s places in a text. The form may come from a translation, so a translated text
// must keep the same %s places in the same order; a `second` without a place of its own is
// ignored.
std::string formatted(const std::string& form, const std::string& value, const std::string& second = {})
{
    // The first call only measures. "Device driver (*): %s\r\n" with "abc" gives 24 characters, so
    // the buffer takes 25 with the closing zero, which the returned string leaves out again.
    const int size = std::snprintf(nullptr, 0, form.c_str(), value.c_str(), second.c_str());
    std::vector<char> buffer(size_t(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), form.c_str(), value.c_str(), second.c_str());
    return std::string(buffer.data(), size_t(size));
}

// A report text in the interface language; identifiers and values stay as they are.
std::string reportText(const char* text) { return platform::trTextUtf8("NetConfig", text); }

// Appends to the lines of an analysis owned by the caller and keeps nothing else, so separate
// short-lived objects over the same analysis see the same lines.
class Report {
public:
    explicit Report(AdapterAnalysis& analysis) : analysis_(analysis) { }
    void plain(std::string text, bool bold = false)
    {
        analysis_.lines.push_back({std::move(text), bold, kBlack, false});
    }
    // A mismatch becomes a bold red line marked as differing. That mark, not the colour, is what
    // later decides the verdict.
    void checked(std::string text, bool matches)
    {
        if (matches)
            plain(std::move(text));
        else
            analysis_.lines.push_back({std::move(text), true, kWrongRed, true});
    }
    bool anyDiffers() const
    {
        for (const auto& line : analysis_.lines)
            if (line.differs)
                return true;
        return false;
    }

private:
    AdapterAnalysis& analysis_;
};

// Writes the settings lines in display order and leaves the connection name in `out`, where
// analyseAdapter needs it for the neighbour entry.
void reportSettings(SettingsTree& tree, const ToolProfile& profile, SettingsKey& adapter, AdapterAnalysis& out)
{
    Report report(out);
    report.plain(reportText(QD_UI_TEXT_NOOP("NetConfig", "Identifier (Expected value): Current value\r\n\r\n")));
    report.plain(formatted(reportText(QD_UI_TEXT_NOOP("NetConfig", "Device driver (*): %s\r\n")),
                           adapter.readString("DriverDesc").value_or("")),
                 true);

    // The instance id leads to both the connection key and the TCP/IP key. Without it neither is
    // opened, and the connection line below counts as differing.
    const std::string id = adapter.readString("NetCfgInstanceId").value_or("");
    if (!id.empty())
        if (auto connection = tree.open(connectionKeyPath(id), KeyAccess::Read))
            out.connectionName = connection->readString("Name").value_or("");
    const std::string connectionLine = reportText(QD_UI_TEXT_NOOP("NetConfig", "Connection name (*): %s\r\n"));
    if (out.connectionName.empty())
        report.checked(formatted(connectionLine, "<NotFound>"), false);
    else if (!isUsableConnectionName(out.connectionName))
        // The commands could not name it as one argument: the user must rename the connection.
        report.checked(formatted(connectionLine, out.connectionName), false);
    else
        report.plain(formatted(connectionLine, out.connectionName), true);

    // These defaults stand when the TCP/IP key does not open. The DHCP line then matches with 0,
    // but the address becomes "<Undefined>", which has no dot and so fails the subnet check.
    uint32_t dhcp = 0;
    std::vector<std::string> addresses, masks;
    if (!id.empty())
        if (auto tcpip = tree.open(tcpipKeyPath(id), KeyAccess::Read)) {
            dhcp = tcpip->readDword("EnableDHCP").value_or(0);
            addresses = tcpip->readMultiString("IPAddress").value_or(std::vector<std::string>{});
            masks = tcpip->readMultiString("SubnetMask").value_or(std::vector<std::string>{});
        }
    report.checked("EnableDHCP (0): " + std::to_string(dhcp) + "\r\n", dhcp == 0);
    // All addresses are checked as one joined text. With two of them the part before the last dot
    // also holds the whole first address, so it does not equal a plain subnet and the line
    // differs.
    const std::string address = joinedOrUndefined(addresses);
    report.checked(
        formatted(reportText(QD_UI_TEXT_NOOP("NetConfig", "IP address (%s.*): %s\r\n")), profile.deviceSubnet, address),
        isHostOnDeviceSubnet(address, profile));
    const std::string mask = joinedOrUndefined(masks);
    report.checked(formatted(reportText(QD_UI_TEXT_NOOP("NetConfig", "SubNet Mask (255.255.255.0): %s\r\n")), mask),
                   mask == kSubnetMask);

    // For a value that is absent, the profile supplies both the text to show and whether absence
    // counts as right. A value that is present must equal the expected text exactly.
    for (const DriverProperty& property : profile.properties) {
        const auto value = adapter.readString(property.name);
        if (!value)
            report.checked(formatted(reportText(property.label), property.absentText), property.absentMatches);
        else
            report.checked(formatted(reportText(property.label), *value), *value == property.expected);
    }

    // Shown for information only: the tools leave the firewall as it is, so it cannot make the adapter wrong.
    if (auto firewall = tree.open(kFirewallKeyPath, KeyAccess::Read))
        report.plain(formatted(
            reportText(QD_UI_TEXT_NOOP("NetConfig", "Windows Firewall for Public Network (Disabled): %s\r\n")),
            firewall->readDword("EnableFirewall").value_or(0) != 0
                ? reportText(QD_UI_TEXT_NOOP("NetConfig", "Enabled"))
                : reportText(QD_UI_TEXT_NOOP("NetConfig", "disabled"))));
}

} // namespace

// `commands` may be null, which gives the report without changing anything.
AdapterAnalysis analyseAdapter(SettingsTree& tree, const ToolProfile& profile, const std::string& entryText,
                               const std::string& programFolder, AdapterCommands* commands)
{
    AdapterAnalysis out;
    // An entry text without a readable number and a class key that does not open both leave
    // `adapter` null, and so end in the same error line.
    unsigned number = 0;
    std::unique_ptr<SettingsKey> adapter;
    if (adapterNumberOf(entryText, number))
        adapter = tree.open(adapterClassKeyPath(number), KeyAccess::Read);
    if (adapter)
        reportSettings(tree, profile, *adapter, out);
    else
        Report(out).checked(reportText(kKeyUnreadableText), false);

    // Taken from the settings lines before the verdict is added; the verdict lines themselves are
    // not marked as differing.
    out.correct = !Report(out).anyDiffers();
    if (out.correct) {
        out.lines.push_back({platform::trTextUtf8("NetConfig", kRightVerdict), true, kVerdictGreen, false});
        // Reached only when no line differs, so the connection name is known to be present and
        // usable as a command argument.
        if (profile.addsNeighbourEntry && commands)
            commands->addNeighbourEntry(out.connectionName, profile.deviceAddress);
    } else {
        out.lines.push_back({platform::trTextUtf8("NetConfig", profile.wrongVerdict), true, kVerdictRed, false});
    }
    out.backupPath = backupFilePath(programFolder, entryText);
    return out;
}

bool isOnDeviceSubnet(const std::string& address, const ToolProfile& profile)
{
    // The whole text before the last dot must equal the subnet. For subnet "a.b.c", "a.b.c.d" has
    // its last dot at 5, the subnet's length, and passes; "a.b.cc.d" has it at 6 and fails.
    const size_t dot = address.rfind('.');
    return dot != std::string::npos && address.compare(0, dot, profile.deviceSubnet) == 0 &&
        dot == profile.deviceSubnet.size();
}

bool isHostOnDeviceSubnet(const std::string& address, const ToolProfile& profile)
{
    return isOnDeviceSubnet(address, profile) && address != profile.deviceAddress;
}

std::string backupFilePath(const std::string& programFolder, const std::string& entryText)
{
    std::string name;
    // Reading bytes as unsigned keeps the parts of UTF-8 letters, 0x80 and above, out of the
    // control character test, so they pass unchanged. An entry `0007 - A/B "x"` becomes `0007 -
    // A-B 'x'`.
    for (unsigned char c : entryText) {
        switch (c) {
        case '<': name += '['; break;
        case '>': name += ']'; break;
        case '\\':
        case '/':
        case ':':
        case '|': name += '-'; break;
        case '*': name += '.'; break;
        case '?': name += '!'; break;
        // Neither may stand in a file name of the original platform either.
        case '"': name += '\''; break;
        default: name += (c < 0x20 || c == 0x7f) ? '-' : char(c);
        }
    }
    return programFolder + "Backup " + name + ".reg";
}

std::string joinedOrUndefined(const std::vector<std::string>& strings)
{
    if (strings.empty())
        return "<Undefined>";
    // The plus sign is added only once `out` holds text: "a" and "b" give "a+b", while an empty
    // first string leaves no leading plus. A list holding just one empty string gives an empty
    // text, not "<Undefined>".
    std::string out;
    for (const auto& s : strings)
        out += (out.empty() ? "" : "+") + s;
    return out;
}

} // namespace netconfig
