// The shared library's "simulated" backend: one simulated unit for the process, chosen by QUENDA_BRISEL_USB / QUENDA_PELLIXII_USB.
#include "devices/brisel/brisel_link.h"
#include "testing/brisel_unit_sim/brisel_stripe.h"
#include "testing/brisel_unit_sim/brisel_unit_sim.h"

namespace {

const bool installed = [] {
    brisel::setSimulatedBackend([] {
        // Lives as long as the process: the device object may be used until the library unloads.
        static briselsim::BriselUnit* unit = [] {
            auto* made = new briselsim::BriselUnit();
            // A host scanning through the plug-in sees a laser stripe (on imager A of the Brisel head).
#if BRISEL_BUILD_PELLIXII
            briselsim::servePellixStripes(*made);
#else
            briselsim::serveStripes(*made);
#endif
            return made;
        }();
        return unit->device();
    });
    return true;
}();

} // namespace
