// The three simulated arm buttons, written by the button window and read by the position calls.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace simu {

// Left, middle, right; 1 = pressed. Single bytes, shared without a lock.
struct ButtonStates {
    std::array<std::atomic<uint8_t>, 3> pressed{};

    void copyTo(uint8_t out[3]) const
    {
        for (int i = 0; i < 3; ++i)
            out[i] = pressed[i].load(std::memory_order_relaxed);
    }
    void releaseAll()
    {
        for (auto& b : pressed)
            b.store(0, std::memory_order_relaxed);
    }
};

} // namespace simu
