// The keyword tables and the rate/delay conversion.
#include "tools/netconfig/driver_keywords.h"

#include "platform/net_ethtool.h"

#include <cmath>
#include <cstdlib>

namespace netconfig {
namespace {

// Converts between the driver's keyword strings and link mode, coalescing and checksum settings,
// with a pair of functions for each kind. The functions that take a keyword check it in full and
// answer a bad one with an empty optional or false. No state is kept and no device is touched.
// Rates pass through whole microseconds, so not every rate survives the round trip.
struct FixedMode {
    const char* keyword;
    uint32_t speed;
    bool full;
};
constexpr FixedMode kFixedModes[] = {
    {"1", 10, false},   {"2", 10, true},    {"3", 100, false},   {"4", 100, true},
    {"5", 1000, false}, {"6", 1000, true},  {"7", 10000, true},
};

constexpr double kMicrosecondsPerSecond = 1e6;
constexpr uint32_t kAdaptive = 1;
constexpr uint32_t kLowestFixedRate = 100;

bool parseUnsigned(const std::string& text, unsigned long& value)
{
    // Nine digits at most keep the value within uint32_t, so the later casts lose nothing. The
    // digit check refuses the signs and leading spaces that strtoul would accept.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    value = std::strtoul(text.c_str(), nullptr, 10);
    return true;
}

} // namespace

std::string speedDuplexKeyword(const platform::EthtoolLinkMode& mode)
{
    if (mode.autoNegotiation)
        return "0";
    for (const auto& fixed : kFixedModes)
        if (fixed.speed == mode.speedMbps && fixed.full == mode.fullDuplex)
            return fixed.keyword;
    // Modes outside the table carry their speed in the text: 2500 full duplex becomes
    // "2500Mbps/FullDuplex", which linkModeOfKeyword reads back.
    return std::to_string(mode.speedMbps) + (mode.fullDuplex ? "Mbps/FullDuplex" : "Mbps/HalfDuplex");
}

std::optional<platform::EthtoolLinkMode> linkModeOfKeyword(const std::string& keyword)
{
    platform::EthtoolLinkMode mode;
    if (keyword == "0") {
        mode.autoNegotiation = true;
        return mode;
    }
    mode.duplexKnown = true;
    for (const auto& fixed : kFixedModes)
        if (keyword == fixed.keyword) {
            mode.speedMbps = fixed.speed;
            mode.fullDuplex = fixed.full;
            return mode;
        }
    const size_t unit = keyword.find("Mbps/");
    unsigned long speed = 0;
    if (unit == std::string::npos || !parseUnsigned(keyword.substr(0, unit), speed) || speed == 0)
        return std::nullopt;
    const std::string duplex = keyword.substr(unit + 5);
    if (duplex != "FullDuplex" && duplex != "HalfDuplex")
        return std::nullopt;
    mode.speedMbps = uint32_t(speed);
    mode.fullDuplex = duplex == "FullDuplex";
    return mode;
}

std::string itrKeyword(const platform::EthtoolCoalescing& coalescing)
{
    if (coalescing.adaptiveRx)
        return std::to_string(kAdaptive);
    const double delay = coalescing.rxMicroseconds;
    if (delay == 0)
        return "0";
    // The rates whose rounded delay is this one lie in [lowest, highest].
    const double lowest = kMicrosecondsPerSecond / (delay + 0.5);
    const double highest = delay > 0.5 ? kMicrosecondsPerSecond / (delay - 0.5) : lowest;
    // Coarse steps come first, so the first multiple inside the range is the roundest. For a delay
    // of 278 the range is about 3590.7 to 3603.6: step 1000 overshoots with 4000, then step 100
    // gives 36 * 100 = 3600.
    for (double step : {100000.0, 10000.0, 1000.0, 100.0, 10.0, 1.0}) {
        const double rate = std::ceil(lowest / step) * step;
        if (rate <= highest && rate >= 1)
            return std::to_string(long(rate));
    }
    // A long delay may have no whole rate in its range: 3000 spans about 333.28 to 333.39, so the
    // nearest, 333, is returned.
    return std::to_string(long(std::lround(kMicrosecondsPerSecond / delay)));
}

std::optional<platform::EthtoolCoalescing> coalescingOfItr(const std::string& keyword)
{
    unsigned long rate = 0;
    if (!parseUnsigned(keyword, rate))
        return std::nullopt;
    platform::EthtoolCoalescing coalescing;
    if (rate == kAdaptive) {
        coalescing.adaptiveRx = true;
        return coalescing;
    }
    // Rates 2 to 99 are refused; 0 passes and is kept out of the division below.
    if (rate != 0 && rate < kLowestFixedRate)
        return std::nullopt;
    coalescing.rxMicroseconds = rate == 0 ? 0 : uint32_t(std::lround(kMicrosecondsPerSecond / double(rate)));
    return coalescing;
}

std::string offloadKeyword(bool transmit, bool receive) { return std::to_string((transmit ? 1 : 0) + (receive ? 2 : 0)); }

bool offloadOfKeyword(const std::string& keyword, bool& transmit, bool& receive)
{
    if (keyword.size() != 1 || keyword[0] < '0' || keyword[0] > '3')
        return false;
    // Bit 0 is transmit and bit 1 receive, so "2" means receive alone. A refused keyword leaves
    // both outputs as they were.
    const int bits = keyword[0] - '0';
    transmit = (bits & 1) != 0;
    receive = (bits & 2) != 0;
    return true;
}

} // namespace netconfig
