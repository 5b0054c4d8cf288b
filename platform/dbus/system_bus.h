// The system message bus's address: the well-known socket unless the environment names another.
#pragma once

#include <QString>

namespace platform {

// DBUS_SYSTEM_BUS_ADDRESS when set (as the bus library reads it), read at each call.
QString systemBusAddress();

} // namespace platform
