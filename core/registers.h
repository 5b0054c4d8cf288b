// The host's numbered registers: the toolkit's named settings by number and the client's private registers.
#pragma once

#include <cstdint>

struct QD_WindowPlacement;

namespace core {

// A number of 65536 or more names private register (number >> 16) of the client; a smaller one names
// the setting of that number, served only by the family of its type. Numbers that name nothing leave
// the output unchanged (text: an empty text when `size` is not 0) and store nothing. A null output
// reads nothing.
void ReadRegisterDword(int32_t number, uint32_t* value, uint32_t client);
// Number 89 reads the placement of `windowName` into `placement` and answers whether it was complete.
void ReadRegisterBool(int32_t number, bool* value, const char* windowName, QD_WindowPlacement* placement,
                      uint32_t client);
void ReadRegisterDouble(int32_t number, double* value);
void ReadRegisterInt(int32_t number, int32_t* value);
// Named texts come out as UTF-8, private ones as the host's 8-bit code page; a text that does not fit
// `size` bytes with its terminator gives an empty text. Number 32 reads the data folder at `*level`.
void ReadRegisterString(int32_t number, char* text, uint16_t size, const int32_t* level, uint32_t client);

void WriteRegisterDword(int32_t number, uint32_t value, uint32_t client);
void WriteRegisterBool(int32_t number, uint8_t value, uint32_t client);
void WriteRegisterDouble(int32_t number, double value);
void WriteRegisterInt(int32_t number, int32_t value);
// Number 89 stores `placement` under the window called `text` (null: forgets it).
void WriteRegisterString(int32_t number, const char* text, const QD_WindowPlacement* placement, uint32_t client);

inline constexpr int32_t kWindowPlacementRegister = 89;
inline constexpr int32_t kHardwarePathRegister = 32;

} // namespace core
