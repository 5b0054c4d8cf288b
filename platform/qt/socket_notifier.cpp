// Socket notifications on the owner thread's Qt event loop.
#include "platform/qt/socket_notifier.h"

#include "platform/tcp_stream.h"

#include <QSocketNotifier>

namespace platform {

// Turns readability of a borrowed TCP stream into posted window messages. A QSocketNotifier calls
// onReadable(), which switches it off, peeks at the stream to tell data from an orderly close or
// an error, and posts the matching event if the mask asks for it. select() stores the mask and
// arms the notifier again, except once a close has been seen.
struct SocketNotifier::State {
    TcpStream* stream; // borrowed from the owner of the notifier
    WindowHandle window;
    std::uint32_t message;
    unsigned mask = 0;
    bool closed = false;
    std::unique_ptr<QSocketNotifier> notifier;

    void post(unsigned event, int error)
    {
        WindowMessage m;
        m.message = message;
        m.wParam = static_cast<std::uintptr_t>(stream->fd());
        // The event fills the low 16 bits and the error the bits above: a close with error 104
        // gives 32 | 104 << 16 = 6815776.
        m.lParam = static_cast<std::intptr_t>(event | (static_cast<unsigned>(error) << 16));
        MessageWindow::post(window, m);
    }

    void onReadable()
    {
        // Level-triggered underneath: quiet until the owner asks again.
        notifier->setEnabled(false);
        if (closed)
            return;
        const int state = stream->peek();
        switch (state) {
        case 1:
            if (mask & socket_event::kRead)
                post(socket_event::kRead, 0);
            return;
        case 0:
        case -2:
            closed = true;
            if (mask & socket_event::kClose)
                post(socket_event::kClose, state == 0 ? 0 : stream->lastError());
            return;
        default: // nothing after all
            // No message goes out here, so the owner has no cue to call select(); the notifier
            // must arm itself again.
            notifier->setEnabled(mask & (socket_event::kRead | socket_event::kClose));
            return;
        }
    }
};

SocketNotifier::SocketNotifier(TcpStream& stream, WindowHandle window, std::uint32_t message)
    : state_(std::make_unique<State>())
{
    state_->stream = &stream;
    state_->window = window;
    state_->message = message;
    state_->notifier = std::make_unique<QSocketNotifier>(stream.fd(), QSocketNotifier::Read);
    // A new QSocketNotifier starts enabled. With the mask still 0 an event would post nothing, so
    // it stays off until select().
    state_->notifier->setEnabled(false);
    // A raw pointer is enough: State owns the notifier, so the connection ends with it.
    State* s = state_.get();
    QObject::connect(state_->notifier.get(), &QSocketNotifier::activated, [s] { s->onReadable(); });
}

SocketNotifier::~SocketNotifier() = default;

void SocketNotifier::select(unsigned mask)
{
    state_->mask = mask;
    state_->notifier->setEnabled(!state_->closed && (mask & (socket_event::kRead | socket_event::kClose)));
}

} // namespace platform
