// QuendaArm, the 32-bit driver's behaviour (built as a 64-bit library): its own reads, no console.
#include "torvik/driver/arm32_driver.h"
#include "torvik/driver/driver_variant.h"

namespace torvik::driver {
namespace {

constexpr DriverVariant kVariant{
    false,
    arm32::AprePorta,
    arm32::ChiudePorta,
    arm32::LeggeParametri2,
    arm32::ResetEncoder,
    arm32::LeggeQuota,
    arm32::LeggeQuota2,
    arm32::GestioneTastatori,
};

} // namespace

const DriverVariant& driverVariant() { return kVariant; }

} // namespace torvik::driver
