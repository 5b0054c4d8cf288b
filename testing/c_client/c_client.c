/* A host written in plain C from quenda_core.h alone: start-up on the simulators, registers, calibrations, video settings, a scan of 100 lines, the positioning and scan windows and the scan lock. */
#include "core/include/quenda_core.h"
#include "core/include/quenda_host.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define LINES 100

static int failures;
static unsigned notified;
static int resultSize = -1; /* the size of the last code 10 */
static unsigned codes[256];  /* how often each callback code came */
static int32_t lastSize[256];
static uint32_t lastWord[256]; /* the first 4 bytes of each code's last payload */

#define CHECK(cond)                                                                  \
    do {                                                                             \
        if (!(cond)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                              \
        }                                                                            \
    } while (0)

static void onToolkitEvent(unsigned char code, void* data, int32_t size)
{
    ++codes[code];
    lastSize[code] = size;
    lastWord[code] = 0;
    if (data && size >= 4)
        memcpy(&lastWord[code], data, 4);
    if (code == QD_CB_LINE_READY)
        ++notified;
    else if (code == QD_CB_POSITIONING_RESULTS)
        resultSize = size;
    else if (code == QD_CB_ASYNCHRONOUS_ERROR)
        fprintf(stderr, "asynchronous error reported\n");
}

static void registers(void)
{
    const int privateFive = 5 << 16;
    uint32_t value = 0;
    QD_WriteRegister_DWORD(privateFive, 7);
    QD_ReadRegister_DWORD(privateFive + 3, &value); /* the low bits do not count */
    CHECK(value == 7);
    bool flag = false;
    QD_WriteRegister_bool(3, 1); /* BeepOnArmButton */
    QD_ReadRegister_bool(3, &flag, NULL, NULL);
    CHECK(flag);
    QD_WriteRegister_bool(16, 1); /* ColorMapping is read only */
    QD_ReadRegister_bool(16, &flag, NULL, NULL);
    CHECK(!flag);
    char text[64];
    QD_ReadRegister_string(86, text, sizeof text, NULL);
    CHECK(strcmp(text, "v20.2.0") == 0);
    QD_WriteRegister_string(6 << 16, "private text", NULL);
    QD_ReadRegister_string(6 << 16, text, sizeof text, NULL);
    CHECK(strcmp(text, "private text") == 0);
    QD_ReadRegister_string(6 << 16, text, 5, NULL); /* does not fit: empty */
    CHECK(text[0] == 0);
    double step = 0;
    QD_WriteRegister_double(68, 0.25);
    QD_ReadRegister_double(68, &step);
    CHECK(step == 0.25);
}

static void calibrations(const char* current)
{
    QD_CalibrationFileList list;
    CHECK(QD_GetCalibrationFileList(&list));
    CHECK(list.filled == 1 && list.count >= 1);
    CHECK(list.current >= 0 && strcmp(list.text + list.current, current) == 0);
    CHECK(!QD_GetCalibrationFileList(NULL));
    CHECK(QD_GetLastErrorCode() == 27);
}

static void videoSettings(void)
{
    unsigned char threshold = 0, integration = 0, power = 0, model = 0;
    char name[64];
    CHECK(!QD_SetVideoSettings(1, 3, 4));
    CHECK(QD_GetLastErrorCode() == 10);
    CHECK(QD_SetVideoSettings(20, 3, 4));
    CHECK(QD_GetVideoSettings(&threshold, &integration, &power, name));
    CHECK(strcmp(name, "<Custom>") == 0);
    CHECK(QD_SetVideoSettingByName("<Default>"));
    CHECK(!QD_SetVideoSettingByName("no such setting"));
    CHECK(QD_GetLastErrorCode() == 19);
    CHECK(!QD_SetHardwareFilter(5));
    CHECK(QD_GetLastErrorCode() == 31);
    int serial = -1;
    CHECK(QD_GetSensorType(&model, &serial));
    CHECK(model == 11); /* "Fictor SIM" */

    QD_VideoParameters parameters;
    CHECK(QD_GetVideoSettingsParameters(&parameters));
    CHECK(QD_LoadAndApplyDefaultVideoParameterSettings(&parameters));
    QD_ModelVideoDefaults defaults;
    CHECK(QD_GetDefaultSensorParameters(&defaults));
    double corners[8];
    CHECK(QD_GetLaserPlaneCorners(corners, 0));
    CHECK(corners[0] != -40.0 || corners[1] != -50.0); /* the calibration's, not the defaults */
}

static unsigned scan(void)
{
    static double xyz[3 * QD_LINE_POINTS_MAX];
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    unsigned lines = 0;
    if (!QD_InitAcquisition(QD_METHOD_CONTINUOUS, 100, 0.0f, identity, 1) || !QD_BeginAcquisition(QD_START)) {
        fprintf(stderr, "acquisition refused: error %u\n", QD_GetLastErrorCode());
        ++failures;
        return 0;
    }
    for (int waited = 0; lines < LINES && waited < 30000; waited += 2) {
        QDHost_PumpMessages(2);
        while (notified > 0 && lines < LINES) {
            int first = 0, second = 0, number = 0, frame = 0;
            double pose[16];
            unsigned char positionData[64];
            --notified;
            if (QD_GetXYZLaserLine(&first, &second, xyz, pose, positionData, &number, &frame, NULL) < 1) {
                fprintf(stderr, "line refused: error %u\n", QD_GetLastErrorCode());
                ++failures;
                break;
            }
            CHECK(first + second > 0 && first + second <= QD_LINE_POINTS_MAX);
            CHECK(pose[QD_MATRIX_W] == 1.0);
            ++lines;
        }
    }
    CHECK(QD_EndAcquisition());
    return lines;
}

