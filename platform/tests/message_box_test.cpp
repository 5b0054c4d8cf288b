// Message boxes answered by a handler, by nobody, and the flag values of the original platform.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace platform;

TEST(MessageBox, HandlerAnswersAndRecordsTheText)
{
    ScopedMessageBoxAnswer answer(IDNO);
    // Only the address matters: the test checks that the same pointer comes back in the recorded
    // request.
    const int owner = 0;
    EXPECT_EQ(messageBox(&owner, u"Are you sure you want to delete the scanned sphere?", u"", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
    // Changes the answer for the boxes that follow; the requests recorded so far are kept, so the
    // count below is 2.
    answer.setAnswer(IDOK);
    // Takes the 8-bit overload, yet the request holds caption and text as UTF-16, as the checks
    // below show.
    EXPECT_EQ(messageBox(nullptr, "Unable to load the library QDFictor.DLL. Check your installation.", "Quenda", MB_OK | MB_TOPMOST), IDOK);
    ASSERT_EQ(answer.count(), 2u);
    const auto requests = answer.requests();
    EXPECT_EQ(requests[0].owner, &owner);
    EXPECT_EQ(requests[0].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(requests[1].caption, u"Quenda");
    EXPECT_EQ(answer.lastText(), u"Unable to load the library QDFictor.DLL. Check your installation.");
}

TEST(MessageBox, HandlersNestAndBoxesComeFromAnyThread)
{
    ScopedMessageBoxAnswer outer(IDYES);
    {
        ScopedMessageBoxAnswer inner(IDCANCEL);
        int got = 0;
        // The handler was installed on the test's thread but answers here too, so handlers are not
        // tied to a thread. The join makes it correct to read the result afterwards.
        std::thread([&] { got = messageBox(nullptr, u"from a device thread", u"", MB_OKCANCEL); }).join();
        EXPECT_EQ(got, IDCANCEL);
        EXPECT_EQ(inner.lastText(), u"from a device thread");
    }
    EXPECT_EQ(messageBox(nullptr, u"outer again", u"", MB_YESNO), IDYES);
    // The box answered by the inner handler was not passed on to the outer one, which saw a single
    // request.
    EXPECT_EQ(outer.count(), 1u);
}

TEST(MessageBox, DeferredBoxesAreAnsweredAtOnceAndShownWhenTheScopeEnds)
{
    ScopedMessageBoxAnswer answer(IDYES);
    {
        ScopedDeferredMessageBoxes outer;
        // A deferred box can't wait for a user, so the caller gets the answer that stands for
        // nobody being there; the handler's IDYES is not used.
        EXPECT_EQ(messageBox(nullptr, u"first", u"", MB_OK), IDOK);
        {
            ScopedDeferredMessageBoxes inner;
            EXPECT_EQ(messageBox(nullptr, u"a question", u"", MB_YESNO), IDNO) << "nobody was asked";
        }
        // Another thread's boxes are its own.
        std::thread([] { messageBox(nullptr, u"other thread", u"", MB_OK); }).join();
        // Only the other thread's box has been shown. The inner scope has ended, but its box still
        // waits for the outermost scope of its thread.
        ASSERT_EQ(answer.count(), 1u);
        EXPECT_EQ(answer.lastText(), u"other thread");
    }
    // The two held boxes arrive when the outer scope ends, in the order they were raised and after
    // the one from the other thread.
    ASSERT_EQ(answer.count(), 3u);
    EXPECT_EQ(answer.requests()[1].text, u"first");
    EXPECT_EQ(answer.requests()[2].text, u"a question");
    EXPECT_EQ(messageBox(nullptr, u"after", u"", MB_YESNO), IDYES);
}

TEST(MessageBox, WithoutHandlerOrPresenterTheTextGoesToStandardError)
{
    testing::internal::CaptureStderr();
    const int answer = messageBox(nullptr, u"Critical scanner connection error!", u"Harlen", MB_OK | MB_ICONERROR);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(err, "message box [Harlen]: Critical scanner connection error!\n");
}

TEST(MessageBox, NobodyDeclinesQuestions)
{
    struct Case { unsigned flags; int answer; std::vector<int> buttons; };
    // Cancel is the answer where there is such a button, No for a yes/no question and Abort for
    // abort/retry/ignore. The default button has no say: MB_YESNO with MB_DEFBUTTON1 still gives
    // IDNO. The buttons are listed in the order in which they are shown.
    const Case cases[] = {
        {MB_OK, IDOK, {IDOK}},
        {MB_OKCANCEL, IDCANCEL, {IDOK, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, IDABORT, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL | MB_DEFBUTTON1, IDCANCEL, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO | MB_DEFBUTTON1 | MB_TOPMOST, IDNO, {IDYES, IDNO}},
        {MB_RETRYCANCEL, IDCANCEL, {IDRETRY, IDCANCEL}},
        {MB_CANCELTRYCONTINUE, IDCANCEL, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}},
        {0xF, IDOK, {IDOK}}, // an unknown button kind shows OK
    };
    for (const auto& c : cases) {
        EXPECT_EQ(noAnswer(c.flags), c.answer) << c.flags;
        EXPECT_EQ(messageBoxButtons(c.flags), c.buttons) << c.flags;
    }
}

TEST(MessageBox, FlagValuesOfTheOriginalPlatform)
{
    EXPECT_EQ(MB_YESNO, 4u);
    EXPECT_EQ(MB_ICONERROR, 0x10u);
    EXPECT_EQ(MB_ICONQUESTION, 0x20u);
    // 0x30 contains the bits of both 0x10 and 0x20, so the icon is a number in its own hex digit;
    // testing for MB_ICONERROR with a plain & would also match a warning.
    EXPECT_EQ(MB_ICONWARNING, 0x30u);
    EXPECT_EQ(MB_ICONINFORMATION, 0x40u);
    EXPECT_EQ(MB_DEFBUTTON2, 0x100u);
    EXPECT_EQ(MB_SYSTEMMODAL, 0x1000u);
    EXPECT_EQ(MB_SETFOREGROUND, 0x10000u);
    EXPECT_EQ(MB_TOPMOST, 0x40000u);
    EXPECT_EQ(IDOK, 1);
    EXPECT_EQ(IDCANCEL, 2);
    EXPECT_EQ(IDYES, 6);
    EXPECT_EQ(IDNO, 7);
}

namespace {
// Shared by the two presenters below, which are plain functions and have no state of their own;
// the test that uses it sets it to zero first.
int presenterCalls = 0;
int refusingPresenter(const MessageBoxRequest&)
{
    ++presenterCalls;
    // Zero is no button's id: it tells messageBox that nothing was shown, and the text goes to
    // standard error instead.
    return 0; // no GUI here
}
int answeringPresenter(const MessageBoxRequest&)
{
    ++presenterCalls;
    return IDRETRY;
}
} // namespace

TEST(MessageBox, PresenterIsAskedOnlyWithoutHandler)
{
    ::unsetenv("QUENDA_MESSAGE_BOXES"); // the test run's "text" mode
    presenterCalls = 0;
    setMessageBoxPresenter(&answeringPresenter);
    EXPECT_EQ(messageBox(nullptr, u"retry?", u"", MB_RETRYCANCEL), IDRETRY);
    {
        ScopedMessageBoxAnswer answer(IDCANCEL);
        EXPECT_EQ(messageBox(nullptr, u"retry?", u"", MB_RETRYCANCEL), IDCANCEL);
    }
    // The handler took the second box, so the presenter was asked once only.
    EXPECT_EQ(presenterCalls, 1);
    setMessageBoxPresenter(&refusingPresenter);
    testing::internal::CaptureStderr();
    // The presenter is called and refuses, so the count rises to 2 and the answer is the one given
    // when nobody is there.
    EXPECT_EQ(messageBox(nullptr, u"retry?", u"", MB_RETRYCANCEL), IDCANCEL);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(presenterCalls, 2);

    // Unattended mode, seen by every copy of this code in the process, skips the screen.
    setMessageBoxPresenter(&answeringPresenter);
    ::setenv("QUENDA_MESSAGE_BOXES", "unattended", 1);
    testing::internal::CaptureStderr();
    // The presenter set above would have answered IDRETRY, so IDCANCEL and the unchanged count
    // both show that it was not asked. With an empty caption the text on standard error has no
    // brackets.
    EXPECT_EQ(messageBox(nullptr, u"retry?", u"", MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "message box: retry?\n");
    EXPECT_EQ(presenterCalls, 2);
    // Boxes as text skip the screen too (windows still open).
    ::setenv("QUENDA_MESSAGE_BOXES", "text", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(messageBox(nullptr, u"retry?", u"", MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "message box: retry?\n");
    ::unsetenv("QUENDA_MESSAGE_BOXES");
    EXPECT_EQ(presenterCalls, 2);
    // The presenter stays set for the whole process, so it is taken out before other tests raise
    // boxes.
    setMessageBoxPresenter(nullptr);
}
