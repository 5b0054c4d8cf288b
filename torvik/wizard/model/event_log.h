// The main dialog's event log: time-stamped lines, newest first, the 20 newest kept.
#pragma once

#include <ctime>
#include <deque>
#include <string>
#include <string_view>

namespace torvik::wizard {

class EventLog {
public:
    static constexpr size_t kMaxLines = 20;

    // Puts "%H.%M.%S: " and the text at the top; the oldest line beyond 20 is dropped.
    void add(std::u16string_view text, const std::tm& localTime);
    // The local time of now.
    void add(std::u16string_view text);
    // Newest first.
    const std::deque<std::u16string>& lines() const { return lines_; }

private:
    std::deque<std::u16string> lines_;
};

// The local time of now.
std::tm localTimeNow();

} // namespace torvik::wizard
