/* The 77 functions shared by API_Brisel and API_PellixII (two builds of one library); included by api_brisel.h and api_pellixii.h. */
/*
 * Do not include this file yourself: api_brisel.h declares the functions as Brisel_<name>,
 * api_pellixii.h as PellixII_<name>, each through BRISEL_PELLIXII_NAME. Both libraries drive a
 * scanner's control unit (the ECU) and its two-imager sensor head over USB.
 *
 * The device: one per process, opened by index with OpenBoard; every other function works on it.
 * The handle argument is what OpenBoard returned (0); only CloseBoard looks at it.
 *
 * Threads: any thread may call; every function that exchanges a command and its reply holds the
 * library's one re-entrant lock from its first transfer to its last, so replies never mix. The
 * maintenance functions (the flash updates, SetEcuID) must run with no other call in flight.
 *
 * Buffers: every pointer is borrowed for the call; the caller allocates every buffer with the
 * size given beside it. Paths are UTF-8.
 *
 * Choosing the USB backend, read once when the library first needs its device:
 *   QUENDA_BRISEL_USB (API_Brisel) or QUENDA_PELLIXII_USB (API_PellixII) = "simulated": an
 *   in-process simulated unit instead of a real one (tests, demonstrations);
 *   QUENDA_BRISEL_USB_VENDOR, QUENDA_BRISEL_USB_PRODUCT: hexadecimal identifiers of the devices
 *   counted by OpenBoard's index (default vendor 04B4, any product).
 */
#ifndef BRISEL_PELLIXII_RESULTS
#define BRISEL_PELLIXII_RESULTS

#include <stdint.h>

#if defined(__GNUC__)
#define BRISEL_PELLIXII_API __attribute__((visibility("default")))
#else
#define BRISEL_PELLIXII_API
#endif

/* Results (int32_t). A head-register reply's non-zero status byte is passed through as the
 * result as it stands; the head answers 3 while busy and 7 on a time-out. */
#define BRISEL_OK 0
#define BRISEL_FAILED (-1)         /* a transfer or reply failed (no device, USB error, time-out) */
#define BRISEL_FILE_NOT_FOUND 1    /* an update file cannot be opened */
#define BRISEL_BAD_ARGUMENT 2      /* an argument out of range, or an update file refused */
#define BRISEL_NOT_READY 3         /* no raw image ready; the focus laser or a flash not ready */
#define BRISEL_VERIFY_ERRORS 4     /* the control unit's FPGA image read back differs */
#define BRISEL_FIFO_FLAG_FIRST 7   /* processed images: the FIFO's first flag (register 6 bit 8 / 9) */
#define BRISEL_FIFO_FLAG_SECOND 8  /* processed images: the FIFO's second flag (bit 10 / 11) */
#define BRISEL_STATUS_BUSY 3       /* head status: busy */
#define BRISEL_STATUS_TIMEOUT 7    /* head status: time-out (WaitEventImageProcessed of API_PellixII too) */

#define BRISEL_PROCESSED_IMAGE_BYTES 4608 /* one processed image, GetProcessedImage */
#define BRISEL_DEAD_PIXEL_ENTRIES 512     /* one imager's dead-pixel table: 512 x 32 bits (2,048 bytes) */
#define BRISEL_LUT_BYTES 256
#define BRISEL_FILTER_COEFFICIENTS 11
#define BRISEL_RAW_TRANSFER_BYTES 0xFE00  /* raw images move in transfers of at most this size */
#define BRISEL_HANDLE_CLOSED (-1)

typedef int64_t BriselHandle;

#endif /* BRISEL_PELLIXII_RESULTS */

#ifdef BRISEL_PELLIXII_NAME
#define BX_FN(name) BRISEL_PELLIXII_NAME(name)

