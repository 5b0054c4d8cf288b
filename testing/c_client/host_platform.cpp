// The C client's window and message pumping, on the Qt event loop as a Qt host would have them.
#include "testing/c_client/host_platform.h"

#include "platform/qt/message_window.h"

#include <QApplication>
#include <QWidget>

namespace {

QWidget* g_window = nullptr;

} // namespace

extern "C" void* testHostWindow(void)
{
    if (!g_window) {
        static int argc = 1;
        static char name[] = "quenda-c-client";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QApplication(argc, argv); // the process's application, as a host's main makes it
        g_window = new QWidget;
    }
    return g_window;
}

extern "C" void testHostPump(unsigned milliseconds) { platform::pumpMessagesFor(milliseconds); }

extern "C" void testHostClose(void)
{
    delete g_window;
    g_window = nullptr;
}
