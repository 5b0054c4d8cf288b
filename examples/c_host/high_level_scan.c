/* A plain C host of libQuendaCore's high-level tasks: the toolkit's scan window on the simulated arm, its stripes written as "x y z" text. */
#include <dlfcn.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* The toolkit's public headers, from the source tree or an installed prefix (pkg-config quenda-core). */
#include "quenda_core.h"
#include "quenda_host.h"

/* Bound by name from the library the command line names: nothing else of the toolkit is linked. */
static bool (*initializeToolkit)(void*, int, void*);
static void (*endQuenda)(int);
static uint32_t (*lastErrorCode)(void);
static const char* (*lastErrorText)(unsigned char);
static void (*scanTask)(QD_ScanEventCallback);
static bool (*beginAcquisition)(unsigned char);
static bool (*getLaserLine)(int, unsigned*, double*, double*);
static void* (*createWindow)(void);
static void (*destroyWindow)(void*);
static void (*pumpMessages)(uint32_t);
static void* (*taskWindow)(void);
static bool (*sendCommand)(void*, int32_t);

enum { commandStop = 1035 };

static FILE* g_out;
static int g_stripes = -1; /* stripes handed over when the window stopped; -1 before */

/* Called on this thread while the stopped window still holds its stripes: each one is read now. */
static void onScanStopped(int count, void* data, int32_t size)
{
    (void)data;
    (void)size;
    static double points[3 * QD_LINE_POINTS_MAX];
    double m[QD_MATRIX_ELEMENTS];
    g_stripes = 0;
    for (int i = 0; i < count; ++i) {
        unsigned n = 0;
        if (!getLaserLine(i, &n, points, m))
            break;
        /* Machine millimetres: each point under its stripe's matrix (element r + 4c is row r, column c). */
        for (unsigned k = 0; k < n; ++k) {
            const double* p = points + 3 * k;
            fprintf(g_out, "%.6f %.6f %.6f\n", m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
                    m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13], m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
        }
        ++g_stripes;
    }
}

static void* bind(void* library, const char* name)
{
    void* address = dlsym(library, name);
    if (!address) {
        fprintf(stderr, "libQuendaCore lacks %s\n", name);
        exit(2);
    }
    return address;
}

static int fail(const char* step)
{
    const uint32_t code = lastErrorCode();
    fprintf(stderr, "%s failed: error %u, %s\n", step, code, lastErrorText((unsigned char)code));
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s LIBQUENDACORE STRIPES OUTPUT\n"
                        "  The settings' current machine and calibration (quenda-simulated-scan --prepare: the\n"
                        "  simulated arm and the scanner simulator) are scanned in the toolkit's scan window\n"
                        "  until it holds STRIPES stripes; then it is stopped and the stripes are written.\n",
                argv[0]);
        return 2;
    }
    const int wanted = atoi(argv[2]);
    g_out = fopen(argv[3], "w");
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library || !g_out || wanted <= 0) {
        fprintf(stderr, "cannot open %s or %s\n", argv[1], argv[3]);
        return 2;
    }
    initializeToolkit = bind(library, "QDHL_InitializeQuendaToolkit");
    endQuenda = bind(library, "QD_EndQUENDA");
    lastErrorCode = bind(library, "QD_GetLastErrorCode");
    lastErrorText = bind(library, "QD_GetLastErrorString");
    scanTask = bind(library, "QDHL_Scan");
    beginAcquisition = bind(library, "QD_BeginAcquisition");
    getLaserLine = bind(library, "QD_GetLaserLine");
    createWindow = bind(library, "QDHost_CreateWindow");
    destroyWindow = bind(library, "QDHost_DestroyWindow");
    pumpMessages = bind(library, "QDHost_PumpMessages");
    taskWindow = bind(library, "QDHost_TaskWindow");
    sendCommand = bind(library, "QDHost_SendCommand");

    void* window = createWindow();
    /* The machine and calibration come from the settings; on the arm the toolkit loads the arm's plug-in. */
    if (!initializeToolkit(window, 1, NULL))
        return fail("QDHL_InitializeQuendaToolkit");
    scanTask(onScanStopped);
    void* scan = taskWindow();
    if (!scan) {
        fprintf(stderr, "QDHL_Scan opened no window (its message box said why)\n");
        return 1;
    }
    /* Scan, as the user's click would: the arm goes to its triggered mode, the scanner starts. */
    if (!beginAcquisition(QD_START))
        return fail("QD_BeginAcquisition");
    static double probe[3 * QD_LINE_POINTS_MAX];
    double matrix[QD_MATRIX_ELEMENTS];
    unsigned n = 0;
    for (int waited = 0; waited < 30000 && !getLaserLine(wanted - 1, &n, probe, matrix); waited += 10)
        pumpMessages(10);
    /* Stop: the window hands its stripes to onScanStopped, then closes. */
    if (!sendCommand(scan, commandStop)) {
        fprintf(stderr, "the scan window closed before it was stopped\n");
        return 1;
    }
    pumpMessages(0);
    endQuenda(0);
    destroyWindow(window);
    fclose(g_out);
    fprintf(stderr, "%d stripes written\n", g_stripes);
    return g_stripes >= wanted ? 0 : 1;
}
