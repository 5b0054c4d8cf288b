// Allocation and release of laser-line records: one place, so every record is freed the same way.
#include "scanner/framework/laser_line_profile_allocation.h"

#include <new>

// Builds a record in steps, releasing whatever was already obtained when a later step fails, so
// the caller gets a complete record or null. The caller owns the result and hands it back through
// FreeLaserLineProfile.
LaserLineProfile* AllocateLaserLineProfile(uint64_t wordCapacity, uint64_t colourCapacity)
{
    auto* record = new (std::nothrow) LaserLineProfile{};
    if (!record)
        return nullptr;
    if (wordCapacity > 0) {
        record->words = new (std::nothrow) uint16_t[wordCapacity]();
        if (!record->words) {
            delete record;
            return nullptr;
        }
    }
    if (colourCapacity > 0) {
        // The capacity counts entries of three bytes each: 1000 colours take 3000 bytes, all
        // zeroed by the trailing parentheses.
        record->colours = new (std::nothrow) uint8_t[colourCapacity * 3]();
        if (!record->colours) {
            delete[] record->words;
            delete record;
            return nullptr;
        }
    }
    record->wordCapacity = wordCapacity;
    record->colourCapacity = colourCapacity;
    record->temperature = 30.0;
    record->triggerId = -1;
    record->meanPosition = -1.0;
    record->reserved200 = -1.0;
    return record;
}

void FreeLaserLineProfile(LaserLineProfile* record)
{
    if (!record)
        return;
    // An array left null by a zero capacity needs no test, as delete[] ignores null.
    delete[] record->words;
    delete[] record->colours;
    delete record;
}
