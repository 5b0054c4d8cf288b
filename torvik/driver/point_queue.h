// The 32-bit driver's point queue: points the polling worker measured, taken by the host's reads oldest first.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace torvik::driver {

inline constexpr size_t kPointQueueCapacity = 500;

// Point event codes.
inline constexpr int kPointButton1 = 1;
inline constexpr int kPointButton2 = 2;
inline constexpr int kPointButton3 = 4;

struct QueuedPoint {
    double x = 0, y = 0, z = 0; // probe centre
    double i = 0, j = 0, k = 0; // direction
    int code = 0;
    double diameter = 0;
};

// Thread-safe: the worker pushes, the host's thread takes.
class PointQueue {
public:
    // False when 500 points are queued: the point is dropped and counted.
    bool push(const QueuedPoint& point);
    // The oldest point, removed.
    std::optional<QueuedPoint> take();
    size_t size() const;
    // Points dropped because the queue was full, since the last clear.
    size_t dropped() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<QueuedPoint> points_;
    size_t dropped_ = 0;
};

} // namespace torvik::driver
