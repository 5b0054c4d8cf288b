// The main dialog's event log.
#include "torvik/wizard/model/event_log.h"

#include "platform/numbers.h"
#include "platform/text.h"

namespace torvik::wizard {

// Stamps texts with a local time and keeps them newest first; add() without a time takes it from
// localTimeNow().
std::tm localTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

void EventLog::add(std::u16string_view text, const std::tm& t)
{
    // Zero padding keeps stamps equally long: 9:05:03 gives "09.05.03: ".
    std::u16string line = platform::fromUtf8(platform::formatC("%02d.%02d.%02d: ", t.tm_hour, t.tm_min, t.tm_sec));
    line += text;
    lines_.push_front(std::move(line));
    while (lines_.size() > kMaxLines)
        lines_.pop_back();
}

void EventLog::add(std::u16string_view text)
{
    add(text, localTimeNow());
}

} // namespace torvik::wizard
