// The command base: harmless defaults and the window handling shared by every command.
#include "framework/ui/command.h"

#include "framework/ui/command_manager.h"

const platform::RuntimeClass CQD_Cmd::runtimeClass("CQD_Cmd", 1, true, &CQD_Cmd::CreateObject,
                                                   &platform::Object::runtimeClass);

std::unique_ptr<platform::Object> CQD_Cmd::CreateObject() { return std::make_unique<CQD_Cmd>(CQD_String()); }

const platform::RuntimeClass* CQD_Cmd::GetRuntimeClass() const { return &runtimeClass; }

CQD_Cmd::CQD_Cmd(const CQD_String& name) : m_Name(name) {}

CQD_Cmd::~CQD_Cmd() = default;

void CQD_Cmd::OnEnd()
{
    m_Window = nullptr;
    m_Persistent = 0;
}

int CQD_Cmd::Run(CommandArguments*) { return 0; }

void CQD_Cmd::End()
{
    if (m_Persistent)
        return;
    CloseWindow();
    if (m_Manager)
        m_Manager->ClearCurrent();
}

int CQD_Cmd::HandleEvent(intptr_t, intptr_t, intptr_t) { return 1; }

bool CQD_Cmd::OnLaserLine(void*, intptr_t) { return false; }

bool CQD_Cmd::OnVideoSetup(intptr_t, intptr_t) { return false; }

void CQD_Cmd::CloseWindow()
{
    if (IsReady() && HasDialog() && m_Window) {
        QWidget* window = m_Window.data();
        m_Window = nullptr;
        // Destroyed, not closed: closing would run the dialog's own end handling a second time.
        window->hide();
        window->deleteLater();
        OnEnd();
    }
    m_Window = nullptr;
}

bool CQD_CmdDlg::IsWindowOpen() { return m_Window && m_Window->isVisible(); }
