// Named mutexes: a table of shared states, and per-thread records of what each thread holds.
#include "platform/named_mutex.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// Implements recursive mutexes that threads of one process share by name. Handles of the same name
// point to one MutexState, found through a table of weak references, and its inner lock guards
// owner, depth and abandoned. Waiting takes ownership and notes the state in the thread's held
// list; the last release clears both and wakes one waiter. A thread that ends while owning a mutex
// passes it on as abandoned through that list's destructor.
struct MutexState {
    std::u16string name;
    std::mutex lock;
    std::condition_variable released;
    // A default-constructed id, which no running thread has, means free.
    std::thread::id owner;
    std::uint32_t depth = 0;
    bool abandoned = false;
};

namespace {

std::mutex& tableLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::u16string, std::weak_ptr<MutexState>>& table()
{
    static std::map<std::u16string, std::weak_ptr<MutexState>> names;
    return names;
}

// The mutexes the current thread owns; at thread end each one still owned is
// marked abandoned and handed to the next waiter.
class HeldMutexes {
public:
    // The strong reference keeps an owned state alive, and its name findable, even after every
    // handle is closed.
    void add(const std::shared_ptr<MutexState>& state) { held_.push_back(state); }
    void remove(const MutexState* state)
    {
        auto it = std::find_if(held_.begin(), held_.end(),
                               [state](const auto& s) { return s.get() == state; });
        if (it != held_.end())
            held_.erase(it);
    }
    ~HeldMutexes()
    {
        const auto self = std::this_thread::get_id();
        for (auto& state : held_) {
            std::lock_guard guard(state->lock);
            if (state->owner != self)
                continue;
            state->owner = {};
            state->depth = 0;
            state->abandoned = true;
            state->released.notify_one();
        }
    }

private:
    std::vector<std::shared_ptr<MutexState>> held_;
};

HeldMutexes& heldByThisThread()
{
    thread_local HeldMutexes held;
    return held;
}

// Takes the mutex for the caller; `state->lock` is held by `guard`.
WaitStatus takeOwnership(const std::shared_ptr<MutexState>& state)
{
    state->owner = std::this_thread::get_id();
    state->depth = 1;
    heldByThisThread().add(state);
    // Abandoned still means that the caller now owns the mutex; the flag is cleared so that only
    // the first taker is told.
    if (state->abandoned) {
        state->abandoned = false;
        return WaitStatus::Abandoned;
    }
    return WaitStatus::Signaled;
}

} // namespace

Mutex::Mutex(std::shared_ptr<MutexState> state) : state_(std::move(state)) {}

Mutex::~Mutex()
{
    if (state_->name.empty())
        return;
    // The last handle of a name takes it out of the table.
    std::lock_guard guard(tableLock());
    // Copied first, since reset() may destroy the state that holds the name.
    const std::u16string name = state_->name;
    state_.reset();
    auto it = table().find(name);
    // Not expired while another handle or an owning thread holds the state; the entry then stays.
    if (it != table().end() && it->second.expired())
        table().erase(it);
}

std::unique_ptr<Mutex> Mutex::create(const std::u16string& name, bool initiallyOwned,
                                     bool* alreadyExisted)
{
    std::shared_ptr<MutexState> state;
    bool existed = false;
    if (!name.empty()) {
        std::lock_guard guard(tableLock());
        // A new name gets an empty weak_ptr here; lock() gives null for it as for an expired one,
        // so both cases build a fresh state.
        auto& slot = table()[name];
        state = slot.lock();
        existed = state != nullptr;
        if (!state) {
            state = std::make_shared<MutexState>();
            state->name = name;
            slot = state;
        }
    } else {
        state = std::make_shared<MutexState>();
    }
    if (alreadyExisted)
        *alreadyExisted = existed;
    auto mutex = std::make_unique<Mutex>(state);
    // An existing mutex is not taken even when initiallyOwned is set; the caller must wait for it.
    if (initiallyOwned && !existed)
        mutex->wait(0);
    return mutex;
}

std::unique_ptr<Mutex> Mutex::open(const std::u16string& name)
{
    std::lock_guard guard(tableLock());
    auto it = table().find(name);
    if (it == table().end())
        return nullptr;
    auto state = it->second.lock();
    if (!state) {
        // An owning thread's end can drop the last reference without touching the table, so an
        // expired entry may be met here.
        table().erase(it);
        return nullptr;
    }
    return std::make_unique<Mutex>(state);
}

WaitStatus Mutex::wait(std::uint32_t timeoutMs)
{
    std::unique_lock guard(state_->lock);
    const auto self = std::this_thread::get_id();
    // On re-entry only the depth grows; the held list keeps its single entry.
    if (state_->owner == self) {
        if (state_->depth == UINT32_MAX)
            return WaitStatus::Failed;
        ++state_->depth;
        return WaitStatus::Signaled;
    }
    const auto free = [this] { return state_->owner == std::thread::id{}; };
    // A free mutex is taken at once, without reading the clock for a deadline (the line road waits
    // several times a line).
    if (free())
        return takeOwnership(state_);
    if (timeoutMs == kWaitInfinite)
        state_->released.wait(guard, free);
    else if (!state_->released.wait_for(guard, std::chrono::milliseconds(timeoutMs), free))
        return WaitStatus::Timeout;
    return takeOwnership(state_);
}

bool Mutex::release()
{
    std::lock_guard guard(state_->lock);
    if (state_->owner != std::this_thread::get_id() || state_->depth == 0)
        return false;
    // Two waits by the owner give depth 2: the first release leaves 1 and the ownership, the
    // second reaches 0 and frees the mutex.
    if (--state_->depth == 0) {
        state_->owner = {};
        heldByThisThread().remove(state_.get());
        state_->released.notify_one();
    }
    return true;
}

} // namespace platform
