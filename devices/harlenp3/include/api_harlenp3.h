/* API_HarlenP3: C interface of the Harlen/P3 sensor head library (UDP commands, frames, flash). */
#ifndef API_HARLENP3_H
#define API_HARLENP3_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define HARLEN_API __attribute__((visibility("default")))
#else
#define HARLEN_API
#endif

/* Results of the functions that return int32_t (0 or more is success). */
#define HARLEN_OK 0
#define HARLEN_FAILED (-1)        /* failed exchange, or a state that forbids the call */
#define HARLEN_FRAME_TIMEOUT (-2) /* no frame in time */
#define HARLEN_BAD_REPLY (-3)     /* wrong reply, frame error or verify mismatch */
#define HARLEN_BAD_ARGUMENT (-4)  /* checked before anything is sent; a handle other than the open one counts as bad */

/*
 * One device per process. Settings, read from the environment at each Harlen_Open:
 *   QUENDA_HARLEN_ADDRESS        the device's address (dotted quad); default: the
 *                                address given to Harlen_Open
 *   QUENDA_HARLEN_COMMAND_PORT   replaces the command port argument (plug-in: 43520)
 *   QUENDA_HARLEN_DATA_PORT      replaces the data port argument (plug-in: 4999)
 *   QUENDA_HARLEN_DISCOVERY_PORT the device's GigE Vision discovery port (3956)
 * Only datagrams from the device's address (and, for replies, its command port) are
 * taken; others are dropped and counted. Image datagrams are taken only from the head's
 * data port, the port its frames come from: the port of the first frame that completes
 * after Harlen_Open (until then each reception takes the port of the first datagram the
 * device's address sends it). Datagrams of another port of the device's address are
 * dropped and counted, so they never cut a frame nor stand in for a part of it.
 */
typedef struct HarlenDevice HarlenDevice;

typedef struct HarlenDeadPixel {
    uint16_t column;
    uint16_t row;
} HarlenDeadPixel;

/* Handle, status and single registers. */
HARLEN_API HarlenDevice* Harlen_Open(const char* address, uint16_t commandPort, uint16_t dataPort,
                                     uint32_t sendTimeoutMs, uint32_t receiveTimeoutMs);
/* Puts the head in standby and frees the handle: the register exchange's result;
 * HARLEN_BAD_ARGUMENT for a null, unknown or already closed handle. */
HARLEN_API int32_t Harlen_Close(HarlenDevice* h);
/* 1 when the head reports itself ready, else 0 (also for a null or stale handle): a state, not a result code. */
HARLEN_API int32_t Harlen_GetStatus(HarlenDevice* h);
HARLEN_API int32_t Harlen_GetVersions(HarlenDevice* h, uint16_t* v1, uint16_t* v2, uint16_t* v3, uint16_t* library);
HARLEN_API int32_t Harlen_GetInput(HarlenDevice* h, uint8_t* inputs);
HARLEN_API int32_t Harlen_SetOutput(HarlenDevice* h, uint8_t outputs);
HARLEN_API int32_t Harlen_GetTemperature(HarlenDevice* h, double* head, double* sensor);
HARLEN_API int32_t Harlen_SetDistanceIndicator(HarlenDevice* h, uint16_t code);
HARLEN_API int32_t Harlen_SetViewfinder(HarlenDevice* h, uint8_t on);
HARLEN_API int32_t Harlen_SetLaser(HarlenDevice* h, uint8_t state);
HARLEN_API int32_t Harlen_SetLaserPower(HarlenDevice* h, uint32_t power);
HARLEN_API int32_t Harlen_GetRegister(HarlenDevice* h, uint32_t n, uint8_t* value);

/* Frames. */
/* Arms one reception and starts the head's frame; -1 in acquisition mode 0 or while a reception
 * runs. A launch whose register write fails returns that failure; the head may or may not have
 * acted on it, and the next launch takes its own frame either way. */
HARLEN_API int32_t Harlen_LaunchAcquisition(HarlenDevice* h, uint32_t timeoutMs);
/* Waits at most 5,000 ms for the launched reception to end and returns its result: 0 for a whole
 * frame, -2 when it stopped arriving (or the wait ran out), -3 for a broken one; -4 for a null
 * argument, -1 when no receive thread runs. *size is set to 0, then to the bytes that
 * Harlen_GetImage copies.
 * Threads: in acquisition modes 1 and 2 (line frames) the calling thread receives the frame's
 * datagrams itself when it calls this within about 20 ms of the launch; a later call finds the
 * library's receive thread receiving it, as it receives every frame of modes 3 and 4. A reception
 * that outlasts the 5,000 ms goes on on the receive thread and a later wait reports it. Either way
 * the results and the frame are the same. A Harlen_Close from another thread during a wait waits
 * for the reception to end (at most the inactivity limit). Neither this nor Harlen_GetImage takes
 * the library's lock: do not call them while another thread launches. */
