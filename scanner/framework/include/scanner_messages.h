// Window messages of a scanner plug-in's frame window, posted by its device threads.
#pragma once

#include <cstdint>

// A line: the long parameter is a LaserLineProfile* that the frame window takes over (0: none).
inline constexpr uint32_t kLineMessage = 37900;
// A command of the plug-in's command manager, run on the host's thread.
inline constexpr uint32_t kCommandMessage = 37909;
// The first-generation Pellix plug-in's frame also routes these two:
// a socket notification of its control-unit link (short parameter the socket, long parameter
// the event in its low 16 bits and the error in its high 16 bits),
inline constexpr uint32_t kSocketMessage = 37899;
// and a notice of that link's state (short parameter a notice code, long parameter a value).
inline constexpr uint32_t kLinkMessage = 37901;
