// Message and error boxes: one call with the original platform's flags, answered by a handler, a presenter or a default.
#pragma once

#include "platform/text.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// Buttons (low four bits), icons, default button and modality, with the original values.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_CANCELTRYCONTINUE = 0x6;
constexpr unsigned MB_ICONHAND = 0x10;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONASTERISK = 0x40;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFBUTTON4 = 0x300;
constexpr unsigned MB_APPLMODAL = 0x0000;
constexpr unsigned MB_SYSTEMMODAL = 0x1000;
constexpr unsigned MB_TASKMODAL = 0x2000;
constexpr unsigned MB_SETFOREGROUND = 0x10000;
constexpr unsigned MB_TOPMOST = 0x40000;
constexpr unsigned MB_TYPEMASK = 0xF;
constexpr unsigned MB_ICONMASK = 0xF0;
constexpr unsigned MB_DEFMASK = 0xF00;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

struct MessageBoxRequest {
    const void* owner = nullptr; // a window of this process (QWidget*) or null
    WideString text;
    WideString caption;
    unsigned flags = MB_OK;
};

// True when the process runs unattended (QUENDA_MESSAGE_BOXES=unattended, read here and nowhere
// else): no box, dialog or window of ours may wait for a user.
bool unattendedProcess();

// Shows the box and answers the button chosen. In turn: the handler when one is set
// (tests, headless hosts); else the presenter when one is installed and a GUI exists
// (platform/qt/message_box_qt.h); else the text goes to standard error and the box
// answers noAnswer(flags). Any thread may call.
// Each deliverable carries its own copy of this state (handler, presenter). The
// environment variable QUENDA_MESSAGE_BOXES=unattended is seen by every copy in the
// process: no presenter is asked, so a test host or a headless server never blocks on
// a box raised inside a plug-in it loaded.
int messageBox(const void* owner, WideStringView text, WideStringView caption, unsigned flags);
// 8-bit texts by the log's rule (UTF-8, or the 8-bit code page when not valid UTF-8).
int messageBox(const void* owner, std::string_view text, std::string_view caption, unsigned flags);

// The buttons a flag word shows, in their order on screen.
std::vector<int> messageBoxButtons(unsigned flags);
// The answer when nobody can be asked: OK for a box with OK alone; otherwise the
// declining choice (Cancel, else No, else Abort), so that an unattended process
// never confirms a question nor loops on Retry.
int noAnswer(unsigned flags);

// A handler answers instead of the screen. Returns the previous one; an empty
// function removes it.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// A presenter shows the box on screen; it answers 0 when it cannot (no GUI).
using MessageBoxPresenter = int (*)(const MessageBoxRequest&);
void setMessageBoxPresenter(MessageBoxPresenter presenter);

// While it lives, a box raised on this thread is not shown: it is answered at once as nobody
// were asked (noAnswer: OK for a box with OK alone) and kept, and the kept boxes are shown in
// order when it ends. For code that must not wait for a user while it holds a lock another thread
// (the one that shows boxes) may want. Nested scopes hand their boxes to the outer one.
class ScopedDeferredMessageBoxes {
public:
    ScopedDeferredMessageBoxes();
    ~ScopedDeferredMessageBoxes();
    ScopedDeferredMessageBoxes(const ScopedDeferredMessageBoxes&) = delete;
    ScopedDeferredMessageBoxes& operator=(const ScopedDeferredMessageBoxes&) = delete;

private:
    std::vector<MessageBoxRequest> held_;
    std::vector<MessageBoxRequest>* outer_;
};

// For tests: answers every box with `answer` while it lives and keeps the requests.
class ScopedMessageBoxAnswer {
public:
    explicit ScopedMessageBoxAnswer(int answer);
    ~ScopedMessageBoxAnswer();
    ScopedMessageBoxAnswer(const ScopedMessageBoxAnswer&) = delete;
    ScopedMessageBoxAnswer& operator=(const ScopedMessageBoxAnswer&) = delete;

    void setAnswer(int answer);
    std::vector<MessageBoxRequest> requests() const;
    size_t count() const;
    WideString lastText() const;

private:
    struct State;
    std::shared_ptr<State> state_; // shared with the handler, which may outlive a call
    MessageBoxHandler previous_;
};

} // namespace platform
