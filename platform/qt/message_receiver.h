// The QObject behind a message window: it lives on the owner thread and receives its events.
#pragma once

#include "platform/qt/message_window.h"

#include <QObject>

#include <map>

namespace platform {

class MessageReceiver final : public QObject {
public:
    explicit MessageReceiver(MessageHandler handler);

    std::intptr_t dispatch(const WindowMessage& message);
    bool setTimer(std::uintptr_t id, std::uint32_t periodMs, std::function<void()> procedure);
    bool killTimer(std::uintptr_t id);
    // Ends dispatching: queued messages are disposed of from now on. True when it can be deleted now.
    bool close();

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Runs a handler or timer procedure; a window destroyed meanwhile is deleted once it returns.
    template <typename Call>
    std::intptr_t guarded(Call call);

    struct Timer {
        int qtId;
        std::function<void()> procedure;
    };
    MessageHandler handler_;
    std::map<std::uintptr_t, Timer> timers_;
    int dispatchDepth_ = 0;
    bool closed_ = false;
};

} // namespace platform
