// The opcodes' state between requests: the smoother's buffer handed back to the heap, the sphere lines linked.
#include "server/command_state.h"

#include <cstdlib>

namespace server {

uint64_t CommandState::windowToken(void* window)
{
    if (!window)
        return 0;
    for (size_t i = 0; i < windows_.size(); ++i)
        if (windows_[i] == window)
            return i + 1;
    windows_.push_back(window);
    return windows_.size();
}

void CommandState::releaseProcessed()
{
    std::free(processed);  // the toolkit allocated it with the process heap's allocator
    processed = nullptr;
    processedCount = 0;
    processedSent = 0;
}

QD_ScanStripe* CommandState::linkSphereLines()
{
    QD_ScanStripe* next = nullptr;
    for (auto line = sphereLines.rbegin(); line != sphereLines.rend(); ++line) {
        line->record.points = line->points.data();
        line->record.next = next;
        next = &line->record;
    }
    return next;
}

} // namespace server
