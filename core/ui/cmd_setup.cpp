// The set-up command: display-settings defaults, loading with their ranges, and storing what the user changes.
#include "core/ui/cmd_setup.h"

#include "framework/config/config_settings.h"
#include "framework/config/setting_access.h"

#include <cstdio>

// Fills the command's display settings with defaults when it is built, then loads or stores them
// according to a mode number. Loading hands the whole structure to the configuration code; storing
// writes the values one by one and joins their results into one answer. Both work on the structure
// behind CurrentDisplaySettings, which must exist before the constructor's body runs.
CQD_CmdSetup::CQD_CmdSetup() : CQD_CmdDlg(u"Setup")
{
    (void)m_Unused;
    (void)m_UnusedPointer;
    QD_SetDefaultDisplaySettings(*CurrentDisplaySettings);
}

// Mode 1 loads and mode 0 stores; another value does nothing.
void CQD_CmdSetup::DisplayConfiguration(int mode)
{
    if (mode == 1)
        QD_LoadAllDisplaySettings(*CurrentDisplaySettings);
    else if (mode == 0)
        StoreChangedDisplaySettings(*CurrentDisplaySettings);
}

bool StoreChangedDisplaySettings(const DisplaySettings& s)
{
    const CQD_String config = qd_config::sectionConfig();
    bool ok = true;
    // The setter stands to the left of "&& ok", so it runs even after an earlier failure: one
    // failed value makes the result false but does not keep the later ones from being written.
    auto dword = [&](const char16_t* name, uint32_t value) { ok = qd_config::setDword(config, name, value) && ok; };
    auto flag = [&](const char16_t* name, uint8_t value) { ok = qd_config::setBool(config, name, value != 0) && ok; };
    dword(u"MovingNbStripes", s.MovingNbStripes);
    dword(u"MovingNbPoints", s.MovingNbPoints);
    dword(u"MovingMaxPoints", s.MovingMaxPoints);
    flag(u"MovingBiggerPoints", s.MovingBiggerPoints);
    ok = QD_SetSensorConfigUpdateViewDuringScan(s.updateViewDuringScan != 0) && ok;
    ok = QD_SetDisplayConfigDisplayBoundingBox(s.displayBoundingBox != 0) && ok;
    ok = QD_SetDisplayConfigDisplayAbsoluteAxes(s.displayAbsoluteAxes != 0) && ok;
    ok = QD_SetDisplayConfigDisplayRelativeAxes(s.displayRelativeAxes != 0) && ok;
    ok = QD_SetSensorConfigDisplayLaserLineDuringPause(s.displayLaserLineDuringPause != 0) && ok;
    ok = QD_SetConfigInvertZoom(s.invertZoom != 0) && ok;
    dword(u"glShadeMode", s.glShadeMode);
    dword(u"glAmbiantLight", s.glAmbiantLight);
    flag(u"glLight1", s.glLight1);
    flag(u"glLight2", s.glLight2);
    dword(u"glDiffuseLight1", s.glDiffuseLight1);
    dword(u"glDiffuseLight2", s.glDiffuseLight2);
    dword(u"glBackGround", s.glBackGround);
    // Width 1, precision 1: 2.0 is stored as "2.0".
    char text[64];
    // One decimal is kept, so 2.54 is stored as "2.5".
    std::snprintf(text, sizeof text, "%*.*f", 1, 1, double(s.glPointSize));
    ok = qd_config::setText(config, u"glPointSize", CQD_String::FromUtf8(text)) && ok;
    flag(u"glFog", s.glFog);
    flag(u"ShowReference", s.ShowReference);
    flag(u"ShowBoundsF", s.ShowBoundsF);
    flag(u"ShowPointsG", s.ShowPointsG);
    ok = QD_SetConfigGlGradient(s.glGradient != 0) && ok;
    ok = QD_SetConfigGIDisplayNormal(s.GIDisplayNormal != 0) && ok;
    ok = QD_SetConfigTPEnableSound(s.TPEnableSound != 0) && ok;
    return ok;
}
