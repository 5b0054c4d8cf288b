// The frame window: line and command messages to the application object, close only when no command is busy.
#include "scanner/framework/main_frame.h"

#include "platform/qt/message_window.h"
#include "scanner/framework/laser_line_profile_allocation.h"
#include "scanner/framework/scanner_base.h"

namespace {
constexpr uint32_t kCloseMessage = 0x0010;
}

CMainFrame::CMainFrame(CQD_ScannerBase& application)
    : m_Application(application),
      m_Window(std::make_unique<platform::MessageWindow>(
          [this](const platform::WindowMessage& message) { return OnMessage(message); }))
{
}

CMainFrame::~CMainFrame() = default;

uintptr_t CMainFrame::Handle() const { return m_Window->handle(); }

void CMainFrame::KillTimer(uintptr_t id) { m_Window->killTimer(id); }

bool CMainFrame::SetTimer(uintptr_t id, uint32_t periodMs) { return m_Window->setTimer(id, periodMs); }

intptr_t CMainFrame::OnMessage(const platform::WindowMessage& message)
{
    switch (message.message) {
    case kLineMessage:
        m_Application.OnLineMessage(message.wParam, reinterpret_cast<LaserLineProfile*>(message.lParam));
        return 0;
    case kCommandMessage:
        m_Application.OnCommandMessage();
        return 0;
    case kCloseMessage:
        // A host cannot take the frame away in the middle of a command.
        // The frame goes with this call: nothing of it is touched afterwards.
        if (m_Application.CanCloseFrame())
            m_Application.CloseFrame();
        return 0;
    default:
        return m_Application.OnFrameMessage(message.message, message.wParam, message.lParam);
    }
}

void DisposeLineMessage(const platform::WindowMessage& message)
{
    if (message.message == kLineMessage)
        FreeLaserLineProfile(reinterpret_cast<LaserLineProfile*>(message.lParam));
}
