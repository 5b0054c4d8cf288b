/* API_PellixII: C interface of the PellixII control unit and sensor head library (USB). */
#ifndef API_PELLIXII_H
#define API_PELLIXII_H

#define BRISEL_PELLIXII_NAME(name) PellixII_##name
#include "brisel_pellixii_api.h"

#ifdef __cplusplus
extern "C" {
#endif
/* Writes a head FPGA bitstream file (from its first byte) into the one flash slot, its marker
 * page last. 1 when the file cannot be opened, 2 when it is empty, 3 when the flash stops
 * answering, else 0. */
BRISEL_PELLIXII_API int32_t PellixII_UpdateFpgaSensor(BriselHandle handle, const char* path);
#ifdef __cplusplus
}
#endif

#undef BRISEL_PELLIXII_NAME
#endif
