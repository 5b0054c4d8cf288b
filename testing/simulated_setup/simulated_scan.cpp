// The host side of a simulated scan: start-up, acquisition, the event loop and the XYZ lines.
#include "testing/simulated_setup/simulated_scan.h"

#include "testing/simulated_setup/core_library.h"

#include "core/include/quenda_codes.h"

#include "platform/clock.h"
#include "platform/qt/message_window.h"

#include <QWidget>


#include <cstring>

namespace simulated {

namespace {

constexpr int kSynchronous = 4;         // the arm's acquisition mode for triggered poses
constexpr size_t kMostPointsPerLine = QD_LINE_POINTS_MAX; // the room the toolkit's header asks for
constexpr uint32_t kScanlineBufferEmpty = 7;

// What the client callback reaches; one scan runs at a time on the host's thread.
struct Host {
    CoreLibrary* core = nullptr;
    SimulatedArmLibrary* arm = nullptr;
    ScanResult* result = nullptr;
    const ScanOptions* options = nullptr;
    size_t unfetched = 0;  // notified lines not taken yet
};
Host g_host;

void onClientEvent(unsigned char code, void* data, int32_t size)
{
    ScanResult& result = *g_host.result;
    if (code == 30) {
        ++result.notifications;
        ++g_host.unfetched;
    } else if (code == 31) {
        ++result.positionRequests;
        int32_t request[2] = {0, 0};  // frame identifier, line number
        if (data && size == 8)
            std::memcpy(request, data, sizeof request);
        Pose pose{};
        const unsigned every = g_host.options->noPositionEvery;
        if (every > 0 && result.positionRequests % every == 0) {
            result.withoutPosition.insert(request[1]);
            g_host.core->SetNoMachinePositionAvailable();
        } else if (g_host.arm && g_host.arm->GetTriggeredPosition(pose.data(), nullptr) == 1) {
            result.posesGiven[request[1]] = pose;
            g_host.core->SetMachinePosition(pose.data(), nullptr);
        } else {
            g_host.core->SetNoMachinePositionAvailable();
        }
    } else if (code == 255) {
        uint32_t error = 0;
        if (data && size == 4)
            std::memcpy(&error, data, sizeof error);
        result.asyncErrors.push_back(error);
    }
}

std::string failureOf(CoreLibrary& core, const char* step, uint32_t code)
{
    return std::string(step) + " failed with error " + std::to_string(code) + " (" +
           core.GetLastErrorString(static_cast<unsigned char>(code)) + ")";
}

std::string lastError(CoreLibrary& core, const char* step) { return failureOf(core, step, core.GetLastErrorCode()); }

// Which lines the host takes: one per code-30 notification, or, on the high-level path (whose client
// callback is the toolkit's own, so the host hears of no line), every line queued.
enum class Fetch { Notified, Queued };

// Takes the lines there are to take; false when one could not be taken.
bool fetchLines(CoreLibrary& core, Fetch fetch, ScanResult& result)
{
    for (;;) {
        if (fetch == Fetch::Notified) {
            if (g_host.unfetched == 0)
                return true;
            --g_host.unfetched;
        }
        ScannedLine line;
        line.xyz.assign(3 * kMostPointsPerLine, 0.0);
        int first = 0, second = 0;
        unsigned char data = 0;
        line.queued = core.GetXYZLaserLine(&first, &second, line.xyz.data(), line.pose.data(), &data,
                                           &line.lineNumber, &line.frameId, nullptr);
        if (line.queued < 1) {
            const uint32_t code = core.GetLastErrorCode();
            if (fetch == Fetch::Queued && code == kScanlineBufferEmpty)
                return true;
            result.failure = failureOf(core, "QD_GetXYZLaserLine", code);
            return false;
        }
        line.xyz.resize(3 * size_t(first + second));
        result.lines.push_back(std::move(line));
    }
}

// From QD_InitAcquisition to QD_EndAcquisition and the lines still queued at its end.
void acquire(CoreLibrary& core, const ScanOptions& options, Fetch fetch, ScanResult& result)
{
    if (!core.InitAcquisition(options.method, options.frequency, 0.0f, options.positioning.data(), 1)) {
        result.failure = lastError(core, "QD_InitAcquisition");
        return;
    }
    core.SetSphereCenter(options.sphereCentre[0], options.sphereCentre[1], options.sphereCentre[2]);
    const uint64_t start = platform::tickCount64();
    if (!core.BeginAcquisition(1)) {
        result.failure = lastError(core, "QD_BeginAcquisition");
        return;
    }
    uint64_t nextReport = start + 1000;
    while (result.lines.size() < options.lines && platform::tickCount64() - start < options.timeoutMs) {
        platform::pumpMessagesFor(2);
        if (!fetchLines(core, fetch, result))
            break;
        if (options.progress && platform::tickCount64() >= nextReport) {
            nextReport += 1000;
            options.progress(result.lines.size(), double(platform::tickCount64() - start) / 1000.0);
        }
    }
    const bool ended = core.EndAcquisition();
    // Lines queued before the end still come out.
    platform::pumpMessagesFor(20);
    const bool fetched = result.failure.empty() && fetchLines(core, fetch, result);
    result.seconds = double(platform::tickCount64() - start) / 1000.0;
    if (!ended && result.failure.empty())
        result.failure = lastError(core, "QD_EndAcquisition");
    else if (fetched && result.lines.size() < options.lines)
        result.failure = "only " + std::to_string(result.lines.size()) + " lines in " +
                         std::to_string(options.timeoutMs) + " ms";
}

// The low-level start-up: the host names the machine type and the calibration, and drives the arm.
void scan(CoreLibrary& core, SimulatedArmLibrary* arm, const ScanOptions& options, QWidget& window,
          ScanResult& result)
{
    char version[20];
    if (!core.InitQUENDA(&window, options.machineType, options.calibration.c_str(), version, onClientEvent, 1, "US", 0)) {
        result.failure = lastError(core, "QD_InitQUENDA");
        return;
    }
    if (arm && arm->BeginAcquisition(kSynchronous) != 1) {
        result.failure = "the arm did not start its synchronous acquisition";
        return;
    }
    acquire(core, options, Fetch::Notified, result);
}

// The high-level start-up: machine and calibration from the settings, the arm loaded by the core.
void highLevelScan(CoreLibrary& core, const ScanOptions& options, QWidget& window, ScanResult& result)
{
    if (!core.InitializeQuendaToolkit(&window, 1, nullptr)) {
        result.failure = lastError(core, "QDHL_InitializeQuendaToolkit");
        return;
    }
    acquire(core, options, Fetch::Queued, result);
}

} // namespace

Pose identityPose() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

ScanResult runScan(CoreLibrary& core, SimulatedArmLibrary* arm, const ScanOptions& options)
{
    ScanResult result;
    g_host = Host{&core, arm, &result, &options, 0};
    if (arm && arm->BeginArm() != 1) {
        result.failure = "the arm simulator did not begin";
        return result;
    }
    {
        QWidget window;
        if (options.highLevel)
            highLevelScan(core, options, window, result);
        else
            scan(core, arm, options, window, result);
        core.EndQUENDA(1);
    }
    if (arm) {
        arm->EndAcquisition();
        arm->EndArm();
    }
    core.GetLastErrorCode();  // nothing of this scan stays behind
    g_host = Host{};
    return result;
}

} // namespace simulated
