// ArmScanMode: the arm's acquisition mode around a scan that the host runs itself on the high-level arm path.
#pragma once

#include <cstdint>
#include <optional>

namespace arm_api {
struct ArmFunctions;
}

namespace core {
using arm_api::ArmFunctions;

// The toolkit's scan and positioning windows switch the arm into its triggered mode when they start
// (codes 12 and 33) and out of it when they stop. A host that begins the acquisition itself after
// the high-level start-up gets the same switch, or every line's position request would find the
// arm idle and end the scan.
class ArmScanMode {
public:
    // Tells the arm the line frequency, then enters the triggered mode of `method`: synchronous
    // in request mode, else asynchronous. False when the arm refuses; its old mode is then restored.
    bool begin(const ArmFunctions& arm, uint8_t method, uint32_t frequency);
    // Leaves the triggered mode for the mode the arm was in before begin(); nothing without begin().
    void end(const ArmFunctions& arm);
    // Forgets a begun scan whose arm went away.
    void reset() { m_Previous.reset(); }
    bool active() const { return m_Previous.has_value(); }

private:
    std::optional<int32_t> m_Previous; // the arm's mode before the scan
};

// The arm mode of a scan with these method flags (the rule of code 12).
int32_t armModeForScan(uint8_t method);

} // namespace core
