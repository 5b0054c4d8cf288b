// A CMM host over the Torvik driver QuendaArm.so: it opens the arm through the driver's dialog, loads the TAB and reads poses and presses.
//
// Usage: torvik_driver_scan_host <library path>. The arm is armsim's serial arm on a pseudo-terminal
// in this process; the settings live in a private folder. Built in the i386 tree it is the 32-bit
// host of the 32-bit driver; in the main tree it runs the 64-bit twin. Exits 0 when every pose
// read through the driver is the arm's.
#include "platform/archive.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "testing/armsim/armsim_serial_arm.h"
#include "testing/armsim/armsim_servers.h"
#include "torvik/link/tab_file.h"
#include "torvik/link/torvik_settings.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

int failures = 0;

void check(bool ok, const char* what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok)
        ++failures;
}

// The translation the arm's chain gives for these counts, computed here.
std::array<double, 3> expectedPosition(const std::array<int32_t, 6>& counts)
{
    const std::array<double, 16> pose = armsim::serialArmPose(counts);
    return {pose[3], pose[7], pose[11]};
}

bool near(const double* p, const std::array<double, 3>& e)
{
    for (size_t i = 0; i < 3; ++i)
        if (!(std::fabs(p[i] - e[i]) < 1e-6))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <driver library>\n", argv[0]);
        return 2;
    }
#ifdef QUENDA_ARCH32_HOST
    static_assert(sizeof(void*) == 4, "the i386 tree builds 32-bit programs");
#endif
    std::printf("host: %zu-bit, driver %s\n", sizeof(void*) * 8, argv[1]);
    const fs::path folder = fs::temp_directory_path() / ("torvik-scan-host-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ::setenv("QUENDA_REGISTRY_DIR", folder.c_str(), 1);
    ::setenv("QUENDA_MESSAGE_BOXES", "unattended", 1);
    platform::setRegistryFolders(folder.string(), folder.string());

    armsim::ArmSim arm;
    armsim::PtyServer pty(arm);
    if (!pty.ok())
        return 3;
    torvik::ProfileWriteString(u"Serial port", u"COM1", platform::fromUtf8(pty.slavePath()), torvik::kArmStore);
    const std::string tab = (folder / "arm.tab").string();
    {
        platform::FileStream file(tab, true);
        platform::Archive archive(platform::Archive::Mode::Store, file);
        torvik::ArmRecord record = armsim::serialArmTab();
        if (torvik::WriteTabFile(archive, record) != torvik::kTabOk)
            return 4;
    }
    // What the open-port dialog offers (and, without a window, confirms): port, TAB and approach.
    const std::string library = fs::absolute(argv[1]).string();
    std::u16string store = platform::fromNativePath(fs::path(library).parent_path().string()) + u"/";
    for (char16_t& c : store)
        if (c == u'/')
            c = u'>';
    store = u"QuendaArm\\DLLprofiles\\" + store;
    torvik::ProfileWriteString(u"COM", u"Name", u"COM1", store);
    torvik::ProfileWriteString(u"TAB", u"Name", platform::fromUtf8(tab), store);

    void* driver = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!driver) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 5;
    }
    auto openPort = reinterpret_cast<int32_t (*)(const char*)>(::dlsym(driver, "AprePorta"));
    auto loadTab = reinterpret_cast<int32_t (*)(const char16_t*)>(::dlsym(driver, "LeggeParametri2"));
    auto read = reinterpret_cast<int32_t (*)(double*, int32_t*)>(::dlsym(driver, "LeggeQuota"));
    auto close = reinterpret_cast<int32_t (*)()>(::dlsym(driver, "ChiudePorta"));
    if (!openPort || !loadTab || !read || !close)
        return 6;

    check(openPort("") == 0, "AprePorta takes the port and TAB of the dialog");
    check(loadTab(platform::fromUtf8(tab).c_str()) == 0, "LeggeParametri2 loads the TAB and resets the arm");

    const std::array<int32_t, 6> counts = {1200, 3400, 560, 7800, 900, 2500};
    arm.update([&](armsim::ArmState& s) { s.axes = counts; });
    const std::array<double, 3> expected = expectedPosition(counts);
    // The worker polls every 100 ms: the current position follows the arm (bounded wait).
    double pose[16] = {};
    int32_t event = -1;
    bool current = false;
    for (int i = 0; i < 600 && !current; ++i) {
        current = read(pose, &event) == 0 && event == 0 && near(pose, expected);
        if (!current)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    check(current, "LeggeQuota with an empty queue gives the arm's current position");

    // Button 1 pressed and released: one point in the queue, with the position of the press.
    arm.update([](armsim::ArmState& s) { s.buttons = 0xFE; });
    bool queued = false;
    for (int i = 0; i < 600 && !queued; ++i) {
        queued = read(pose, &event) == 0 && event == 1;
        if (!queued)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    arm.update([](armsim::ArmState& s) { s.buttons = 0xFF; });
    check(queued, "a button-1 press is queued and read with event 1");
    check(queued && near(pose, expected), "the queued point is at the arm's position");
    check(close() == 0, "ChiudePorta closes the serial link");
    fs::remove_all(folder);
    return failures ? 1 : 0;
}
