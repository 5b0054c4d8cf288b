/* A plain C host of libQuendaCore: start-up errors (a bogus window among them), error texts, the plug-in's call order and repeated cycles. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

typedef void (*Callback)(unsigned char, void*, int32_t);
typedef bool (*InitFn)(void*, int, const char*, char*, Callback, int, const char*, unsigned);
typedef void (*EndFn)(int);
typedef uint32_t (*CodeFn)(void);
typedef const char* (*TextFn)(unsigned char);
typedef const uint16_t* (*TextUFn)(unsigned char);
typedef const char* (*LogFn)(void);
typedef void (*ClearFn)(void);

static InitFn init;
static EndFn end;
static CodeFn lastCode;
static TextFn text;
static TextUFn textU;
static int failures;
static char dataFolder[512];

#define CHECK(cond)                                                             \
    do {                                                                        \
        if (!(cond)) {                                                          \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                         \
        }                                                                       \
    } while (0)

static void callback(unsigned char code, void* data, int32_t size) { (void)code; (void)data; (void)size; }

static void* bind(void* library, const char* name)
{
    void* address = dlsym(library, name);
    if (!address) {
        fprintf(stderr, "missing export %s\n", name);
        exit(2);
    }
    return address;
}

/* A CAL5 file holding only its model record: tag 1, length 8, type code, serial number. */
static void writeCalibration(const char* name, uint32_t type)
{
    char path[700];
    snprintf(path, sizeof path, "%s/Quenda Technologies/Calibration/%s", dataFolder, name);
    FILE* file = fopen(path, "wb");
    const unsigned char bytes[] = {'C', 'A', 'L', '5', 1, 0, 8, 0, 0, 0, (unsigned char)type, 0, 0, 0, 7, 0, 0, 0};
    fwrite(bytes, 1, sizeof bytes, file);
    fclose(file);
}

static bool sameWide(const uint16_t* wide, const char* ascii)
{
    while (*ascii)
        if (*wide++ != (unsigned char)*ascii++)
            return false;
    return *wide == 0;
}

static void expectInitError(int type, const char* calibration, Callback cb, void* window, uint32_t code,
                            const char* englishText)
{
    char version[20];
    CHECK(!init(window, type, calibration, version, cb, 1, "US", 0));
    const uint32_t got = lastCode();
    if (got != code)
        fprintf(stderr, "type %d, calibration %s: error %u, expected %u\n", type, calibration, got, code);
    CHECK(got == code);
    CHECK(strcmp(text((unsigned char)code), englishText) == 0);
}

