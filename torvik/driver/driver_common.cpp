// The exports both drivers share in behaviour: the TAB load with its old-layout notice, the probe-management gates.
#include "torvik/driver/driver_app.h"
#include "torvik/driver/driver_variant.h"

#include "platform/message_box.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/language_strings.h"
#include "torvik/link/probe_profiles.h"
#include "torvik/link/tab_loader.h"

namespace torvik::driver {

// GestioneTastatori results.
inline constexpr int kProbesPortNotChosen = -1;
inline constexpr int kProbesTabNotAccepted = -2;
inline constexpr int kProbesNotReset = -4;

// Returns what LeggeParametri2 gave, unchanged: the notice about an old layout is shown besides
// and never turns a load into a failure. The driver's lock is held until the user closes the box.
int standardLeggeParametri2(std::u16string_view path)
{
    std::lock_guard lock(driverLock());
    const int r = LeggeParametri2(path);
    const int version = GetArmStatus()->tabVersion;
    // Versions 1 to 43 bring the notice; 44 and above do not, nor does a version of 0 or below,
    // even after a successful load.
    if ((r == kTabLoaded || r == kTabWirelessNewer || r == kTabRadioNewer) && version > 0 && version < 44)
        platform::messageBox(nullptr, LoadLangString(kTextOldTabLayout) + u"\n\n" + LoadLangString(1997),
                             u"QuendaArm DLL", platform::MB_OK | platform::MB_ICONINFORMATION);
    return r;
}

// The first gate that fails decides the answer. A 0 says only that all three were passed, since
// commandProbesManagement may still refuse and its result is not passed on.
int standardGestioneTastatori()
{
    std::lock_guard lock(driverLock());
    const ArmStatus& s = *GetArmStatus();
    if (!s.portChosen)
        return kProbesPortNotChosen;
    if (!s.tabAccepted)
        return kProbesTabNotAccepted;
    if (!s.resetDone)
        return kProbesNotReset;
    if (s.autodetectOption)
        AutodetectProbe(0);
    driverApp().commandProbesManagement();
    return 0;
}

} // namespace torvik::driver
