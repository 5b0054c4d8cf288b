// Lane tables that pack the chosen lanes of a four-lane vector to its front, for the kernels that keep some
// points of a line.
#pragma once

#include <cstdint>

// For each 4-bit mask of lanes, the lane indices that pack the lanes whose bit is set to the front, in
// order: as pairs of single-precision lanes for doubles, and as single lanes for 32-bit words; the
// reversed tables take the lanes from the last to the first.
struct PackTables {
    alignas(32) int32_t doubles[16][8] = {};
    alignas(32) int32_t reversedDoubles[16][8] = {};
    alignas(16) int32_t words[16][4] = {};
    alignas(16) int32_t reversedWords[16][4] = {};
    int32_t count[16] = {};

    constexpr PackTables()
    {
        for (int mask = 0; mask < 16; ++mask) {
            int forward = 0, backward = 0;
            for (int lane = 0; lane < 4; ++lane) {
                if (mask & (1 << lane)) {
                    doubles[mask][2 * forward] = 2 * lane, doubles[mask][2 * forward + 1] = 2 * lane + 1;
                    words[mask][forward++] = lane;
                }
                const int other = 3 - lane;
                if (mask & (1 << other)) {
                    reversedDoubles[mask][2 * backward] = 2 * other;
                    reversedDoubles[mask][2 * backward + 1] = 2 * other + 1;
                    reversedWords[mask][backward++] = other;
                }
            }
            count[mask] = forward;
        }
    }
};

inline constexpr PackTables kPack;