int main(int argc, char** argv)
{
    const int cycles = argc > 1 ? atoi(argv[1]) : 50;
    /* A private data folder and configuration store; no splash on screen. */
    char folder[] = "/tmp/quenda-core-host.XXXXXX";
    if (!mkdtemp(folder))
        return 2;
    snprintf(dataFolder, sizeof dataFolder, "%s/data", folder);
    char path[700];
    mkdir(dataFolder, 0700);
    snprintf(path, sizeof path, "%s/Quenda Technologies", dataFolder);
    mkdir(path, 0700);
    snprintf(path, sizeof path, "%s/Quenda Technologies/Calibration", dataFolder);
    mkdir(path, 0700);
    setenv("XDG_DATA_HOME", dataFolder, 1);
    snprintf(path, sizeof path, "%s/config", folder);
    setenv("XDG_CONFIG_HOME", path, 1);
    setenv("QUENDA_MESSAGE_BOXES", "unattended", 1);
    writeCalibration("fictor.cal", 10);    /* Fictor SIM: its plug-in is beside this host */
    writeCalibration("ensenso.cal", 14);   /* family Ensenso: no plug-in is built for it */

    char self[600];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = 0;
    *strrchr(self, '/') = 0;
    char libraryPath[700];
    snprintf(libraryPath, sizeof libraryPath, "%s/../libQuendaCore.so", self);
    void* library = dlopen(libraryPath, RTLD_NOW);
    if (!library) {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    init = (InitFn)bind(library, "QD_InitQUENDA");
    end = (EndFn)bind(library, "QD_EndQUENDA");
    lastCode = (CodeFn)bind(library, "QD_GetLastErrorCode");
    text = (TextFn)bind(library, "QD_GetLastErrorString");
    textU = (TextUFn)bind(library, "QD_GetLastErrorStringU");
    void* (*createWindow)(void) = (void* (*)(void))bind(library, "QDHost_CreateWindow");
    void (*destroyWindow)(void*) = (void (*)(void*))bind(library, "QDHost_DestroyWindow");

    /* Texts before any start-up. */
    CHECK(lastCode() == 0);
    CHECK(sameWide(textU(13), "Cannot connect to scanner Unknown."));
    CHECK(strcmp(text(62), "Unknown error!") == 0);
    CHECK(strcmp(text(200), "Unknown error!") == 0);
    CHECK(strcmp(text(27), "Bad parameter.") == 0);

    /* Each start-up error from its cause, in the order they are tested. */
    void* const window = createWindow();
    CHECK(window != NULL);
    int bogus = 0; /* neither a widget nor a toolkit-made window: refused, never followed */
    expectInitError(1, "fictor.cal", callback, &bogus, 41, "Internal error");
    expectInitError(1, "fictor.cal", callback, (void*)(uintptr_t)0x10, 41, "Internal error");
    expectInitError(101, "fictor.cal", callback, window, 6, "Unknow machine type");
    expectInitError(101, "fictor.cal", NULL, NULL, 6, "Unknow machine type");
    expectInitError(1, "fictor.cal", NULL, window, 9, "Null callback function");
    expectInitError(1, "fictor.cal", callback, NULL, 41, "Internal error");
    expectInitError(1, "absent.cal", callback, window, 4, "Calibration file not found");
    /* Plug-ins are found beside the library too: the case holds only while none of that family is built. */
    char ensenso[700];
    snprintf(ensenso, sizeof ensenso, "%s/../QDEnsenso.so", self);
    if (access(ensenso, F_OK) != 0)
        expectInitError(1, "ensenso.cal", callback, window, 34, "Unable to load the sensor");
    expectInitError(63, "fictor.cal", callback, window, 2, "Bad installation");
    CHECK(lastCode() == 0);

    /* A start-up in French, then the plug-in's calls in order. */
    char version[20];
    CHECK(init(window, 1, "fictor.cal", version, callback, 7, "fr", 0));
    CHECK(strcmp(version, "v20.2.0") == 0);
    CHECK(strcmp(text(24), "Toolkit QUENDA non initialis\xe9") == 0);
    CHECK(strcmp(text(8), "Tampon de lignes de scan plein") == 0);
    void* plugin = dlopen(NULL, RTLD_NOW);
    (void)plugin;
    char pluginPath[700];
    snprintf(pluginPath, sizeof pluginPath, "%s/QDFictor.so", self);
    void* scanner = dlopen(pluginPath, RTLD_NOW | RTLD_NOLOAD);
    CHECK(scanner != NULL);
    if (scanner) {
        LogFn callLog = (LogFn)bind(scanner, "TestPlugin_CallLog");
        ClearFn clearLog = (ClearFn)bind(scanner, "TestPlugin_ClearLog");
        CHECK(strcmp(callLog(), "SetMeshara(0);SetInstance;Setup;") == 0);
        clearLog();
        /* The connection texts name the scanner: the plug-in is installed (not connected) to ask it. */
        CHECK(strcmp(text(29), "Connexion impossible au scanner Fictor SIM.") == 0);
        CHECK(strcmp(callLog(), "Install;SetClientHwnd;GetSensorParameters;") == 0);
        clearLog();
        end(1);
        CHECK(strcmp(callLog(), "IsConnected;Uninstall;") == 0);
        dlclose(scanner);
    }
    /* A second start-up in English again. */
    CHECK(init(window, 1, "fictor.cal", version, callback, 7, "US", 0));
    end(1);
    CHECK(init(window, 1, "fictor.cal", version, callback, 7, "GB", 0));
    CHECK(strcmp(text(8), "Scanline buffer full") == 0);
    end(0);
    end(0); /* not initialised: only clears the callback */

    for (int k = 0; k < cycles; ++k) {
        if (!init(window, 1, "fictor.cal", version, callback, 7, "US", 0)) {
            fprintf(stderr, "cycle %d failed with %u\n", k, lastCode());
            ++failures;
            break;
        }
        end(1);
    }
    CHECK(lastCode() == 0);
    destroyWindow(window);
    destroyWindow(&bogus); /* not one of the toolkit's: ignored */
    dlclose(library);

    char command[800];
    snprintf(command, sizeof command, "rm -rf '%s'", folder);
    if (system(command) != 0)
        ++failures;
    if (failures)
        fprintf(stderr, "%d checks failed\n", failures);
    return failures ? 1 : 0;
}
