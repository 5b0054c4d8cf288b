// The set-up command: display-settings defaults, loading with their ranges, and storing what the user changes.
#include "framework/ui/cmd_setup.h"

#include "framework/config/display_settings.h"

CQD_CmdSetup::CQD_CmdSetup() : CQD_CmdDlg(u"Setup")
{
    (void)m_Unused;
    (void)m_UnusedPointer;
    QD_SetDefaultDisplaySettings(*CurrentDisplaySettings);
}

void CQD_CmdSetup::DisplayConfiguration(int mode)
{
    if (mode == 1)
        QD_LoadAllDisplaySettings(*CurrentDisplaySettings);
    else if (mode == 0)
        StoreChangedDisplaySettings(*CurrentDisplaySettings);
}

bool StoreChangedDisplaySettings(const DisplaySettings& s)
{
    return QD_StoreSetupDisplaySettings(s);
}
