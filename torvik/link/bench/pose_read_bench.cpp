// The pose read (LeggeQuota: one frame request, its decoded reply and the chain) against armsim over a pty
// and over TCP: p50 and p99 in microseconds and p99 as a ratio of the 5 ms goal (below 1 meets it).
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "testing/armsim/armsim_servers.h"
#include "testing/armsim/armsim_usb.h"
#include "torvik/link/arm_driver.h"
#include "torvik/link/arm_frame.h"
#include "torvik/link/arm_link.h"
#include "torvik/link/arm_protocol.h"
#include "torvik/link/arm_reading.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/arm_status.h"
#include "torvik/link/tab_loader.h"
#include "torvik/link/torvik_settings.h"
#include "torvik/link/wlan_client.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

using namespace torvik;

constexpr double kGoalP99Us = 5000;

// A Wi-Fi client that always finds the arm's network already joined.
class JoinedWlan : public WlanClient {
public:
    bool open() override { return true; }
    bool interfaces(std::vector<uint32_t>& i) override
    {
        // The client reports one interface, and the other methods ignore the number they are
        // passed, so this value matters only to the caller.
        i = {1};
        return true;
    }
    bool availableNetworks(uint32_t, bool, std::vector<WlanNetwork>& n) override
    {
        // The digits at the end are those BM_PoseReadTcp stores in the record's name.
        n = {{"Torvik-4711", false, true}};
        return true;
    }
    bool connectWithProfile(uint32_t, std::string_view, WlanBssType) override { return true; }
    bool connectWithTemporaryProfile(uint32_t, const WifiTemporaryProfile&, WlanBssType) override { return true; }
    void disconnect(uint32_t) override { }
    void close() override { }
};

// Private settings for the run.
struct Sandbox {
    // The process id is in the name so that two runs at the same time neither share settings nor
    // delete each other's folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("torvik-bench-" + std::to_string(::getpid()));
    // Must run before a benchmark stores its settings, so that they land in the temporary folder.
    // Message boxes are answered with OK at once, because a real one would hold up the run until
    // someone clicked.
    Sandbox()
    {
        std::filesystem::create_directories(folder);
        platform::setRegistryFolders((folder / "user").string(), (folder / "machine").string());
        platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return platform::IDOK; });
    }
    ~Sandbox() { std::filesystem::remove_all(folder); }
};

// Sorts the caller's samples in place and picks percentiles by truncated index: with 2000 samples
// p99 is us[1980], the twentieth slowest read. The index is capped at the last element, and an
// empty set, left when the first read fails, reports 0.
void report(benchmark::State& state, std::vector<double>& us)
{
    std::sort(us.begin(), us.end());
    auto percentile = [&](double p) {
        return us.empty() ? 0.0 : us[std::min(us.size() - 1, size_t(p * double(us.size())))];
    };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["p99_to_goal"] = percentile(0.99) / kGoalP99Us;
}

// A six-axis arm of the six-parameter model, as a TAB load leaves it.
void loadArm(ArmRecord& r)
{
    r.axisCount = 6;
    r.modelType = 1;
    // Seven frames of six values, one frame more than there are axes. Each holds three angles and
    // then x, y, z: the first gets 10, 11, 12 and 103, 104, 105, and the second starts at 16.
    for (size_t i = 0; i < 42; ++i)
        r.kinematics[i] = float(i % 6 < 3 ? 10 + i : 100 + i);
    r.encoderLines = {9000, 9000, 9000, 9000, 9000, 9000, 0, 0};
    // With this switch off ComputePosition uses the ambient temperature for all three temperatures
    // of the chain.
    r.useArmTemperatures = 0;
    r.ambientTemperature = 21;
    GetFactoryArmRecord() = r;
    ApplyTabParameters();
    // ComputePosition answers kPoseNoTab and computes no pose while this flag is off.
    GetTabState().loaded = true;
}

// Takes a clock reading around every single read, since the library's own timing gives a mean and
// no percentiles. Storing the sample falls outside the measured interval.
void timeReads(benchmark::State& state)
{
    std::vector<double> us;
    double pose[16];
    int event = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int r = LeggeQuota(pose, &event);
        const auto end = std::chrono::steady_clock::now();
        if (r != kDriverOk) {
            // SkipWithError does not leave the loop by itself, hence the break. The samples taken
            // so far are still reported.
            state.SkipWithError("pose read failed");
            break;
        }
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    report(state, us);
}

// The locals are destroyed in reverse order, so the pty server goes before the arm it serves and
// the settings folder goes last. The pty's path is stored under COM1 before AprePorta is given
// that name.
void BM_PoseReadSerialPty(benchmark::State& state)
{
    Sandbox sandbox;
    armsim::ArmSim arm;
    armsim::PtyServer pty(arm);
    ProfileWriteString(u"Serial port", u"COM1", platform::fromUtf8(pty.slavePath()), kArmStore);
    ArmRecord& r = GetActiveArmRecord();
    // The active record is shared by the whole process, so it is cleared of anything an earlier
    // benchmark left in it.
    r = ArmRecord{};
    r.axisCount = 6;
    r.serialSpeed = 2;
    r.axisWideCount = {1, 1, 1, 1, 1, 1, 0, 0};
    loadArm(r);
    AprePorta("COM1");
    if (OpenArmLink() != kLinkOk) {
        state.SkipWithError("serial open failed");
        return;
    }
    timeReads(state);
    ChiudePorta();
}
// Real time counts because a read mostly waits for the other end, which CPU time would miss.
BENCHMARK(BM_PoseReadSerialPty)->Iterations(2000)->UseRealTime();

void BM_PoseReadTcp(benchmark::State& state)
{
    Sandbox sandbox;
    armsim::ArmSim arm;
    armsim::TcpServer server(arm);
    armsim::UsbBus bus; // no USB arm: the link goes on to Wi-Fi
    bus.install();
    // The factory is global, so it is taken out again after the link is closed.
    setWlanClientFactory([] { return std::make_unique<JoinedWlan>(); });
    ProfileWriteString(u"WiFi", u"AccessPointAddress", u"127.0.0.1", kArmStore);
    ArmRecord& r = GetActiveArmRecord();
    r = ArmRecord{};
    r.connection = kConnectionPacket;
    r.wirelessType = kWirelessWifi;
    r.name = u"4711";
    r.markResetMemory = 1;
    loadArm(r);
    GetArmLink().wlanAvailable = 1;
    GetArmLink().tcpPortOverride = server.port();
    GetArmStatus()->firmware = 25;
    if (OpenArmLink() != kLinkOk) {
        state.SkipWithError("TCP open failed");
        return;
    }
    timeReads(state);
    ChiudePorta();
    setWlanClientFactory(nullptr);
}
BENCHMARK(BM_PoseReadTcp)->Iterations(5000)->UseRealTime();

} // namespace
