// The arm-trigger handshake: "QDEventTrigger" is set before each triggered line when an arm-side driver asks for it.
#pragma once

#include <memory>

namespace platform {
class Event;
}

namespace fictor {

class TriggerHandshake {
public:
    // Creates (or opens) "QDEventTrigger", manual reset, not signalled.
    TriggerHandshake();
    ~TriggerHandshake();
    TriggerHandshake(const TriggerHandshake&) = delete;
    TriggerHandshake& operator=(const TriggerHandshake&) = delete;

    // At the start of an acquisition: looks for the arm-wait events of arm-side drivers.
    void Begin(bool triggered);
    // Before each requested line of a triggered acquisition: the event set, then the arm's wait.
    void BeforeLine();
    // -1 no arm-wait event; 0 found, no trigger; 1 first triggered line next; 2 later lines.
    int State() const { return m_State; }
    bool ArmWaitsSlowly() const { return m_Slow; }
    bool HasTriggerEvent() const { return m_Trigger != nullptr; }

private:
    std::unique_ptr<platform::Event> m_Trigger;
    int m_State = -1;
    bool m_Slow = false;
};

} // namespace fictor
