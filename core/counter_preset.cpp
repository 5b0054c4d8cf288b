// The preset at the start of a counter machine's acquisition: ask the counters, ask the user, preset.
#include "core/counter_preset.h"

#include "scanner/framework/include/counter_axis_config.h"
#include "platform/log.h"

using platform::log;

namespace core {

namespace {

PresetDialogRunner& runnerSlot()
{
    static PresetDialogRunner runner;
    return runner;
}

} // namespace

bool runPresetDialog(void* parent, PresetRequest& request)
{
    const PresetDialogRunner& runner = runnerSlot();
    return runner ? runner(parent, request) : showPresetDialog(parent, request);
}

PresetDialogRunner setPresetDialogRunner(PresetDialogRunner runner)
{
    PresetDialogRunner previous = std::move(runnerSlot());
    runnerSlot() = std::move(runner);
    return previous;
}

bool presetCountersIfNeeded(const CounterAxisConfig& config, bool axisCompensation, void* parent,
                            const PresetCounters& counters)
{
    int32_t done = 1;
    if (!counters.presetDone || !counters.presetDone(done) || done != 0)
        return false;
    PresetRequest request;
    request.axisCompensation = axisCompensation;
    for (int k = 0; k < 6; ++k)
        request.used[k] = config.m_Enabled[k] != 0;
    // Counters that cannot be read start the dialog from zero rather than from garbage.
    if (!counters.read || !counters.read(request.values))
        for (double& v : request.values)
            v = 0.0;
    if (!runPresetDialog(parent, request))
        return false;
    if (!counters.write || !counters.write(request.values)) {
        log("Preset des compteurs refuse par le capteur\n");
        return false;
    }
    return true;
}

} // namespace core
