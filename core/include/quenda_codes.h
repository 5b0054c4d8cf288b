/* QuendaCore's named codes: error codes, client callback codes, machine types, scan method flags, modes and layouts. */
#ifndef QUENDA_CODES_H
#define QUENDA_CODES_H

/* Toolkit error codes: the process-wide code a failing export stores, read and cleared by
   QD_GetLastErrorCode and described by QD_GetLastErrorString(U). Codes without a text of their
   own are described as "Unknown error!". */
enum QD_ErrorCode {
    QD_ERR_NO_ERROR = 0,
    QD_ERR_NO_SENSOR_CALIBRATION = 1,
    QD_ERR_BAD_INSTALLATION = 2,
    QD_ERR_SENSOR_OVERFLOW = 3, /* also the scanner plug-in's asynchronous error 131 */
    QD_ERR_CALIBRATION_FILE_NOT_FOUND = 4,
    QD_ERR_CALIBRATION_FILE_CORRUPTED = 5,
    QD_ERR_UNKNOW_MACHINE_TYPE = 6,
    QD_ERR_SCANLINE_BUFFER_EMPTY = 7,
    QD_ERR_SCANLINE_BUFFER_FULL = 8,
    QD_ERR_NULL_CALLBACK_FUNCTION = 9,
    QD_ERR_LUT_OVER_RANGE = 10,
    QD_ERR_LASER_POWER_OVER_RANGE = 11,
    QD_ERR_INTEGRATION_TIME_OVER_RANGE = 12,
    QD_ERR_CANNOT_CONNECT_SCANNER = 13, /* text names the scanner's model */
    QD_ERR_MACHINE_FILE_UNREADABLE = 14,
    QD_ERR_METHOD_OVER_RANGE = 15,
    QD_ERR_FREQUENCY_OVER_RANGE = 16,
    QD_ERR_INVALID_POSITIONING_MATRIX = 18,
    QD_ERR_VIDEO_SETTINGS_NOT_FOUND = 19,
    QD_ERR_SCANNER_MUTEX_TIMEOUT = 20,
    QD_ERR_MACHINE_MUTEX_TIMEOUT = 21,
    QD_ERR_POSITION_BUFFER_EMPTY = 22,
    QD_ERR_POSITION_BUFFER_FULL = 23,
    QD_ERR_TOOLKIT_NOT_INITIALIZED = 24,
    QD_ERR_NOT_IMPLEMENTED = 25,
    QD_ERR_BAD_PARAMETER = 27,
    QD_ERR_MACHINE_TYPE_NOT_FOUND = 28,
    QD_ERR_SENSOR_NOT_CONNECTED = 29, /* text names the scanner's model; every other plug-in error */
    QD_ERR_SENSOR_PARAMETERS_UNAVAILABLE = 30,
    QD_ERR_FILTER_OVER_RANGE = 31,
    QD_ERR_UNABLE_TO_LOAD_THE_SENSOR = 34,
    QD_ERR_MACHINE_UNINITIALIZED = 35,
    QD_ERR_NOT_ENOUGH_MEMORY = 36,
    QD_ERR_INDEX_OVER_RANGE = 37,
    QD_ERR_SCAN_WINDOW_OPENED = 38,
    QD_ERR_POSITIONING_WINDOW_OPENED = 39,
    QD_ERR_PLUG_NUMBER_OVER_RANGE = 40,
    QD_ERR_INTERNAL_ERROR = 41,
    QD_ERR_SERVER_NOT_FOUND = 42,
    QD_ERR_SOCKET_ERROR = 43,
    QD_ERR_SCAN_IN_PROGRESS = 45,
    QD_ERR_DECIMATION_OVER_RANGE = 48,
    QD_ERR_SCAN_NOT_INITIALIZED = 49,
    QD_ERR_SCANNER_SWITCH_OFF = 50,
    QD_ERR_FILE_LIST_TOO_LONG = 51,
    QD_ERR_DIAMETER_NOT_IDENTIFIED = 52,
    QD_ERR_DIAMETER_NOT_IDENTIFIED_2 = 53,
    QD_ERR_INCORRECT_DIAMETER = 54,
    QD_ERR_NOT_ENOUGH_DATA = 55,
    QD_ERR_POSITIONS_TOO_CLOSE = 56,
    QD_ERR_PROBE_CALIBRATION_57 = 57, /* a probe calibration is already running */
    QD_ERR_PROBE_CALIBRATION_58 = 58, /* no probe calibration is running */
    QD_ERR_PROBE_CALIBRATION_59 = 59, /* a probe calibration type other than 1 or 2 */
    QD_ERR_PROBE_CALIBRATION_FAILED = 60, /* the probe calibration found no result */
    QD_ERR_NO_POSITIONING_WINDOW = 62,
    QD_ERR_SCAN_LOCK_REFUSED = 63,
    QD_ERR_READ_ERROR = 64,
    QD_ERR_WRITE_ERROR = 65,
    QD_ERR_COMPUTATION_FAILED = 66,
    QD_ERR_COMPUTATION_CANCELED = 67
};

/* The scanner plug-in's asynchronous error number that becomes QD_ERR_SENSOR_OVERFLOW. */
#define QD_PLUGIN_ERROR_SENSOR_OVERFLOW 131

/* Client callback codes (the first argument of QD_ClientCallbackFunction) and their data blocks,
   little-endian, owned by the toolkit and valid only during the call. */
