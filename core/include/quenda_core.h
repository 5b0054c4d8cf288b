/* QuendaCore: the toolkit's C interface (start-up, shut-down, errors, acquisition, machines and indices). */
#ifndef QUENDA_CORE_H
#define QUENDA_CORE_H

#include <stdbool.h>
#include <stdint.h>

#include "quenda_codes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The client callback: a one-byte code and a data block valid only during the call. */
typedef void (*QD_ClientCallbackFunction)(unsigned char code, void* data, int32_t size);

/* The public index record (176 bytes) that the window functions take. */
typedef struct QD_PublicIndex {
    char name[21]; /* 8-bit text, at most 20 characters and a terminator */
    unsigned char reserved[3];
    double positioning[16]; /* the scanner's positioning at this index, column-major */
    double a, b, c;         /* head angles of the index in degrees */
} QD_PublicIndex;

/* The CMM index record (208 bytes): the public record, whether the positioning was measured,
   and the three quality values that the positioning writes. */
typedef struct CQDToolkitIndex {
    char name[21];
    unsigned char reserved[3];
    double positioning[16];
    double a, b, c;
    unsigned char PositioningDone;
    unsigned char reserved2[7];
    double quality[3];
} CQDToolkitIndex;

/* The machine data of QD_InitMachine (32 bytes): plug numbers 0 to 6 and resolutions of X, Y, Z. */
typedef struct QD_MachineData {
    unsigned char plugNumber[3];
    unsigned char reserved[5];
    double resolution[3];
} QD_MachineData;

/* One pose of the positioning tool path (32 bytes). */
typedef struct QD_ToolpathPose {
    double d0, d1, d2, d3;
} QD_ToolpathPose;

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

/* Machines. A null or empty file name means the current machine (or head). The counters of a
   machine: null data reads the current machine file. */
bool QD_InitMachine(const QD_MachineData* machineData);
/* The six current axis values X, Y, Z, A, B, C. */
bool QD_GetPresetAxis(double* axes);
bool QD_SetPresetAxis(const double* axes);
/* Name (64 bytes), kind and the 1200-byte counter configuration of a machine file; each may be null. */
bool QD_ReadCMM(const char* machineFile, char* name, int* kind, void* counterAxisConfig);
/* Indices of a head file: their number (-1 on failure), then the records, room for that number. */
int QD_GetNbCMMIndices(const char* headFile);
bool QD_ReadCMMIndices(CQDToolkitIndex* records, int* currentIndex, const char* headFile);
bool QD_SaveCMMIndices(const CQDToolkitIndex* records, int count, int currentIndex, const char* headFile);
/* The scanner's positioning on an arm (16 doubles), kept in the arm's machine file; a null matrix
   saves the identity. */
bool QD_ReadArmPositioning(double* matrix, unsigned char* valid, const char* machineFile);
bool QD_SaveArmPositioning(const double* matrix, const char* machineFile);
/* The tool path of the positioning cycle; a diameter of -1 takes the configured sphere. With null
   poses only the count is given; the poses array holds that count. */
bool QD_GetPositioningToolpath(double sphereDiameter, int* count, QD_ToolpathPose* poses);

#ifdef __cplusplus
}
#endif

#endif
