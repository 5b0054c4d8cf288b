/* API_Corvel: C interface of the Corvel sensor head library (6-byte UDP commands, frames, serial flash). */
#ifndef API_CORVEL_H
#define API_CORVEL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define CORVEL_API __attribute__((visibility("default")))
#else
#define CORVEL_API
#endif

/* Results of the functions that return int32_t. */
#define CORVEL_OK 0
#define CORVEL_FAILED (-1)        /* wrong echo, a refused state, a bad frame, a flash that stays busy */
#define CORVEL_NO_REPLY (-2)      /* no 6-byte reply, or the command could not be sent */
#define CORVEL_FRAME_TIMEOUT (-5) /* Corvel_WaitForImageReady: no datagram of the frame within 500 ms */
#define CORVEL_NO_TABLE (-6)      /* Corvel_LoadDeadPixels: the flash holds no valid dead-pixel table */
#define CORVEL_BAD_ARGUMENT (-7)  /* a handle that is not open, a null output or an argument out of range;
                                     checked before anything is sent */
#define CORVEL_FILE_ERROR (-3)    /* flash exports: the file could not be opened or created */

/* Sizes of the buffers the frame and flash exports fill (the caller owns them). */
#define CORVEL_PROCESSED_FRAME_BYTES 1928 /* 480 row words and two trailer words, big-endian */
#define CORVEL_RAW_STRIP_BYTES 15360      /* 480 rows of 32 pixels */
#define CORVEL_DEAD_PIXEL_TABLE_BYTES 2048 /* 512 entries of 4 bytes; at most 511 used, then an all-zero entry */
#define CORVEL_MAX_DEAD_PIXELS 511
#define CORVEL_LUT_ENTRIES 256
#define CORVEL_FILTER_COEFFICIENTS 11

/* Ports and time-out the Corvel plug-in opens the head with. */
#define CORVEL_DEVICE_PORT 4321
#define CORVEL_STRIP_PORT 1235
#define CORVEL_FRAME_PORT 1236
#define CORVEL_LOCAL_COMMAND_PORT 1234
#define CORVEL_COMMAND_TIMEOUT_MS 500

/* Acquisition modes of Corvel_SetModeAcquisition. */
#define CORVEL_MODE_STOPPED 0
#define CORVEL_MODE_RAW 1       /* raw strips on the strip port */
#define CORVEL_MODE_PROCESSED 2 /* laser-line frames on the frame port */
#define CORVEL_MODE_OFF 3       /* receive thread stopped, nothing sent to the head */
#define CORVEL_MODE_RAW_SOURCE2 4

/* Laser modes of Corvel_SetLaser. */
#define CORVEL_LASER_OFF 0
#define CORVEL_LASER_PERMANENT 1
#define CORVEL_LASER_EXPOSURE 2

/*
 * Handles. Corvel_Open returns a handle, or CORVEL_INVALID_HANDLE; several may be open at once,
 * and they share the library's lock and its processed-frame height. Every other function takes an
 * open handle; a null, invalid or closed one gives CORVEL_BAD_ARGUMENT (Corvel_GetTemperature still
 * writes its output).
 *
 * Settings, read from the environment at each Corvel_Open and Corvel_SetNewAddress (for tests and
 * for hosts that run several heads on one machine):
 *   QUENDA_CORVEL_ADDRESS       the head's address (dotted quad), in place of the host text
 *   QUENDA_CORVEL_DEVICE_PORT   replaces the device port argument
 *   QUENDA_CORVEL_STRIP_PORT    replaces the strip port argument
 *   QUENDA_CORVEL_FRAME_PORT    replaces the frame port argument
 *   QUENDA_CORVEL_LOCAL_PORT    the local command port (default 1234; 0 lets the system choose)
 * Command replies are taken only from the head's address and device port, data datagrams only from
 * its address and its data port (the port its strips, or its frames, come from: that of the first
 * whole one after Corvel_Open; until then each frame takes the port of its first datagram); others
 * are dropped and counted.
 *
 * Threads: every function may be called from any thread. Command exchanges are serialised by one
 * process-wide lock (held for one exchange, or for the register accesses of one HDR export).
 * Corvel_WaitForImageReady waits without holding it. A flash operation is a long series of
 * exchanges: keep other traffic away from the head while it runs.
 */
typedef struct CorvelDevice CorvelDevice;
#define CORVEL_INVALID_HANDLE ((CorvelDevice*)(intptr_t)-1)

/* Life cycle. The command time-out is the wait for one reply (made twice before giving up). */
CORVEL_API CorvelDevice* Corvel_Open(const char* host, uint16_t devicePort, uint16_t stripPort, uint16_t framePort,
                                     uint16_t commandTimeoutMs);
