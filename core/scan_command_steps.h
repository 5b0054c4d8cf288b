// The steps the toolkit's scan and positioning commands share: a run's start, the end of digitization, the window's queued commands.
#pragma once

#include <QMetaObject>

#include <cstdint>
#include <memory>

class CQDToolkitApp;
class CQD_GenericSensor;
class CQD_RWQFile;

namespace core {

// What a scan or positioning run starts with.
struct CommandRunStart {
    // The plug-in speaks the busy protocol ("Busy" and SetBusy); it was told it is not busy.
    bool busyProtocol = false;
    // The display scan file the run's stripes hang on, carrying the current calibration when there is one.
    std::unique_ptr<CQD_RWQFile> scanFile;
};

// A run's common start, in this order: the busy protocol, the counters preset when `presetCounters`
// (the command's own test of a counter machine), the display scan file.
CommandRunStart startCommandRun(CQDToolkitApp& toolkit, bool presetCounters);

// A command's EndDigitization: the plug-in's, when one is loaded, then the client's code 14 with `data`
// of `size` bytes (null and 0: none; the data belongs to the caller). Logged under `command`'s name. True.
bool endCommandDigitization(CQDToolkitApp& toolkit, const char* command, const void* data, int32_t size);

// One line at a time: a line may be handled when none is being handled (`processing`) and, with the
// busy protocol, the plug-in does not say it is busy; then the plug-in is told it is busy and
// `processing` is set. Otherwise "busy" is logged and false answered (the command pauses).
bool beginLineHandling(CQD_GenericSensor* sensor, bool busyProtocol, bool& processing);
// The line is handled: `processing` cleared and, with the busy protocol, the plug-in told it is free.
void endLineHandling(CQD_GenericSensor* sensor, bool busyProtocol, bool& processing);

// Queues `command` to the window's OnCommand, handled like its button on a later turn of the event loop;
// dropped with the window when it goes first, nothing without one.
template <class Window> void postWindowCommand(Window* window, int command)
{
    if (window)
        QMetaObject::invokeMethod(
            window, [window, command] { window->OnCommand(command); }, Qt::QueuedConnection);
}

} // namespace core
