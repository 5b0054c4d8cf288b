// The encoder preset asked for when a counter machine's acquisition starts with its counters not preset.
#pragma once

#include <cstdint>
#include <functional>

struct CounterAxisConfig;

namespace core {

// What the preset dialog shows (axes X, Y, Z, A, B, C) and, once confirmed, gives back.
struct PresetRequest {
    bool used[6] = {};
    double values[6] = {};
    bool axisCompensation = false;
};

// Shows the preset dialog modally over `parent` (a window of the host, or null); true when the user
// confirmed. The default runner shows `CDialogPreset`; a process that cannot show windows declines.
using PresetDialogRunner = std::function<bool(void* parent, PresetRequest& request)>;
bool runPresetDialog(void* parent, PresetRequest& request);
// For tests and headless hosts; returns the previous runner, an empty one restores the default.
PresetDialogRunner setPresetDialogRunner(PresetDialogRunner runner);
// The default runner (dialog_preset.cpp): declines without a window when there is no GUI or when
// QUENDA_MESSAGE_BOXES=unattended, so a headless run never blocks on it.
bool showPresetDialog(void* parent, PresetRequest& request);

// The scanner's counters as the preset reaches them.
struct PresetCounters {
    // The plug-in's "PresetDone" query; false when it cannot be asked.
    std::function<bool(int32_t& done)> presetDone;
    // The current values, and presetting the counters to given values (both in corrected form).
    std::function<bool(double values[6])> read;
    std::function<bool(const double values[6])> write;
};

// When the counters say they are not preset: the user types the machine's position, axis by axis for
// the enabled axes, and the counters are preset to it. True when the counters were preset.
bool presetCountersIfNeeded(const CounterAxisConfig& config, bool axisCompensation, void* parent,
                            const PresetCounters& counters);

} // namespace core