/* Stops the receive thread and frees the handle; the handle is invalid afterwards. */
CORVEL_API int32_t Corvel_Close(CorvelDevice* h);
CORVEL_API int32_t Corvel_SetNewAddress(CorvelDevice* h, const char* host, uint16_t devicePort, uint16_t stripPort,
                                        uint16_t framePort, uint16_t commandTimeoutMs);
CORVEL_API int32_t Corvel_GetStatus(CorvelDevice* h);
CORVEL_API int32_t Corvel_Reset(CorvelDevice* h, uint8_t value);
/* Any output may be null. Third pair: this library's version 1.3. */
CORVEL_API int32_t Corvel_GetVersion(CorvelDevice* h, uint8_t* major1, uint8_t* minor1, uint8_t* major2,
                                     uint8_t* minor2, uint8_t* majorApi, uint8_t* minorApi);
CORVEL_API int32_t Corvel_GetError(CorvelDevice* h, uint8_t* error);
CORVEL_API int32_t test(int32_t a, int32_t b);

/* Acquisition. A frame is launched by Corvel_LaunchAcquisition, assembled by the receive thread
 * and reported by Corvel_WaitForImageReady (outputs optional: datagrams and bytes received).
 * Only a launch starts a frame: datagrams that no launch waits for (the rest of a frame that ended
 * early, a frame that came after its wait returned CORVEL_FRAME_TIMEOUT) are dropped and counted,
 * so the next wait reports the next launch's frame. */
CORVEL_API int32_t Corvel_SetModeAcquisition(CorvelDevice* h, uint8_t mode);
CORVEL_API int32_t Corvel_LaunchAcquisition(CorvelDevice* h);
CORVEL_API int32_t Corvel_WaitForImageReady(CorvelDevice* h, uint32_t* datagrams, uint32_t* bytes);
/* destination: CORVEL_PROCESSED_FRAME_BYTES / CORVEL_RAW_STRIP_BYTES bytes. */
CORVEL_API int32_t Corvel_GetProcessedImage(CorvelDevice* h, void* destination);
CORVEL_API int32_t Corvel_GetRawImage(CorvelDevice* h, void* destination);
CORVEL_API int32_t Corvel_SetRawImageStart(CorvelDevice* h, uint16_t column);
CORVEL_API int32_t Corvel_GetRawImageStart(CorvelDevice* h, uint16_t* column);
/* size >= 0: columns (start, width); size < 0: rows (start, height -size). Mode 2 only. */
CORVEL_API int32_t Corvel_SetPictureSize(CorvelDevice* h, int32_t start, int32_t size);
CORVEL_API int32_t Corvel_SetTriggerSignal(CorvelDevice* h, uint8_t signal, uint16_t delayUs);

/* Integration (microseconds), LUT, filter, laser. */
CORVEL_API int32_t Corvel_SetIntegrationParameters(CorvelDevice* h, uint16_t ti, uint16_t ri, uint16_t rpos);
CORVEL_API int32_t Corvel_GetIntegrationParameters(CorvelDevice* h, uint16_t* ti, uint16_t* ri, uint16_t* rpos);
CORVEL_API int32_t Corvel_SetLutThresholds(CorvelDevice* h, uint8_t first, uint8_t second);
CORVEL_API int32_t Corvel_GetLutThresholds(CorvelDevice* h, uint8_t* first, uint8_t* second);
CORVEL_API int32_t Corvel_SetLutParameters(CorvelDevice* h, const uint8_t* lut256);
CORVEL_API int32_t Corvel_GetLutParameters(CorvelDevice* h, uint8_t* lut256);
CORVEL_API int32_t Corvel_SetFilter(CorvelDevice* h, const uint8_t* coefficients11, uint8_t divider);
CORVEL_API int32_t Corvel_GetFilter(CorvelDevice* h, uint8_t* coefficients11, uint8_t* divider);
CORVEL_API int32_t Corvel_SetAcquisitionParameters(CorvelDevice* h, uint16_t ti, uint16_t ri, uint16_t rpos,
                                                   uint8_t first, uint8_t second, uint8_t laserPower);
CORVEL_API int32_t Corvel_SetLaser(CorvelDevice* h, uint8_t mode);
CORVEL_API int32_t Corvel_SetLaserPower(CorvelDevice* h, uint8_t power);
CORVEL_API int32_t Corvel_SetLed(CorvelDevice* h, uint8_t code);
/* Degrees Celsius; 0 when no reply came. */
CORVEL_API int32_t Corvel_GetTemperature(CorvelDevice* h, double* degrees);
CORVEL_API int32_t Corvel_BlackOffset(void);

