// Message windows: the handle table of this library copy, posted and sent messages as Qt events, pumping.
#include "platform/qt/message_window.h"

#include "platform/qt/message_receiver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <unordered_map>

namespace platform {

namespace {

// Fixed numbers in Qt's user range, so every copy of this code agrees without a registry.
constexpr auto kPostedType = static_cast<QEvent::Type>(QEvent::User + 0x3790);
constexpr auto kSentType = static_cast<QEvent::Type>(QEvent::User + 0x3791);

class PostedMessage final : public QEvent {
public:
    PostedMessage(const WindowMessage& message, MessageDisposer disposer)
        : QEvent(kPostedType), message_(message), disposer_(disposer)
    {
    }
    // Qt deletes queued events of a destroyed receiver: an unhandled message is disposed of here.
    ~PostedMessage() override
    {
        if (disposer_)
            disposer_(message_);
    }
    // The handler owns the parameters from here on.
    const WindowMessage& take()
    {
        disposer_ = nullptr;
        return message_;
    }

private:
    WindowMessage message_;
    MessageDisposer disposer_;
};

struct SendState {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::optional<std::intptr_t> result;
};

class SentMessage final : public QEvent {
public:
    SentMessage(const WindowMessage& message, std::shared_ptr<SendState> state)
        : QEvent(kSentType), message_(message), state_(std::move(state))
    {
    }
    // Not handled (window gone, loop ended): the sender is let go without a result.
    ~SentMessage() override { finish(std::nullopt); }
    const WindowMessage& message() const { return message_; }
    void finish(std::optional<std::intptr_t> result)
    {
        std::lock_guard guard(state_->lock);
        if (state_->finished)
            return;
        state_->finished = true;
        state_->result = result;
        state_->done.notify_all();
    }

private:
    WindowMessage message_;
    std::shared_ptr<SendState> state_;
};

// Handles of this copy's live windows. Posting holds the lock shared across the
// post, so a window cannot be destroyed between the look-up and the queueing.
struct HandleTable {
    std::shared_mutex lock;
    std::unordered_map<WindowHandle, MessageReceiver*> windows;
    // Random start: handles of different copies do not meet, and none is ever reused.
    WindowHandle next = (std::random_device{}() | (WindowHandle(std::random_device{}()) << 32)) | 1;
};

HandleTable& handles()
{
    static HandleTable table;
    return table;
}

// A thread not started by Qt gets its event dispatcher from the first event loop
// made on it; timers and pumping need one.
void ensureEventDispatcher()
{
    if (!QThread::currentThread()->eventDispatcher())
        QEventLoop ensure;
}

} // namespace

MessageReceiver::MessageReceiver(MessageHandler handler) : handler_(std::move(handler))
{
    ensureEventDispatcher();
}

std::intptr_t MessageReceiver::dispatch(const WindowMessage& message)
{
    if (closed_ || !handler_)
        return 0;
    return guarded([&] { return handler_(message); });
}

template <typename Call>
std::intptr_t MessageReceiver::guarded(Call call)
{
    ++dispatchDepth_;
    const std::intptr_t result = call();
    --dispatchDepth_;
    if (closed_ && dispatchDepth_ == 0)
        deleteLater(); // the window was destroyed from inside its own handler
    return result;
}

bool MessageReceiver::setTimer(std::uintptr_t id, std::uint32_t periodMs, std::function<void()> procedure)
{
    if (closed_)
        return false;
    killTimer(id);
    const int period = static_cast<int>(std::min<std::uint32_t>(std::max<std::uint32_t>(periodMs, 10), 0x7FFFFFFF));
    const int qtId = startTimer(period, Qt::PreciseTimer);
    if (qtId == 0)
        return false;
    timers_[id] = Timer{qtId, std::move(procedure)};
    return true;
}

bool MessageReceiver::killTimer(std::uintptr_t id)
{
    auto it = timers_.find(id);
    if (it == timers_.end())
        return false;
    QObject::killTimer(it->second.qtId);
    timers_.erase(it);
    return true;
}

bool MessageReceiver::close()
{
    for (auto& [id, timer] : timers_)
        QObject::killTimer(timer.qtId);
    timers_.clear();
    closed_ = true;
    return dispatchDepth_ == 0;
}

bool MessageReceiver::event(QEvent* event)
{
    if (event->type() == kPostedType) {
        // Queued behind the destruction of the window: left to its disposer.
        if (!closed_)
            dispatch(static_cast<PostedMessage*>(event)->take());
        return true;
    }
    if (event->type() == kSentType) {
        auto* sent = static_cast<SentMessage*>(event);
        if (!closed_)
            sent->finish(dispatch(sent->message()));
        return true;
    }
    return QObject::event(event);
}

void MessageReceiver::timerEvent(QTimerEvent* event)
{
    for (auto& [id, timer] : timers_) {
        if (timer.qtId != event->timerId())
            continue;
        const std::uintptr_t timerId = id;
        if (timer.procedure) {
            // A copy: the procedure may kill or reset its own timer, or destroy the window.
            guarded([procedure = timer.procedure] {
                procedure();
                return std::intptr_t(0);
            });
        } else {
            dispatch({kTimerMessage, timerId, 0});
        }
        return;
    }
}

MessageWindow::MessageWindow(MessageHandler handler) : receiver_(new MessageReceiver(std::move(handler)))
{
    auto& table = handles();
    std::unique_lock guard(table.lock);
    handle_ = table.next++;
    table.windows.emplace(handle_, receiver_);
}

MessageWindow::~MessageWindow()
{
    {
        auto& table = handles();
        std::unique_lock guard(table.lock);
        table.windows.erase(handle_);
    }
    if (receiver_->close())
        delete receiver_; // Qt deletes the queued messages, which disposes of them
}

bool MessageWindow::isOwnerThread() const
{
    return receiver_->thread() == QThread::currentThread();
}

bool MessageWindow::setTimer(std::uintptr_t id, std::uint32_t periodMs, std::function<void()> procedure)
{
    return isOwnerThread() && receiver_->setTimer(id, periodMs, std::move(procedure));
}

bool MessageWindow::killTimer(std::uintptr_t id)
{
    return isOwnerThread() && receiver_->killTimer(id);
}

bool MessageWindow::post(WindowHandle window, const WindowMessage& message, MessageDisposer disposer)
{
    auto& table = handles();
    {
        std::shared_lock guard(table.lock);
        auto it = table.windows.find(window);
        if (it != table.windows.end()) {
            QCoreApplication::postEvent(it->second, new PostedMessage(message, disposer));
            return true;
        }
    }
    if (disposer)
        disposer(message);
    return false;
}

std::optional<std::intptr_t> MessageWindow::send(WindowHandle window, const WindowMessage& message)
{
    auto& table = handles();
    auto state = std::make_shared<SendState>();
    {
        std::shared_lock guard(table.lock);
        auto it = table.windows.find(window);
        if (it == table.windows.end())
            return std::nullopt;
        MessageReceiver* receiver = it->second;
        if (receiver->thread() == QThread::currentThread()) {
            guard.unlock(); // the handler may create or destroy windows
            return receiver->dispatch(message);
        }
        QCoreApplication::postEvent(receiver, new SentMessage(message, state), Qt::HighEventPriority);
    }
    std::unique_lock wait(state->lock);
    state->done.wait(wait, [&] { return state->finished; });
    return state->result;
}

void pumpMessages()
{
    if (!QCoreApplication::instance())
        return;
    ensureEventDispatcher();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void pumpMessagesFor(std::uint32_t milliseconds)
{
    if (!QCoreApplication::instance())
        return;
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(milliseconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool pumpMessagesUntil(const std::function<bool()>& done, std::uint32_t milliseconds)
{
    if (done())
        return true;
    if (!QCoreApplication::instance())
        return false;
    ensureEventDispatcher();
    bool expired = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [&expired] { expired = true; });
    deadline.start(std::chrono::milliseconds(milliseconds));
    while (!expired) {
        // Blocks until something arrives: a message, a socket, the deadline.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (done())
            return true;
    }
    return done();
}

} // namespace platform
