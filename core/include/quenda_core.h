/* QuendaCore: the toolkit's C interface, the 110 exports of libQuendaCore.so grouped by family. */
#ifndef QUENDA_CORE_H
#define QUENDA_CORE_H

#include <stdbool.h>
#include <stdint.h>

#include "quenda_codes.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Conventions of every export
 * - Threads: every export is called on the host's thread, the one that runs the toolkit's event loop
 *   (the sensor callback and the client callback run there too). Only QD_GetProgress, QD_Cancel and
 *   QD_ResetProgress may be called from another thread while a long computation runs.
 * - Buffers: every pointer belongs to the caller, is only used during the call and must hold the
 *   size each declaration gives; "may be null" says where null is accepted. Arrays the toolkit
 *   allocates for the caller are said so, with how to release them.
 * - Texts: "char*" texts are 8-bit; the register functions exchange UTF-8 for the named settings.
 *   Wide texts ("uint16_t*") are zero-terminated UTF-16.
 * - Errors: a failing export returns false (or its failure value) and stores a toolkit error code
 *   that QD_GetLastErrorCode reads and clears; success leaves the code unchanged unless said.
 *
 * Toolkit error codes (QD_GetLastErrorString gives the text in the selected language):
 *   0 no error; 1 no sensor calibration found; 2 bad installation; 3 sensor overflow;
 *   4 calibration file not found; 5 calibration file corrupted; 6 unknown machine type;
 *   7 scan-line buffer empty; 8 scan-line buffer full; 9 null callback function;
 *   10 LUT (threshold) over range; 11 laser power over range; 12 integration time over range;
 *   13 and 29 cannot connect to the scanner; 14 unable to read the machine file; 15 scan method over range;
 *   16 frequency over range; 18 invalid positioning matrix; 19 video settings not found;
 *   20 scanner mutex time-out; 21 machine mutex time-out; 22 machine position buffer empty;
 *   23 machine position buffer full; 24 toolkit not initialised; 25 function not implemented
 *   (also: the scanner lacks the capability asked for); 27 bad parameter; 28 machine type definition
 *   not found; 30 unable to get the sensor parameters; 31 filter over range; 34 unable to load the
 *   sensor; 35 machine not initialised; 36 not enough memory; 37 index over range; 38 scan window
 *   already opened; 39 positioning window already opened; 40 plug number over range; 41 internal error
 *   (also: a toolkit window that cannot be opened); 42 server not found; 43 socket error;
 *   45 scan in progress; 48 decimation over range; 49 scan not initialised; 50 scanner switched off;
 *   51 the calibration file list does not fit; 52, 53 cannot identify the diameter; 54 incorrect
 *   diameter; 55 not enough data; 56 positions too close; 57 a probe calibration is running;
 *   58 no probe calibration running; 59 unknown probe calibration type; 60 probe calibration failed;
 *   62 no open positioning window; 63 scan lock refused; 64 read error; 65 write error;
 *   66 computation failed; 67 computation cancelled.
 */

/* The client callback: a one-byte code and a data block valid only during the call (copy what you keep).
   Codes: 10 positioning results, 11/15/17 video set-up window events, 12 a command starts (4 bytes: scan
   method flags), 13 its acquisition ends, 14 its digitisation ends, 30 a line and its position are queued
   (call QD_GetXYZLaserLine), 31 a line needs a machine position (8 bytes: trigger id, line counter),
   32 stripes held by a stopped scan window, 33 arm acquisition frequency, 60-65 probe calibration window,
   255 an asynchronous failure (4 bytes: the error code). */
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

/* The scanner's video parameters (48 bytes), exchanged whole with the plug-in. */
typedef struct QD_VideoParameters {
    uint8_t LUTThreshold, LUTThresholdB, LaserPower, IntegrationTime, IntegrationTimeB;
    uint8_t HardwareFilter; /* 0 to 4 */
    uint8_t reserved6[2];
    double SoftwareFilter;
    uint8_t CleanEdges, AutoSettings, HighContrast, HCBlackOrWhite, HCIntegrationTimeBlack, HCIntegrationTimeWhite;
    uint16_t HCLaserAreaCeiling, HCLaserAreaThreshold;
    uint8_t AQC, AdvancedAQC, DepthOfFieldOn, DepthOfField, MaximumInclinationOn, MaximumInclination;
    uint8_t IsolatedPointsRemovalOn, reserved33;
    uint16_t IsolatedPointsRemoval;
    uint8_t ExposureToleranceOn, reserved37;
    uint16_t ExposureTolerance;
    uint8_t WidthOfFieldOn, WidthOfField;
    uint8_t reserved42[6];
} QD_VideoParameters;

/* The calibration's per-model video defaults (80 bytes), filled by QD_GetDefaultSensorParameters. */
typedef struct QD_ModelVideoDefaults {
    uint8_t bytes[80];
} QD_ModelVideoDefaults;

/* The calibration file list (2016 bytes) of QD_GetCalibrationFileList. */
typedef struct QD_CalibrationFileList {
    uint8_t filled;        /* 1 once filled */
    uint8_t reserved[3];
    uint32_t count;        /* number of names */
    int32_t current;       /* offset in text of the current calibration's name, -1 when not listed */
    uint32_t used;         /* bytes of text in use */
    char text[2000];       /* the file names, each zero-terminated, one after the other */
} QD_CalibrationFileList;

