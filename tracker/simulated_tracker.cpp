// The simulated laser tracker: connection, home, the camera's collection and triggered measurements as events.
#include "tracker/simulated_tracker.h"

#include "platform/message_box.h"

#include <cstdio>
#include <cstring>

namespace tracker {

namespace {

// The record written byte by byte at its offsets, as the device lays it out.
TrackerEvent encode(int32_t command, bool succeeded, int32_t errorCode, int32_t status = 0, int32_t detail = 0,
                    float x = 0, float y = 0, float z = 0)
{
    // Bytes 0 to 3 and 9 to 11 are not written below, so the zero fill is what gives them a
    // defined value.
    unsigned char bytes[36] = {};
    auto put = [&](size_t offset, const void* value, size_t size) { std::memcpy(bytes + offset, value, size); };
    put(4, &command, 4);
    bytes[8] = succeeded ? 1 : 0;
    put(12, &errorCode, 4);
    put(16, &status, 4);
    put(20, &detail, 4);
    put(24, &x, 4);
    put(28, &y, 4);
    put(32, &z, 4);
    TrackerEvent event;
    std::memcpy(&event, bytes, sizeof bytes);
    return event;
}

} // namespace

SimulatedTracker::SimulatedTracker(int32_t model, std::vector<TrackerVector3> reflectors)
    : model_(model), reflectors_(std::move(reflectors))
{
}

// The thread works on this object's members and must be joined before they are destroyed.
SimulatedTracker::~SimulatedTracker() { stopThread(); }

void SimulatedTracker::setFaults(const Faults& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

void SimulatedTracker::setReflectors(std::vector<TrackerVector3> reflectors)
{
    std::lock_guard lock(mutex_);
    reflectors_ = std::move(reflectors);
}

void SimulatedTracker::aimAt(size_t index)
{
    std::lock_guard lock(mutex_);
    aim_ = index;
}

void SimulatedTracker::sendEvent(const TrackerEvent& event) { queue(event); }

std::u16string SimulatedTracker::connectedAddress() const
{
    std::lock_guard lock(mutex_);
    return address_;
}

std::u16string SimulatedTracker::connectedFolder() const
{
    std::lock_guard lock(mutex_);
    return folder_;
}

std::vector<int> SimulatedTracker::shownErrors() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

void SimulatedTracker::queue(const TrackerEvent& event)
{
    // Takes the mutex itself, and std::mutex is not recursive, so callers must have released it.
    // Home and openIVisionDlg therefore read their state in an inner scope first.
    std::lock_guard lock(mutex_);
    if (!thread_.joinable())
        return; // not connected: nobody to tell
    events_.push_back(event);
    wake_.notify_one();
}

void SimulatedTracker::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // The predicate also covers a notification sent before the wait began: events already
        // queued are taken without sleeping.
        wake_.wait(lock, [this] { return stopping_ || !events_.empty(); });
        // Stopping wins over waiting events, so what is still queued at a disconnect is not
        // delivered.
        if (stopping_)
            return;
        const TrackerEvent event = events_.front();
        events_.pop_front();
        // The state changes just before the callback sees the event, so a Home called from the
        // callback is accepted. Between Connect's return and this point, Home still answers
        // kNotConnected.
        if (event.command == kEventConnected && event.succeeded)
            connected_ = true;
        const TrackerEventCallback callback = callback_;
        void* context = context_;
        // The callback runs without the lock, so it may call methods such as Home that take the
        // mutex.
        lock.unlock();
        callback(&event, context);
        lock.lock();
    }
}

void SimulatedTracker::stopThread()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_one();
    }
    // The join happens with the mutex free, because run() must take it again after a callback
    // before it can see stopping_ and return.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
    std::lock_guard lock(mutex_);
    thread_ = std::thread();
    // Leftover events must not reach the callback of the next connection, and a stopping_ left set
    // would end its thread at once.
    events_.clear();
    stopping_ = false;
    connected_ = false;
}

