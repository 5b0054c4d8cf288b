// CQD_ScannerBase sensor switch: SetSensorState's frame for a line that switches its head's power.
#include "scanner/framework/scanner_base.h"

#include "scanner/framework/cmd_video_setup.h"

// Switches the sensor's power and keeps the video set-up window in step with it. Going off,
// acquisition is stopped and the controls are disabled before the power is cut; going on, video
// and controls come back after SensorCameOn. m_SwitchedOffByUser records the outcome, and
// StopContinuousAcquisition reads it to take its idle path.
bool CQD_ScannerBase::SwitchSensorState(bool on)
{
    const SensorSwitchRules& rules = m_SensorSwitchRules;
    const bool visible = IsVideoSetupVisible();
    if (!on) {
        if (visible)
            StopContinuousAcquisition(true, rules.stopRestartsVideo);
        if ((visible || rules.disableHiddenControls) && m_VideoSetupCommand)
            m_VideoSetupCommand->EnableDialogControls(false);
    }
    if (!OpenSensorForSwitch())
        return false;
    if (!SwitchSensorPower(on)) {
        // A failed switch counts as off, even when the request was to switch on.
        m_SwitchedOffByUser = true;
        SensorSwitchFailed();
        return false;
    }
    m_SwitchedOffByUser = !on;
    SensorSwitched(on);
    if (!on)
        return true;
    SensorCameOn();
    // The rule chooses between the window's state now and the one sampled before the switch.
    if (rules.visibleAfterSwitch ? IsVideoSetupVisible() : visible) {
        RestartVideoAfterSwitch();
        if (m_VideoSetupCommand)
            m_VideoSetupCommand->EnableDialogControls(true);
    }
    return AfterSensorOn();
}

void CQD_ScannerBase::RestartVideoAfterSwitch()
{
    if (!AcquisitionRunning())
        StartVideoAcquisition();
}
