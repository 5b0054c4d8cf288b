// KeepAwake: the system asked not to sleep or suspend on idle for as long as the request is held.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// On this platform the request is the login manager's inhibitor lock ("sleep:idle", mode "block")
// on the system bus (DBUS_SYSTEM_BUS_ADDRESS when set): the lock lasts while its descriptor is open, and ends with the request (or
// with the process, whatever way it ends). Needs an application object (QCoreApplication or
// above); call from its thread.
class KeepAwake {
public:
    ~KeepAwake();
    KeepAwake(const KeepAwake&) = delete;
    KeepAwake& operator=(const KeepAwake&) = delete;

    // Asks for the lock in the name of `who`, giving `why` (both shown by the system's tools).
    // Null when the system cannot give it (no system bus, no login manager, a refusal, no answer
    // within `timeoutMs`); `reason` (when given) then says why. Never blocks beyond the timeout.
    static std::unique_ptr<KeepAwake> request(std::string_view who, std::string_view why, std::string* reason = nullptr,
                                              int timeoutMs = 5000);

private:
    explicit KeepAwake(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

} // namespace platform
