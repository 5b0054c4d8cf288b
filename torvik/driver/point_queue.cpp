// The point queue: first in, first out, 500 points at most.
#include "torvik/driver/point_queue.h"

namespace torvik::driver {

// Passes points between two threads under one mutex, which each method holds for its whole body.
// When the queue is full the newcomer is refused, so the points already waiting keep their order.
bool PointQueue::push(const QueuedPoint& point)
{
    std::lock_guard lock(mutex_);
    if (points_.size() >= kPointQueueCapacity) {
        ++dropped_;
        return false;
    }
    points_.push_back(point);
    return true;
}

std::optional<QueuedPoint> PointQueue::take()
{
    std::lock_guard lock(mutex_);
    if (points_.empty())
        return std::nullopt;
    // Copied before pop_front, which destroys the element.
    QueuedPoint p = points_.front();
    points_.pop_front();
    return p;
}

size_t PointQueue::size() const
{
    std::lock_guard lock(mutex_);
    return points_.size();
}

size_t PointQueue::dropped() const
{
    std::lock_guard lock(mutex_);
    return dropped_;
}

void PointQueue::clear()
{
    std::lock_guard lock(mutex_);
    points_.clear();
    dropped_ = 0;
}

} // namespace torvik::driver
