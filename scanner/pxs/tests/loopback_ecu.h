// The control unit's link as the link's tests open it: a unit on the loopback, short timings, the test's own folder.
#pragma once

#include "scanner/pxs/ecu.h"
#include "scanner/pxs/ecu_frame.h"
#include "scanner/pxs/ecu_winsock.h"

#include "platform/qt/message_window.h"

#include <filesystem>
#include <memory>
#include <string>

namespace pxstest {

// The caller shall guarantee that `frame` and `window` remain valid as long as the link exists.
inline std::unique_ptr<pxs::CQD_Ecu> OpenLoopbackEcu(pxs::MessageWindowFrame& frame, platform::MessageWindow& window,
                                                     unsigned port, const std::filesystem::path& folder)
{
    pxs::EcuSettings settings;
    settings.link.address = "127.0.0.1";
    settings.link.port = std::to_string(port);
    settings.link.timings = {20, 5, 0, 200};
    settings.lutFolder = folder.string();
    settings.videoBitmapFolder = folder.string();
    const platform::WindowHandle parent = window.handle();
    return std::make_unique<pxs::CQD_Ecu>(
        frame, [parent] { return std::make_unique<pxs::CWinsock>(parent); }, settings);
}

} // namespace pxstest
