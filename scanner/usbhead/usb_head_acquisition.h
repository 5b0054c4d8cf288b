// AcquisitionThreads: the two threads of a Brisel or PellixII acquisition and the events they share.
#pragma once

#include "platform/named_event.h"
#include "platform/sync.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace usbhead {

// Thread 1 waits for each trigger sent and fetches its frames; thread 2 turns them into records,
// posts them and may wait for the host's LineReceived. Every wait includes the stop. The events
// exist from MakeEvents to ReleaseEvents (none of them is named: nothing outside the plug-in opens
// them); Start and Join on the device layer's thread, the events from any.
class AcquisitionThreads {
public:
    AcquisitionThreads() = default;
    AcquisitionThreads(const AcquisitionThreads&) = delete;
    AcquisitionThreads& operator=(const AcquisitionThreads&) = delete;
    ~AcquisitionThreads() { Join(); }

    // The trigger not sent, no stop, both threads counted as ended, no line received.
    void MakeEvents();
    bool HasEvents() const { return m_Stop != nullptr; }
    // Both threads started (after MakeEvents).
    void Start(std::function<void()> thread1, std::function<void()> thread2);
    // Sets the stop and waits for both threads to end (nothing when none runs).
    void Join();
    // Drops the events, after Join.
    void ReleaseEvents();

    platform::Event& TriggerSent() { return *m_TriggerSent; }
    platform::Event& StopEvent() { return *m_Stop; }
    platform::Event& Thread1Terminated() { return *m_Thread1Terminated; }
    platform::Event& Thread2Terminated() { return *m_Thread2Terminated; }
    platform::Event& LineReceivedEvent() { return *m_LineReceived; }
    // The host took the last record (automatic reset); nothing when no acquisition made the events.
    void SignalLineReceived()
    {
        if (m_LineReceived)
            m_LineReceived->set();
    }

private:
    std::unique_ptr<platform::Event> m_TriggerSent, m_Stop, m_Thread1Terminated, m_Thread2Terminated, m_LineReceived;
    std::thread m_Thread1, m_Thread2;
};

// A manual-reset event, unnamed.
std::unique_ptr<platform::Event> ManualEvent(bool set);
// Waits for `event` or `stop`, at most `timeoutMs`; true when `event` ended the wait.
bool WaitOrStop(platform::Event& event, platform::Event& stop, uint32_t timeoutMs = platform::kWaitInfinite);

} // namespace usbhead