/* The platform's window placement (44 bytes): length, flags, show command, minimised and maximised
   positions (x, y), normal rectangle (left, top, right, bottom). */
typedef struct QD_HostWindowPlacement {
    uint32_t length, flags, showCmd;
    int32_t minX, minY, maxX, maxY;
    int32_t left, top, right, bottom;
} QD_HostWindowPlacement;

/* A touch probe as it crosses the interface (72 bytes). */
typedef struct QD_ProbeRecord {
    char name[24];     /* 8-bit text (Windows-1252): written as at most 20 characters and a terminator;
                          read up to a terminator or the 24th byte */
    double x, y, z;    /* the ball centre in the flange frame, mm (all 0 with sigma 0: not calibrated) */
    double sigma;      /* the calibration's deviation, mm */
    double diameter;   /* the ball's diameter, mm; <= 0 (written: negated) when the diameter is found
                          automatically, its absolute value the nominal one */
    uint8_t triggered; /* 0 or 1 */
    uint8_t reserved[7];
} QD_ProbeRecord;

/* One stripe of a scan chain (QD_SaveCWQ, QD_LoadCWQ, QD_ClearScan, QD_SphereCalibration). */
typedef struct QD_ScanStripe {
    uint32_t count;       /* points in the arrays */
    uint32_t firstCount;  /* leading points of the first imager */
    uint32_t secondCount; /* following points of the second imager */
    double* points;       /* count x, y, z triples, millimetres */
    double* shading;      /* count triples or null */
    double pose[16];      /* the stripe's 4x4 transform, column-major */
    uint8_t flag;         /* 0 */
    struct QD_ScanStripe* next;
} QD_ScanStripe;

/* The high-level scan's event callback (QDHL_Scan): a value and a data block valid during the call. */
typedef void (*QD_ScanEventCallback)(int value, void* data, int32_t size);

/* ---- Start-up, shut-down and host integration ---- */

/* Starts the toolkit at low level: window (required: a live widget of the process's Qt application or
   one made by QDHost_CreateWindow of quenda_host.h; null or anything else is refused with error 41),
   machine type (QD_MachineType: 0, 1, 2, 9-15, 20, 21, 30, 40, 50-53, 60-66, 70, 74, 75, 90, 99, 100),
   calibration file name in the data folder's "Calibration" folder (null: the settings' current one,
   CurrentSensor, or the only file of that folder; error 1 when there is none; "" starts without a
   scanner: every scanner function then fails with error 24), version buffer of QD_VERSION_BUFFER_SIZE
   bytes or more (receives "v20.2.0"; may be null), client callback (required), client code (selects the
   private registers), language code ("US", "fr", ... or null), instance. The named calibration's plug-in
   is loaded here, so a missing or unloadable one fails here (4, 34), not at the first scan.
   The callback runs on this thread, inside the exports and the message loop. A started toolkit is
   shut down first. Errors, in the order tested: 6, 9, 41, 1, 27 (a name outside the calibration
   folder), 4, 34, 2, 20. */
bool QD_InitQUENDA(void* window, int machineType, const char* calibrationFile, char* version,
                   QD_ClientCallbackFunction callback, int clientCode, const char* language, unsigned instance);
/* The high-level start: the toolkit on the settings' current machine description (CurrentMachine) and
   calibration (CurrentSensor), with its own client callback (the host gives none and hears no client
   code: the toolkit's windows take the lines, see QDHL_Scan for how the host gets them; a host that
   then scans itself with QD_InitAcquisition and QD_BeginAcquisition is told of no line either, and
   takes the queued ones with QD_GetXYZLaserLine until it answers -1 with error 7). parentWindow
   as QD_InitQUENDA's window (required, error 41); the client window (may be null) parents the toolkit's
   dialogs. On an arm machine it loads the arm plug-in "<short name>/QD<short name>.so" (looked for beside
   the host program, beside this library, in its "quenda" folder, then in QUENDA_PLUGIN_DIR, as the
   scanner plug-ins are) and starts the arm; otherwise it connects the
   scanner and its counters. Every failure is also shown in an error box (on screen unless the process
   is unattended, QUENDA_MESSAGE_BOXES=unattended, or asks for boxes as text, =text: standard error).
   Errors as QD_InitQUENDA, 2 (no current machine),
   14 (machine file unreadable), 25 (a counter machine's scanner without counters), 41. */
bool QDHL_InitializeQuendaToolkit(void* parentWindow, int clientCode, void* clientWindow);
/* Shuts the toolkit down; switchOff (low byte) is the sensor state to leave the scanner in. */
void QD_EndQUENDA(int switchOff);
/* Makes the window the one the scanner plug-in notifies (passed on at once when a plug-in is loaded). */
bool QD_SetApplicationHwnd(void* clientWindow);
/* Lets the scanner plug-in filter a message of the host's loop; non-zero: handled, do not dispatch. */
int QD_PreTranslateMessage(void* message);

/* ---- High-level tasks (the toolkit's own windows) ----
   Each needs a started toolkit (else error 24 and nothing happens). Failures are shown in an error box
   (on screen when the process has a display and is not unattended) and leave the error code cleared. A
   window that cannot be shown (no widget application, or an unattended process for the modal dialogs)
   reports error 41 in that box. The positioning and scan windows are modeless: the call returns with the
   window open, and the host pumps (quenda_host.h) while it is used. Inside them Scan, Pause and Stop are
   pressed by the user, by QD_BeginAcquisition (Scan), QD_EndAcquisition (Pause) and QD_StopScan
   (positioning: Stop), or by QDHost_SendCommand on QDHost_TaskWindow(). On an arm, Scan switches the arm
   to its triggered mode and starts the scanner; each line is paired with the arm's pose by the toolkit. */