enum QD_CallbackCode {
    QD_CB_POSITIONING_RESULTS = 10,  /* uint32 n, n index records (176 bytes, 208 from the Ext window), 1 status
                                        byte (0 done, 3 failed, 4 diameter off by more than 1 mm), double
                                        measured minus nominal diameter (1000.0: none); n x record + 13 bytes */
    QD_CB_VIDEO_SETUP_NOTICE = 11,   /* none: relayed from the video set-up window */
    QD_CB_COMMAND_STARTS = 12,       /* uint32: the scan method flags in force */
    QD_CB_ACQUISITION_ENDS = 13,     /* none */
    QD_CB_DIGITIZATION_ENDS = 14,    /* none, or a uint32 of the scan command */
    QD_CB_VIDEO_SETUP_VALUE = 15,    /* int32 from the video set-up window, or a 64-bit key code */
    QD_CB_POSITIONING_RUN = 16,      /* none */
    QD_CB_VIDEO_SETUP_BLOCK = 17,    /* 16 bytes from the video set-up window */
    QD_CB_POSITIONING_MOVED = 18,    /* 4 x int32: left, top, right, bottom */
    QD_CB_LINE_READY = 30,           /* none: a line and its position are queued; take it with QD_GetXYZLaserLine */
    QD_CB_POSITION_REQUEST = 31,     /* uint32 trigger identifier (0: none), uint32 line counter */
    QD_CB_SCAN_STOPPED = 32,         /* uint32: the number of stripes held */
    QD_CB_ARM_SCAN_STARTS = 33,      /* uint32: the arm acquisition frequency */
    QD_CB_PROBE_EVENT_60 = 60,       /* 1 byte */
    QD_CB_PROBE_EVENT_61 = 61,       /* none */
    QD_CB_PROBE_EVENT_62 = 62,       /* 1 byte */
    QD_CB_PROBE_EVENT_63 = 63,       /* none */
    QD_CB_PROBE_WINDOW_CLOSES = 64,  /* uint32: the number of probes (0 when no result) */
    QD_CB_PROBE_WINDOW_CLOSES_2 = 65, /* uint32: the number of probes (-1 when no result) */
    QD_CB_ASYNCHRONOUS_ERROR = 255   /* uint32: the toolkit error code, or the plug-in's own error number */
};

/* Machine types of QD_InitQUENDA (any other value is refused with error 6). Accepted: 0, 1, 2, 9 to 15,
   20, 21, 30, 40, 50 to 53, 60 to 66, 70, 74, 75, 90, 99, 100. */
enum QD_MachineType {
    QD_MACHINE_NO_POSITION = 0,     /* lines come out without a machine pose (identity) */
    QD_MACHINE_COUNTERS_FIRST = 1,  /* 1 to 9: the pose comes from the scanner's encoder counters */
    QD_MACHINE_COUNTERS_LAST = 9,   /*   (1 and 2 also need initialised counters before a scan) */
    QD_MACHINE_ARM = 10,            /* 10 to 99: arms and other pose sources, asked by code 31 */
    QD_MACHINE_ARM_LAST = 99,
    QD_MACHINE_ARM_LIMITED_RATE = 74, /* what an arm type becomes at QD_BeginAcquisition when
                                         the setting ToolTrayMaxRate is above 0 */
    QD_MACHINE_OTHER = 100          /* a pose source asked by code 31 */
};

/* Scan method flags, the first argument of QD_InitAcquisition (several may be or-ed). */
enum QD_ScanMethodFlag {
    QD_METHOD_CONTINUOUS = 0,      /* the scanner runs at the frequency given */
    QD_METHOD_REQUEST = 1,         /* the toolkit asks the scanner for every acquisition (frequency not checked) */
    QD_METHOD_UNSUPPORTED = 2,     /* refused with error 15 */
    QD_METHOD_MODE_5 = 4,          /* the scanner's acquisition mode 5 (bits 0 and 1 then not looked at) */
    QD_METHOD_NO_POSITIONS = 8,    /* lines come out without poses (only such a scan can be locked) */
    QD_METHOD_PER_IMAGER = 16,     /* two-imager lines come out imager by imager (second count) */
    QD_METHOD_POSITIONING = 32     /* a positioning scan */
};

/* QD_BeginAcquisition's argument. */
enum QD_AcquisitionStart {
    QD_START_RESUME = 0, /* while QD_LockScan holds the scan, the scanner is not restarted */
    QD_START = 1         /* start the scanner */
};

/* Sizes of the buffers the exports fill. */
#define QD_VERSION_BUFFER_SIZE 20  /* QD_InitQUENDA's version text ("v20.2.0" and its terminator) */
#define QD_LINE_POINTS_MAX 2048    /* most points of one line of any scanner the toolkit loads:
                                      QD_GetXYZLaserLine's xyz needs 3 doubles a point, its colours
                                      1 + 3 bytes a point */
#define QD_NAME_SIZE 64            /* name buffers of QD_GetVideoSettings, QD_GetVideoSettingRecorded, QD_ReadCMM */

/* A pose, a positioning matrix or any 4x4 transform: 16 doubles, column-major (element r + 4c is row r,
   column c), rotation in elements 0-2, 4-6, 8-10, translation in millimetres in 12, 13, 14, and
   element 15 = 1. A machine pose whose element 15 is not above 0 carries no position. */
#define QD_MATRIX_ELEMENTS 16
#define QD_MATRIX_TX 12
#define QD_MATRIX_TY 13
#define QD_MATRIX_TZ 14
#define QD_MATRIX_W 15

#endif
