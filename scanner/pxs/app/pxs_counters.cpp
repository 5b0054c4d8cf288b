// CQDPXSApp machine control, counters and touch probe: the unit's machine driver (through the
// ScannerDriver command), its encoder counters and its probe mode.
#include "scanner/pxs/app/pxs_app.h"
#include "scanner/pxs/app/cmd_driver.h"

#include "framework/ui/trace_log.h"
#include "scanner/framework/include/counter_axis_config.h"
#include "scanner/pxs/ecu.h"

#include <cstring>

namespace {
// Bounds the preset and read loops, whose indices run from 0 to 5, while the unit is given axis
// numbers from 1 to 6.
constexpr int kCounterAxes = 6;
} // namespace

// Looks the command up again at each call. The cast gives null both for a missing command and for
// one of another type, so the CN_ methods test the result before using it.
CQD_CmdDriver* CQDPXSApp::DriverCommand()
{
    return dynamic_cast<CQD_CmdDriver*>(CommandManager().FindCommand(CQD_String(u"ScannerDriver")));
}

bool CQDPXSApp::CN_INITIALISE(void* record, void* callback)
{
    if (!DriverCommand() || !record)
        return false;
    CommandManager().RunCommand(CQD_String(u"ScannerDriver"));
    // Fetched anew once the command has run, and tested again, instead of relying on the pointer
    // checked before.
    CQD_CmdDriver* command = DriverCommand();
    return command && command->Initialise(*static_cast<const CNMachineRecord*>(record),
                                          reinterpret_cast<CNPresetCallback>(callback));
}

bool CQDPXSApp::CN_MODE(int32_t mode)
{
    CQD_CmdDriver* command = DriverCommand();
    return command && command->SetMotorMode(mode);
}

bool CQDPXSApp::CN_VITESSE(int32_t axis, double speed)
{
    CQD_CmdDriver* command = DriverCommand();
    return command && command->SetSpeed(axis, speed);
}

// The target is read as an array of doubles with no length passed along, so the caller must supply
// as many as Move reads.
bool CQDPXSApp::CN_DEPLACEMENT(void* target, int32_t execute)
{
    CQD_CmdDriver* command = DriverCommand();
    return command && command->Move(static_cast<const double*>(target), execute != 0);
}

bool CQDPXSApp::CN_POSITION()
{
    CQD_CmdDriver* command = DriverCommand();
    return command && command->Position();
}

void* CQDPXSApp::CN_POSITION_COURANTE()
{
    CQD_CmdDriver* command = DriverCommand();
    return command ? command->GetCurrentPosition() : nullptr;
}

bool CQDPXSApp::CN_REFERENCE(uint8_t)
{
    CQD_CmdDriver* command = DriverCommand();
    return command && command->Reference();
}

bool CQDPXSApp::COUNTER_INITIALISE(CounterAxisConfig* config)
{
    if (!config)
        return false;
    // The frame converts each line's counts with the configuration, whatever the unit answers.
    CQD_ScannerBase::COUNTER_INITIALISE(config);
    // From here on a false result leaves the frame already configured: false does not mean that
    // nothing changed.
    if (!m_Ecu)
        return false;
    // A plug number beyond the unit's eight channels is refused, nothing sent.
    for (int i = 0; i < 6; ++i)
        if (config->m_PlugNumber[i] > 7)
            return false;
    // Reached only when all six plug numbers pass, disabled axes included, so the unit gets the
    // whole set or nothing.
    m_Ecu->SetCounterAxes(config->m_PlugNumber, config->m_CSYNResolution);
    return true;
}

// Values are indexed by axis, not packed: with only index 2 enabled, values[2] goes to the unit as
// axis 3. True does not say that the unit has finished; COUNTER_DUMMY with "PresetDone" asks that.
bool CQDPXSApp::COUNTER_PRESET(CounterAxisConfig* config, double* values)
{
    if (!m_Ecu)
        return false;
    if (!config || !values)
        return false;
    for (int axis = 0; axis < kCounterAxes; ++axis) {
        if (!config->m_Enabled[axis])
            continue;
        TraceLog(u"Preset de l'axe %d : %lf\n", axis + 1, values[axis]);
        m_Ecu->PresetCounter(uint8_t(axis + 1), values[axis]);
    }
    return true;
}

bool CQDPXSApp::COUNTER_CURRENT_READ(double* values)
{
    if (!m_Ecu)
        return false;
    // Must precede the loop, which takes its values from the driver's dataSet1. A null array is
    // accepted, and the values are then only traced.
    m_Ecu->ReadCounters();
    for (int axis = 0; axis < kCounterAxes; ++axis) {
        const double value = m_Ecu->Driver().dataSet1[axis];
        TraceLog(u"valeur de l'axe %d retournée par l'ecu : %lf\n", axis, value);
        if (values)
            values[axis] = value;
    }
    return true;
}

bool CQDPXSApp::COUNTER_DUMMY(const char* keyword, void*, int32_t* out)
{
    if (!m_Ecu || !keyword || std::strcmp(keyword, "PresetDone") != 0)
        return false;
    m_Ecu->ReadCounterState();
    if (out)
        *out = m_Ecu->Driver().presetDone != 0 ? 1 : 0;
    return true;
}

bool CQDPXSApp::BeginTouchProbe(void* callback)
{
    TraceLog(u"BeginTouchProbe\n");
    if (!m_Ecu)
        return false;
    m_LineCallback = reinterpret_cast<scanner_api::LineCallback>(callback);
    if (IsVideoSetupVisible())
        CloseVideoSetup();
    // Started last, so the line callback is already in place when the probe begins; EndTouchProbe
    // goes the other way, stopping the unit before dropping the callback.
    m_Ecu->StartTouchProbe(0);
    return true;
}

bool CQDPXSApp::EndTouchProbe()
{
    TraceLog(u"EndTouchProbe\n");
    if (!m_Ecu)
        return false;
    m_Ecu->StopTouchProbe();
    m_LineCallback = nullptr;
    return true;
}
