// The simulated Torvik arm's set-up: the TAB file and the settings that name the pseudo-terminal.
#include "testing/simulated_setup/simulated_torvik_arm.h"

#include "framework/config/arm_settings.h"
#include "platform/archive.h"
#include "platform/text.h"
#include "torvik/link/tab_file.h"
#include "torvik/link/tests/driver_support.h"
#include "torvik/link/torvik_settings.h"

namespace simulated {

// Brings up a serial arm on a pseudo-terminal and leads the driver to it: first the TAB file, then
// the arm's state, then the settings naming both. A failed step leaves m_Ready false, so callers
// check ready() before scanning.
SimulatedTorvikArm::SimulatedTorvikArm(const std::string& folder) : m_Tab(folder + "/quenda-arm.tab")
{
    if (!m_Pty.ok())
        return;
    torvik::ArmRecord r = torvik::test::packetArmTab(71);
    r.connection = 0;
    r.axisWideCount = {1, 1, 1, 1, 1, 1, 0, 0};
    r.serialSpeed = 2;
    r.scannerTriggerEcu = 1;
    {
        platform::FileStream file(m_Tab, true);
        platform::Archive archive(platform::Archive::Mode::Store, file);
        if (torvik::WriteTabFile(archive, r) != torvik::kTabOk)
            return;
    }
    // 0xFE is 1111 1110 in binary: only bit 0 is clear, which is how button 1, the scanner
    // trigger, reads as held down.
    m_Arm.update([](armsim::ArmState& s) {
        s.axes = {12000, 3400, 560, 7800, 900, 2500};
        s.buttons = 0xFE;
    });
    m_Ready = torvik::ProfileWriteString(u"Serial port", u"COM1", platform::fromUtf8(m_Pty.slavePath()),
                                         torvik::kArmStore) &&
              QD_SetQuendaArmConfigPort(CQD_String(u"COM1")) &&
              QD_SetQuendaArmConfigCalibrationFile(CQD_String(platform::fromUtf8(m_Tab)));
}

} // namespace simulated
