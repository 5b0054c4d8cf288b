// QuendaServer: one remote client drives the toolkit library over TCP; headless, on the Qt event loop.
#include "server/core_exports.h"
#include "server/server_options.h"
#include "server/toolkit_server.h"

#include "framework/icons/icon_set.h"
#include "platform/dbus/keep_awake.h"
#include "platform/dynamic_library.h"
#include "platform/log.h"
#include "platform/log_switch.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/qt/ui_translation.h"
#include "platform/system_language.h"
#include "platform/text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// The log line keeps the English text; the box shows the interface language's.
void showError(const std::string& logged, const QString& shown)
{
    platform::log("%s\n", logged.c_str());
    platform::messageBox(nullptr, std::string_view(shown.toStdString()), std::string_view("QuendaServer"),
                         platform::MB_ICONERROR | platform::MB_TOPMOST);
}

} // namespace

int main(int argc, char** argv)
{
    // A console program: its own log lines (the version, the listening port) are its output, unless
    // QUENDA_LOG says otherwise. The libraries it loads stay quiet by default.
    platform::setDefaultLogSwitch(platform::LogSwitch{platform::LogLevel::all, platform::LogDestination::terminal});
    platform::log("QuendaServer.exe - version %s\n\n", QUENDA_VERSION_TEXT);
    // Headless: without a display the toolkit's windows live off screen.
    if (!isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Nobody could answer a box off screen: its text goes to standard error.
        ::setenv("QUENDA_MESSAGE_BOXES", "unattended", 0);
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QD_Icon(QD_IconName::server));
    // The server's own boxes in the user's language until a client starts the toolkit with its own.
    platform::selectUiLanguage(platform::systemLanguageCode());

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string iniPath =
        platform::nativePath(platform::joinPath(platform::executableFolder(), u"QuendaServer.ini"));
    const server::ServerOptions options = server::parseServerOptions(arguments, iniPath);
    for (const std::string& unknown : options.unknown)
        platform::log("Argument ignored: %s\n", unknown.c_str());

    std::string loadError;
    std::unique_ptr<platform::DynamicLibrary> library = platform::DynamicLibrary::load(u"libQuendaCore.so", &loadError);
    if (!library) {
        showError("Failed to load libQuendaCore.so: " + loadError,
                  QCoreApplication::translate("QuendaServer", "Failed to load libQuendaCore.so: %1")
                      .arg(QString::fromStdString(loadError)));
        return 1;
    }
    server::CoreExports core;
    const std::vector<std::string> missing = server::bindCoreExports(*library, core);
    if (!missing.empty())
        platform::log("libQuendaCore.so lacks %zu of the functions the server calls; their requests answer error 25\n",
                      missing.size());

    // The hidden owner of the toolkit's windows, in place of a frame window: never shown.
    QWidget owner;
    owner.setAttribute(Qt::WA_DontShowOnScreen);
    server::ToolkitServer server(core, options, &owner);
    if (!server.start())
        return 1;
    // The machine must not sleep under a client that is scanning; held until the process ends.
    std::string awakeRefused;
    const auto awake = platform::KeepAwake::request("QuendaServer", "a remote client drives the scanner toolkit",
                                                    &awakeRefused);
    if (!awake)
        platform::log("The system was not asked to stay awake: %s\n", awakeRefused.c_str());
    return application.exec();
}
