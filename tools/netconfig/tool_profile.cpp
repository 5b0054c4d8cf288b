// The two configurators' constants; the subnets are those the scanner plug-ins look for by default.
#include "tools/netconfig/tool_profile.h"

#include "platform/ui_text.h"

namespace netconfig {

// Supplies two constant tables, one for each configurator, with the texts, addresses and driver
// values that the shared logic needs. Each function builds its table on its first call and returns
// a reference to that same object on every later one, so callers share it and cannot change it.
// The tables are filled by position: the order of the values must follow the member order of
// ToolProfile, and a swap of two neighbouring strings would still compile.
const ToolProfile& harlenP3Profile()
{
    // The braces must hold exactly kDriverPropertyCount rows: one more does not compile, while one
    // fewer leaves the last row with null pointers. The last value of a row is absentMatches;
    // VlanID alone sets it, so an adapter without that property still counts as right there.
    static const ToolProfile profile{
        "Harlen/PellixIII Ethernet Configurator v1.4 by Quenda Technologies",
        "192.168.100",
        "192.168.100.10",
        "192.168.100.1",
        {
            {"*SpeedDuplex", "0", QD_UI_TEXT_NOOP("NetConfig", "Speed/Duplex (0 <=> Auto): %s\r\n"), "<Default(Auto)>",
             false},
            {"VlanID", "0", "VlanID (0): %s\r\n", "<Default(0)>", true},
            {"ITR", "3600", "ITR (3600): %s\r\n", "<Default(65535)>", false},
            {"*TCPUDPChecksumOffloadIPv4", "3", "*TCPUDPChecksumOffloadIPv4 (3): %s\r\n", "<Default(3)>", false},
            {"*UDPChecksumOffloadIPv4", "3", "*UDPChecksumOffloadIPv4 (3): %s\r\n", "<Default(3)>", false},
            {"*TCPChecksumOffloadIPv4", "3", "*TCPChecksumOffloadIPv4 (3): %s\r\n", "<Default(3)>", false},
        },
        true,
        QD_UI_TEXT_NOOP(
            "NetConfig",
            "Please select, in the list of %d detected interfaces, the one that will communicate with the Harlen or "
            "PellixIII."),
        QD_UI_TEXT_NOOP(
            "NetConfig",
            "\r\nThe Ethernet interface is not configured correctly to communicate with a Harlen or PellixIII!\r\n"
            "Please apply the recommended settings or select another Ethernet interface."),
        QD_UI_TEXT_NOOP(
            "NetConfig",
            "\n\nIf you still encounter communication problems with the Harlen or PellixIII, please check the "
            "following:\n- Update the Ethernet adapter driver (latest driver available on the manufacturer's website) "
            "then rerun HarlenP3Config;\n- Disable all firewalls (your antivirus might include one) or add exceptions "
            "for Meshara.exe and QuendaServer.exe."),
    };
    // Static storage keeps the reference valid after the return, so a caller can hold it without
    // copying the strings.
    return profile;
}

const ToolProfile& corvelProfile()
{
    // Each row but VlanID expects another value than in harlenP3Profile, for example ITR 0 here
    // against 3600 there, so an adapter set for one device does not match the other's table. The
    // absent texts are the same in both.
    static const ToolProfile profile{
        "Corvel Ethernet Configurator v1.6 by Quenda Technologies",
        "192.168.200",
        "192.168.200.10",
        "192.168.200.1",
        {
            {"*SpeedDuplex", "2", QD_UI_TEXT_NOOP("NetConfig", "Speed/Duplex (2 <=> 10Mbps/FullDuplex): %s\r\n"),
             "<Default(Auto)>", false},
            {"VlanID", "0", "VlanID (0): %s\r\n", "<Default(0)>", true},
            {"ITR", "0", "ITR (0): %s\r\n", "<Default(65535)>", false},
            {"*TCPUDPChecksumOffloadIPv4", "0", "*TCPUDPChecksumOffloadIPv4 (0): %s\r\n", "<Default(3)>", false},
            {"*UDPChecksumOffloadIPv4", "0", "*UDPChecksumOffloadIPv4 (0): %s\r\n", "<Default(3)>", false},
            {"*TCPChecksumOffloadIPv4", "0", "*TCPChecksumOffloadIPv4 (0): %s\r\n", "<Default(3)>", false},
        },
        false,
        QD_UI_TEXT_NOOP(
            "NetConfig",
            "Please select in the list of %d detected interfaces the one that will communicate with the Corvel."),
        QD_UI_TEXT_NOOP("NetConfig",
                        "\r\nThe Ethernet interface is not configured correctly to communicate with the Corvel!\r\n"
                        "Please apply the recommended settings or select another Ethernet interface."),
        QD_UI_TEXT_NOOP(
            "NetConfig",
            "\n\nIf you still encounter communication problems with the Corvel, please check the following:\n- Update "
            "the Ethernet adapter driver (latest driver available on the manufacturer's website) then rerun "
            "CorvelConfig;\n- Disable all firewalls (your antivirus might include one) or add exceptions for "
            "Meshara.exe and QuendaServer.exe."),
    };
    return profile;
}

} // namespace netconfig
