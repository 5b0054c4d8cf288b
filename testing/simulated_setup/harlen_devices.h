// SimulatedHarlenDevices: the simulated Harlen/P3 head and TriECU board in this process, found by the plug-in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace harlensim {
class HarlenP3Sim;
}
namespace triecusim {
class TriEcuSim;
}

namespace simulated {

// Starts both devices on loopback and points the device libraries at them through their environment
// (read at each open, so before the sensor connects). The head sends the stripe of launch n
// (harlensim::StripeScene over the calibration's columns) and triggers the board at each launch, the
// board latching count 0 = n x 10.
class SimulatedHarlenDevices {
public:
    SimulatedHarlenDevices();
    ~SimulatedHarlenDevices();
    SimulatedHarlenDevices(const SimulatedHarlenDevices&) = delete;
    SimulatedHarlenDevices& operator=(const SimulatedHarlenDevices&) = delete;

    harlensim::HarlenP3Sim& head() { return *m_Head; }
    triecusim::TriEcuSim& board() { return *m_Board; }

private:
    std::unique_ptr<harlensim::HarlenP3Sim> m_Head;
    std::unique_ptr<triecusim::TriEcuSim> m_Board;
};

// The image points of the stripe of launch n, as the toolkit decodes them (line = column + 1, column = row
// + 1 in 64ths), those inside the calibration only.
struct HarlenImagePoint {
    double line;
    double column;
};
std::vector<HarlenImagePoint> harlenStripe(uint32_t launch);

} // namespace simulated
