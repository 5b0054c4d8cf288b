// Posting tasks to the window thread through a message window.
#include "tracker/app/window_poster.h"

namespace {

using Task = std::function<void()>;

// Moves tasks to the window's thread: poster() puts each one on the heap and posts its address,
// and the handler runs and deletes it, with dispose given to post as the other way to free it.
void dispose(const platform::WindowMessage& message) { delete reinterpret_cast<Task*>(message.lParam); }

} // namespace

WindowPoster::WindowPoster()
    : m_Window(std::make_unique<platform::MessageWindow>([](const platform::WindowMessage& message) -> std::intptr_t {
          // Owned before the call, so the task is freed even if it throws.
          std::unique_ptr<Task> task(reinterpret_cast<Task*>(message.lParam));
          (*task)();
          return 0;
      }))
{
}

trackmate::Poster WindowPoster::poster() const
{
    const platform::WindowHandle handle = m_Window->handle();
    return [handle](Task task) {
        auto* owned = new Task(std::move(task));
        platform::MessageWindow::post(handle, {platform::kUserMessage, 0, reinterpret_cast<std::intptr_t>(owned)},
                                      dispose);
    };
}
