// The system bus's address from the environment or the well-known path.
#include "platform/dbus/system_bus.h"

#include <cstdlib>

namespace platform {

QString systemBusAddress()
{
    const char* named = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return named && *named ? QString::fromUtf8(named) : QStringLiteral("unix:path=/run/dbus/system_bus_socket");
}

} // namespace platform
