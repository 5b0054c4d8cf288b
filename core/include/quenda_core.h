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

/* Acquisition: method flags, frequency, smallest step between lines, positioning matrix (16 doubles,
   column-major), decimation 1 to 500. The extended form takes the 208-byte index record. */
bool QD_InitAcquisition(unsigned char method, unsigned frequency, float step, const double* positioning,
                        int decimation);
bool QD_InitAcquisitionExt(unsigned char method, unsigned frequency, float step, const void* indexRecord,
                           int decimation);
bool QD_BeginAcquisition(unsigned char mode);
bool QD_EndAcquisition(void);

/* One line as millimetre points; the number of lines queued before it, or -1. */
int QD_GetXYZLaserLine(int* firstCount, int* secondCount, double* xyz, double* pose, unsigned char* positionData,
                       int* lineNumber, int* frameId, unsigned char* colours);
/* The machine pose of the oldest line waiting for one; the caller's array is not written. */
bool QD_SetMachinePosition(const double* pose, const void* positionData);
bool QD_SetNoMachinePositionAvailable(void);
void QD_SetSphereCenter(double x, double y, double z);

#ifdef __cplusplus
}
#endif

#endif
