/* QuendaCore: the toolkit's C interface (start-up, shut-down, errors). */
#ifndef QUENDA_CORE_H
#define QUENDA_CORE_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The client callback: a one-byte code and a data block valid only during the call. */
typedef void (*QD_ClientCallbackFunction)(unsigned char code, void* data, int32_t size);

bool QD_InitQUENDA(void* window, int machineType, const char* calibrationFile, char* version,
                   QD_ClientCallbackFunction callback, int clientCode, const char* language, unsigned instance);
bool QDHL_InitializeQuendaToolkit(void* parentWindow, int clientCode, void* clientWindow);
void QD_EndQUENDA(int switchOff);

/* Returns the toolkit error code and clears it. */
uint32_t QD_GetLastErrorCode(void);
/* Texts of a code; both point into buffers of the library that the next call overwrites. */
const char* QD_GetLastErrorString(unsigned char code);
const uint16_t* QD_GetLastErrorStringU(unsigned char code);

#ifdef __cplusplus
}
#endif

#endif
