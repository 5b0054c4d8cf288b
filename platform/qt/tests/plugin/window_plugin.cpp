// A loadable module with its own copy of the Qt stand-ins (message windows, texts), as every plug-in carries one.
#include "platform/qt/message_window.h"
#include "platform/text.h"
#include "platform/ui_text.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

std::unique_ptr<platform::MessageWindow> window;
std::atomic<int> handled{0};

} // namespace

extern "C" {

// Makes the module's window on the calling thread; answers its handle.
__attribute__((visibility("default"))) platform::WindowHandle plugin_create_window()
{
    handled = 0;
    window = std::make_unique<platform::MessageWindow>([](const platform::WindowMessage& m) -> std::intptr_t {
        if (m.message == platform::kTimerMessage)
            window->killTimer(m.wParam);
        ++handled;
        return 0;
    });
    window->setTimer(7, 10);
    return window->handle();
}

// Posts `count` messages from a thread of the module, as an acquisition thread does.
__attribute__((visibility("default"))) void plugin_post_from_thread(int count)
{
    const auto handle = window->handle();
    std::thread([handle, count] {
        for (int i = 0; i < count; ++i)
            platform::MessageWindow::post(handle, {37900, 0, i});
    }).join();
}

// Posts through the module's copy to a handle made elsewhere; answers whether it was taken.
__attribute__((visibility("default"))) bool plugin_post_to(platform::WindowHandle handle)
{
    return platform::MessageWindow::post(handle, {37900, 0, 0});
}

__attribute__((visibility("default"))) int plugin_handled()
{
    return handled;
}

__attribute__((visibility("default"))) void plugin_destroy_window()
{
    window.reset();
}

// The module's own platform::trText answer, in UTF-8; valid until the next call.
__attribute__((visibility("default"))) const char* plugin_ui_text(const char* context, const char* text)
{
    static std::string answer;
    answer = platform::trTextUtf8(context, text);
    return answer.c_str();
}
}