/* The options dialog (calibration and machine selection, drawing parameters), modal; with reinitialise
   non-zero a changed calibration or machine restarts the toolkit with the first start-up's arguments. */
void QDHL_Options(int reinitialise);
/* The positioning window on the current head's indices (one record "Arm" on an arm, whose buttons it
   then watches), frequency 15. The window shows the lines it takes; Compute identifies the scanner's
   positioning on the scanned sphere and Close hands the result to the toolkit, which stores it in the
   arm's machine description or the current head file. Stop writes the scan to "QDSphere0_<index>.cwq"
   in the sensor's data folder. */
void QDHL_Positioning(void);
/* The scan window on the current head's indices (or the arm), shown as a child of the toolkit's window.
   The host gets the lines through `callback` (may be null; stored until the next call): when the window
   is stopped with stripes held, callback(count, data, 4) runs on the host's thread while the window
   still holds them, and QD_GetLaserLine(0 .. count - 1, ...) reads each stripe's points and matrix. */
void QDHL_Scan(QD_ScanEventCallback callback);
/* The scanner plug-in's video set-up window, shown as a child of the toolkit's window. */
void QDHL_VideoSetup(void);

/* ---- Errors ---- */

/* Returns the toolkit error code and clears it. */
uint32_t QD_GetLastErrorCode(void);
/* Texts of a code (not of the stored one): both point into buffers of the library that the next call
   of either overwrites; the narrow one is at most 1023 bytes, empty when the text has characters the
   C locale cannot convert. */
const char* QD_GetLastErrorString(unsigned char code);
const uint16_t* QD_GetLastErrorStringU(unsigned char code);

/* ---- Acquisition and laser-line output ---- */

/* Acquisition: method flags (QD_ScanMethodFlag), frequency (lines per second, at least 2 unless
   QD_METHOD_REQUEST; arm machine types take at most the setting ArmMaxFrequency, default 250),
   smallest step between the poses of two output lines (mm), positioning matrix (16 doubles,
   QD_MATRIX_*), decimation 1 to 500. The extended form takes the 208-byte index record.
   Errors 15, 16, 18, 24, 29, 35, 48. */
bool QD_InitAcquisition(unsigned char method, unsigned frequency, float step, const double* positioning,
                        int decimation);
bool QD_InitAcquisitionExt(unsigned char method, unsigned frequency, float step, const void* indexRecord,
                           int decimation);
/* Starts the scanner's acquisition (QD_START; QD_START_RESUME leaves a scan held by QD_LockScan
   stopped); lines then arrive through callback code 30 (code 31 first asks for each line's pose on
   the machine types that need one). While a toolkit positioning or scan window is open, begin and end
   resume and pause its command. Errors 24, 29, 45, 49, 50. */
bool QD_BeginAcquisition(unsigned char mode);
/* Stops the scanner's acquisition (true when none runs); lines already queued can still be taken. */
bool QD_EndAcquisition(void);

/* One line as millimetre points; the number of lines queued before it, or -1 (errors 7, 20, 22, 24).
   xyz: 3 doubles a point, room for QD_LINE_POINTS_MAX points (first count + second count are written);
   pose: 16 doubles (QD_MATRIX_*), not written by a scan without positions; positionData: the byte given
   with the pose; colours: 1 + 3 x QD_LINE_POINTS_MAX bytes (byte 0 = 1 when colours follow). Every
   output may be null. A line the step filter drops returns a positive count with both counts 0. */
int QD_GetXYZLaserLine(int* firstCount, int* secondCount, double* xyz, double* pose, unsigned char* positionData,
                       int* lineNumber, int* frameId, unsigned char* colours);
/* QD_GetXYZLaserLine for a host that hands the points to another thread at once (a socket's send):
   the same line, bits, counts, result and errors, but the points are written past the processor's
   caches where it can (non-temporal stores, fenced before the call returns), so the host's buffer is
   not first fetched from the core that read it last. Best for a buffer the caller does not read
   again itself; xyz 8-byte aligned (16 is best). Same buffer sizes and threads as QD_GetXYZLaserLine. */
int QD_GetXYZLaserLineStreamed(int* firstCount, int* secondCount, double* xyz, double* pose,
                               unsigned char* positionData, int* lineNumber, int* frameId, unsigned char* colours);
/* The machine pose (16 doubles, column-major, element 15 = 1) of the oldest line waiting for one;
   the caller's array is not kept. A null pose or one whose element 15 is not above 0 carries no
   position: it is ignored (true, no error code: the line keeps waiting), logged at the first one of
   an acquisition and counted in the log at its end. Errors 21, 23, 24. */
bool QD_SetMachinePosition(const double* pose, const void* positionData);
/* The oldest line waiting for a pose has none: it is dropped (the host's answer to code 31 when the
   machine gave no pose for that trigger). */
bool QD_SetNoMachinePositionAvailable(void);
/* A centre (millimetres) added to every output point; checks nothing. */
void QD_SetSphereCenter(double x, double y, double z);

/* ---- Long computations (QD_Smoother, QD_SphereCalibration): progress and cancel ----
   These three may be called from any thread. */
