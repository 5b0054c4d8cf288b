// The exported start-up, error and acquisition functions of libQuendaCore: each forwards to the application object.
#include "core/include/quenda_core.h"

#include "core/error_texts.h"
#include "core/exports/core_barrier.h"
#include "core/toolkit_app.h"
#include "core/toolkit_error.h"
#include "platform/log.h"

#include <cstring>
#include <string>

namespace {

// What the text exports give when they fail: an empty text, never null.
const char* const kEmptyNarrow = "";
// One zero unit makes a terminated empty text. It is static, so the pointer a failing export
// returns stays valid for the host.
const uint16_t kEmptyWideText[1] = {0};
const uint16_t* const kEmptyWide = kEmptyWideText;

// The application object exists before any export runs.
struct InitTheApp {
    InitTheApp() { CQDToolkitApp::instance().InitInstance(); }
    // Logs and nothing more. Ending the toolkit session is the work of QD_EndQUENDA, which the
    // host calls itself.
    ~InitTheApp() { platform::log("<CQDToolkitApp INFO> QDToolkit.DLL Terminating!\n"); }
} g_initTheApp;

// Created at its first use; released when the library is unloaded (a host may unload it).
std::u16string& wideBuffer()
{
    // One buffer for the whole process, shared by both text exports. Assigning a new text can move
    // or overwrite the old one, so a host has to copy a returned text before the next call of
    // either export, from whatever thread.
    static std::u16string buffer;
    return buffer;
}

// Room for 1023 characters and the terminating zero. Each call of QD_GetLastErrorString writes
// over the text before.
char g_narrowBuffer[1024];

} // namespace

QD_EXPORT bool QD_InitQUENDA(void* window, int machineType, const char* calibrationFile, char* version,
                             QD_ClientCallbackFunction callback, int clientCode, const char* language,
                             unsigned instance)
{
    // The first argument of guardExport is what the host gets when the call inside fails, here
    // false, the same answer as a refused start.
    return core::guardExport(false, [&] {
        return CQDToolkitApp::instance().InitQUENDA(window, machineType, calibrationFile, version, callback, clientCode,
                                                    language, instance);
    });
}

QD_EXPORT bool QDHL_InitializeQuendaToolkit(void* parentWindow, int clientCode, void* clientWindow)
{
    return core::guardExport(false, [&] {
        return CQDToolkitApp::instance().InitializeQuendaToolkit(parentWindow, clientCode, clientWindow);
    });
}

QD_EXPORT void QD_EndQUENDA(int switchOff)
{
    core::guardExportVoid([&] { CQDToolkitApp::instance().EndQUENDA(switchOff); });
}

QD_EXPORT uint32_t QD_GetLastErrorCode(void)
{
    return core::guardExport(0u, [&] { return core::takeLastError(); });
}

// The code arrives as one byte, so 0 to 255 can be asked for. A larger number is reduced modulo
// 256 on the way in: 300 arrives as 44.
QD_EXPORT const uint16_t* QD_GetLastErrorStringU(unsigned char code)
{
    return core::guardExport(kEmptyWide, [&] {
        std::u16string& buffer = wideBuffer();
        buffer = core::errorTextForApp(code);
        // char16_t and uint16_t have the same size, and c_str() ends with a zero, so the host can
        // read the buffer as plain 16-bit units.
        return reinterpret_cast<const uint16_t*>(buffer.c_str());
    });
}

QD_EXPORT const char* QD_GetLastErrorString(unsigned char code)
{
    return core::guardExport(kEmptyNarrow, [&] {
        // Called to fill wideBuffer, not for its result. A narrow request therefore also replaces
        // the text behind a pointer that QD_GetLastErrorStringU gave out earlier.
        QD_GetLastErrorStringU(code);
        // The limit of 1023 leaves the last byte free for the zero. A text with characters above
        // U+00FF comes back empty, and the host then gets "".
        const std::string text = core::narrowErrorText(wideBuffer(), sizeof g_narrowBuffer - 1);
        // The extra byte copies the terminating zero; at most 1023 + 1 = 1024 bytes are written,
        // exactly the size of the buffer.
        std::memcpy(g_narrowBuffer, text.c_str(), text.size() + 1);
        return g_narrowBuffer;
    });
}

