// Dispatch of message boxes to the handler, the presenter or the unattended answer.
#include "platform/message_box.h"

#include "platform/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// Routes a message box to whoever can answer it. messageBox looks first at the thread's deferral
// list, then at the handler, then at the presenter, and falls back to noAnswer with the text on
// standard error. The handler and presenter are shared by all threads under one mutex, while the
// deferral list is per thread and needs no lock. ScopedMessageBoxAnswer swaps in a recording
// handler and later puts the old one back, so nested scopes must end in reverse order of creation.
std::mutex& boxMutex()
{
    static std::mutex m;
    return m;
}

MessageBoxHandler& currentHandler()
{
    // Built on first use, so a box raised during another unit's static initialisation still finds
    // a valid, empty handler.
    static MessageBoxHandler handler;
    return handler;
}

MessageBoxPresenter currentPresenter = nullptr;

bool contains(const std::vector<int>& buttons, int id)
{
    for (int b : buttons)
        if (b == id)
            return true;
    return false;
}

// The boxes held back on this thread (ScopedDeferredMessageBoxes), or null.
thread_local std::vector<MessageBoxRequest>* t_deferred = nullptr;

} // namespace

bool unattendedProcess()
{
    const char* mode = std::getenv("QUENDA_MESSAGE_BOXES");
    return mode && std::strcmp(mode, "unattended") == 0;
}

std::vector<int> messageBoxButtons(unsigned flags)
{
    // Only the low four bits pick the buttons: 0x24 (question icon, yes/no) masks to 0x4 and gives
    // Yes, No. Unlisted types such as 0x7 fall to OK alone, so the list is never empty and
    // noAnswer may call front().
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
    }
}

int noAnswer(unsigned flags)
{
    const std::vector<int> buttons = messageBoxButtons(flags);
    // Yes/no/cancel (0x3) yields IDCANCEL, yes/no (0x4) IDNO and abort/retry/ignore (0x2) IDABORT.
    for (int preferred : {IDCANCEL, IDNO, IDABORT})
        if (contains(buttons, preferred))
            return preferred;
    return buttons.front();
}

int messageBox(const void* owner, WideStringView text, WideStringView caption, unsigned flags)
{
    MessageBoxRequest request{owner, WideString(text), WideString(caption), flags};
    // Deferral comes before even the handler. The caller gets noAnswer now, and the answer given
    // when the box is raised later is dropped.
    if (t_deferred) {
        t_deferred->push_back(std::move(request));
        return noAnswer(flags);
    }
    MessageBoxHandler handler;
    MessageBoxPresenter presenter;
    {
        // Both are copied under the lock and called outside it, so a handler may itself raise a
        // box or replace the handler without deadlock.
        std::lock_guard<std::mutex> lock(boxMutex());
        handler = currentHandler();
        presenter = currentPresenter;
    }
    if (handler)
        return handler(request);
    // "text": no box waits on screen, though windows still open (the test runs).
    const char* mode = std::getenv("QUENDA_MESSAGE_BOXES");
    const bool asText = mode && std::strcmp(mode, "text") == 0;
    if (presenter && !asText && !unattendedProcess()) {
        // A zero from the presenter is no button, so it falls through to the text output.
        if (const int answer = presenter(request))
            return answer;
    }
    const int answer = noAnswer(flags);
    const std::string line = "message box" + (caption.empty() ? std::string() : " [" + toUtf8(caption) + "]") + ": "
        + toUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return answer;
}

int messageBox(const void* owner, std::string_view text, std::string_view caption, unsigned flags)
{
    return messageBox(owner, WideStringView(fromEightBit(text)), WideStringView(fromEightBit(caption)), flags);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard<std::mutex> lock(boxMutex());
    MessageBoxHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

void setMessageBoxPresenter(MessageBoxPresenter presenter)
{
    std::lock_guard<std::mutex> lock(boxMutex());
    currentPresenter = presenter;
}

struct ScopedMessageBoxAnswer::State {
    mutable std::mutex mutex;
    int answer = IDOK;
    std::vector<MessageBoxRequest> requests;
};

ScopedMessageBoxAnswer::ScopedMessageBoxAnswer(int answer)
    : state_(std::make_shared<State>())
{
    state_->answer = answer;
    // The lambda holds its own reference to the state, so a copy that messageBox is still running
    // on another thread stays valid after this object is gone.
    std::shared_ptr<State> state = state_;
    previous_ = setMessageBoxHandler([state](const MessageBoxRequest& request) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->requests.push_back(request);
        return state->answer;
    });
}

ScopedMessageBoxAnswer::~ScopedMessageBoxAnswer()
{
    setMessageBoxHandler(std::move(previous_));
}

void ScopedMessageBoxAnswer::setAnswer(int answer)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->answer = answer;
}

std::vector<MessageBoxRequest> ScopedMessageBoxAnswer::requests() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->requests;
}

size_t ScopedMessageBoxAnswer::count() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->requests.size();
}

WideString ScopedMessageBoxAnswer::lastText() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->requests.empty() ? WideString() : state_->requests.back().text;
}

ScopedDeferredMessageBoxes::ScopedDeferredMessageBoxes() : outer_(t_deferred)
{
    t_deferred = &held_;
}

ScopedDeferredMessageBoxes::~ScopedDeferredMessageBoxes()
{
    // Restored first: otherwise messageBox below would append to held_ while the loop walks it.
    t_deferred = outer_;
    if (outer_) {
        outer_->insert(outer_->end(), held_.begin(), held_.end());
        return;
    }
    for (const MessageBoxRequest& r : held_)
        messageBox(r.owner, r.text, r.caption, r.flags);
}

} // namespace platform
