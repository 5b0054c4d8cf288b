// The touch-probe calibration functions of the application object: the host's probes, the window's methods.
#include "core/toolkit_app.h"

#include "core/cmd_arm_touch_probe.h"
#include "core/dialog_arm_touch_probe_calibration.h"
#include "core/include/quenda_core.h"
#include "core/toolkit_error.h"
#include "core/touch_probes.h"
#include "framework/config/config_settings.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace {

// Neither type may be 0, which in m_ProbeCalibrationType means that no calibration is running.
constexpr uint8_t kOnSphere = 1;
constexpr uint8_t kByCompacity = 2;

} // namespace

bool CQDToolkitApp::ProbeOpenCalibrationWindow(const QD_ProbeRecord* probes, uint8_t count, uint8_t show,
                                               double sphereDiameter, uint8_t probeManagement, void** window)
{
    if (!probes || count == 0) {
        platform::log("Erreur : Probes=%p   NbProbes=%u\n", static_cast<const void*>(probes), unsigned(count));
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    if (!m_CmdArmTouchProbe) {
        platform::log("Erreur interne (echec ouverture fenetre)\n");
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    // The open window observes the list's probes: it goes before the list is replaced.
    m_CmdArmTouchProbe->DestroyWindow();
    // Reopening the window drops a calibration still in progress, so the next
    // ProbeCalibrationBegin is not refused for it.
    m_ProbeCalibrationType = 0;
    m_TouchProbes = std::make_unique<CQD_TouchProbes>();
    for (uint8_t i = 0; i < count; ++i) {
        // This probe lives for one pass of the loop, so its address is good only during the call
        // to Add.
        const CQD_TouchProbe probe(probes[i]);
        m_TouchProbes->Add(&probe);
    }
    m_CmdArmTouchProbe->visible = show;
    ProbeWindowLinks& links = m_CmdArmTouchProbe->Links();
    // A bare pointer: m_TouchProbes stays the owner, and the list has to outlive the window's use
    // of it.
    links.probes = m_TouchProbes.get();
    links.probeEditing = probeManagement != 0;
    // The lambda holds `this`, so it must not be called after the application object is gone.
    links.sendClient = [this](uint8_t code, const void* data, int32_t size) { SendClientCallback(code, data, size); };
    // Zero, a negative value or NaN leaves the stored diameter as it is. "%f" writes six decimals:
    // 25.4 becomes "25.400000".
    if (sphereDiameter > 0)
        QD_SetConfigSphereDiameterForProbeCalibration(platform::fromUtf8(platform::formatC("%f", sphereDiameter)));
    core::ensureQtApplication();
    if (m_CmdArmTouchProbe->Run(nullptr) != 1) {
        platform::log("Erreur interne (echec ouverture fenetre)\n");
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    // The cast to QWidget* comes before the type is lost, so that the host can turn the void
    // pointer back into a QWidget*.
    if (window)
        *window = static_cast<QWidget*>(m_CmdArmTouchProbe->Window());
    return true;
}

bool CQDToolkitApp::ProbeCalibrationBegin(uint8_t type)
{
    // One calibration at a time: ProbeCalibrationEnd, or opening the window again, sets the type
    // back to 0.
    if (m_ProbeCalibrationType != 0) {
        core::setLastError(QD_ERR_PROBE_CALIBRATION_57);
        return false;
    }
    if (type != kOnSphere && type != kByCompacity) {
        core::setLastError(QD_ERR_PROBE_CALIBRATION_59);
        return false;
    }
    CQD_DialogArmTouchProbeCalibration* window = m_CmdArmTouchProbe ? m_CmdArmTouchProbe->Window() : nullptr;
    // Without its window nothing could record the positions or compute.
    if (!window) {
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    if (type == kOnSphere)
        window->BeginBySphere();
    else
        window->BeginByHole();
    // Recorded last, so that a refused start leaves no calibration marked as running.
    m_ProbeCalibrationType = type;
    return true;
}

bool CQDToolkitApp::ProbePositionsAccepted() const
{
    // A calibration in progress is enough even when IsWindowOpen answers false. A true result also
    // guarantees that m_CmdArmTouchProbe is not null, which ProbeAddPosition and
    // ProbeDelLastPosition rely on when they use it unchecked.
    if (m_CmdArmTouchProbe && (m_CmdArmTouchProbe->IsWindowOpen() || m_ProbeCalibrationType != 0))
        return true;
    platform::log("Error: probe calibration window not visible\n");
    return false;
}

bool CQDToolkitApp::ProbeAddPosition(const double* position, uint8_t sound)
{
    if (!ProbePositionsAccepted())
        return false;
    if (!position) {
        core::setLastError(QD_ERR_BAD_PARAMETER);
        return false;
    }
    m_CmdArmTouchProbe->AddPoint(position, sound != 0);
    return true;
}

bool CQDToolkitApp::ProbeDelLastPosition(uint8_t sound)
{
    if (!ProbePositionsAccepted())
        return false;
    m_CmdArmTouchProbe->DeleteLastPoint(sound != 0);
    return true;
}

bool CQDToolkitApp::ProbeCalibrationEnd()
{
    const uint8_t type = m_ProbeCalibrationType;
    if (type == 0) {
        core::setLastError(QD_ERR_PROBE_CALIBRATION_58);
        return false;
    }
    // Cleared before anything can fail, with the type kept in the local: whatever the outcome
    // below, the calibration is over and a new one can begin.
    m_ProbeCalibrationType = 0;
    CQD_DialogArmTouchProbeCalibration* window = m_CmdArmTouchProbe ? m_CmdArmTouchProbe->Window() : nullptr;
    // The window was closed since the calibration began: nothing was computed.
    if (!window) {
        core::setLastError(QD_ERR_INTERNAL_ERROR);
        return false;
    }
    if (type == kOnSphere)
        window->EndBySphere();
    else
        window->EndByHole();
    const int failure = window->ErrorCode();
    // Set on success too, where the 0 replaces an error left by an earlier call.
    core::setLastError(uint32_t(failure));
    if (failure != 0) {
        // A failed computation leaves through reject, so OnSave is not reached and its result is
        // not saved.
        window->reject();
        return false;
    }
    // Saving comes before accept, which ends the dialog.
    window->OnSave();
    window->accept();
    return true;
}

bool CQDToolkitApp::ProbeGetCalibration(uint8_t index, QD_ProbeRecord* record)
{
    platform::log("QD_ProbeGetCalibration, ProbeIndex=%u\n", unsigned(index));
    // The list is created by ProbeOpenCalibrationWindow, and ProbeCalibrationEnd leaves it in
    // place, so the records can be read once a calibration has ended.
    if (!m_TouchProbes || !record) {
        platform::log("Erreur : m_pTouchProbes=%p   Probe=%p\n", static_cast<const void*>(m_TouchProbes.get()),
                      static_cast<void*>(record));
        return false;
    }
    const CQD_TouchProbe* probe = m_TouchProbes->GetAt(index);
    if (!probe) {
        platform::log("Erreur : le probe %u n'existe pas\n", unsigned(index));
        return false;
    }
    // The host's record is written only here, so each failure above leaves it untouched.
    probe->ToRecord(*record);
    return true;
}
