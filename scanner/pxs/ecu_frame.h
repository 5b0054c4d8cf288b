// EcuFrame: what the control-unit object needs of the plug-in frame window that owns it.
#pragma once

#include "platform/qt/message_window.h"

#include <cstdint>
#include <functional>

namespace pxs {

// The frame window of the plug-in: receiver of the link's notifications and line records, parent of
// the socket windows, and the thread whose messages run while a command waits for its answer.
class EcuFrame {
public:
    virtual ~EcuFrame() = default;

    // Posts to the frame window; a record it carries belongs to the receiver (freed by
    // DisposeEcuMessage when the message is never handled).
    virtual void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // Dispatches the thread's messages until `done` or `milliseconds` passed; true when `done` ended it.
    virtual bool PumpUntil(const std::function<bool()>& done, uint32_t milliseconds) = 0;
    virtual platform::WindowHandle Handle() const = 0;

    // The reconnection notice shown after a line error, for `milliseconds`; closed by the next line.
    virtual void ShowReconnectNotice(uint32_t milliseconds) { (void)milliseconds; }
    virtual void CloseReconnectNotice() {}
    // The busy cursor while a command waits.
    virtual void SetBusy(bool busy) { (void)busy; }
};

// Frees what a 37900 message carries (a line record, the 3-byte settings record of code 14).
void DisposeEcuMessage(const platform::WindowMessage& message);

// The frame window as a platform message window of the calling thread.
class MessageWindowFrame : public EcuFrame {
public:
    // `window` is borrowed: the plug-in's frame window outlives the control-unit object.
    explicit MessageWindowFrame(platform::MessageWindow& window) : window_(window) {}

    void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool PumpUntil(const std::function<bool()>& done, uint32_t milliseconds) override;
    platform::WindowHandle Handle() const override { return window_.handle(); }

private:
    platform::MessageWindow& window_;
};

} // namespace pxs