/* Asks the running computation to stop (it then fails with error 67); with wait non-zero, pumps the
   thread's messages until it has stopped. False when nothing runs. */
bool QD_Cancel(unsigned char wait);
/* The running computation's progress, 0 to 1, or -1 after a reset. */
double QD_GetProgress(void);
/* Sets the progress to -1; false (and nothing changed) while a computation runs. */
bool QD_ResetProgress(void);

/* ---- Video settings and sensor control ----
   "Connects": starts the toolkit's sensor connection first (errors 24, 29 when it fails). A missing
   scanner capability gives error 25 without reaching the plug-in. */
/* Threshold >= 2 (error 10), integration time <= 7 (12), laser power <= 6 (11), checked before
   connecting. Connects. Once the plug-in took them the current setting name is "<Custom>"; when it
   refuses: error 29 and the name unchanged. */
bool QD_SetVideoSettings(unsigned char threshold, unsigned char integration, unsigned char laserPower);
/* The three values, and the current setting name into name (64 bytes, cut to fit); all four required
   (error 27). Connects. */
bool QD_GetVideoSettings(unsigned char* threshold, unsigned char* integration, unsigned char* laserPower,
                         char* name);
/* The integration time of each imager; second may be null, first is required (error 27). */
bool QD_GetCurrentIntegrationTime(unsigned char* first, unsigned char* second);
/* The plug-in's recorded settings: count, titles (an array of count pointers to 64-byte buffers) and
   the current setting name (64 bytes); each may be null. Titles need count first: at most 255 are
   written. */
bool QD_GetVideoSettingRecorded(unsigned char* count, char** titles, char* name);
/* Switches to a recorded setting; "<Default>" and "<Custom>" go to the plug-in unchecked, another name
   must be one of the titles (letter case ignored, else error 19). Connects. Error 29 when refused. */
bool QD_SetVideoSettingByName(const char* name);
/* The profile names of "VideoSettings.ini" (sensor's data folder) into 1024 wide characters: each
   zero-terminated, the list ended by an empty name. Null: error 27. */
bool QD_GetVideoSettingsProfiles(uint16_t* sections);
/* The plug-in's video parameters (48 bytes). Null: error 27. False when the plug-in refuses. */
bool QD_GetVideoSettingsParameters(QD_VideoParameters* parameters);
/* Applies field index (0 to 26) of the record, or the whole record (27). False when the plug-in refuses. */
bool QD_SetVideoSettingsParameters(int index, const QD_VideoParameters* parameters);
/* Reads or writes the profile section `name` of "VideoSettings.ini". False (error 29) when the plug-in
   refuses; null name or record: error 27. */
bool QD_GetIniVideoSettingsParameters(const char* name, QD_VideoParameters* parameters);
bool QD_SetIniVideoSettingsParameters(const char* name, const QD_VideoParameters* parameters);
/* Fills the record with the plug-in's defaults and applies them. Null: 27; no calibration yet: 1;
   error 29 when the plug-in refuses to apply them. */
bool QD_LoadAndApplyDefaultVideoParameterSettings(QD_VideoParameters* parameters);
/* The calibration's per-model video defaults (80 bytes). Null: 27; no calibration yet: 1. */
bool QD_GetDefaultSensorParameters(QD_ModelVideoDefaults* defaults);
/* The hardware filter (0 to 4); 0 with error 24 or 25 when it cannot be read. */
unsigned char QD_GetHardwareFilter(void);
/* Filter above 4: error 31 (checked first). Connects. */
bool QD_SetHardwareFilter(unsigned char filter);
/* The permanent laser, the distance LED, the external trigger's duration (microseconds) and the
   acquisition delay; each connects. A delay of 0 on a scanner without delays succeeds. */
bool QD_SetLaserPermanent(unsigned char on);
bool QD_SetBlueLED(unsigned char state);
bool QD_SetExternalTriggerDuration(uint16_t duration);
bool QD_SetAcquisitionDelay(uint16_t delay);
/* Whether the scanner is switched on (1) or off (0); on is required (error 27). */
bool QD_GetSensorState(unsigned char* on);
/* Switches the scanner on or off; error 45 while it scans, 29 when the plug-in refuses. */
bool QD_SetSensorState(unsigned char on);
/* The scanner's model number (5 "Pellix PL30" ... 23 "PellixIII", 11 "Fictor SIM", 0 unknown) and the
   calibration's serial number (0 without calibration; may be null). Error 30 when the plug-in gives no
   parameters. */
bool QD_GetSensorType(unsigned char* model, int* serial);
/* The scanner's digital inputs and outputs (values 0 to 15 go to the high nibble); error 29 when the
   plug-in refuses. */
bool QD_GetInput(unsigned char* inputs);
bool QD_SetOutput(unsigned char outputs);
/* Presets the counters to six corrected axis values X, Y, Z, A, B, C. Errors 24, 25, 35. */
bool QD_SetPresetAxis(const double* axes);
/* The files "*.CAL*" (any letter case) of the data folder's "Calibration" folder. Null: 27; names
   that do not fit the 2000 bytes: 51 (the names stored so far stay). */
bool QD_GetCalibrationFileList(QD_CalibrationFileList* list);
/* The laser plane's four corners (x, y of each, 8 doubles, millimetres) of the first or second imager.
   Errors 24, 29, 41 (null); 50 without calibration, with the default corners written. */
