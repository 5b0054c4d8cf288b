// CQDPXSApp counters and touch probe: the unit's encoder counters and its probe mode, over the link.
#include "scanner/pxs/app/pxs_app.h"

#include "core/ui/trace_log.h"
#include "scanner/framework/include/counter_axis_config.h"
#include "scanner/pxs/ecu.h"

#include <cstring>

namespace {
constexpr int kCounterAxes = 6;
} // namespace

bool CQDPXSApp::COUNTER_INITIALISE(CounterAxisConfig* config)
{
    if (!config)
        return false;
    // The frame converts each line's counts with the configuration, whatever the unit answers.
    CQD_ScannerBase::COUNTER_INITIALISE(config);
    if (!m_Ecu)
        return false;
    m_Ecu->SetCounterAxes(config->m_PlugNumber, config->m_CSYNResolution);
    return true;
}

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
