// What makes HarlenP3Config and CorvelConfig differ: captions, texts, subnet and the driver values they want.
#pragma once

#include "platform/ui_text.h"

#include <string>

namespace netconfig {

// One expected driver property: the value written and the report label (a printf form with one %s,
// shown through the "NetConfig" catalogue: a label with words is marked for it).
struct DriverProperty {
    const char* name;
    const char* expected;
    const char* label;
    const char* absentText; // shown when the value is absent
    bool absentMatches; // an absent value counts as right
};

constexpr int kDriverPropertyCount = 6;

struct ToolProfile {
    std::string caption;
    std::string deviceSubnet; // first three octets, "a.b.c"
    std::string deviceAddress; // the device's address on that subnet
    std::string pcAddress; // the address the PC takes there
    DriverProperty properties[kDriverPropertyCount]; // *SpeedDuplex, VlanID, ITR, the three offloads
    bool addsNeighbourEntry;
    const char* selectionPrompt; // printf form with one %d
    const char* wrongVerdict;
    const char* troubleshooting;
};

const ToolProfile& harlenP3Profile();
const ToolProfile& corvelProfile();

// Fixed texts both tools show.
inline constexpr char kNoInterfaceText[] = QD_UI_TEXT_NOOP("NetConfig", "No network interface found!");
inline constexpr char kRightVerdict[] =
    QD_UI_TEXT_NOOP("NetConfig", "\r\nThe Ethernet interface is configured correctly.");
inline constexpr char kSubnetMask[] = "255.255.255.0";
inline constexpr char kNeighbourHardwareAddress[] = "02-04-00-00-00-00";

} // namespace netconfig