QD_EXPORT bool QD_InitAcquisition(unsigned char method, unsigned frequency, float step, const double* positioning,
                                  int decimation)
{
    return core::guardExport(false, [&] {
        return CQDToolkitApp::instance().InitAcquisition(method, frequency, step, positioning, decimation);
    });
}

QD_EXPORT bool QD_InitAcquisitionExt(unsigned char method, unsigned frequency, float step, const void* indexRecord,
                                     int decimation)
{
    return core::guardExport(false, [&] {
        return CQDToolkitApp::instance().InitAcquisitionExt(method, frequency, step,
                                                            static_cast<const uint8_t*>(indexRecord), decimation);
    });
}

QD_EXPORT bool QD_BeginAcquisition(unsigned char mode)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().BeginAcquisition(mode); });
}

QD_EXPORT bool QD_EndAcquisition(void)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().EndAcquisition(); });
}

namespace {

// The common body of the plain and the streamed export, which differ in pastTheCaches alone.
int getXYZLaserLine(int* firstCount, int* secondCount, double* xyz, double* pose, unsigned char* positionData,
                    int* lineNumber, int* frameId, unsigned char* colours, bool pastTheCaches)
{
    return core::guardExport(-1, [&] {
        // The application writes to these locals, so it gets valid pointers even when the host
        // passes null for a count or number it does not want. They start at 0, which is what the
        // host reads if the application sets nothing.
        int32_t first = 0, second = 0, number = 0, frame = 0;
        // The four arrays are handed on as the host gave them, null included; no size goes with
        // them, so the host must provide enough room.
        const core::XYZLineBuffers buffers{&first, &second, xyz, pose, positionData, &number, &frame, colours,
                                           pastTheCaches};
        const int32_t result = CQDToolkitApp::instance().GetXYZLaserLine(buffers);
        // The outputs are copied whatever the result is. If the guard has to step in during the
        // call above, -1 is returned and the host's variables keep their old values.
        if (firstCount)
            *firstCount = first;
        if (secondCount)
            *secondCount = second;
        if (lineNumber)
            *lineNumber = number;
        if (frameId)
            *frameId = frame;
        return result;
    });
}

} // namespace

QD_EXPORT int QD_GetXYZLaserLine(int* firstCount, int* secondCount, double* xyz, double* pose,
                                 unsigned char* positionData, int* lineNumber, int* frameId, unsigned char* colours)
{
    return getXYZLaserLine(firstCount, secondCount, xyz, pose, positionData, lineNumber, frameId, colours, false);
}

QD_EXPORT int QD_GetXYZLaserLineStreamed(int* firstCount, int* secondCount, double* xyz, double* pose,
                                         unsigned char* positionData, int* lineNumber, int* frameId,
                                         unsigned char* colours)
{
    return getXYZLaserLine(firstCount, secondCount, xyz, pose, positionData, lineNumber, frameId, colours, true);
}

QD_EXPORT bool QD_SetMachinePosition(const double* pose, const void* positionData)
{
    return core::guardExport(false, [&] {
        // The position data is untyped in the exported interface and read as bytes inside; no
        // length is passed, so the host must supply a complete record.
        return CQDToolkitApp::instance().SetMachinePosition(pose, static_cast<const uint8_t*>(positionData));
    });
}

QD_EXPORT bool QD_SetNoMachinePositionAvailable(void)
{
    return core::guardExport(false, [&] { return CQDToolkitApp::instance().SetNoMachinePositionAvailable(); });
}

QD_EXPORT void QD_SetSphereCenter(double x, double y, double z)
{
    // There is no return value, so the host is not told here when the call fails.
    core::guardExportVoid([&] { CQDToolkitApp::instance().SetSphereCenter(x, y, z); });
}
