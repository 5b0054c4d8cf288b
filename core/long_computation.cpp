// The application object's state of long computations (progress, cancel) and the arrays it hands to hosts.
#include "core/toolkit_app.h"

#include <cstdlib>

#include "core/toolkit_error.h"
#include "platform/clock.h"
#include "platform/qt/message_window.h"

// Tracks one long computation at a time through a busy flag, a cancel request and a progress
// value, all guarded by m_ComputationLock, and manages the heap blocks handed to hosts.
// BeginComputation opens a run, the computation reports with SetProgress and polls
// CheckCancelRequest, and either a poll that finds a request or EndComputation closes it. Cancel
// only raises the request, so a run stops no sooner than its next poll.
bool CQDToolkitApp::Cancel(bool wait)
{
    {
        std::lock_guard<std::mutex> lock(m_ComputationLock);
        if (!m_ComputationBusy)
            return false;
        m_CancelRequest = true;
    }
    // The computation may run on this thread's message handlers: keep them going until it stopped.
    while (wait) {
        {
            std::lock_guard<std::mutex> lock(m_ComputationLock);
            if (!m_ComputationBusy)
                break;
        }
        // Runs with the lock released, because a computation driven by these messages needs it to
        // poll the request and clear the busy flag.
        platform::pumpMessages();
        platform::sleepMs(1);
    }
    return true;
}

double CQDToolkitApp::GetProgress()
{
    std::lock_guard<std::mutex> lock(m_ComputationLock);
    return m_Progress;
}

bool CQDToolkitApp::ResetProgress()
{
    std::lock_guard<std::mutex> lock(m_ComputationLock);
    if (m_ComputationBusy)
        return false;
    m_Progress = -1.0;
    return true;
}

void CQDToolkitApp::BeginComputation()
{
    std::lock_guard<std::mutex> lock(m_ComputationLock);
    // CheckCancelRequest leaves the request set, so without this a new run would stop at its first
    // poll.
    m_CancelRequest = false;
    m_ComputationBusy = true;
    m_Progress = 0.0;
}

void CQDToolkitApp::SetProgress(double progress)
{
    std::lock_guard<std::mutex> lock(m_ComputationLock);
    m_Progress = progress;
}

bool CQDToolkitApp::CheckCancelRequest()
{
    std::lock_guard<std::mutex> lock(m_ComputationLock);
    if (!m_CancelRequest)
        return false;
    m_Progress = 1.0;
    core::setLastError(QD_ERR_COMPUTATION_CANCELED);
    // Ends the run without EndComputation, which lets a waiting Cancel return.
    m_ComputationBusy = false;
    return true;
}

void CQDToolkitApp::EndComputation()
{
    std::lock_guard<std::mutex> lock(m_ComputationLock);
    m_Progress = 1.0;
    m_ComputationBusy = false;
}

void* CQDToolkitApp::AllocateClientBuffer(size_t bytes) { return std::malloc(bytes); }

void CQDToolkitApp::FreeClientBuffer(void** pointer)
{
    if (!pointer || !*pointer)
        return;
    std::free(*pointer);
    *pointer = nullptr;
}

void CQDToolkitApp::ClearScan(QD_ScanStripe** head)
{
    if (!head)
        return;
    QD_ScanStripe* node = *head;
    while (node) {
        FreeClientBuffer(reinterpret_cast<void**>(&node->points));
        FreeClientBuffer(reinterpret_cast<void**>(&node->shading));
        // Read before the node is freed, as its memory is gone afterwards.
        QD_ScanStripe* next = node->next;
        void* block = node;
        FreeClientBuffer(&block);
        node = next;
    }
    *head = nullptr;
}