bool QD_GetLaserPlaneCorners(double* corners, unsigned char secondCamera);

/* ---- Per-client registers ----
   They need no started toolkit. A number below 65536 selects one of the toolkit's named settings of
   the function's type; 65536 and above selects private register (number >> 16) of the client code
   given at start-up (0 before), for the DWORD, bool and string functions only. A number that selects
   nothing leaves the output unchanged (string: empty text when size is not 0) and stores nothing; a
   read-only setting ignores writes. A null output reads nothing. */
void QD_ReadRegister_DWORD(int index, uint32_t* value);
/* Index 89: the window placement of the window called windowName (UTF-8) into placement, and into value
   whether all of it was stored. */
void QD_ReadRegister_bool(int index, bool* value, const char* windowName, QD_HostWindowPlacement* placement);
void QD_ReadRegister_double(int index, double* value);
void QD_ReadRegister_int(int index, int* value);
/* Named settings in UTF-8, private registers in the host's 8-bit code page, into size bytes; a text
   that does not fit with its terminator comes back empty. Index 32: the data folder at level *level
   (1 the folder, 2 the sensor's folder; null: 1). */
void QD_ReadRegister_string(int index, char* text, uint16_t size, int* level);
void QD_WriteRegister_DWORD(int index, uint32_t value);
void QD_WriteRegister_bool(int index, unsigned char value);
void QD_WriteRegister_double(int index, double value);
void QD_WriteRegister_int(int index, int value);
/* Index 89 stores placement (null: forgets it) for the window called text. */
void QD_WriteRegister_string(int index, const char* text, const QD_HostWindowPlacement* placement);

/* ---- Windows of the toolkit and of the scanner plug-in ----
   The windows belong to the toolkit and run on the host's thread, inside its message loop (pump it while
   one is open). The video set-up window functions drive the plug-in's own window. */
/* Opens the modeless positioning window (shown when visible) on up to 60 index records (176 bytes each;
   208 for Ext), which replace the toolkit's; indices may be null with count 0 only when adding is allowed
   on a machine that is not an arm. window (may be null) receives its handle, playEnabled (may be null)
   whether Scan can be pressed. sphereDiameter > 0 fixes the diameter (else the setting SphereDiameter);
   supportDirection 0-6 is stored, 255 keeps the setting; automatic computes, saves and closes after Stop.
   While it is open: QD_BeginAcquisition and QD_EndAcquisition press Scan and Pause, QD_StopScan presses
   Stop; code 12 announces each start (call QD_StartScannerAcquisitionInPositioning then), code 31 asks
   for each line's pose on machines outside types 1 to 9, and the window takes the lines itself (no
   code 30); code 10 carries the result when it closes. Errors 15, 16, 24, 28, 29, 35, 37, 38, 41. */
bool QD_OpenPositioningWindow(void* host, unsigned char scanMethod, const QD_PublicIndex* indices,
                              unsigned char count, unsigned char visible, void** window, unsigned char* playEnabled,
                              unsigned frequency, double sphereDiameter, unsigned char allowAddDelete,
                              unsigned char displayOnOffButtons, unsigned char automatic,
                              unsigned char supportDirection);
bool QD_OpenPositioningWindowExt(void* host, unsigned char scanMethod, const CQDToolkitIndex* indices,
                                 unsigned char count, unsigned char visible, void** window,
                                 unsigned char* playEnabled, unsigned frequency, double sphereDiameter,
                                 unsigned char allowAddDelete, unsigned char displayOnOffButtons,
                                 unsigned char automatic, unsigned char supportDirection);
/* Stops and closes the positioning window without asking (code 10 follows); true also when none is open. */
bool QD_ClosePositioningWindow(void);
bool QD_IsPositioningWindowOpened(void);
/* Starts the scanner for the open positioning window (after code 12); error 62 without one. */
bool QD_StartScannerAcquisitionInPositioning(void);
/* Presses Stop in the open positioning window (the sphere files are written); nothing without one. */
void QD_StopScan(void);
/* Opens the toolkit's scan window (modeless, on the host's thread) over `count` index records (at most 60;
   the caller's, copied), shown when `option` is non-zero; `window`, when not null, receives its handle
   (valid until the window closes; give it to QDHost_SendCommand). While it is open, QD_BeginAcquisition
   presses Scan and QD_EndAcquisition presses Pause; the window's own frequency, decimation, pitch (the
   smallest machine move for which a line is shown) and index apply. Lines still reach the host through
   code 30 and QD_GetXYZLaserLine as in a host-run scan. Client callbacks: 12 (scan starts; uint32 method
   flags: 1 with the optimized frequency, else 0), 33 (uint32 frequency, before a timed start on machines
   that are not counter machines), 31 (uint32 trigger, uint32 line number: a position is needed, machines
   that are not counter machines), 13 (acquisition ended), 14 (uint32 selected index: digitisation ended,
   on Stop or close), 32 (uint32 number of stripes held, when any, on Stop or close). On arms the lines are
   paced to ArmMaxFrequency (default 250 per second, at most 500, 0: none). Errors: 24, 28, 29, 35,
   37 null records or more than 60, 38 the scan window open, 39 the positioning window open, 41 no window
   can be shown, 45 an acquisition running (checked before 39). */
