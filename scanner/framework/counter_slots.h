// The counter exports of a line whose device layer holds an encoder board, as templates over that layer.
#pragma once

#include "framework/ui/trace_log.h"
#include "scanner/framework/counter_conversion.h"
#include "scanner/framework/include/counter_axis_config.h"

#include <cstdint>
#include <cstring>

// The device layers below answer SetCoders(const int64_t[6]), GetCoders(int64_t[6]) and
// IsCodersInitializationDone(), each false when the board did not answer.

// COUNTER_PRESET: the axis values (6) in counts through `config` to the board. False without a
// configuration, values or device, or when the board refuses.
template <class Device> bool PresetCoders(Device* device, const CounterAxisConfig* config, const double* values)
{
    if (!config || !values || !device)
        return false;
    int64_t counts[6] = {};
    CountsFromAxisValues(*config, values, counts);
    return device->SetCoders(counts);
}

// COUNTER_CURRENT_READ: the board's counts as axis values (6) through `config`, each enabled axis
// logged. False, with nothing written, without values or device, or when the board does not answer.
template <class Device> bool ReadCoders(Device* device, const CounterAxisConfig& config, double* values)
{
    if (!values || !device)
        return false;
    int64_t counts[6] = {};
    if (!device->GetCoders(counts))
        return false;
    AxisValuesFromCounts(config, counts, values);
    for (int axis = 0; axis < 6; ++axis)
        if (config.m_Enabled[axis])
            TraceLog(u"valeur de l'axe %d retournée par l'ecu : %lf\n", axis, values[axis]);
    return true;
}

// COUNTER_DUMMY: only "PresetDone" is known; it answers 1 in `out` (may be null) when the board's
// coders were preset, 0 without a device. False for any other query.
template <class Device> bool AnswerPresetDone(Device* device, const char* query, int32_t* out)
{
    if (!query || std::strcmp(query, "PresetDone") != 0)
        return false;
    if (out)
        *out = device && device->IsCodersInitializationDone() ? 1 : 0;
    return true;
}
