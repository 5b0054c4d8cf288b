// The arm simulator's settings file "QDSimu.ini": trigger duration and delay between lines.
#pragma once

#include <cstdint>
#include <string>

namespace simu {

struct SimuSettings {
    uint16_t triggerDuration = 500; // microseconds
    int32_t delayBetweenLines = 0;  // ms slept before each position
};

// "QDSimu.ini" in `folder`.
std::string simuIniPath(const std::u16string& folder);

// Missing file or keys give the defaults.
SimuSettings readSimulatorIni(const std::string& path);
// False when the file could not be written.
bool writeSimulatorIni(const std::string& path, const SimuSettings& settings);

} // namespace simu
