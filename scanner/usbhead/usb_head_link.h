// The control-unit steps the Brisel and PellixII device layers take alike, over either library's functions.
#pragma once

// The results and the handle type only: no library's names are declared without BRISEL_PELLIXII_NAME.
#include "devices/brisel/include/brisel_pellixii_api.h"

#include <cstdint>
#include <functional>

namespace usbhead {

// The library functions the shared steps call, and the prefix their failures are logged under.
struct UsbHeadApi {
    const char* prefix; // "Brisel" or "PellixII"
    BriselHandle (*OpenBoard)(uint8_t index);
    int32_t (*CloseBoard)(BriselHandle handle);
    int32_t (*UsbReset)(BriselHandle handle);
    int32_t (*GetAutotestStatus)(BriselHandle handle, uint8_t* status);
    int32_t (*GetIoTemperature)(BriselHandle handle, uint8_t* raw);
    int32_t (*GetCoderPosition)(BriselHandle handle, uint8_t bank, int32_t* c0, int32_t* c1, int32_t* c2);
    int32_t (*SetCoderPosition)(BriselHandle handle, uint8_t bank, int32_t c0, int32_t c1, int32_t c2);
    int32_t (*GetEcuVolatile)(BriselHandle handle, uint32_t* value);
    int32_t (*SetEcuVolatile)(BriselHandle handle, uint32_t value);
};

// The table of one library: `prefix` is Brisel or PellixII, whose header is included first.
#define USBHEAD_API(prefix)                                                                                          \
    usbhead::UsbHeadApi                                                                                              \
    {                                                                                                                \
        #prefix, &prefix##_OpenBoard, &prefix##_CloseBoard, &prefix##_UsbReset, &prefix##_GetAutotestStatus,         \
            &prefix##_GetIoTemperature, &prefix##_GetCoderPosition, &prefix##_SetCoderPosition,                      \
            &prefix##_GetEcuVolatile, &prefix##_SetEcuVolatile                                                       \
    }

// Reads of the head's temperature before it counts as missing; the gap kept between two power switches.
inline constexpr int kTemperatureReads = 10;
inline constexpr int kPowerSwitchGapMs = 1500;
// The bit of the unit's volatile word that says the encoders were preset since it was powered.
inline constexpr uint32_t kCodersInitialised = 1;

// A temperature byte that is a reading (0 and 255 are none), and its degrees Celsius.
inline bool GoodTemperature(uint8_t raw) { return raw != 0 && raw != 255; }
inline double Degrees(uint8_t raw) { return raw * 75.0 / 255.0; }

// A failed library call logged by its name: "<prefix>_<call> FAILED (<code>)".
void LogFailure(const UsbHeadApi& api, const char* call, int code);

// Opens the first board from index `first` (0..15) on and checks its self-test; a unit that is not
// ready is reset and closed. BRISEL_HANDLE_CLOSED when none opens ready. Each failed open is logged,
// and each successful one when `logOpened`.
BriselHandle OpenReadyBoard(const UsbHeadApi& api, uint32_t first, bool logOpened);
// The self-test polled while the unit answers busy (20 polls, 400 ms apart): true once it is ready.
bool AutotestReady(const UsbHeadApi& api, BriselHandle handle, const std::function<void(int)>& sleepMs);
// Whether the head behind `handle` is connected: never with the handle closed, always while it
// acquires (its self-test would disturb the frames), else when AutotestReady.
bool HeadConnected(const UsbHeadApi& api, BriselHandle handle, bool acquiring, const std::function<void(int)>& sleepMs);
// Reads the temperature until it gives a reading, at most 50 times (a head just switched on gives none).
void SettleTemperature(const UsbHeadApi& api, BriselHandle handle);
// At most kTemperatureReads reads of the head's temperature byte, after one discarded read when
// `dummyRead` (which is then cleared); each read that gave none is logged beside `lastGood`. The
// last byte read, 0 when its call failed.
uint8_t ReadTemperatureByte(const UsbHeadApi& api, BriselHandle handle, bool& dummyRead, uint8_t lastGood);
// Sleeps what is left of kPowerSwitchGapMs since `lastSwitch` (logged); nothing when it has passed
// or there was none (-1).
void WaitPowerSwitchGap(int64_t lastSwitch, int64_t now, const std::function<void(int)>& sleepMs);

// The six encoder counts: two banks of three 26-bit signed counters. False, logged, when a read fails.
bool ReadCoders(const UsbHeadApi& api, BriselHandle handle, int64_t counts[6]);
// Writes the six counts (their low 26 bits) and sets kCodersInitialised; false, logged, at the first failure.
bool WriteCoders(const UsbHeadApi& api, BriselHandle handle, const int64_t counts[6]);

} // namespace usbhead
