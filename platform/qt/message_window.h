// A message window bound to its creating thread: posted and sent messages and timers on the Qt event loop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// A window message: a number and two pointer-sized parameters, as on the original platform.
struct WindowMessage {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// Message numbers of the original platform that the windows here produce.
inline constexpr std::uint32_t kTimerMessage = 0x0113; // wParam: the timer id
inline constexpr std::uint32_t kUserMessage = 0x0400;

// Names a window to posters on any thread; 0 is no window. A handle is resolved by
// the library copy that made the window (below); a stale or foreign handle is refused.
using WindowHandle = std::uintptr_t;

// Frees what a message's parameters own when the message is never handled: its
// window was gone at the post, or was destroyed (or the event loop ended) with the
// message still queued. A message that reaches its handler belongs to the handler.
using MessageDisposer = void (*)(const WindowMessage& message);

using MessageHandler = std::function<std::intptr_t(const WindowMessage& message)>;

class MessageReceiver;

// Messages posted from any thread are dispatched to the handler on the owner
// thread, in the order each thread posted them, by that thread's Qt event loop:
// the application's loop, a modal dialog's, or pumpMessages(). The thread needs a
// Qt application object to exist.
//
// Several shared libraries of one process each carry their own copy of this code.
// The Qt event loop of a thread is the one thing they share: every copy's windows
// are dispatched by whichever loop runs, whoever started it. Each copy's handle
// table holds only its own windows; a handle goes to code of the copy that made it
// (a plug-in's acquisition thread posts to the plug-in's own frame window).
class MessageWindow {
public:
    explicit MessageWindow(MessageHandler handler);
    // On the owner thread. Disposers of messages still queued run here; later posts are refused.
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    WindowHandle handle() const { return handle_; }
    bool isOwnerThread() const;

    // Owner thread only. Starts or restarts timer `id`; each period dispatches
    // kTimerMessage with wParam `id`, or calls `procedure` when one is given.
    // Periods under 10 ms are raised to 10 ms, as on the original platform.
    bool setTimer(std::uintptr_t id, std::uint32_t periodMs, std::function<void()> procedure = {});
    bool killTimer(std::uintptr_t id);

    // Any thread. False, with the disposer run at once, when the window does not exist.
    static bool post(WindowHandle window, const WindowMessage& message, MessageDisposer disposer = nullptr);
    // On the owner thread the handler runs at once; from another thread the caller
    // blocks until the owner thread has run it. Empty when the window does not exist
    // or went away before handling. Two threads must not send to each other at once.
    static std::optional<std::intptr_t> send(WindowHandle window, const WindowMessage& message);

private:
    MessageReceiver* receiver_; // owned; deleted late when destroyed from inside its own handler
    WindowHandle handle_;
};

// Dispatches what is pending for the calling thread's windows (the Parts' "peek,
// translate, dispatch until empty"). Nothing without a Qt application object.
void pumpMessages();
// Runs the calling thread's event loop for `milliseconds`, dispatching as messages arrive.
void pumpMessagesFor(std::uint32_t milliseconds);
// Runs the calling thread's event loop until `done` answers true (asked after each batch
// of events) or `milliseconds` have passed; true when `done` ended it. Without a Qt
// application object only `done` is asked, once.
bool pumpMessagesUntil(const std::function<bool()>& done, std::uint32_t milliseconds);

} // namespace platform
