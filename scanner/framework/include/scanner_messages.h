// Window messages of a scanner plug-in's frame window, posted by its device threads.
#pragma once

#include <cstdint>

// A line: the long parameter is a LaserLineProfile* that the frame window takes over (0: none).
inline constexpr uint32_t kLineMessage = 37900;
// A command of the plug-in's command manager, run on the host's thread.
inline constexpr uint32_t kCommandMessage = 37909;
