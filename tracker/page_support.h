// What the pages of QuendaTrackmate share: posting to the window thread, number texts and text colours.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace trackmate {

// Runs a task on the window thread, later, in the order posted; callable from any thread.
using Poster = std::function<void(std::function<void()> task)>;

// A text colour as red, green, blue.
struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kGreen{0, 160, 0};
inline constexpr Rgb kOrange{255, 128, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kDarkRed{192, 0, 0};

// A number as the pages show it ("%.9f" for coordinates, "%.3f" for diameters and deviations).
std::u16string formatFixed(double value, int decimals);
// A coordinate cell: the number when `valid`, empty otherwise.
std::u16string coordinateText(bool valid, double value);
// printf-style formatting into a wide text.
std::u16string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Posted tasks of a page check this token, so a task posted before the page went away
// (or before the connection it belongs to ended) does nothing.
class PostGuard {
public:
    // A task that runs `task` only while this guard lives and its generation is still `generation`.
    std::function<void()> wrap(std::function<void()> task) const;
    std::function<void()> wrap(std::function<void()> task, uint64_t generation) const;
    uint64_t generation() const { return *state_; }
    // Later tasks of the current generation are dropped.
    void advance() { ++*state_; }

private:
    std::shared_ptr<uint64_t> state_ = std::make_shared<uint64_t>(0);
};

} // namespace trackmate