/* The toolkit's windows as a C host drives them: the positioning window opened hidden, asked and closed
   (its result comes as code 10), and the scan lock of a scan without positions taken once only. */
static void windows(void)
{
    QD_PublicIndex index;
    memset(&index, 0, sizeof index);
    strcpy(index.name, "Index");
    index.positioning[0] = index.positioning[5] = index.positioning[10] = index.positioning[15] = 1;
    void* window = NULL;
    unsigned char play = 0;
    CHECK(QD_OpenPositioningWindow(NULL, QD_METHOD_REQUEST, &index, 1, 0, &window, &play, 15, 25.0, 0, 0, 0, 255));
    CHECK(window != NULL);
    CHECK(play == 1);
    CHECK(QD_IsPositioningWindowOpened());
    QDHost_PumpMessages(10);
    CHECK(QD_ClosePositioningWindow());
    CHECK(!QD_IsPositioningWindowOpened());
    CHECK(resultSize == 4 + 176 + 9);

    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CHECK(QD_InitAcquisition(QD_METHOD_NO_POSITIONS, 100, 0.0f, identity, 1));
    CHECK(QD_BeginAcquisition(QD_START));
    CHECK(QD_LockScan());
    CHECK(!QD_LockScan());
    CHECK(QD_GetLastErrorCode() == QD_ERR_SCAN_LOCK_REFUSED);
    CHECK(QD_UnlockScan());
    CHECK(QD_EndAcquisition());

    /* The scan window: opened hidden, a second one refused, Scan and Pause through the acquisition calls,
       Stop sent to the window (code 14 carries the index), the lock refused in it. */
    void* scan = NULL;
    CHECK(QD_OpenScanWindow(&index, 1, 0, &scan));
    CHECK(scan != NULL);
    CHECK(!QD_OpenScanWindow(&index, 1, 0, NULL));
    CHECK(QD_GetLastErrorCode() == QD_ERR_SCAN_WINDOW_OPENED);
    const unsigned starts = codes[QD_CB_COMMAND_STARTS];
    CHECK(QD_BeginAcquisition(QD_START));
    QDHost_PumpMessages(50);
    CHECK(codes[QD_CB_COMMAND_STARTS] == starts + 1);
    CHECK(lastSize[QD_CB_COMMAND_STARTS] == 4);
    CHECK(!QD_LockScan());
    CHECK(QD_GetLastErrorCode() == QD_ERR_SCAN_LOCK_REFUSED);
    CHECK(QD_EndAcquisition());
    QDHost_PumpMessages(10);
    CHECK(codes[QD_CB_ACQUISITION_ENDS] >= 1);
    const unsigned ends = codes[QD_CB_DIGITIZATION_ENDS];
    CHECK(QDHost_SendCommand(scan, 1035));
    CHECK(codes[QD_CB_DIGITIZATION_ENDS] == ends + 1);
    CHECK(lastSize[QD_CB_DIGITIZATION_ENDS] == 4 && lastWord[QD_CB_DIGITIZATION_ENDS] == 0);
    unsigned n = 0;
    static double points[3 * QD_LINE_POINTS_MAX];
    double matrix[16];
    CHECK(!QD_GetLaserLine(0, &n, points, matrix)); /* closed: no stripe */
    QDHost_PumpMessages(10);
    CHECK(!QDHost_SendCommand(scan, 1035));
    printf("scan window: codes 12 %u, 13 %u, 14 %u, 32 %u (last %u)\n", codes[QD_CB_COMMAND_STARTS],
           codes[QD_CB_ACQUISITION_ENDS], codes[QD_CB_DIGITIZATION_ENDS], codes[QD_CB_SCAN_STOPPED],
           lastWord[QD_CB_SCAN_STOPPED]);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s CALIBRATION\n", argv[0]);
        return 2;
    }
    char version[QD_VERSION_BUFFER_SIZE];
    CHECK(QD_GetLastErrorCode() == 0);
    /* The toolkit's own host window: this program has no window system of its own. */
    void* const window = QDHost_CreateWindow();
    if (!QD_InitQUENDA(window, 9, argv[1], version, onToolkitEvent, 4660, "US", 0)) {
        fprintf(stderr, "start-up failed: %s\n", QD_GetLastErrorString((unsigned char)QD_GetLastErrorCode()));
        return 1;
    }
    CHECK(strcmp(version, "v20.2.0") == 0);
    registers();
    calibrations(argv[1]);
    videoSettings();
    const unsigned lines = scan();
    CHECK(lines == LINES);
    windows();
    QD_EndQUENDA(1);
    QDHost_DestroyWindow(window);
    /* The result in the test runner's words, so that the test machinery knows a pass from its own faults. */
    if (failures)
        printf("[  FAILED  ] %u lines scanned, %d checks failed\n", lines, failures);
    else
        printf("[  PASSED  ] %u lines scanned\n", lines);
    fflush(stdout);
    return failures ? 1 : 0;
}
