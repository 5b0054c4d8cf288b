// CMainFrame: the plug-in's hidden frame window on the host's thread, where line records arrive.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {
class MessageWindow;
struct WindowMessage;
} // namespace platform

class CQD_ScannerBase;

class CMainFrame {
public:
    // Created on the host's thread; the application object outlives it.
    explicit CMainFrame(CQD_ScannerBase& application);
    ~CMainFrame();
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    uintptr_t Handle() const;
    // Kills the plug-in's timer on the frame when one runs.
    void KillTimer(uintptr_t id);
    bool SetTimer(uintptr_t id, uint32_t periodMs);

private:
    intptr_t OnMessage(const platform::WindowMessage& message);

    CQD_ScannerBase& m_Application;
    std::unique_ptr<platform::MessageWindow> m_Window;
};

// Frees the record a line message carries when the message is never handled.
void DisposeLineMessage(const platform::WindowMessage& message);