#ifdef __cplusplus
extern "C" {
#endif

/* Board. OpenBoard: opens device `index` (0..15); prints "Board open\n" and returns the handle 0,
 * or prints "Board not open\n" and returns -1. CloseBoard: closes the device when `handle` is the
 * open one (0), else -1. UsbReset: resets the USB device; 0. GetApiVersion: 0 and 2. */
BRISEL_PELLIXII_API BriselHandle BX_FN(OpenBoard)(uint8_t index);
BRISEL_PELLIXII_API int32_t BX_FN(CloseBoard)(BriselHandle handle);
BRISEL_PELLIXII_API int32_t BX_FN(UsbReset)(BriselHandle handle);
BRISEL_PELLIXII_API int32_t BX_FN(GetApiVersion)(uint8_t* major, uint8_t* minor);

/* Control-unit information and I/O: one command and its reply each; -1 when the reply fails. */
BRISEL_PELLIXII_API int32_t BX_FN(GetAutotestStatus)(BriselHandle handle, uint8_t* status); /* 0 ready, 4 busy */
BRISEL_PELLIXII_API int32_t BX_FN(GetPCBRevision)(BriselHandle handle, uint8_t* revision);
BRISEL_PELLIXII_API int32_t BX_FN(GetEcuInput)(BriselHandle handle, uint8_t* inputs);   /* 4 digital inputs */
BRISEL_PELLIXII_API int32_t BX_FN(GetEcuOutput)(BriselHandle handle, uint8_t* outputs); /* 4 digital outputs */
BRISEL_PELLIXII_API int32_t BX_FN(GetEcuSoftVersion)(BriselHandle handle, uint8_t* major, uint8_t* minor);
BRISEL_PELLIXII_API int32_t BX_FN(GetEcuVolatile)(BriselHandle handle, uint32_t* value); /* kept while powered; bit 0: encoders initialised */
BRISEL_PELLIXII_API int32_t BX_FN(SetEcuVolatile)(BriselHandle handle, uint32_t value);
BRISEL_PELLIXII_API int32_t BX_FN(SetEcuOutput)(BriselHandle handle, uint8_t outputs);   /* 0..15, else 2 */
BRISEL_PELLIXII_API int32_t BX_FN(GetEcuFpgaVersion)(BriselHandle handle, uint8_t* low, uint8_t* high);
BRISEL_PELLIXII_API int32_t BX_FN(GetCurrentError)(BriselHandle handle, uint16_t* error); /* register 6 */
BRISEL_PELLIXII_API int32_t BX_FN(GetTriggerRefused)(BriselHandle handle, uint8_t* count);

/* Head information (imager A's page); the result is the reply's status. */
BRISEL_PELLIXII_API int32_t BX_FN(GetCmdCrcError)(BriselHandle handle, uint8_t* count);
BRISEL_PELLIXII_API int32_t BX_FN(GetIoTemperature)(BriselHandle handle, uint8_t* raw); /* degrees C = raw x 75 / 255 */
BRISEL_PELLIXII_API int32_t BX_FN(GetSensorStatus)(BriselHandle handle, uint8_t* status);
BRISEL_PELLIXII_API int32_t BX_FN(GetSensorFpgaVersion)(BriselHandle handle, uint8_t* major, uint8_t* minor, uint8_t* flag);
BRISEL_PELLIXII_API int32_t BX_FN(GetSensorSoftVersion)(BriselHandle handle, uint8_t* major, uint8_t* minor);

/* Power, modes and trigger. SetModeAcquisition: mode 0..3, trigger kind 0..2. SetModeSensor:
 * kind 0..2 (1 is a pulse). SetModeTest: 0 or 1. SetTriggerSource: source 0..2, coder channel
 * 0..3. Polarities 0 or 1. Out of range: 2, nothing written. */
BRISEL_PELLIXII_API int32_t BX_FN(GetSensorPowerState)(BriselHandle handle, uint8_t* on);
BRISEL_PELLIXII_API int32_t BX_FN(SetSensorPowerState)(BriselHandle handle, uint8_t on);
BRISEL_PELLIXII_API int32_t BX_FN(SetModeAcquisition)(BriselHandle handle, uint8_t mode, uint8_t triggerKind);
BRISEL_PELLIXII_API int32_t BX_FN(SetModeSensor)(BriselHandle handle, uint8_t imager, uint8_t kind);
BRISEL_PELLIXII_API int32_t BX_FN(SetModeTest)(BriselHandle handle, uint8_t on);
BRISEL_PELLIXII_API int32_t BX_FN(SetTriggerSource)(BriselHandle handle, uint8_t source, uint8_t channel);
BRISEL_PELLIXII_API int32_t BX_FN(SetTriggerInPolarity)(BriselHandle handle, uint8_t polarity);
BRISEL_PELLIXII_API int32_t BX_FN(SetTriggerOutWaveform)(BriselHandle handle, uint8_t polarity, uint16_t width);
BRISEL_PELLIXII_API int32_t BX_FN(ResetUartToSensor)(BriselHandle handle);

/* Imager settings: imager 1 (A), 2 (B) or 3 (both, for writes); the result is the reply's status. */
BRISEL_PELLIXII_API int32_t BX_FN(SetCmosSensorDelay)(BriselHandle handle, uint8_t imager, uint8_t value);
BRISEL_PELLIXII_API int32_t BX_FN(SetLaserState)(BriselHandle handle, uint8_t imager, uint8_t on);
BRISEL_PELLIXII_API int32_t BX_FN(SetFlashDelay)(BriselHandle handle, uint8_t imager, uint8_t value);
BRISEL_PELLIXII_API int32_t BX_FN(SetPowerLaser)(BriselHandle handle, uint8_t imager, uint8_t power);
BRISEL_PELLIXII_API int32_t BX_FN(SetLaserMode)(BriselHandle handle, uint8_t imager, uint8_t mode);
BRISEL_PELLIXII_API int32_t BX_FN(SetScalerVertical)(BriselHandle handle, uint8_t imager, uint8_t value);
BRISEL_PELLIXII_API int32_t BX_FN(SetIoTTL)(BriselHandle handle, uint8_t value);
BRISEL_PELLIXII_API int32_t BX_FN(SetIoLED)(BriselHandle handle, uint8_t on);
BRISEL_PELLIXII_API int32_t BX_FN(SetIntegrationValues)(BriselHandle handle, uint8_t imager, uint16_t time);
BRISEL_PELLIXII_API int32_t BX_FN(GetIntegrationValues)(BriselHandle handle, uint8_t imager, uint16_t* time);
BRISEL_PELLIXII_API int32_t BX_FN(SetSizeAcquisition)(BriselHandle handle, uint8_t imager, uint16_t first, uint16_t second); /* first 1..1020, second not 0 */
BRISEL_PELLIXII_API int32_t BX_FN(GetSizeAcquisition)(BriselHandle handle, uint8_t imager, uint16_t* first, uint16_t* second);
BRISEL_PELLIXII_API int32_t BX_FN(SetRawImageFirstColumn)(BriselHandle handle, uint8_t imager, uint16_t column);
BRISEL_PELLIXII_API int32_t BX_FN(GetRawImageFirstColumn)(BriselHandle handle, uint8_t imager, uint16_t* column);
BRISEL_PELLIXII_API int32_t BX_FN(SetLutThresholds)(BriselHandle handle, uint8_t imager, uint8_t first, uint8_t second);
BRISEL_PELLIXII_API int32_t BX_FN(GetLutThresholds)(BriselHandle handle, uint8_t imager, uint8_t* first, uint8_t* second);
BRISEL_PELLIXII_API int32_t BX_FN(SetLutParameters)(BriselHandle handle, uint8_t imager, const uint8_t lut[256]);
BRISEL_PELLIXII_API int32_t BX_FN(GetLutParameters)(BriselHandle handle, uint8_t imager, uint8_t lut[256]);
BRISEL_PELLIXII_API int32_t BX_FN(SetFilterCoeff)(BriselHandle handle, uint8_t imager, const uint8_t coefficients[11]);
BRISEL_PELLIXII_API int32_t BX_FN(GetFilterCoeff)(BriselHandle handle, uint8_t imager, uint8_t coefficients[11]);
BRISEL_PELLIXII_API int32_t BX_FN(SetFilterDivider)(BriselHandle handle, uint8_t imager, uint8_t divider);
BRISEL_PELLIXII_API int32_t BX_FN(GetFilterDivider)(BriselHandle handle, uint8_t imager, uint8_t* divider);
/* which 1 or 2, value <= 4095 (else 2); 3 when the focus laser is not ready. */
BRISEL_PELLIXII_API int32_t BX_FN(SetFocusLaser)(BriselHandle handle, uint8_t which, uint16_t value);
/* Integration time (us), acquisition delay (the head's one-byte CMOS delay: above 255 gives 2,
 * nothing written) and the control unit's value, per imager; stops at the first failing step. */
BRISEL_PELLIXII_API int32_t BX_FN(SetIntegrationParameters)(BriselHandle handle, uint16_t timeA, uint16_t delayA, uint16_t valueA,
                                        uint16_t timeB, uint16_t delayB, uint16_t valueB);
BRISEL_PELLIXII_API int32_t BX_FN(SetAcquisitionParameters)(BriselHandle handle, uint16_t timeA, uint16_t delayA, uint16_t valueA,
                                        uint16_t timeB, uint16_t delayB, uint16_t valueB, uint8_t threshold1A,
                                        uint8_t threshold2A, uint8_t threshold1B, uint8_t threshold2B,
                                        uint8_t powerA, uint8_t powerB);
/* The same in one batched packet without a reply (no delay): always 0. */
BRISEL_PELLIXII_API int32_t BX_FN(PostIntegrationParameters)(BriselHandle handle, uint16_t timeA, uint16_t valueA, uint16_t timeB,
                                         uint16_t valueB);
BRISEL_PELLIXII_API int32_t BX_FN(PostAcquisitionParameters)(BriselHandle handle, uint16_t timeA, uint16_t valueA, uint16_t timeB,
                                         uint16_t valueB, uint8_t threshold1A, uint8_t threshold2A,
                                         uint8_t threshold1B, uint8_t threshold2B, uint8_t powerA, uint8_t powerB);

/* Images. GetProcessedImage: type 1 (imager A) or 2 (B), 4,608 bytes; 7 or 8 when that FIFO's
 * flags are set after the read. WaitEventImageProcessed: blocks until the control unit reports a
 * processed image or the event endpoint's time-out passes (API_Brisel: 0 either way; API_PellixII:
 * 7 when none came). GetRawImage: imager 1 or 2, `length` bytes into `destination`; 3 when no raw
 * image is ready. LaunchTrigger: kinds 2, 3 and 4 (else 2, nothing sent). */
BRISEL_PELLIXII_API int32_t BX_FN(GetProcessedImage)(BriselHandle handle, uint8_t type, uint8_t* destination);
BRISEL_PELLIXII_API int32_t BX_FN(GetProcessedImageFifoLevel)(BriselHandle handle, uint8_t type, uint8_t* level);
BRISEL_PELLIXII_API int32_t BX_FN(ResetProcessedImageFifos)(BriselHandle handle);
BRISEL_PELLIXII_API int32_t BX_FN(WaitEventImageProcessed)(BriselHandle handle);
BRISEL_PELLIXII_API int32_t BX_FN(GetRawImage)(BriselHandle handle, uint8_t imager, uint8_t* destination, uint32_t length);
BRISEL_PELLIXII_API int32_t BX_FN(LaunchTrigger)(BriselHandle handle, uint8_t a, uint8_t kind, uint8_t b);

/* Coders: bank 0 or 1 of three counters; counts up to 0x3FFFFFF (else 2). */
BRISEL_PELLIXII_API int32_t BX_FN(GetCoderPosition)(BriselHandle handle, uint8_t bank, int32_t* c0, int32_t* c1, int32_t* c2);
BRISEL_PELLIXII_API int32_t BX_FN(SetCoderPosition)(BriselHandle handle, uint8_t bank, int32_t c0, int32_t c1, int32_t c2);
BRISEL_PELLIXII_API int32_t BX_FN(GetCoderFilterPeriod)(BriselHandle handle, uint8_t bank, uint8_t* period);
BRISEL_PELLIXII_API int32_t BX_FN(SetCoderFilterPeriod)(BriselHandle handle, uint8_t bank, uint8_t period);

/* Sensor-head flash. The flash ready waits give up after about two seconds with 3. Dead-pixel
 * tables are 512 entries (imager 1 or 2), stored little-endian. */
BRISEL_PELLIXII_API int32_t BX_FN(GetSensorID)(BriselHandle handle, uint32_t* identifier);
BRISEL_PELLIXII_API int32_t BX_FN(SetSensorID)(BriselHandle handle, uint32_t identifier);
BRISEL_PELLIXII_API int32_t BX_FN(ReadDeadPixels)(BriselHandle handle, uint8_t imager, int32_t table[512]);
BRISEL_PELLIXII_API int32_t BX_FN(StoreDeadPixels)(BriselHandle handle, uint8_t imager, const int32_t table[512]);
BRISEL_PELLIXII_API int32_t BX_FN(LoadDeadPixels)(BriselHandle handle, uint8_t imager);
BRISEL_PELLIXII_API void BX_FN(ProtectFlash)(BriselHandle handle, uint8_t protect);

/* Control unit identity and updates. Update files are checked whole before anything is written:
 * 1 when the file cannot be opened, 2 when it is refused (firmware over 64 KiB, a head bitstream
 * without its synchronisation pattern, a control-unit FPGA image over 2 MiB or empty: an empty one
 * would only erase the start of the unit's configuration). UpdateFpgaECU programs size / 264 + 1
 * pages of 264 bytes, the bytes past the image 0xFF, then reads the image back: 4 when any byte
 * differs. */
BRISEL_PELLIXII_API int32_t BX_FN(GetEcuID)(BriselHandle handle, uint32_t* identifier);
BRISEL_PELLIXII_API int32_t BX_FN(SetEcuID)(BriselHandle handle, uint32_t identifier);
BRISEL_PELLIXII_API int32_t BX_FN(UpdateFirmwareECU)(BriselHandle handle, const char* path);
BRISEL_PELLIXII_API int32_t BX_FN(UpdateFpgaECU)(BriselHandle handle, const char* path);

#ifdef __cplusplus
}
#endif

#undef BX_FN
#endif /* BRISEL_PELLIXII_NAME */
