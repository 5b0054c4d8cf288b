// CQD_CmdSetup: the "Setup" command that keeps the process's display settings and loads or stores them.
#pragma once

#include "framework/ui/command.h"
#include "framework/config/display_settings.h"

// The display settings record of the toolkit, as the plug-ins receive it.
using DisplaySettings = QD_DisplaySettings;

class CQD_CmdSetup : public CQD_CmdDlg {
public:
    // Points the process-wide record at the single one and fills it with the defaults.
    CQD_CmdSetup();

    // Never closed by its manager.
    void End() override {}
    // 1 reads every field from the store, 0 writes back the fields the drawing options change.
    virtual void DisplayConfiguration(int mode);

    DisplaySettings& Settings() { return *CurrentDisplaySettings; }

private:
    CQD_DisplaySettingsLink m_Link;
    int32_t m_Unused = 0;
    void* m_UnusedPointer = nullptr;
};

// The fields mode 0 writes back, in the user's part of the store; false when one could not be stored.
bool StoreChangedDisplaySettings(const DisplaySettings& settings);
