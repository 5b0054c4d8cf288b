// The server's listening side: one client served, every other connection closed at once, the end when it leaves.
#include "server/toolkit_server.h"

#include "platform/log.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <cstdio>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace server {

namespace {

// Listens on the chosen address, serves the first connection and ends the process once that client
// leaves. start() opens the listener, and incomingConnection() then builds the connection, the
// dispatcher for its payloads and the relay for toolkit callbacks. When the connection closes,
// onClientClosed() queues the shutdown, which ends the toolkit through endToolkit() before leaving
// the process.
constexpr int kReceiveBufferBytes = 64 << 20;

// The log line keeps the English text; the box shows the interface language's.
void showError(const std::string& logged, const std::string& shown)
{
    platform::log("%s\n", logged.c_str());
    platform::messageBox(nullptr, std::string_view(shown), std::string_view("QuendaServer"),
                         platform::MB_ICONERROR | platform::MB_TOPMOST);
}

// The context name must match the one in the QT_TRANSLATE_NOOP marks; without a translation Qt
// returns the English text.
std::string translated(const char* text) { return QCoreApplication::translate("QuendaServer", text).toStdString(); }

// The macro only marks the text for translation and leaves it in English, so the same constant
// serves the log and the lookup.
constexpr const char* kListenFailure = QT_TRANSLATE_NOOP(
    "QuendaServer",
    "Failed to create listen socket (port %u): Error %d.\nPlease check the following:\n- In the Task "
    "Manager, terminate all instances of QuendaServer.exe\n  (aka \"Quenda Toolkit Server\") then restart "
    "the application.\n- If the problem persists, add an exception for QuendaServer.exe\n  in your "
    "firewall (Windows Firewall or any antivirus).\n- If none of the above solutions work, open a command "
    "line\n  prompt and run command \"netstat -a -n -b -p TCP\"\n  Check that no Local Address ends with "
    "\":%u\".\n  If Port %u is already used by another process, either\n  terminate it or edit "
    "QuendaServer.ini and set an unused port.");

// `format` is the English text or its translation: the port, the error, the port twice more.
std::string listenFailure(const std::string& format, uint16_t port, int error)
{
    // A translation must keep the placeholders in the same order and of the same types. Text
    // beyond 2047 characters is cut.
    char text[2048];
    std::snprintf(text, sizeof text, format.c_str(), port, error, port, port);
    return text;
}

} // namespace

ToolkitServer::ToolkitServer(const CoreExports& core, const ServerOptions& options, void* hostWindow)
    : core_(core), options_(options)
{
    settings_.hostWindow = hostWindow;
    settings_.instance = options.instance;
    settings_.anyFileName = options.anyFileName;
    shutdown_ = [this] { shutDownProcess(*this); };
}

ToolkitServer::~ToolkitServer() = default;

bool ToolkitServer::start()
{
    QHostAddress address;
    // Only a numeric address is accepted; a host name such as "localhost" is not looked up and
    // ends here.
    if (!address.setAddress(QString::fromStdString(options_.listenAddress))) {
        showError("Failed to listen: unknown address " + options_.listenAddress,
                  translated(QT_TRANSLATE_NOOP("QuendaServer", "Failed to listen: unknown address ")) +
                      options_.listenAddress);
        return false;
    }
    if (!address.isLoopback())
        platform::log("Listening on %s: reachable from other computers\n", options_.listenAddress.c_str());
    setMaxPendingConnections(5);
    if (!listen(address, options_.port)) {
        showError(listenFailure(kListenFailure, options_.port, int(serverError())),
                  listenFailure(translated(kListenFailure), options_.port, int(serverError())));
        return false;
    }
    if (options_.anyFileName)
        platform::log("File names from the client may name any folder\n");
    // Logs serverPort() and not the option, because port 0 lets the system choose a free one.
    platform::log("QuendaServer(%u) listening to port %u\n", unsigned(options_.instance), unsigned(serverPort()));
    return true;
}

void ToolkitServer::incomingConnection(qintptr descriptor)
{
    const int socket = int(descriptor);
    // `served_` is never set back, so a newcomer is refused even after the first client has gone.
    // The descriptor belongs to this method, which must close it.
    if (client_ || served_) {
        // One client at a time, and one client a run: the newcomer sees its connection closed.
        platform::log("A second client was refused\n");
        ::close(socket);
        return;
    }
    served_ = true;
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    // The system may grant less than this size; the result is not checked.
    const int receiveBytes = kReceiveBufferBytes;
    ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes);
    // Sends small replies at once instead of holding them back to be joined.
    const int noDelay = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // The dispatcher needs the connection and so is made after it; the payload handler looks up
    // `dispatcher_` only when it runs, so no payload may be delivered before the next statement is
    // done.
    client_ = std::make_unique<ClientConnection>(
        socket, [this](const uint8_t* payload, size_t length) { dispatcher_->dispatch(payload, length); },
        [this] { onClientClosed(); });
    dispatcher_ = std::make_unique<CommandDispatcher>(core_, *client_, settings_);
    // Comes last because it uses the dispatcher's state.
    relay_ = std::make_unique<CallbackRelay>(core_, *client_, dispatcher_->state());
}

void ToolkitServer::onClientClosed()
{
    platform::log("The client left\n");
    // Not from inside the socket's own handler: the end runs from the event loop.
    QMetaObject::invokeMethod(this, [this] { shutdown_(); }, Qt::QueuedConnection);
}

void ToolkitServer::endToolkit()
{
    // The slot may be empty. The toolkit is ended while the relay and the connection still exist,
    // then the relay goes before the connection closes.
    if (core_.EndQUENDA)
        core_.EndQUENDA(1);
    close();
    relay_.reset();
    if (client_)
        client_->close();
}

void shutDownProcess(ToolkitServer& server)
{
    server.endToolkit();
    platform::log("\nPress any key to terminate...\n");
    // Only a console waits for its key; a server started by another program ends at once.
    if (::isatty(STDIN_FILENO)) {
        // The old settings are put back after the key, since a terminal keeps its mode after the
        // process ends.
        termios saved{};
        if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
            // Without line mode and echo, one key is enough and no Enter is needed.
            termios raw = saved;
            raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
            char key = 0;
            [[maybe_unused]] const ssize_t read = ::read(STDIN_FILENO, &key, 1);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        }
    }
    // _exit() runs no destructors and flushes no streams, so buffered output would be lost without
    // these calls.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
}

} // namespace server
