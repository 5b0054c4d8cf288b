// SimulatedTorvikArm: armsim's serial arm on a pseudo-terminal, its TAB file and the settings that lead QDQuendaArm and the Torvik driver to it.
#pragma once

#include "testing/armsim/armsim.h"
#include "testing/armsim/armsim_servers.h"

#include <string>

namespace simulated {

// Serves while it lives. The TAB file ("quenda-arm.tab" in `folder`) wires the scanner trigger to
// button 1, held down; the settings store of the process (the Torvik arm's "Serial port" COM1, the
// arm plug-in's port and calibration file) names the pseudo-terminal and that file.
class SimulatedTorvikArm {
public:
    explicit SimulatedTorvikArm(const std::string& folder);
    bool ready() const { return m_Ready; }
    const std::string& serialPort() const { return m_Pty.slavePath(); }
    const std::string& tabFile() const { return m_Tab; }

private:
    armsim::ArmSim m_Arm;
    armsim::PtyServer m_Pty{m_Arm};
    std::string m_Tab;
    bool m_Ready = false;
};

} // namespace simulated
