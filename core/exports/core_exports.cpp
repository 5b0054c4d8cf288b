// The exported C functions of libQuendaCore: each forwards to the application object.
#include "core/include/quenda_core.h"

#include "core/error_texts.h"
#include "core/toolkit_app.h"
#include "core/toolkit_error.h"
#include "platform/log.h"

#include <cstring>
#include <mutex>
#include <string>

// Sets up the application object when the library loads and gives C callers initialisation,
// shutdown and error texts. The texts are built in two process-wide buffers, a wide one and a
// narrow one converted from it, so a returned pointer keeps its text only until a later request
// overwrites it.
#define QD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The application object exists before any export runs.
struct InitTheApp {
    InitTheApp() { CQDToolkitApp::instance().InitInstance(); }
    ~InitTheApp() { platform::log("<CQDToolkitApp INFO> QDToolkit.DLL Terminating!\n"); }
} g_initTheApp;

// Created once, even with concurrent first callers, and not deleted, so the buffer outlives static
// destruction.
std::u16string& wideBuffer()
{
    static std::once_flag once;
    static std::u16string* buffer = nullptr;
    std::call_once(once, [] { buffer = new std::u16string(); });
    return *buffer;
}

char g_narrowBuffer[1024];

} // namespace

QD_EXPORT bool QD_InitQUENDA(void* window, int machineType, const char* calibrationFile, char* version,
                             QD_ClientCallbackFunction callback, int clientCode, const char* language,
                             unsigned instance)
{
    return CQDToolkitApp::instance().InitQUENDA(window, machineType, calibrationFile, version, callback, clientCode,
                                                language, instance);
}

QD_EXPORT bool QDHL_InitializeQuendaToolkit(void* parentWindow, int clientCode, void* clientWindow)
{
    return CQDToolkitApp::instance().InitializeQuendaToolkit(parentWindow, clientCode, clientWindow);
}

QD_EXPORT void QD_EndQUENDA(int switchOff) { CQDToolkitApp::instance().EndQUENDA(switchOff); }

QD_EXPORT uint32_t QD_GetLastErrorCode(void) { return core::takeLastError(); }

// The code is one byte, so a wider value from QD_GetLastErrorCode loses its upper bits: 256
// arrives as 0.
QD_EXPORT const uint16_t* QD_GetLastErrorStringU(unsigned char code)
{
    std::u16string& buffer = wideBuffer();
    buffer = core::errorTextForApp(code);
    return reinterpret_cast<const uint16_t*>(buffer.c_str());
}

QD_EXPORT const char* QD_GetLastErrorString(unsigned char code)
{
    QD_GetLastErrorStringU(code);
    // The limit of 1023 leaves one of the 1024 bytes for the terminator, which the copy includes
    // through text.size() + 1.
    const std::string text = core::narrowErrorText(wideBuffer(), sizeof g_narrowBuffer - 1);
    std::memcpy(g_narrowBuffer, text.c_str(), text.size() + 1);
    return g_narrowBuffer;
}