int SimulatedTracker::Connect(const std::u16string& dataFolder, int32_t, TrackerEventCallback callback, void* context,
                              const std::u16string& address)
{
    std::lock_guard lock(mutex_);
    // Recorded before the checks, so a refused Connect also shows what it was given.
    address_ = address;
    folder_ = dataFolder;
    if (faults_.connectResult != kTrackerOk)
        return faults_.connectResult;
    // A joinable thread means that an earlier Connect has not been ended, so the second one is
    // refused and the first callback stays in place.
    if (!callback || thread_.joinable())
        return kConnectRefused;
    callback_ = callback;
    context_ = context;
    thread_ = std::thread([this] { run(); });
    // Pushed directly, since queue() would lock the mutex already held here. With
    // connectEventFails the call still returns kTrackerOk and the failure arrives only as the
    // event; the thread keeps running, so DisConnect is needed before another Connect is accepted.
    events_.push_back(
        encode(kEventConnected, !faults_.connectEventFails, faults_.connectEventFails ? kConnectRefused : 0));
    wake_.notify_one();
    return kTrackerOk;
}

int SimulatedTracker::DisConnect()
{
    int result;
    {
        std::lock_guard lock(mutex_);
        result = faults_.disconnectResult;
    }
    // Runs whatever the result is: a disconnectResult set to fail changes the answer, but the
    // connection ends all the same.
    stopThread();
    return result;
}

bool SimulatedTracker::IsConnected()
{
    std::lock_guard lock(mutex_);
    return connected_;
}

int SimulatedTracker::Home(int32_t)
{
    bool fails;
    {
        std::lock_guard lock(mutex_);
        if (!connected_)
            return kNotConnected;
        fails = faults_.homeEventFails;
    }
    // The return value only says that the command was accepted; the outcome, including
    // kHomeFailed, comes with the event.
    queue(encode(kEventHome, !fails, fails ? kHomeFailed : 0));
    return kTrackerOk;
}

int SimulatedTracker::startSigmaMeasure(int32_t, intptr_t& handle, int32_t, bool)
{
    std::lock_guard lock(mutex_);
    handle = 1;
    return connected_ ? faults_.startMeasureResult : kNotConnected;
}

int SimulatedTracker::stopMeasure() { return kTrackerOk; }

int SimulatedTracker::TrackerCommandTrigger()
{
    std::lock_guard lock(mutex_);
    if (!connected_)
        return kNotConnected;
    if (faults_.triggerResult != kTrackerOk)
        return faults_.triggerResult;
    // The position is fixed at the trigger. A later aimAt or setReflectors does not change what
    // getSigmaMeasurement returns until the next successful trigger.
    measured_ = aim_ < reflectors_.size() ? reflectors_[aim_] : TrackerVector3{};
    return kTrackerOk;
}

int SimulatedTracker::getSigmaMeasurement(TrackerVector3& centre, bool& flag1, bool& flag2, double& sigma1,
                                          double& sigma2, double& sigma3)
{
    std::lock_guard lock(mutex_);
    centre = measured_;
    flag1 = flag2 = true;
    sigma1 = sigma2 = sigma3 = 0;
    return kTrackerOk;
}

void SimulatedTracker::DisplayAPIErrorMessage(int errorCode)
{
    {
        // The lock covers only the list, so other calls are not held up while the message box is
        // open.
        std::lock_guard lock(mutex_);
        shown_.push_back(errorCode);
    }
    char text[96];
    std::snprintf(text, sizeof text, "Simulated tracker error %d.", errorCode);
    platform::messageBox(nullptr, std::string_view(text), std::string_view("API-Tracker"),
                         platform::MB_OK | platform::MB_ICONWARNING);
}

int SimulatedTracker::openIVisionDlg(const void*)
{
    std::vector<TrackerVector3> seen;
    {
        std::lock_guard lock(mutex_);
        if (model_ != kModelRadian || !connected_)
            return kNoCamera;
        seen = reflectors_;
    }
    // Three reflectors give four events: three with kReflectorFound and their coordinates narrowed
    // to float, then one with kReflectorNone that ends the collection.
    for (const TrackerVector3& r : seen)
        queue(encode(kEventReflector, true, 0, kReflectorFound, 0, float(r.x), float(r.y), float(r.z)));
    queue(encode(kEventReflector, true, 0, kReflectorNone, kCollectionEnded));
    return kTrackerOk;
}

} // namespace tracker