bool QD_OpenScanWindow(const QD_PublicIndex* indices, unsigned char count, unsigned char option, void** window);
bool QD_OpenScanWindowExt(const CQDToolkitIndex* indices, unsigned char count, unsigned char option, void** window);
/* Pauses and resumes a scan without machine positions (method flag 8); error 63 when refused (also in
   the scan window, whose scans have positions). */
bool QD_LockScan(void);
bool QD_UnlockScan(void);
/* Stripe number `stripe` (from 0, in scan order) of the open scan window: its valid points (x, y, z
   doubles; `points` must hold 3 x QD_LINE_POINTS_MAX doubles) and their number, and the stripe's matrix
   times the head index matrix the high-level scan chose (identity otherwise), 16 doubles. The laser-line
   queue is not touched. False without such a stripe or window; error 27 for a null output. */
bool QD_GetLaserLine(int stripe, unsigned* count, double* points, double* matrix);
/* Index record number's matrix (16 doubles) and its three quality values (each may be null); writes
   nothing for a number at or beyond the number of records. */
void QD_GetCalibrationMatrix(unsigned char index, double* matrix, double* quality0, double* quality1,
                             double* quality2);
/* The plug-in's video set-up window (mode, visible; its handle into window, may be null).
   Connects; error 50 when the user switched the scanner off. */
bool QD_OpenVideoSettingWindow(unsigned char visible, unsigned char mode, void** window);
/* Error 41 when the plug-in cannot close or lock its window. */
bool QD_CloseVideoSettingWindow(void);
bool QD_IsVideoSettingWindowOpened(void);
bool QD_LockVideoSetting(void);
bool QD_UnlockVideoSetting(void);
/* The display-parameters dialog (moving filter and background colour), modal; its values are stored.
   Error 41 when no modal window can be shown (no widget application, or an unattended process). */
bool QD_OpenDrawingParametersWindow(void);
/* The plug-in's properties dialog, argument passed through. Connects; error 25 without the capability. */
bool QD_OpenScannerPropertiesWindow(void* argument);

/* ---- Machine description, axes and CMM data ----
   A null or empty file name means the current machine (or head); a name is relative to the data folder.
   A name that would leave the data folder (absolute, a drive letter, a ".." component) is refused with
   error 27 before any file is touched. */
bool QD_InitMachine(const QD_MachineData* machineData);
/* The six current axis values X, Y, Z, A, B, C. */
bool QD_GetPresetAxis(double* axes);
/* Name (64 bytes), kind and the 1200-byte counter configuration of a machine file; each may be null. */
bool QD_ReadCMM(const char* machineFile, char* name, int* kind, void* counterAxisConfig);
/* The number of indices of a head file (-1 and error 64 when it cannot be read). */
int QD_GetNbCMMIndices(const char* headFile);
/* The head file's indices into records (room for the number QD_GetNbCMMIndices gave; their reserved
   bytes and quality values are not written) and its current index (0 for a head of one index; may be
   null). Error 64 when the file cannot be read. */
bool QD_ReadCMMIndices(CQDToolkitIndex* records, int* currentIndex, const char* headFile);
/* Replaces the head file's indices by count records (the head's other settings stay); a current index
   at or above count becomes 0. Error 65 when the file cannot be written. */
bool QD_SaveCMMIndices(const CQDToolkitIndex* records, int count, int currentIndex, const char* headFile);
/* The scanner's positioning on an arm (16 doubles) kept in the arm's machine file, and its valid flag.
   A positioning stored for another scanner (model or serial number) gives the identity and leaves
   valid unchanged; an unreadable file gives the identity and error 64. */
bool QD_ReadArmPositioning(double* matrix, unsigned char* valid, const char* machineFile);
/* Stores the positioning (marked valid, for the loaded scanner); a null matrix stores the identity and
   keeps the valid flag. Error 65 when the file cannot be written. */
bool QD_SaveArmPositioning(const double* matrix, const char* machineFile);
/* The tool path of the positioning cycle; a diameter of -1 takes the configured sphere. With null
   poses only the count is given; the poses array holds that count. */
bool QD_GetPositioningToolpath(double sphereDiameter, int* count, QD_ToolpathPose* poses);

/* ---- Scan files ----
   A CWQ scan file holds a name, the positioning matrix P and stripes of float points with their
   4x4 transforms. Wide texts are UTF-16, zero-terminated. Host's thread or any one thread at a time.
   QD_SaveCWQ writes the chain (the caller's, only read) as a new file that replaces `fileName` whole
   (a crash leaves the old file or the new one): each record's count x, y, z triples (and its shading
   triples when not null) under the transform pose x P; its first firstCount points as the first kind,
   the rest as the second (secondCount is not read); records of 0 points are skipped. A record of more
   than 32,000 points is stored as several stripes of at most 32,000, so it loads back as several
   records. A chain of records that all have 0 points gives a file of the name, P and an empty header
   (no stripe). A null chain deletes the file of that name (true also when there is none; 65 when it
   cannot be deleted). `positioning` is P (16 doubles, required); `name` may be null. Errors: 27 a null
   or empty file name, a null positioning, a record with points but a null array; 65 an existing file
   that is not a CWQ file (kept), or a failed write (the old file is kept). */
