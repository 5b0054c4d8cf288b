// The control-unit object's frame window on a platform message window.
#include "scanner/pxs/ecu_frame.h"

#include "scanner/pxs/ecu_codes.h"

#include "scanner/framework/laser_line_profile_allocation.h"

namespace pxs {

// Posts messages to the plug-in's frame window together with a disposer, which frees the heap data
// in lParam when a message is never handled.
void DisposeEcuMessage(const platform::WindowMessage& m)
{
    if (m.message != kLineMessage || m.lParam == 0)
        return;
    // wParam decides how lParam is released: a byte array needs delete[], a line record its own
    // release function. The two codes excluded below have an lParam that is not freed here.
    if (m.wParam == code::kVideoSettingsModified)
        delete[] reinterpret_cast<uint8_t*>(m.lParam);
    else if (m.wParam != code::kDosCommand && m.wParam != replyKey(code::kCsynToMm, 4))
        FreeLaserLineProfile(reinterpret_cast<LaserLineProfile*>(m.lParam));
}

void MessageWindowFrame::Post(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    platform::WindowMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    platform::MessageWindow::post(window_.handle(), m, &DisposeEcuMessage);
}

bool MessageWindowFrame::PumpUntil(const std::function<bool()>& done, uint32_t milliseconds)
{
    return platform::pumpMessagesUntil(done, milliseconds);
}

} // namespace pxs
