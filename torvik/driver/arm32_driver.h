// The 32-bit driver's behaviour (QuendaArm): the open-port dialog, the polling worker and its step, the point queue.
//
// The worker polls the arm every 100 ms on its own thread, under the driver's lock, and queues
// the points the buttons take; the host's LeggeQuota takes them oldest first and never talks to
// the arm. The dialogs (open port, approach choice) are replaceable handlers: with a Qt
// application they are CResetDialog (reset_dialog.h); without one they confirm the values stored
// in the settings.
#pragma once

#include "torvik/driver/point_queue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace torvik::driver {

inline constexpr uint32_t kPollPeriodMs = 100;
inline constexpr uint32_t kApproachHoldMs = 2000;
// Approach choices: the direction is the probe axis, or the probe's motion.
inline constexpr int kApproachProbe = 0;
inline constexpr int kApproachDirection = 1;
inline constexpr int kQueueFullReported = 1;

// What the open-port dialog shows and answers.
struct OpenPortChoice {
    std::u16string port; // "COM" / "Name", default "COM1"
    std::u16string tabPath; // "TAB" / "Name"
    int approach = kApproachProbe;
};
// The dialog (choose flag set: port, TAB and approach; clear: the approach only). Answers
// false when cancelled, else the values in `choice`.
using OpenPortDialog = std::function<bool(OpenPortChoice& choice, bool choose)>;
// Null restores the default (confirm the values shown). Returns the previous handler.
OpenPortDialog setOpenPortDialog(OpenPortDialog dialog);
// The approach question of a long press of button 2, asked by the worker (under the driver's
// lock): a handler shows it elsewhere and answers later through arm32::approachDialogFinished,
// the worker polling on meanwhile. Without one the open-port handler answers at once.
using ApproachDialog = std::function<void(const OpenPortChoice& shown)>;
ApproachDialog setApproachDialog(ApproachDialog dialog);

namespace arm32 {

int AprePorta(const char* port);
int ChiudePorta();
int LeggeParametri2(std::u16string_view path);
int ResetEncoder();
int LeggeQuota(double pose[16], int* event);
int LeggeQuota2(double pose[16], int* event, double* diameter);
int GestioneTastatori();

// One polling step (`PollArmForHost`): the step under the driver's lock, then its report of a
// full queue without it; negative when the arm failed.
int PollArmForHost();
int pollStep(); // the step itself, the driver's lock held
// The approach dialog closed: the choice is kept and stored when confirmed. Takes the driver's lock.
void approachDialogFinished(bool confirmed, int approach);
bool pollingActive();
// Stops the worker and waits for it (never while holding the driver's lock).
void stopPolling();
PointQueue& pointQueue();
// The approach choice (the link's port-chosen flag).
int approachChoice();

} // namespace arm32
} // namespace torvik::driver
