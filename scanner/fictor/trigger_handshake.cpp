// The trigger handshake with an arm-side driver through named events.
#include "scanner/fictor/trigger_handshake.h"

#include "framework/ui/trace_log.h"
#include "platform/clock.h"
#include "platform/named_event.h"

namespace fictor {

// Tells an arm-side driver about each line of a triggered acquisition through a named event. Begin
// sets m_State from the arm-wait events it finds, and BeforeLine acts on that state alone, so
// Begin must run first.
TriggerHandshake::TriggerHandshake()
    : m_Trigger(platform::Event::create(u"QDEventTrigger", platform::EventReset::Manual, false))
{
}

TriggerHandshake::~TriggerHandshake() = default;

void TriggerHandshake::Begin(bool triggered)
{
    // The fast event is looked for first, so it wins when both exist.
    bool found = true;
    if (platform::Event::exists(u"QDEventArmNeedsToWaitForTheTriggerFast"))
        m_Slow = false;
    else if (platform::Event::exists(u"QDEventArmNeedsToWaitForTheTriggerSlow"))
        m_Slow = true;
    else
        found = false;
    if (!found) {
        // In this state BeforeLine neither signals nor sleeps.
        m_State = -1;
        return;
    }
    TraceLog(u"CQD_Ecu: Le bras doit etre prevenu avant qu'un trigger soit emis.\n");
    if (triggered)
        TraceLog(u"Debut d'acquisition triggee...\n");
    m_State = triggered ? 1 : 0;
}

void TriggerHandshake::BeforeLine()
{
    if (m_State == 1) {
        if (m_Trigger)
            m_Trigger->set();
        // The arm needs longer to arm its first trigger.
        platform::sleepMs(20);
        // Later lines wait only 5 or 10 ms instead of 20.
        m_State = 2;
    } else if (m_State == 2) {
        if (m_Trigger)
            m_Trigger->set();
        platform::sleepMs(m_Slow ? 10 : 5);
    }
}

} // namespace fictor
