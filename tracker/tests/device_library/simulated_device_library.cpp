// A device library as a tracker maker's wrapper would be built: the simulated tracker behind the one factory export.
#include "tracker/simulated_tracker.h"

extern "C" __attribute__((visibility("default"))) tracker::ITrackerDevice* QuendaTracker_CreateDevice(int32_t model)
{
    return new tracker::SimulatedTracker(model, {{1500, 20, -300}, {1650, 180, -310}, {1480, 260, -290}});
}

static_assert(std::is_same_v<decltype(&QuendaTracker_CreateDevice), QuendaTracker_CreateDeviceFunction>);
