// The window thread's poster: tasks from any thread run on the thread that made it, by its event loop.
#pragma once

#include "platform/qt/message_window.h"
#include "tracker/page_support.h"

#include <memory>

class WindowPoster {
public:
    WindowPoster();
    // Posts to this object's thread; a task posted after the object is gone is dropped.
    trackmate::Poster poster() const;

private:
    std::unique_ptr<platform::MessageWindow> m_Window;
};
