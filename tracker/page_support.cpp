// Number texts and the posting guard of the QuendaTrackmate pages.
#include "tracker/page_support.h"

#include "platform/text.h"

#include <cstdarg>
#include <cstdio>

namespace trackmate {

std::u16string formatText(const char* format, ...)
{
    // vsnprintf writes at most 511 bytes and the terminator, so a longer text arrives cut short.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return platform::fromUtf8(text);
}

std::u16string formatFixed(double value, int decimals) { return formatText("%.*f", decimals, value); }

std::u16string coordinateText(bool valid, double value) { return valid ? formatFixed(value, 9) : std::u16string(); }

// The generation is read here, when the task is wrapped, so an advance() before it runs drops it.
std::function<void()> PostGuard::wrap(std::function<void()> task) const { return wrap(std::move(task), *state_); }

std::function<void()> PostGuard::wrap(std::function<void()> task, uint64_t generation) const
{
    // A shared pointer here would keep the counter alive inside the queued task, and lock() could
    // no longer tell that the guard is gone.
    std::weak_ptr<uint64_t> weak = state_;
    return [weak, generation, task = std::move(task)] {
        const std::shared_ptr<uint64_t> state = weak.lock();
        if (state && *state == generation)
            task();
    };
}

} // namespace trackmate
