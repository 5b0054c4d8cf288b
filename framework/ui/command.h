// CQD_Cmd and CQD_CmdDlg: one interactive task of the toolkit or a plug-in, usually with a window.
#pragma once

#include "framework/geometry/qd_string.h"
#include "platform/archive.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

class CQD_CmdManager;
class CQD_Dialog;

// One parsed argument: the parser fills the number forms or the text.
struct CommandArgument {
    double doubleValue = 0;
    int32_t intValue = 0;
    CQD_String text;
};

struct CommandArguments {
    static constexpr int kCapacity = 20;
    uint16_t count = 0;
    CommandArgument entries[kCapacity];
};

// Serialisable by class name, as the toolkit's class list holds it (an archive stores nothing of it).
class CQD_Cmd : public platform::Object {
public:
    explicit CQD_Cmd(const CQD_String& name);
    // The destructor never closes the window: the owner does that first.
    virtual ~CQD_Cmd();
    CQD_Cmd(const CQD_Cmd&) = delete;
    CQD_Cmd& operator=(const CQD_Cmd&) = delete;

    // End-of-command handling: the window is gone or going.
    virtual void OnEnd();
    virtual bool HasDialog() { return false; }
    virtual bool IsWindowOpen() { return false; }
    virtual CQD_Dialog* GetDialog() { return nullptr; }
    // 1 means started.
    virtual int Run(CommandArguments* arguments);
    virtual uint8_t& IsPersistent() { return m_Persistent; }
    virtual void End();
    virtual int HandleEvent(intptr_t a, intptr_t b, intptr_t c);
    virtual int IsReady() { return 1; }
    virtual bool OnLaserLine(void* record, intptr_t value);
    virtual bool OnVideoSetup(intptr_t a, intptr_t b);

    const platform::RuntimeClass* GetRuntimeClass() const override;
    static std::unique_ptr<platform::Object> CreateObject();
    static const platform::RuntimeClass runtimeClass;

    // Destroys the window of a ready dialog command and ends it; the window is forgotten in every case.
    void CloseWindow();

    const CQD_String& GetName() const { return m_Name; }
    QWidget* GetWindow() const { return m_Window.data(); }
    void SetWindow(QWidget* window) { m_Window = window; }
    CQD_CmdManager* GetManager() const { return m_Manager; }
    void SetManager(CQD_CmdManager* manager) { m_Manager = manager; }
    const CQD_String& GetLastCommandText() const { return m_LastCommandText; }
    void SetLastCommandText(const CQD_String& text) { m_LastCommandText = text; }

protected:
    CQD_String m_LastCommandText;
    CQD_CmdManager* m_Manager = nullptr; // observes the manager that owns this command
    void* m_RunArgument = nullptr;
    uint8_t m_Persistent = 0;
    CQD_String m_Name;
    QPointer<QWidget> m_Window; // observed: cleared by Qt when the window is deleted
};

// A command whose window is a dialog object.
class CQD_CmdDlg : public CQD_Cmd {
public:
    using CQD_Cmd::CQD_Cmd;

    bool HasDialog() override { return true; }
    bool IsWindowOpen() override;
    CQD_Dialog* GetDialog() override { return m_Dialog; }
    void SetDialog(CQD_Dialog* dialog) { m_Dialog = dialog; }

protected:
    CQD_Dialog* m_Dialog = nullptr; // observed: a modeless dialog deletes itself
};
