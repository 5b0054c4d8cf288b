/* API_Brisel: C interface of the Brisel control unit and sensor head library (USB). */
#ifndef API_BRISEL_H
#define API_BRISEL_H

#define BRISEL_PELLIXII_NAME(name) Brisel_##name
#include "brisel_pellixii_api.h"

#ifdef __cplusplus
extern "C" {
#endif
/* Writes a head FPGA bitstream file into flash slot 0 or 1 (slot not 0), its marker page last.
 * 1 when the file cannot be opened, 2 when it holds no synchronisation pattern in its first
 * 2,049 bytes (nothing written), 3 when the flash stops answering, else 0. */
BRISEL_PELLIXII_API int32_t Brisel_UpdateFpgaSensor(BriselHandle handle, const char* path, uint8_t slot);
#ifdef __cplusplus
}
#endif

#undef BRISEL_PELLIXII_NAME
#endif
