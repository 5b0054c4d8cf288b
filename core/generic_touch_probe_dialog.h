// CQD_GenericTouchProbeDialog: the touch-probe dialogs' base, a message box listing steps and results.
#pragma once

#include "core/core_strings.h"
#include "framework/ui/dialog.h"

#include <string>

class QPlainTextEdit;

class CQD_GenericTouchProbeDialog : public CQD_Dialog {
public:
    static constexpr int kMessageBoxId = 1020;

    CQD_GenericTouchProbeDialog(int templateId, QWidget* parent, CQD_Cmd* command);
    ~CQD_GenericTouchProbeDialog() override;

    // Told after the command added a probe position.
    virtual void OnPointAdded() = 0;
    // A query no caller uses yet.
    virtual bool SpareProbeQuery() = 0;
    // Withdraws the last listed position when there is one; answers whether it did.
    virtual bool DeleteLastPoint(bool flag) = 0;

    // Appends the text unchanged (line breaks are the caller's) and scrolls to the end.
    void AppendMessage(const std::u16string& text);
    // The core's string of that number, in the language chosen at initialisation.
    void AppendMessage(core::CoreStringId id);
    void ScrollMessagesToEnd();
    // The box's text as appended, line breaks "\r\n" included.
    const std::u16string& MessageText() const { return m_Text; }

protected:
    void SetMessageText(const std::u16string& text);

private:
    QPlainTextEdit* m_Messages; // a child: the dialog owns it
    std::u16string m_Text;
};
