// ToolkitServer: the listening socket, the one-client rule, and the toolkit driven for that client until it leaves.
#pragma once

#include "server/callback_relay.h"
#include "server/client_connection.h"
#include "server/command_context.h"
#include "server/command_dispatcher.h"
#include "server/core_exports.h"
#include "server/server_options.h"

#include <QTcpServer>

#include <functional>
#include <memory>

namespace server {

class ToolkitServer : public QTcpServer {
public:
    // `core` is borrowed and outlives the server; `hostWindow` is the hidden owner window.
    ToolkitServer(const CoreExports& core, const ServerOptions& options, void* hostWindow);
    ~ToolkitServer() override;

    // Listens on the options' address and port (logged); false, after the start-up message box,
    // when the socket cannot be created or cannot listen.
    bool start();

    // What happens when the client leaves: by default the toolkit ends and the process exits 0.
    void setShutdown(std::function<void()> shutdown) { shutdown_ = std::move(shutdown); }
    // Ends the toolkit (QD_EndQUENDA with true) and closes the sockets.
    void endToolkit();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void onClientClosed();

    const CoreExports& core_;
    ServerOptions options_;
    ServerSettings settings_;
    std::unique_ptr<ClientConnection> client_;
    std::unique_ptr<CommandDispatcher> dispatcher_;
    std::unique_ptr<CallbackRelay> relay_;
    std::function<void()> shutdown_;
    bool served_ = false;
};

// The process's end once its client left: the toolkit ended, "Press any key", exit code 0 at once.
[[noreturn]] void shutDownProcess(ToolkitServer& server);

} // namespace server
