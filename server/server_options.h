// ServerOptions: how QuendaServer was started (instance, port, listening address, file-name policy).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server {

constexpr uint16_t kDefaultPort = 8000;

struct ServerOptions {
    uint8_t instance = 0;  // "Instance<n>", kept in 8 bits
    // "Port<n>", else the INI file's SOCKET/PORT, else 8000. Port 0 listens on a free port,
    // which the listening line then names.
    uint16_t port = kDefaultPort;
    // The loopback address unless "--listen <address>" names another (logged at start).
    std::string listenAddress = "127.0.0.1";
    // "--any-file-name": file names from the client may leave the toolkit's data folders.
    bool anyFileName = false;
    std::vector<std::string> unknown;  // arguments that are none of the above
};

// Reads the arguments (without the program's name): "Instance" and "Port" followed directly by
// decimal digits, anywhere in the command line as one text; without "Port", the integer SOCKET/PORT
// of the INI file at `iniPath` (below 1024 or above 65535: "Invalid port; using default port").
ServerOptions parseServerOptions(const std::vector<std::string>& arguments, const std::string& iniPath);

} // namespace server