/* Image sensor registers and HDR. */
CORVEL_API int32_t Corvel_ReadI2C(CorvelDevice* h, uint8_t reg, uint16_t* value);
CORVEL_API int32_t Corvel_WriteI2C(CorvelDevice* h, uint8_t reg, uint16_t value);
CORVEL_API int32_t Corvel_SetGain(CorvelDevice* h, uint16_t gain);
CORVEL_API int32_t Corvel_GetHDRShutter(CorvelDevice* h, uint8_t which, uint16_t* width);
CORVEL_API int32_t Corvel_SetHDRShutterXWidth(CorvelDevice* h, uint8_t which, uint16_t width);
CORVEL_API int32_t Corvel_GetHDRTotalShutterWidth(CorvelDevice* h, uint16_t* width);
CORVEL_API int32_t Corvel_SetHDRTotalShutterWidth(CorvelDevice* h, uint16_t width);
CORVEL_API int32_t Corvel_GetHDRShutterWidthControl(CorvelDevice* h, uint8_t* t2, uint8_t* t3, uint8_t* autoKnee,
                                                    uint8_t* singleKnee);
CORVEL_API int32_t Corvel_SetHDRShutterWidthControl(CorvelDevice* h, uint8_t t2, uint8_t t3, uint8_t autoKnee,
                                                    uint8_t singleKnee);
CORVEL_API int32_t Corvel_GetHDRVx_Step(CorvelDevice* h, uint8_t which, uint8_t* step);
CORVEL_API int32_t Corvel_SetHDRVx_Step(CorvelDevice* h, uint8_t which, uint8_t step);
CORVEL_API int32_t Corvel_GetHDR_AEC_And_AGC(CorvelDevice* h, uint8_t* aec, uint8_t* agc);
CORVEL_API int32_t Corvel_SetHDR_AEC(CorvelDevice* h, uint8_t on);
CORVEL_API int32_t Corvel_SetHDR_AGC(CorvelDevice* h, uint8_t on);
CORVEL_API int32_t Corvel_GetHDREnable(CorvelDevice* h, uint8_t* on);
CORVEL_API int32_t Corvel_SetHDREnable(CorvelDevice* h, uint8_t on);

/* Raw access. Corvel_SendCMD: code bits 1-6 with bit 0 = readFlag; with readFlag the reply value
 * replaces *value. Corvel_SendData: `bytes` (length bytes) sent as one datagram; with a reply
 * expected, the reply of exactly length bytes replaces them. */
CORVEL_API int32_t Corvel_SendCMD(CorvelDevice* h, uint8_t code, uint16_t* value, uint8_t readFlag);
CORVEL_API int32_t Corvel_SendData(CorvelDevice* h, uint8_t* bytes, uint32_t length, uint8_t expectReply);

/* Serial flash (pages of 512 or 528 bytes, as the flash reports). Progress outputs (optional) are
 * percentages. Paths are file-system paths; the file is created or read as the function says. */
CORVEL_API int32_t Corvel_WriteSPIPage(CorvelDevice* h, const uint8_t* data, uint16_t page);
/* destination: 528 bytes (the page size in use is filled). */
CORVEL_API int32_t Corvel_ReadSPIPage(CorvelDevice* h, uint8_t* destination, uint16_t page);
CORVEL_API int32_t Corvel_ReadSPISector(CorvelDevice* h, const char* path, uint16_t sector);
CORVEL_API int32_t Corvel_ReadSPIBitstream(CorvelDevice* h, const char* path, int32_t* progress);
CORVEL_API int32_t Corvel_VerifSPIBitstream(CorvelDevice* h, const char* path, int32_t* progress);
CORVEL_API int32_t Corvel_SPISendFile(CorvelDevice* h, const char* path, int32_t* progress);

/* Dead pixels: table of CORVEL_DEAD_PIXEL_TABLE_BYTES, entries of 4 bytes ended by an all-zero entry.
 * Corvel_ReadDeadPixels: 0 with the count of entries before the terminator (at most 511), else
 * CORVEL_FAILED with count 0 (erased or unterminated table, failed page read); never writes more
 * than the table. Corvel_StoreDeadPixels: CORVEL_BAD_ARGUMENT for a table without a terminator among
 * its first 512 entries (nothing written). */
CORVEL_API int32_t Corvel_ReadDeadPixels(CorvelDevice* h, uint8_t* table, uint32_t* count);
CORVEL_API int32_t Corvel_StoreDeadPixels(CorvelDevice* h, const uint8_t* table);
CORVEL_API int32_t Corvel_ResetDeadPixels(CorvelDevice* h);
CORVEL_API int32_t Corvel_LoadDeadPixels(CorvelDevice* h);

#ifdef __cplusplus
}
#endif

#endif
