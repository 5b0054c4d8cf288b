// Reading the program's settings and making its tracker devices: a device library bound by name, or the simulator.
#include "tracker/trackmate_settings.h"

#include "platform/dynamic_library.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/profile_ini.h"
#include "platform/text.h"
#include "tracker/simulated_tracker.h"

#include <sstream>

namespace {

// A device made by a library, which stays loaded while the device lives.
class LibraryDevice : public tracker::ITrackerDevice {
public:
    // Takes ownership of the device and a share of the library. The calls below are passed on
    // unchanged, so callbacks go straight from the library's device to the caller.
    LibraryDevice(std::shared_ptr<platform::DynamicLibrary> library, tracker::ITrackerDevice* device)
        : library_(std::move(library)), device_(device)
    {
    }
    // The code of the device, its destructor included, lies in the library, so the device has to
    // go while the library is still loaded.
    ~LibraryDevice() override { device_.reset(); }
    int Connect(const std::u16string& folder, int32_t flags, tracker::TrackerEventCallback callback, void* context,
                const std::u16string& address) override
    {
        return device_->Connect(folder, flags, callback, context, address);
    }
    int DisConnect() override { return device_->DisConnect(); }
    bool IsConnected() override { return device_->IsConnected(); }
    int Home(int32_t mode) override { return device_->Home(mode); }
    int startSigmaMeasure(int32_t samples, intptr_t& handle, int32_t type, bool flag) override
    {
        return device_->startSigmaMeasure(samples, handle, type, flag);
    }
    int stopMeasure() override { return device_->stopMeasure(); }
    int TrackerCommandTrigger() override { return device_->TrackerCommandTrigger(); }
    int getSigmaMeasurement(tracker::TrackerVector3& centre, bool& f1, bool& f2, double& s1, double& s2,
                            double& s3) override
    {
        return device_->getSigmaMeasurement(centre, f1, f2, s1, s2, s3);
    }
    void DisplayAPIErrorMessage(int code) override { device_->DisplayAPIErrorMessage(code); }
    int openIVisionDlg(const void* window) override { return device_->openIVisionDlg(window); }

private:
    std::shared_ptr<platform::DynamicLibrary> library_; // outlives device_
    std::unique_ptr<tracker::ITrackerDevice> device_;
};

// Used when the settings file yields no complete reflector, so a simulated tracker always has four
// to find.
const std::vector<tracker::TrackerVector3> kDefaultReflectors = {
    {2510.25, -402.5, -812.0}, {2655.75, -198.0, -809.5}, {2480.0, -95.25, -806.0}, {2390.5, -310.0, -811.25}};

} // namespace

std::u16string trackmateSettingsPath()
{
    return platform::joinPath(platform::executableFolder(), u"QuendaTrackmate.ini");
}

TrackmateSettings ReadTrackmateSettings(const std::u16string& path)
{
    const std::string file = platform::nativePath(path);
    TrackmateSettings s;
    // The device folder is not read from the file; a caller who wants another one sets it on the
    // result.
    s.deviceFolder = platform::executableFolder();
    // The value already in the record serves as the default, so a missing file or key leaves it as
    // it was.
    s.trackerAddress = platform::getProfileString(u"Tracker", u"Address", s.trackerAddress, 64, file);
    // Only the exact text 1 turns the simulator on; "true" or "yes" leaves the device libraries in
    // use.
    s.simulatedTracker = platform::getProfileString(u"Tracker", u"Simulated", u"0", 8, file) == u"1";
    // A missing or incomplete key is skipped without ending the loop, so the list may have gaps in
    // the file but has none in memory.
    for (int i = 1; i <= 4; ++i) {
        const std::u16string key = u"Reflector" + platform::fromUtf8(std::to_string(i));
        const std::string text =
            platform::toUtf8(platform::getProfileString(u"Simulated tracker", key, u"", 128, file));
        if (text.empty())
            continue;
        std::istringstream in(text);
        std::string a, b, c;
        // Needs three words: "4 5" fails here and is dropped, while anything after a third word is
        // ignored.
        if (!(in >> a >> b >> c))
            continue;
        s.simulatedReflectors.push_back({platform::parseDouble(a), platform::parseDouble(b), platform::parseDouble(c)});
    }
    if (s.simulatedReflectors.empty())
        s.simulatedReflectors = kDefaultReflectors;
    return s;
}

std::u16string trackerDeviceLibraryName(int32_t model)
{
    // Each model other than the second falls back to the first library name.
    return model == tracker::kModelOmniTrac2 ? u"OTII_APIInterface.so" : u"APIInterface.so";
}

TrackerDeviceFactory trackerDeviceFactory(const TrackmateSettings& settings)
{
    if (settings.simulatedTracker) {
        // Copied into the factory, which may be called after the settings object is gone.
        const std::vector<tracker::TrackerVector3> reflectors = settings.simulatedReflectors;
        return [reflectors](int32_t model) -> std::unique_ptr<tracker::ITrackerDevice> {
            return std::make_unique<tracker::SimulatedTracker>(model, reflectors);
        };
    }
    const std::u16string folder = settings.deviceFolder;
    return [folder](int32_t model) -> std::unique_ptr<tracker::ITrackerDevice> {
        // Loaded anew for each device requested, with the model choosing the file name. Failures
        // below give a null device, which callers must check.
        std::shared_ptr<platform::DynamicLibrary> library =
            platform::DynamicLibrary::load(platform::joinPath(folder, trackerDeviceLibraryName(model)));
        if (!library)
            return nullptr;
        auto create =
            reinterpret_cast<QuendaTracker_CreateDeviceFunction>(library->symbol(QUENDA_TRACKER_CREATE_DEVICE));
        // A library without the entry point gives a null function, treated like a function that
        // returns no device. The early return then drops the last reference held here.
        tracker::ITrackerDevice* device = create ? create(model) : nullptr;
        if (!device)
            return nullptr;
        // Hands over both the library and the raw device, so the library stays loaded until the
        // wrapper is destroyed.
        return std::make_unique<LibraryDevice>(std::move(library), device);
    };
}
