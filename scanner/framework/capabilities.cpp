// Capability lookup: exact comparison, so another letter case or an empty name answers false.
#include "scanner/framework/capabilities.h"

#include "framework/config/config_settings.h"

#include <cstring>

bool IsCapabilityIn(const char* name, const char* const* names, size_t count)
{
    if (!name || !names)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (names[i] && std::strcmp(names[i], name) == 0)
            return true;
    return false;
}

bool IsSensorCapability(const char* name, const char* const* names, size_t count)
{
    if (name && std::strcmp(name, "AsynchronousAcquisition") == 0)
        return QD_GetSensorConfigContinuousModeAvailable();
    return IsCapabilityIn(name, names, count);
}