HARLEN_API int32_t Harlen_WaitForImageReady(HarlenDevice* h, uint32_t* size);
/* Copies the last frame, the size the wait reported (at most 2,240,988 bytes), into the caller's
 * `destination`; -1 unless that reception completed, -4 for a null argument. */
HARLEN_API int32_t Harlen_GetImage(HarlenDevice* h, void* destination);

/* Acquisition settings. */
HARLEN_API int32_t Harlen_SetAcquisitionMode(HarlenDevice* h, uint8_t mode, uint8_t subMode);
HARLEN_API int32_t Harlen_SetWindowSize(HarlenDevice* h, uint16_t column, uint16_t row, uint16_t width, uint16_t height);
HARLEN_API int32_t Harlen_SetTriggerSignal(HarlenDevice* h, uint8_t polarity, uint16_t duration);
HARLEN_API int32_t Harlen_SetIntegrationParameters(HarlenDevice* h, uint16_t ti, uint16_t ri, uint16_t rpos);
HARLEN_API int32_t Harlen_SetThreshold(HarlenDevice* h, uint16_t threshold);
HARLEN_API int32_t Harlen_SetFilter(HarlenDevice* h, uint8_t count, const uint16_t* coefficients);
HARLEN_API int32_t Harlen_SetDeadPixels(HarlenDevice* h, uint8_t count, const HarlenDeadPixel* list);

/* HDR. */
HARLEN_API int32_t Harlen_SetHDR(HarlenDevice* h, uint8_t slopes, uint32_t kneePoint2, uint8_t vlow3, uint32_t kneePoint1, uint8_t vlow2);
HARLEN_API int32_t Harlen_SetHDRSlopes(HarlenDevice* h, uint8_t slopes);
HARLEN_API int32_t Harlen_GetHDRSlopes(HarlenDevice* h, uint8_t* slopes);
HARLEN_API int32_t Harlen_SetHDRExpMode(HarlenDevice* h, uint8_t mode);
HARLEN_API int32_t Harlen_GetHDRExpMode(HarlenDevice* h, uint8_t* mode);
HARLEN_API int32_t Harlen_SetHDRExposureTime(HarlenDevice* h, uint32_t time);
HARLEN_API int32_t Harlen_GetHDRExposureTime(HarlenDevice* h, uint32_t* time);
HARLEN_API int32_t Harlen_SetHDRKneepoint1(HarlenDevice* h, uint32_t value);
HARLEN_API int32_t Harlen_SetHDRKneepoint2(HarlenDevice* h, uint32_t value);
HARLEN_API int32_t Harlen_GetHDRKneePoint1(HarlenDevice* h, uint32_t* value);
HARLEN_API int32_t Harlen_GetHDRKneePoint2(HarlenDevice* h, uint32_t* value);
HARLEN_API int32_t Harlen_SetHDRVlow(HarlenDevice* h, uint8_t which, uint8_t level, uint8_t flag);
HARLEN_API int32_t Harlen_GetHDRVlow(HarlenDevice* h, uint8_t which, uint8_t* level, uint8_t* bit6, uint8_t* bit7);

/* Gain and offset. */
HARLEN_API int32_t Harlen_SetAnalogGain(HarlenDevice* h, uint8_t gain);
HARLEN_API int32_t Harlen_GetAnalogGain(HarlenDevice* h, uint8_t* gain);
HARLEN_API int32_t Harlen_SetDigitalGain(HarlenDevice* h, uint8_t first, uint8_t second);
HARLEN_API int32_t Harlen_GetDigitalGain(HarlenDevice* h, uint8_t* first, uint8_t* second, uint8_t* third);
HARLEN_API int32_t Harlen_SetBlackOffset(HarlenDevice* h, int32_t offset);
HARLEN_API int32_t Harlen_GetBlackOffset(HarlenDevice* h, uint16_t* offset);

/* Sensor flash. */
HARLEN_API int32_t Harlen_GetCalibrationSize(HarlenDevice* h, uint32_t* size);
HARLEN_API int32_t Harlen_ReadCalibration(HarlenDevice* h, void* destination);
HARLEN_API int32_t Harlen_StoreCalibration(HarlenDevice* h, const void* data, uint32_t count, uint32_t* progress);
HARLEN_API int32_t Harlen_WriteData(HarlenDevice* h, uint32_t address, const void* data, uint32_t count, uint32_t* progress);
HARLEN_API int32_t Harlen_VerifyData(HarlenDevice* h, uint32_t address, const void* data, uint32_t count);

#ifdef __cplusplus
}
#endif

#endif
