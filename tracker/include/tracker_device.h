// The laser-tracker device interface of QuendaTrackmate: its operations, the 36-byte event record and its codes.
//
// QuendaTrackmate drives a laser tracker only through `tracker::ITrackerDevice`. The maker's
// SDK is not available on this platform: a device library that wraps it exports the factory
// below under its model's file name ("APIInterface.so" for model 0, "OTII_APIInterface.so"
// for model 1), and `tracker::SimulatedTracker` (tracker/simulated_tracker.h) stands in for
// tests and for runs without a tracker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tracker {

// Tracker models, as stored in the transform file.
constexpr int32_t kModelRadian = 0;
constexpr int32_t kModelOmniTrac2 = 1;

// Command codes of the events, and the two values of a reflector event (command 40).
constexpr int32_t kEventConnected = 1;
constexpr int32_t kEventHome = 3;
constexpr int32_t kEventReflector = 40;
constexpr int32_t kReflectorFound = 1; // status: one reflector, centre in x, y, z
constexpr int32_t kReflectorNone = 0; // status: see detail
constexpr int32_t kCollectionEnded = 818; // detail with status 0: the collection has ended

// The record the device hands to the event callback. Byte layout fixed (little-endian).
struct TrackerEvent {
    int32_t reserved = 0;
    int32_t command = 0; // kEvent... or a failing command's code
    uint8_t succeeded = 0; // 1 = the command succeeded, 0 = it failed
    uint8_t unused[3] = {};
    int32_t errorCode = 0; // the device's error code of a failure
    int32_t status = 0; // command 40: kReflectorFound or kReflectorNone
    int32_t detail = 0; // command 40 with status 0: kCollectionEnded
    float x = 0, y = 0, z = 0; // command 40, status 1: the reflector centre in mm
};
static_assert(sizeof(TrackerEvent) == 36);
static_assert(offsetof(TrackerEvent, command) == 4 && offsetof(TrackerEvent, succeeded) == 8);
static_assert(offsetof(TrackerEvent, errorCode) == 12 && offsetof(TrackerEvent, status) == 16);
static_assert(offsetof(TrackerEvent, detail) == 20 && offsetof(TrackerEvent, x) == 24);
static_assert(offsetof(TrackerEvent, z) == 32);

// Called on a thread of the device. `event` is borrowed for the call: copy it before returning.
// `context` is the value given to Connect.
using TrackerEventCallback = void (*)(const TrackerEvent* event, void* context);

// A centre as three doubles, in mm.
struct TrackerVector3 {
    double x = 0, y = 0, z = 0;
};

// Results: 0 is success, any other value is the device's error code, shown by
// DisplayAPIErrorMessage.
constexpr int kTrackerOk = 0;

// One tracker. The object is used from the window thread only; events arrive on the
// device's own thread through the callback. The callback is called only between a
// successful Connect and the return of DisConnect or of the destructor, never after.
class ITrackerDevice {
public:
    virtual ~ITrackerDevice() = default;

    // Starts connecting: `dataFolder` is the installation's versioned data folder (whole; a
    // wrapper over a library that takes a fixed buffer refuses a longer one), `flags` 0,
    // `address` the tracker's IPv4 address as "a.b.c.d".
    // kTrackerOk when accepted; event 1 then reports the connection.
    virtual int Connect(const std::u16string& dataFolder, int32_t flags, TrackerEventCallback callback, void* context,
                        const std::u16string& address) = 0;
    virtual int DisConnect() = 0;
    virtual bool IsConnected() = 0;
    // Sends the beam home; event 3 reports it.
    virtual int Home(int32_t mode) = 0;
    // Starts the averaged measurement (QuendaTrackmate passes 2000, 3, false); `handle` is filled.
    virtual int startSigmaMeasure(int32_t samples, intptr_t& handle, int32_t type, bool flag) = 0;
    virtual int stopMeasure() = 0;
    // Measures the reflector under the beam.
    virtual int TrackerCommandTrigger() = 0;
    // The last triggered measurement: its centre, two flags and three deviations.
    virtual int getSigmaMeasurement(TrackerVector3& centre, bool& flag1, bool& flag2, double& sigma1, double& sigma2,
                                    double& sigma3) = 0;
    // Shows the device's own text for `errorCode` to the user.
    virtual void DisplayAPIErrorMessage(int errorCode) = 0;
    // Model 0 only: opens the device's camera window, owned by `window` (a window of the
    // process, or null); reflectors found there arrive as events 40.
    virtual int openIVisionDlg(const void* window) = 0;
};

} // namespace tracker

// The one export of a device library: a new device of `model` (kModelRadian or
// kModelOmniTrac2), or null. The caller owns it and deletes it through `delete` before
// unloading the library.
extern "C" {
using QuendaTracker_CreateDeviceFunction = tracker::ITrackerDevice* (*)(int32_t model);
}
#define QUENDA_TRACKER_CREATE_DEVICE "QuendaTracker_CreateDevice"
