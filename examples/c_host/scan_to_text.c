/* A plain C host of libQuendaCore: scans on the scanner simulator and writes every point as "x y z" text. */
#include <dlfcn.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* The toolkit's public headers, from the source tree or an installed prefix (pkg-config quenda-core). */
#include "quenda_core.h"
#include "quenda_host.h"

/* Bound by name from the library the command line names: nothing else of the toolkit is linked. */
static bool (*initQuenda)(void*, int, const char*, char*, QD_ClientCallbackFunction, int, const char*, unsigned);
static void (*endQuenda)(int);
static uint32_t (*lastErrorCode)(void);
static const char* (*lastErrorText)(unsigned char);
static bool (*initAcquisition)(unsigned char, unsigned, float, const double*, int);
static bool (*beginAcquisition)(unsigned char);
static bool (*endAcquisition)(void);
static int (*getXYZLaserLine)(int*, int*, double*, double*, unsigned char*, int*, int*, unsigned char*);
static void* (*createWindow)(void);
static void (*destroyWindow)(void*);
static void (*pumpMessages)(uint32_t);

/* Lines announced by code 30 and not taken yet; the callback runs inside pumpMessages. */
static int g_announced;

/* Only counts the line; main fetches it once pumpMessages has returned. */
static void onToolkitEvent(unsigned char code, void* data, int32_t size)
{
    (void)data;
    (void)size;
    if (code == QD_CB_LINE_READY)
        ++g_announced;
    else if (code == QD_CB_ASYNCHRONOUS_ERROR)
        fprintf(stderr, "asynchronous error from the toolkit\n");
}

/* Exits with 2 when a name is missing, so main can call each bound pointer without testing it. */
static void* bind(void* library, const char* name)
{
    void* address = dlsym(library, name);
    if (!address) {
        fprintf(stderr, "libQuendaCore lacks %s\n", name);
        exit(2);
    }
    return address;
}

/* Usable only once lastErrorCode and lastErrorText are bound. The code is printed whole, but the
   text lookup takes only its low byte. The result 1 lets main return it directly as the exit
   status. */
static int fail(const char* step)
{
    const uint32_t code = lastErrorCode();
    fprintf(stderr, "%s failed: error %u, %s\n", step, code, lastErrorText((unsigned char)code));
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: %s LIBQUENDACORE CALIBRATION LINES OUTPUT\n", argv[0]);
        return 2;
    }
    /* atoi gives 0 for text that is not a number, which the check on wanted below refuses. */
    const int wanted = atoi(argv[3]);
    /* Mode "w" empties an existing file at once, even if the library then fails to load. */
    FILE* out = fopen(argv[4], "w");
    /* RTLD_NOW resolves the library's functions at load, so an unresolved one fails here and not
       in the middle of a scan. */
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library || !out || wanted <= 0) {
        fprintf(stderr, "cannot open %s or %s\n", argv[1], argv[4]);
        return 2;
    }
    /* All names are bound before the first toolkit call, so a missing one ends the program with
       nothing started. */
    initQuenda = bind(library, "QD_InitQUENDA");
    endQuenda = bind(library, "QD_EndQUENDA");
    lastErrorCode = bind(library, "QD_GetLastErrorCode");
    lastErrorText = bind(library, "QD_GetLastErrorString");
    initAcquisition = bind(library, "QD_InitAcquisition");
    beginAcquisition = bind(library, "QD_BeginAcquisition");
    endAcquisition = bind(library, "QD_EndAcquisition");
    getXYZLaserLine = bind(library, "QD_GetXYZLaserLine");
    createWindow = bind(library, "QDHost_CreateWindow");
    destroyWindow = bind(library, "QDHost_DestroyWindow");
    pumpMessages = bind(library, "QDHost_PumpMessages");

    /* Made first because initQuenda takes it, and destroyed only after endQuenda. */
    void* window = createWindow();
    char version[QD_VERSION_BUFFER_SIZE];
    /* A counter machine: the toolkit makes each line's pose from the scanner's counters. */
    if (!initQuenda(window, QD_MACHINE_COUNTERS_LAST, argv[2], version, onToolkitEvent, 1, "US", 0))
        return fail("QD_InitQUENDA");
    /* The identity matrix: no rotation and no offset. */
    const double positioning[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (!initAcquisition(QD_METHOD_CONTINUOUS, 200, 0.0f, positioning, 1))
        return fail("QD_InitAcquisition");
    if (!beginAcquisition(QD_START))
        return fail("QD_BeginAcquisition");

    /* Room for the longest line at three doubles a point; static keeps it off the stack. */
    static double xyz[3 * QD_LINE_POINTS_MAX];
    double pose[QD_MATRIX_ELEMENTS];
    int lines = 0;
    /* At most 3000 rounds of 10, so a scanner that sends too few lines ends the loop instead of
       hanging it. */
    for (int waited = 0; lines < wanted && waited < 30000; waited += 10) {
        pumpMessages(10);
        /* An announcement is counted off only after its line is written. Once wanted is reached,
           further announced lines are left untaken. */
        for (; g_announced > 0 && lines < wanted; --g_announced) {
            int first = 0, second = 0, number = 0, frame = 0;
            unsigned char positionData = 0;
            /* A result below 1 counts as failure, since this line was announced and should be
               there. */
            if (getXYZLaserLine(&first, &second, xyz, pose, &positionData, &number, &frame, NULL) < 1)
                return fail("QD_GetXYZLaserLine");
            /* The points of both counts lie one after the other: with first 2 and second 1, k runs
               from 0 to 2 and reads xyz[0] to xyz[8]. */
            for (int k = 0; k < first + second; ++k)
                fprintf(out, "%.6f %.6f %.6f\n", xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]);
            ++lines;
        }
    }
    /* Taken down in reverse order of setup: acquisition, toolkit, window. */
    endAcquisition();
    endQuenda(0);
    destroyWindow(window);
    fclose(out);
    fprintf(stderr, "%d lines written\n", lines);
    /* Running out of rounds gives 1, though the lines taken so far are in the file. */
    return lines == wanted ? 0 : 1;
}
