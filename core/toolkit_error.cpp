// The toolkit error code: a plain integer of the host's thread, kept across start-ups.
#include "core/toolkit_error.h"

namespace core {
namespace {
uint32_t g_lastError = 0;
}

void setLastError(uint32_t code) { g_lastError = code; }

uint32_t takeLastError()
{
    const uint32_t code = g_lastError;
    g_lastError = 0;
    return code;
}

uint32_t peekLastError() { return g_lastError; }

} // namespace core
