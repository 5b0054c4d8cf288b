// SimulatedTracker: a laser tracker in memory that answers the device interface with the events a real one sends.
#pragma once

#include "tracker/include/tracker_device.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tracker {

// The reflectors it sees sit at fixed tracker coordinates. The camera window (model 0) reports
// every visible reflector as an event 40, then the end of the collection; a trigger (model 1)
// measures the reflector the beam was brought to (aimAt). Events are sent from a thread of the
// simulator, as the real device does. Faults can be set before or between calls.
class SimulatedTracker : public ITrackerDevice {
public:
    // Results and error codes the simulator gives when told to fail.
    static constexpr int kConnectRefused = 1001;
    static constexpr int kHomeFailed = 1002;
    static constexpr int kNotConnected = 1003;
    static constexpr int kNoCamera = 1004;

    struct Faults {
        int connectResult = kTrackerOk; // returned by Connect
        bool connectEventFails = false; // event 1 reports a failure
        bool homeEventFails = false; // event 3 reports a failure (error kHomeFailed)
        int startMeasureResult = kTrackerOk;
        int triggerResult = kTrackerOk;
        int disconnectResult = kTrackerOk;
    };

    explicit SimulatedTracker(int32_t model, std::vector<TrackerVector3> reflectors = {});
    ~SimulatedTracker() override;

    void setFaults(const Faults& faults);
    void setReflectors(std::vector<TrackerVector3> reflectors);
    // The reflector the next trigger measures; an index past the list measures nothing (0, 0, 0).
    void aimAt(size_t index);
    // Sends a raw event, as the device would.
    void sendEvent(const TrackerEvent& event);
    // The address and folder the last Connect was given, and the error codes shown so far.
    std::u16string connectedAddress() const;
    std::u16string connectedFolder() const;
    std::vector<int> shownErrors() const;

    int Connect(const std::u16string& dataFolder, int32_t flags, TrackerEventCallback callback, void* context,
                const std::u16string& address) override;
    int DisConnect() override;
    bool IsConnected() override;
    int Home(int32_t mode) override;
    int startSigmaMeasure(int32_t samples, intptr_t& handle, int32_t type, bool flag) override;
    int stopMeasure() override;
    int TrackerCommandTrigger() override;
    int getSigmaMeasurement(TrackerVector3& centre, bool& flag1, bool& flag2, double& sigma1, double& sigma2,
                            double& sigma3) override;
    void DisplayAPIErrorMessage(int errorCode) override;
    int openIVisionDlg(const void* window) override;

private:
    void run();
    void stopThread();
    void queue(const TrackerEvent& event);

    const int32_t model_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<TrackerEvent> events_;
    bool stopping_ = false;
    std::thread thread_;
    TrackerEventCallback callback_ = nullptr;
    void* context_ = nullptr; // the caller's, valid until DisConnect
    bool connected_ = false;
    Faults faults_;
    std::vector<TrackerVector3> reflectors_;
    size_t aim_ = 0;
    TrackerVector3 measured_;
    std::u16string address_, folder_;
    std::vector<int> shown_;
};

} // namespace tracker