bool QD_SaveCWQ(const uint16_t* fileName, const QD_ScanStripe* first, const double* positioning, const uint16_t* name);
/* Reads a CWQ file into a new chain (*first, null when the file has no stripe) that the caller
   releases with QD_ClearScan: each record's points (first-kind points first, then second-kind, each
   with its shading triple when the file holds them), pose = the stripe's transform x inverse(P) with
   element 15 exactly 1, flag 0. `positioning` (16 doubles) receives P, `name` (1024 wide characters)
   the file's name, cut to 1023 characters; each output may be null. Every output is cleared first
   (null chain, identity, empty name). Errors: 64 a missing file, a file that is not a CWQ file (an RWQ
   file among them) or one that cannot be read; 36 no memory for the chain (nothing is handed out). */
bool QD_LoadCWQ(const uint16_t* fileName, QD_ScanStripe** first, double* positioning, uint16_t* name);
/* Frees a chain the toolkit returned (each stripe's arrays and the stripe) and sets *head to null;
   a null argument does nothing. */
void QD_ClearScan(QD_ScanStripe** head);

/* ---- Geometry ----
   Point arrays hold x, y, z doubles per point (the caller's); outputs are 3 doubles for a point or
   vector, 1 for a scalar, each may be null, and are written only on success. Any thread, one call at a
   time per array; no initialisation needed. A fit that cannot be made (too few points, a degenerate
   set, no convergence) fails with error 66.
   The four cleaning fits (line, plane, circle, sphere) take *count points. With `clean` (low byte) they
   reject far points: from the first fit, the points within t of the latest fit are refitted for
   t = 5 mm halved down to 5 um, while at least half of the points remain; a refit strictly better
   (smaller deviation) becomes the result. With `compact` also set, the points of the result are then
   copied in input order over the start of the array and *count becomes their number. Sets of fewer
   than 5 points are not cleaned. Sphere: more than 3 points; sigma is the spread (n - 1) of the
   points' distances to the centre. Plane: at least 3 points; point, unit normal, standard deviation.
   Circle: centre, unit normal, radius, deviation. Line: origin, unit direction, length of the points'
   extent, deviation (n - 1). */
bool QD_FitPoint(const double* points, int count, double* point, double* sigma);
bool QD_FitLine(double* points, unsigned* count, double* point, double* direction, double* length,
                double* deviation, int clean, int compact);
bool QD_FitPlane(double* points, unsigned* count, double* point, double* normal, double* deviation, int clean,
                 int compact);
bool QD_FitCircle(double* points, unsigned* count, double* centre, double* normal, double* radius,
                  double* deviation, int clean, int compact);
/* The orthogonal-distance circle (at least 3 points), refined from the algebraic one; deviation is the
   mean squared radial residual. */
bool QD_FitGeometricCircle(const double* points, int count, double* centre, double* normal, double* radius,
                           double* deviation);
bool QD_FitSphere(double* points, unsigned* count, double* centre, double* radius, double* sigma, int clean,
                  int compact);
/* The least-squares cylinder: the axis segment over the points' extent (start point, unit direction
   towards the other end, length), the radius, and the residual (root mean square of the points'
   distance to the axis minus the radius). Slender shafts are fitted too; a set that no cylinder fits
   fails rather than give a wrong one. */
bool QD_FitCylinder(const double* points, int count, double* axisPoint, double* axisDirection, double* length,
                    double* radius, double* residual);
/* An oblong hole (at least 6 points): the two end circles' centres, the plane's unit normal, the
   centres' distance, the mean radius, the residual. */
bool QD_FitOblongHole(const double* points, int count, double* firstCentre, double* secondCentre, double* normal,
                      double* centreDistance, double* radius, double* residual);
/* The smallest sphere holding every point (at least 1). */
bool QD_FitMiniball(const double* points, int count, double* centre, double* radius);
/* The rigid transform (16 doubles, CQD_Matrix layout: element r + 4c is row r, column c, translation
   in 12 to 14) that carries a first triple of planes onto a second: planes 1 to 3 are the first triple,
   4 to 6 the second, each given by a point and a normal (3 doubles each, the caller's, only read;
   normals need not be unit). Corresponding planes must come in the same order in both triples: the
   frame of a triple is built on its first plane's normal and the line where its first two planes meet.
   Errors (matrix unchanged): 27 a null pointer; 66 three planes of a triple without a common point,
   its first two planes parallel, or a degenerate frame. Needs no initialised toolkit. */
bool QD_ComputeAlignment(const double* p1, const double* n1, const double* p2, const double* n2, const double* p3,
                         const double* n3, const double* p4, const double* n4, const double* p5, const double* n5,
                         const double* p6, const double* n6, double* matrix);
/* The polyline reduced to the points that keep it within chordTolerance (mm) of every input point, the
   two ends included, in a new array of *outCount triples the caller frees with free(); a polyline of 5
   points or fewer gives no point (true, *outCount 0, an array still to free). Errors: 27 a count not
   above 0, a tolerance or gap not above 0, a null points, out or outCount; 36 no memory. */
bool QD_ChordalFilter(const double* points, int count, float chordTolerance, float gapDistance, double** out,
                      unsigned* outCount);
