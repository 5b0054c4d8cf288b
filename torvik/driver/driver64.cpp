// QuendaArm2, the 64-bit driver: the core's operations behind the exports, with the console.
#include "torvik/driver/driver_app.h"
#include "torvik/driver/driver_variant.h"

#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_link.h"

namespace torvik::driver {
namespace {

template <auto Operation, typename... Args>
int locked(Args... args)
{
    std::lock_guard lock(driverLock());
    return Operation(args...);
}

int aprePorta(const char* port) { return locked<&AprePorta>(port); }

constexpr DriverVariant kVariant{
    true,
    aprePorta,
    locked<&ChiudePorta>,
    standardLeggeParametri2,
    locked<&ResetEncoder>,
    locked<&LeggeQuota, double*, int*>,
    locked<&LeggeQuota2, double*, int*, double*>,
    standardGestioneTastatori,
};

} // namespace

const DriverVariant& driverVariant() { return kVariant; }

} // namespace torvik::driver
