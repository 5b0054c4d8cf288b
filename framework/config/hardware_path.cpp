// The data folder at its three levels and the touch-probe file path.
#include "framework/config/hardware_path.h"

#include "framework/config/config_settings.h"
#include "framework/config/registry_store.h"
#include "platform/paths.h"

namespace {

// The data folder every user of the installation shares, in place of the program-data folder.
CQD_String defaultDataFolder()
{
    const platform::WideString data = platform::dataHomeFolder();
    return CQD_String(data.empty() ? platform::WideString(u"/Quenda Technologies")
                                   : platform::joinPath(data, u"Quenda Technologies"));
}

} // namespace

CQD_String QD_GetHardwarePath(int level)
{
    static const CQD_String defaultFolder = defaultDataFolder();
    CQD_String base;
    ReadRegistryString(CQD_String(), CQD_String(), u"HardwarePath", defaultFolder, base, true);
    for (char16_t& c : base)
        if (c == u'\\')
            c = u'/';
    if (level == 1)
        return base;
    CQD_String path = base + u"/v" QUENDA_VERSION_TEXT;
    if (level == 2)
        path += u"/" + QD_GetConfigSensor();
    return path;
}

bool QD_SetHardwarePath(const CQD_String& path)
{
    const bool stored = WriteRegistryString(CQD_String(), CQD_String(), u"HardwarePath", path, true);
    if (!stored)
        qd_config::logWriteFailure(CQD_String(), u"HardwarePath");
    return stored;
}

CQD_String QD_GetTouchProbeIniPath()
{
    return QD_GetHardwarePath(0) + u"/QDTouchProbe.ini";
}