/* Cleans `count` points (x, y, z triples, the caller's, only read) in single precision into a new array
   of *outCount triples that the caller frees with free(). With removeDuplicates, a point closer than
   duplicateTolerance (mm, 0: exact coincidence) to an earlier kept point is dropped, and kept (count
   bytes, may be null) receives 1 for each kept point and 0 for each dropped one; without it kept is not
   written. With smooth, every output point is the weighted mean (weight 1 - 3 t^2 + 2 t^3, t the
   distance over `radius`) of the input points within `radius` of it, found through a voxel grid of at
   most 100 cells a side. The kept points keep their input order. A long computation: progress 0.25,
   0.5, 0.9, then 1; QD_Cancel from another thread ends it with error 67 (no array, *outCount 0).
   Errors: 27 a count not above 0, no operation asked, a null points, out or outCount, a radius not
   above 0 with smooth, a negative tolerance with removeDuplicates; 36 no memory for the array. */
bool QD_Smoother(const double* points, int count, float radius, float duplicateTolerance, unsigned char smooth,
                 unsigned char removeDuplicates, double** out, unsigned* outCount, unsigned char* kept);

/* ---- Touch probes and sphere calibration ----
   A touch probe's ball centre in the arm's flange frame, through the toolkit's probe-calibration
   window, on the host's thread (the thread that runs the toolkit's windows). The order:
   QD_ProbeOpenCalibrationWindow hands over the host's probes (copied: the toolkit keeps its own list,
   names compared without regard to case, a repeated name refused) and opens the window, shown or
   hidden; then, as often as needed, QD_ProbeCalibrationBegin with type 1 (the ball touches a
   reference sphere of the window's sphere diameter from many directions: at least six positions) or
   2 (the ball sits in a seat while the arm pivots about it), QD_ProbeAddPosition for each arm
   position, QD_ProbeDelLastPosition to withdraw the last, and QD_ProbeCalibrationEnd, which computes
   on the recorded positions, stores the tip and its deviation into the probe selected in the window
   and closes the window (it sends client callbacks 60 or 62 at the begin, 61 or 63 at the end, 64 and
   65 as the window closes). QD_ProbeGetCalibration reads any probe of the list at any time after the
   first opening. Errors: 41 no records, or the window cannot open (also begin or end without an open
   window); 57 begin while a calibration runs; 58 end while none runs; 59 a type other than 1 or 2;
   60 the computation found no result (too few or inconsistent positions: nothing is stored, the
   window is closed); a successful end leaves no error set. */
/* Opens the probe-calibration window with `count` records (an open one is closed first, without
   saving). A sphere diameter above 0 becomes the window's reference sphere diameter (mm, stored as a
   setting); `probeManagement` shows the window's controls that add and delete probes. `window`, when
   not null, receives the window's handle (a QWidget*). */
bool QD_ProbeOpenCalibrationWindow(const QD_ProbeRecord* probes, unsigned char count, unsigned char show,
                                   double sphereDiameter, unsigned char probeManagement, void** window);
bool QD_ProbeCalibrationBegin(unsigned char type);
/* The arm's flange pose (16 doubles, column-major 4x4, millimetres), recorded while a calibration
   runs. False, error unchanged, when the window is closed and no calibration runs (27 for a null
   pose). The sound flag is accepted; no sound is played yet. */
bool QD_ProbeAddPosition(const double* position, unsigned char sound);
/* Withdraws the last recorded position, when there is one; false as above. */
bool QD_ProbeDelLastPosition(unsigned char sound);
bool QD_ProbeCalibrationEnd(void);
/* Probe `probe` (from 0) of the toolkit's list into *record: the name cut to 20 characters, the
   diameter negated when it is found automatically. False, error unchanged, without a list, for a
   null record or an index without a probe. */
bool QD_ProbeGetCalibration(unsigned char probe, QD_ProbeRecord* record);
/* The scanner's mounting from the host's scan of a reference sphere of `sphereDiameter` mm: *lines heads
   a chain of one record per laser line, its points in machine millimetres (the first firstCount from
   the first camera) and its pose the machine position of the line. `mounting` (16 doubles, sensor to
   flange) is the current mounting on entry and the identified one once identified; `centre` (3 doubles)
   receives the sphere centre, *sigma (required) the identification's residual (mm, -1 before), and
   *measuredDiameter (may be null) the diameter of the sphere through the points kept. fiveAxes: the
   poses carry orientations (else their angles count as 0); supportDirection 0 to 6 names the pole cap
   removed where the sphere's support stands (0 none, +X, -X, +Y, -Y, +Z, -Z). With replaceLines the
   chain is replaced, once a mounting is identified, by one rebuilt from the points kept (the toolkit's buffers, for
   QD_ClearScan): the old chain is then freed as QD_ClearScan frees it, so it must be one the toolkit
   returned or one built of malloc() blocks. When more than MAXLASERLINE lines (QD_Ident.ini, 400 by default) hold over 50 points,
   every k-th line is used. Copies of the scan go to "sphere_cal.cwq" and "sphere_cal.cbq" in the
   data folder. A long computation (progress, QD_Cancel: error 67). On success (sigma at most 0.2 mm)
   no error is left set. Errors: 55 a null list, fewer than 4 lines or 50 points (also from the
   identification); 54 the diameter does not fit; 56 positions too close; 52 another failure of the
   identification; 53 a sigma above 0.2 mm (the centre, sigma, mounting, measured diameter and, with replaceLines, the
   chain are written as on success); 27 a null centre, sigma or mounting, a line with points but no array. */
bool QD_SphereCalibration(QD_ScanStripe** lines, double* centre, double* sigma, double* mounting,
                          unsigned char fiveAxes, int supportDirection, double sphereDiameter,
                          double* measuredDiameter, unsigned char replaceLines);

#ifdef __cplusplus
}
#endif

#endif
