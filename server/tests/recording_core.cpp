// The recording toolkit stand-in: notes each call's arguments, answers what the test set, writes known outputs.
#include "server/tests/recording_core.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

namespace server_test {

using server::ClientCallback;
using server::ScanFinishedFunction;
using server::SphereLaserLine;

namespace {

Recording g_recording;

template <typename T> std::string arg(const char* name, T value)
{
    std::ostringstream text;
    text << name << '=';
    if constexpr (std::is_same_v<T, unsigned char>)
        text << unsigned(value);
    else
        text << value;
    text << ' ';
    return text.str();
}

template <typename T> std::string pointer(const char* name, T* value)
{
    return std::string(name) + (value ? "=set " : "=null ");
}
std::string pointer(const char* name, ScanFinishedFunction value) { return std::string(name) + (value ? "=set " : "=null "); }

void note(const char* name, std::string arguments)
{
    if (!arguments.empty() && arguments.back() == ' ')
        arguments.pop_back();
    g_recording.calls.push_back({name, std::move(arguments)});
}

void keepRecord(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    g_recording.record.assign(bytes, bytes + size);
}

void keepPoints(const double* points, int count)
{
    if (points)
        g_recording.points.assign(points, points + 3 * size_t(std::max(count, 0)));
    else
        g_recording.points.clear();
}

// Outputs of the fits: 1, 2, 3 ... in argument order, so a reply's layout shows in its values.
void fillOutputs(std::initializer_list<std::pair<double*, int>> outputs)
{
    double value = 1;
    for (auto [out, count] : outputs)
        for (int i = 0; i < count; ++i)
            out[i] = value++;
}

} // namespace

Recording& recording() { return g_recording; }
void resetRecording() { g_recording = Recording{}; }
std::string lastCall() { return g_recording.calls.empty() ? std::string() : g_recording.calls.back().name; }

server::CoreExports recordingCore()
{
    server::CoreExports core;
    core.EndQUENDA = [](int switchOff) { note("EndQUENDA", arg("switchOff", switchOff)); };
    core.InitializeQuendaToolkit = [](void* window, int clientCode, void* clientWindow) { note("InitializeQuendaToolkit", pointer("window", window) + arg("clientCode", clientCode) + pointer("clientWindow", clientWindow)); return recording().result; };
    core.VideoSetup = []() { note("VideoSetup", std::string()); };
    core.Positioning = []() { note("Positioning", std::string()); };
    core.Scan = [](ScanFinishedFunction finished) { note("Scan", pointer("finished", finished)); };
    core.Options = [](int flag) { note("Options", arg("flag", flag)); };
    core.SetApplicationHwnd = [](void* window) { note("SetApplicationHwnd", pointer("window", window)); return recording().result; };
    core.SetNoMachinePositionAvailable = []() { note("SetNoMachinePositionAvailable", std::string()); return recording().result; };
    core.SetSphereCenter = [](double x, double y, double z) { note("SetSphereCenter", arg("x", x) + arg("y", y) + arg("z", z)); };
    core.SetVideoSettings = [](unsigned char threshold, unsigned char integration, unsigned char laser) { note("SetVideoSettings", arg("threshold", threshold) + arg("integration", integration) + arg("laser", laser)); return recording().result; };
    core.IsVideoSettingWindowOpened = []() { note("IsVideoSettingWindowOpened", std::string()); return recording().result; };
    core.LockVideoSetting = []() { note("LockVideoSetting", std::string()); return recording().result; };
    core.UnlockVideoSetting = []() { note("UnlockVideoSetting", std::string()); return recording().result; };
    core.CloseVideoSettingWindow = []() { note("CloseVideoSettingWindow", std::string()); return recording().result; };
    core.SetLaserPermanent = [](bool on) { note("SetLaserPermanent", arg("on", on)); return recording().result; };
    core.SetBlueLED = [](bool on) { note("SetBlueLED", arg("on", on)); return recording().result; };
    core.SetHardwareFilter = [](unsigned char filter) { note("SetHardwareFilter", arg("filter", filter)); return recording().result; };
    core.SetExternalTriggerDuration = [](uint16_t microseconds) { note("SetExternalTriggerDuration", arg("microseconds", microseconds)); return recording().result; };
    core.SetAcquisitionDelay = [](uint16_t microseconds) { note("SetAcquisitionDelay", arg("microseconds", microseconds)); return recording().result; };
    core.SetSensorState = [](bool on) { note("SetSensorState", arg("on", on)); return recording().result; };
    core.SetOutput = [](unsigned char bits) { note("SetOutput", arg("bits", bits)); return recording().result; };
    core.OpenScannerPropertiesWindow = [](void* parent) { note("OpenScannerPropertiesWindow", pointer("parent", parent)); return recording().result; };
    core.OpenDrawingParametersWindow = []() { note("OpenDrawingParametersWindow", std::string()); return recording().result; };
    core.IsPositioningWindowOpened = []() { note("IsPositioningWindowOpened", std::string()); return recording().result; };
    core.ClosePositioningWindow = []() { note("ClosePositioningWindow", std::string()); return recording().result; };
    core.StartScannerAcquisitionInPositioning = []() { note("StartScannerAcquisitionInPositioning", std::string()); return recording().result; };
    core.StopScan = []() { note("StopScan", std::string()); return recording().result; };
    core.BeginAcquisition = [](unsigned char mode) { note("BeginAcquisition", arg("mode", mode)); return recording().result; };
    core.EndAcquisition = []() { note("EndAcquisition", std::string()); return recording().result; };
    core.ProbeCalibrationBegin = [](unsigned char probe) { note("ProbeCalibrationBegin", arg("probe", probe)); return recording().result; };
    core.ProbeDelLastPosition = [](bool flag) { note("ProbeDelLastPosition", arg("flag", flag)); return recording().result; };
    core.ProbeCalibrationEnd = []() { note("ProbeCalibrationEnd", std::string()); return recording().result; };
    core.LockScan = []() { note("LockScan", std::string()); return recording().result; };
    core.UnlockScan = []() { note("UnlockScan", std::string()); return recording().result; };
    core.InitQUENDA = [](void* window, int machineType, const char* calibration, char* version, ClientCallback callback,
                         int clientCode, const char* language, unsigned instance) {
        note("InitQUENDA", pointer("window", window) + arg("machineType", machineType) +
                               arg("calibration", std::string("'") + calibration + "'") + arg("clientCode", clientCode) +
                               arg("language", language ? std::string("'") + language + "'" : std::string("null")) +
                               arg("instance", instance));
        g_recording.callbackSeen = reinterpret_cast<void*>(callback);
        std::strcpy(version, g_recording.version.c_str());
        return g_recording.result;
    };
    core.GetLastErrorCode = []() -> uint32_t { return std::exchange(g_recording.nextError, 0); };
    core.GetLastErrorString = [](unsigned char code) -> const char* {
        note("GetLastErrorString", arg("code", code));
        return "Scanline buffer full";
    };
    core.GetLastErrorStringU = [](unsigned char code) -> const uint16_t* {
        note("GetLastErrorStringU", arg("code", code));
        static const uint16_t text[] = {'F', 'u', 'l', 'l', 0};
        return text;
    };
    core.InitMachine = [](const QD_MachineData* data) {
        note("InitMachine", "");
        keepRecord(data, sizeof *data);
        return g_recording.result;
    };
    core.SetPresetAxis = [](const double* axes) {
        note("SetPresetAxis", arg("x", axes[0]) + arg("c", axes[5]));
        return g_recording.result;
    };
    core.GetPresetAxis = [](double* axes) {
        note("GetPresetAxis", "");
        for (int i = 0; i < 6; ++i)
            axes[i] = i + 1;
        return g_recording.result;
    };
    core.SetMachinePosition = [](const double* pose, const void* data) {
        note("SetMachinePosition", arg("pose0", pose[0]) + arg("pose15", pose[15]) +
                                       arg("data", unsigned(*static_cast<const unsigned char*>(data))));
        return g_recording.result;
    };
    core.GetCalibrationMatrix = [](unsigned char index, double* pose, double* a, double* b, double* c) {
        note("GetCalibrationMatrix", arg("index", index));
        if (index < g_recording.indexRecords) {
            for (int i = 0; i < 16; ++i)
                pose[i] = i;
            *a = 16, *b = 17, *c = 18;
        }
        return g_recording.indexRecords;
    };
    core.GetPositioningToolpath = [](double diameter, int* count, QD_ToolpathPose* poses) {
        note("GetPositioningToolpath", arg("diameter", diameter) + pointer("poses", poses));
        if (poses)
            for (int i = 0; i < *count; ++i)
                poses[i] = {double(i), 0, 0, 0};
        else
            *count = g_recording.toolpathCount;
        return g_recording.result;
    };
    core.GetVideoSettings = [](unsigned char* threshold, unsigned char* integration, unsigned char* laser, char* name) {
        note("GetVideoSettings", "");
        *threshold = 10, *integration = 3, *laser = 4;
        std::strcpy(name, "<Custom>");
        return g_recording.result;
    };
    core.OpenVideoSettingWindow = [](bool visible, bool minimised, void** window) {
        note("OpenVideoSettingWindow", arg("visible", visible) + arg("minimised", minimised));
        *window = g_recording.window;
        return g_recording.result;
    };
    core.GetVideoSettingRecorded = [](unsigned char* count, char** names, char* current) {
        note("GetVideoSettingRecorded", pointer("names", names) + pointer("current", current));
        *count = uint8_t(g_recording.videoNames.size());
        for (size_t i = 0; names && i < g_recording.videoNames.size(); ++i)
            std::strcpy(names[i], g_recording.videoNames[i].c_str());
        if (current)
            std::strcpy(current, g_recording.currentVideo.c_str());
        return g_recording.result;
    };
    core.SetVideoSettingByName = [](const char* name) {
        note("SetVideoSettingByName", arg("name", std::string(name)));
        return g_recording.result;
    };
    core.GetHardwareFilter = []() -> unsigned char {
        note("GetHardwareFilter", "");
        return 6;
    };
    core.GetSensorType = [](unsigned char* type, int32_t* value) {
        note("GetSensorType", "");
        *type = 9, *value = -2;
        return g_recording.result;
    };
    core.GetSensorState = [](unsigned char* state) {
        note("GetSensorState", arg("preset", *state));
        *state = 3;
        return g_recording.result;
    };
    core.GetInput = [](unsigned char* bits) {
        note("GetInput", "");
        *bits = 0xA5;
        return g_recording.result;
    };
    core.GetLaserPlaneCorners = [](void* corners, bool flag) {
        note("GetLaserPlaneCorners", arg("flag", flag));
        std::memset(corners, 0x77, 64);
        return g_recording.result;
    };
    core.OpenPositioningWindow = [](void* window, unsigned char method, const void* records, unsigned char count,
                                    bool visible, void** windowOut, unsigned char* status, uint32_t frequency,
                                    double diameter, bool allow, bool buttons, bool automatic, unsigned char direction) {
        note("OpenPositioningWindow",
             pointer("window", window) + arg("method", method) + arg("count", count) + arg("visible", visible) +
                 arg("frequency", frequency) + arg("diameter", diameter) + arg("allow", allow) +
                 arg("buttons", buttons) + arg("auto", automatic) + arg("direction", direction));
        keepRecord(records, 176 * size_t(count));
        *windowOut = g_recording.window;
        *status = 5;
        return g_recording.result;
    };
    core.OpenPositioningWindowExt = [](void* window, unsigned char method, const void* records, unsigned char count,
                                       bool visible, void** windowOut, unsigned char* status, uint32_t frequency,
                                       double diameter, bool allow, bool buttons, bool automatic,
                                       unsigned char direction) {
        note("OpenPositioningWindowExt",
             pointer("window", window) + arg("method", method) + arg("count", count) + arg("visible", visible) +
                 arg("frequency", frequency) + arg("diameter", diameter) + arg("allow", allow) +
                 arg("buttons", buttons) + arg("auto", automatic) + arg("direction", direction));
        keepRecord(records, 208 * size_t(count));
        *windowOut = g_recording.window;
        *status = 5;
        return g_recording.result;
    };
    core.InitAcquisitionExt = [](unsigned char method, unsigned frequency, float step, const void* record,
                                 int decimation) {
        note("InitAcquisitionExt",
             arg("method", method) + arg("frequency", frequency) + arg("step", step) + arg("decimation", decimation));
        keepRecord(record, 208);
        return g_recording.result;
    };
    core.GetXYZLaserLine = [](int* first, int* second, double* xyz, double* pose, unsigned char* data, int* lineNumber,
                              int* frameId, unsigned char* colours) {
        note("GetXYZLaserLine", pointer("data", data) + pointer("colours", colours));
        if (g_recording.queued < 0)
            return -1;
        *first = int(g_recording.firstPoints.size() / 3);
        *second = int(g_recording.secondPoints.size() / 3);
        std::copy(g_recording.firstPoints.begin(), g_recording.firstPoints.end(), xyz);
        std::copy(g_recording.secondPoints.begin(), g_recording.secondPoints.end(),
                  xyz + g_recording.firstPoints.size());
        std::copy(std::begin(g_recording.pose), std::end(g_recording.pose), pose);
        *lineNumber = g_recording.lineNumber;
        *frameId = g_recording.frameId;
        return g_recording.queued;
    };
    core.OpenScanWindow = [](const void* records, unsigned char count, bool flag, void** window) {
        note("OpenScanWindow", arg("count", count) + arg("flag", flag) + pointer("window", window));
        keepRecord(records, 176 * size_t(count));
        return g_recording.result;
    };
    core.OpenScanWindowExt = [](const void* records, unsigned char count, bool flag, void** window) {
        note("OpenScanWindowExt", arg("count", count) + arg("flag", flag) + pointer("window", window));
        keepRecord(records, 208 * size_t(count));
        return g_recording.result;
    };
    core.GetLaserLine = [](int stripe, int* count, double* xyz, double* pose) {
        note("GetLaserLine", arg("stripe", stripe) + arg("count", *count));
        *count = int(g_recording.firstPoints.size() / 3);
        std::copy(g_recording.firstPoints.begin(), g_recording.firstPoints.end(), xyz);
        std::copy(std::begin(g_recording.pose), std::end(g_recording.pose), pose);
        return g_recording.result;
    };
    core.ProbeOpenCalibrationWindow = [](const void* probes, unsigned char count, bool flag, double value, bool flag2,
                                         void** window) {
        note("ProbeOpenCalibrationWindow",
             arg("count", count) + arg("flag", flag) + arg("value", value) + arg("flag2", flag2));
        keepRecord(probes, 72 * size_t(count));
        *window = g_recording.window;
        return g_recording.result;
    };
    core.ProbeAddPosition = [](const double* pose, bool flag) {
        note("ProbeAddPosition", arg("pose0", pose[0]) + arg("flag", flag));
        return g_recording.result;
    };
    core.ProbeGetCalibration = [](unsigned char probe, void* record) {
        note("ProbeGetCalibration", arg("probe", probe));
        std::memset(record, 0x42, 72);
        return g_recording.result;
    };
    core.GetCalibrationFileList = [](void* list) {
        note("GetCalibrationFileList", "");
        std::memset(list, 0x31, 2016);
        return g_recording.result;
    };
    core.FitPlane = [](double* points, int* count, double* point, double* normal, double* spread, bool cleaning,
                       bool writeBack) {
        note("FitPlane", arg("count", *count) + arg("cleaning", cleaning) + arg("writeBack", writeBack));
        keepPoints(points, *count);
        fillOutputs({{point, 3}, {normal, 3}, {spread, 1}});
        return g_recording.result;
    };
    core.FitPoint = [](const double* points, int count, double* point, double* spread) {
        note("FitPoint", arg("count", count));
        keepPoints(points, count);
        fillOutputs({{point, 3}, {spread, 1}});
        return g_recording.result;
    };
    core.FitSphere = [](double* points, int* count, double* centre, double* radius, double* spread, bool cleaning,
                        bool writeBack) {
        note("FitSphere", arg("count", *count) + arg("cleaning", cleaning) + arg("writeBack", writeBack));
        keepPoints(points, *count);
        fillOutputs({{centre, 3}, {radius, 1}, {spread, 1}});
        return g_recording.result;
    };
    core.FitCircle = [](double* points, int* count, double* centre, double* normal, double* radius, double* spread,
                        bool cleaning, bool writeBack) {
        note("FitCircle", arg("count", *count) + arg("cleaning", cleaning) + arg("writeBack", writeBack));
        keepPoints(points, *count);
        fillOutputs({{centre, 3}, {normal, 3}, {radius, 1}, {spread, 1}});
        return g_recording.result;
    };
    core.FitCylinder = [](const double* points, int count, double* point, double* direction, double* values) {
        note("FitCylinder", arg("count", count));
        keepPoints(points, count);
        fillOutputs({{point, 3}, {direction, 3}, {values, 3}});
        return g_recording.result;
    };
    core.FitLine = [](double* points, int* count, double* point, double* direction, double* value, double* spread,
                      bool cleaning, bool writeBack) {
        note("FitLine", arg("count", *count) + arg("cleaning", cleaning) + arg("writeBack", writeBack));
        keepPoints(points, *count);
        fillOutputs({{point, 3}, {direction, 3}, {value, 1}, {spread, 1}});
        return g_recording.result;
    };
    core.FitMiniball = [](const double* points, int count, double* centre, double* radius) {
        note("FitMiniball", arg("count", count));
        keepPoints(points, count);
        fillOutputs({{centre, 3}, {radius, 1}});
        return g_recording.result;
    };
    core.Smoother = [](const double* points, int count, float a, float b, bool c, bool d, double** processed,
                       int* processedCount, int zero) {
        note("Smoother", arg("count", count) + arg("a", a) + arg("b", b) + arg("c", c) + arg("d", d) +
                             arg("zero", zero));
        keepPoints(points, count);
        // From the process heap, as the toolkit gives it; the server frees it there.
        auto* out = static_cast<double*>(std::malloc(sizeof(double) * std::max<size_t>(1, g_recording.smoothed.size())));
        std::copy(g_recording.smoothed.begin(), g_recording.smoothed.end(), out);
        *processed = out;
        *processedCount = int(g_recording.smoothed.size() / 3);
        return g_recording.result;
    };
    core.SphereCalibration = [](SphereLaserLine* lines, double* centre, double* value, double* pose,
                                unsigned char type, uint32_t direction, double diameter, double* second, int zero) {
        note("SphereCalibration", arg("type", type) + arg("direction", direction) + arg("diameter", diameter) +
                                      arg("zero", zero));
        g_recording.sphereLines.clear();
        for (SphereLaserLine* line = lines; line; line = line->next)
            g_recording.sphereLines.push_back({line->total, line->first, line->second, line->flag,
                                               std::vector<double>(line->points, line->points + 3 * line->total),
                                               line->pose[0]});
        centre[0] = 1, centre[1] = 2, centre[2] = 3;
        *value = 4;
        pose[0] += 100;
        *second = 5;
        return g_recording.result;
    };
    return core;
}

} // namespace server_test
