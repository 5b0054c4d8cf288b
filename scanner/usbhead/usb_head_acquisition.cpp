// AcquisitionThreads: the events of a USB head's acquisition made and dropped, its threads started and joined.
#include "scanner/usbhead/usb_head_acquisition.h"

namespace usbhead {

// Makes the events two acquisition threads share, and starts and joins those threads. MakeEvents
// comes before Start, and ReleaseEvents after Join, since the threads may still wait on the events
// until they have ended.
std::unique_ptr<platform::Event> ManualEvent(bool set) { return platform::Event::create(platform::EventReset::Manual, set); }

bool WaitOrStop(platform::Event& event, platform::Event& stop, uint32_t timeoutMs)
{
    platform::Event* both[] = {&event, &stop};
    const platform::WaitOutcome o = platform::Event::waitForAny(both, timeoutMs);
    return o.status == platform::WaitStatus::Signaled && o.index == 0;
}

void AcquisitionThreads::MakeEvents()
{
    m_TriggerSent = ManualEvent(false);
    m_Stop = ManualEvent(false);
    // Set from the beginning: with no thread running yet, a wait for its end must not block.
    m_Thread1Terminated = ManualEvent(true);
    m_Thread2Terminated = ManualEvent(true);
    m_LineReceived = platform::Event::create(platform::EventReset::Automatic, false);
}

void AcquisitionThreads::Start(std::function<void()> thread1, std::function<void()> thread2)
{
    // Assigning to a thread that is still joinable ends the process, so Join must come before
    // another Start.
    m_Thread1 = std::thread(std::move(thread1));
    m_Thread2 = std::thread(std::move(thread2));
}

void AcquisitionThreads::Join()
{
    // Null when no events were made; the destructor joins in that case too.
    if (m_Stop)
        m_Stop->set();
    if (m_Thread1.joinable())
        m_Thread1.join();
    if (m_Thread2.joinable())
        m_Thread2.join();
}

void AcquisitionThreads::ReleaseEvents()
{
    m_TriggerSent.reset();
    m_Stop.reset();
    m_Thread1Terminated.reset();
    m_Thread2Terminated.reset();
    m_LineReceived.reset();
}

} // namespace usbhead
