// The recording toolkit stand-in: notes each call's arguments, answers what the test set, writes known outputs.
#include "server/tests/recording_core.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

namespace server_test {


namespace {

// Supplies a function table whose lambdas compute nothing real: they write down what they were
// given and answer with fixed or preset values. A test sets answers through recording(), passes
// the table from recordingCore() to the code under test, then reads back the calls, the raw record
// bytes and the points. The lambdas capture nothing, so all their state is in this one object and
// two tables would share it. Call resetRecording() between tests, or calls and answers carry over.
// Nothing here takes a lock.
Recording g_recording;

// Gives "name=value " with a trailing space, so that results can be joined with + and note() drops
// the last space. Streams use their default format: a bool prints as 1 or 0, and a double keeps
// six significant digits, so 0.1234567 is noted as 0.123457.
template <typename T> std::string arg(const char* name, T value)
{
    std::ostringstream text;
    text << name << '=';
    // A stream prints an unsigned char as a character, so 65 would appear as "A"; widening it
    // first gives "65".
    if constexpr (std::is_same_v<T, unsigned char>)
        text << unsigned(value);
    else
        text << value;
    text << ' ';
    return text.str();
}

// Notes only whether the pointer is null, because an address changes from run to run and could not
// be compared with an expected text.
template <typename T> std::string pointer(const char* name, T* value)
{
    return std::string(name) + (value ? "=set " : "=null ");
}

// Appends one call to the list in the order of arrival. The text "x=1 y=2 " is stored as "x=1
// y=2".
void note(const char* name, std::string arguments)
{
    // The empty test must come first, since back() on an empty string is undefined.
    if (!arguments.empty() && arguments.back() == ' ')
        arguments.pop_back();
    g_recording.calls.push_back({name, std::move(arguments)});
}

// Copies the bytes, so a test can read them after the caller's buffer is gone. Each call replaces
// the block before it, and `data` must be readable for the whole `size`.
void keepRecord(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    g_recording.record.assign(bytes, bytes + size);
}

// Takes `count` points of three doubles, so 4 points copy 12 values. A null array leaves the list
// empty instead of keeping the points of an earlier call.
void keepPoints(const double* points, int count)
{
    // A negative count is raised to 0 before the cast; cast directly, it would become a huge size.
    if (points)
        g_recording.points.assign(points, points + 3 * size_t(std::max(count, 0)));
    else
        g_recording.points.clear();
}

// Outputs of the fits: 1, 2, 3 ... in argument order, so a reply's layout shows in its values.
void fillOutputs(std::initializer_list<std::pair<double*, int>> outputs)
{
    // The counter is not restarted between outputs: {{point, 3}, {spread, 1}} writes 1, 2, 3 to
    // point and 4 to spread. The pointers are written without a null test, so each must have room
    // for its count.
    double value = 1;
    for (auto [out, count] : outputs)
        for (int i = 0; i < count; ++i)
            out[i] = value++;
}

} // namespace

// The reference stays good across a reset, because resetRecording() assigns into the same object.
// References to elements of its vectors do not.
Recording& recording() { return g_recording; }
// Assigning a fresh object restores the default answers as well as clearing the notes, so set a
// test's answers after this call.
void resetRecording() { g_recording = Recording{}; }
// Returns a copy of the last noted name. Reading the error code is not noted, so it does not
// change this answer.
std::string lastCall() { return g_recording.calls.empty() ? std::string() : g_recording.calls.back().name; }

// The auto parameters take their types from the slot each lambda is assigned to, so a changed
// parameter type in the table reaches arg() and pointer() without an edit here. The table is
// returned by value, but its slots go on using the shared recording.
server::CoreExports recordingCore()
{
    server::CoreExports core;
    // The one-line slots from here on only note their arguments, and those with an answer return
    // the preset `result` at the time of the call.
    core.EndQUENDA = [](auto switchOff) { note("EndQUENDA", arg("switchOff", switchOff)); };
    core.InitializeQuendaToolkit = [](auto window, auto clientCode, auto clientWindow) { note("InitializeQuendaToolkit", pointer("window", window) + arg("clientCode", clientCode) + pointer("clientWindow", clientWindow)); return recording().result; };
    core.VideoSetup = []() { note("VideoSetup", std::string()); };
    core.Positioning = []() { note("Positioning", std::string()); };
    core.Scan = [](auto finished) { note("Scan", pointer("finished", finished)); };
    core.Options = [](auto flag) { note("Options", arg("flag", flag)); };
    core.SetApplicationHwnd = [](auto window) { note("SetApplicationHwnd", pointer("window", window)); return recording().result; };
    core.SetNoMachinePositionAvailable = []() { note("SetNoMachinePositionAvailable", std::string()); return recording().result; };
    core.SetSphereCenter = [](auto x, auto y, auto z) { note("SetSphereCenter", arg("x", x) + arg("y", y) + arg("z", z)); };
    core.SetVideoSettings = [](auto threshold, auto integration, auto laser) { note("SetVideoSettings", arg("threshold", threshold) + arg("integration", integration) + arg("laser", laser)); return recording().result; };
    core.IsVideoSettingWindowOpened = []() { note("IsVideoSettingWindowOpened", std::string()); return recording().result; };
    core.LockVideoSetting = []() { note("LockVideoSetting", std::string()); return recording().result; };
    core.UnlockVideoSetting = []() { note("UnlockVideoSetting", std::string()); return recording().result; };
    core.CloseVideoSettingWindow = []() { note("CloseVideoSettingWindow", std::string()); return recording().result; };
    core.SetLaserPermanent = [](auto on) { note("SetLaserPermanent", arg("on", on)); return recording().result; };
    core.SetBlueLED = [](auto on) { note("SetBlueLED", arg("on", on)); return recording().result; };
    core.SetHardwareFilter = [](auto filter) { note("SetHardwareFilter", arg("filter", filter)); return recording().result; };
    core.SetExternalTriggerDuration = [](auto microseconds) { note("SetExternalTriggerDuration", arg("microseconds", microseconds)); return recording().result; };
    core.SetAcquisitionDelay = [](auto microseconds) { note("SetAcquisitionDelay", arg("microseconds", microseconds)); return recording().result; };
    core.SetSensorState = [](auto on) { note("SetSensorState", arg("on", on)); return recording().result; };
    core.SetOutput = [](auto bits) { note("SetOutput", arg("bits", bits)); return recording().result; };
    core.OpenScannerPropertiesWindow = [](auto parent) { note("OpenScannerPropertiesWindow", pointer("parent", parent)); return recording().result; };
    core.OpenDrawingParametersWindow = []() { note("OpenDrawingParametersWindow", std::string()); return recording().result; };
    core.IsPositioningWindowOpened = []() { note("IsPositioningWindowOpened", std::string()); return recording().result; };
    core.ClosePositioningWindow = []() { note("ClosePositioningWindow", std::string()); return recording().result; };
    core.StartScannerAcquisitionInPositioning = []() { note("StartScannerAcquisitionInPositioning", std::string()); return recording().result; };
    core.StopScan = []() { note("StopScan", std::string()); };
    core.BeginAcquisition = [](auto mode) { note("BeginAcquisition", arg("mode", mode)); return recording().result; };
    core.EndAcquisition = []() { note("EndAcquisition", std::string()); return recording().result; };
    core.ProbeCalibrationBegin = [](auto probe) { note("ProbeCalibrationBegin", arg("probe", probe)); return recording().result; };
    core.ProbeDelLastPosition = [](auto flag) { note("ProbeDelLastPosition", arg("flag", flag)); return recording().result; };
    core.ProbeCalibrationEnd = []() { note("ProbeCalibrationEnd", std::string()); return recording().result; };
    core.LockScan = []() { note("LockScan", std::string()); return recording().result; };
    core.UnlockScan = []() { note("UnlockScan", std::string()); return recording().result; };
    // `calibration` is joined without a null test and must be a string, while a null `language` is
    // noted as null. The quotes make an empty string visible as ''.
    core.InitQUENDA = [](auto window, auto machineType, auto calibration, auto version, auto callback, auto clientCode, auto language, auto instance) {
        note("InitQUENDA", pointer("window", window) + arg("machineType", machineType) +
                               arg("calibration", std::string("'") + calibration + "'") + arg("clientCode", clientCode) +
                               arg("language", language ? std::string("'") + language + "'" : std::string("null")) +
                               arg("instance", instance));
        // The callback is left out of the argument text and kept as a plain pointer; a test must
        // cast it back to the slot's callback type before calling it.
        g_recording.callbackSeen = reinterpret_cast<void*>(callback);
        // Copies without a length check, so the caller's buffer needs the text plus its
        // terminator: 7 bytes for the default "20.2.0".
        std::strcpy(version, g_recording.version.c_str());
        return g_recording.result;
    };
    // Reading the code also clears it: with nextError at 7, the first call gives 7 and the second
    // 0. The call is not noted, so error checks between exports do not disturb the call list.
    core.GetLastErrorCode = []() -> uint32_t { return std::exchange(g_recording.nextError, 0); };
    // The same text answers every code; only the note shows which code was asked for. A literal
    // lives as long as the program, so the caller may keep the pointer.
    core.GetLastErrorString = [](auto code) -> const char* {
        note("GetLastErrorString", arg("code", code));
        return "Scanline buffer full";
    };
    core.GetLastErrorStringU = [](auto code) -> const uint16_t* {
        note("GetLastErrorStringU", arg("code", code));
        // Static, because the pointer is used after the lambda returns. The closing 0 ends the
        // string for a reader of 16-bit units.
        static const uint16_t text[] = {'F', 'u', 'l', 'l', 0};
        return text;
    };
    core.InitMachine = [](auto data) {
        note("InitMachine", "");
        // The size comes from the slot's own record type, so the copy follows the structure if it
        // changes.
        keepRecord(data, sizeof *data);
        return g_recording.result;
    };
    core.SetPresetAxis = [](auto axes) {
        // Noting the first and the last of the six axes shows whether both ends of the array
        // arrived in place.
        note("SetPresetAxis", arg("x", axes[0]) + arg("c", axes[5]));
        return g_recording.result;
    };
    core.GetPresetAxis = [](auto axes) {
        note("GetPresetAxis", "");
        // Writes 1 to 6, so a swapped or missing axis shows in its value.
        for (int i = 0; i < 6; ++i)
            axes[i] = i + 1;
        return g_recording.result;
    };
    // Notes both ends of the 16-value pose and the first byte of `data`, which is read without a
    // null test.
    core.SetMachinePosition = [](auto pose, auto data) {
        note("SetMachinePosition", arg("pose0", pose[0]) + arg("pose15", pose[15]) +
                                       arg("data", unsigned(*static_cast<const unsigned char*>(data))));
        return g_recording.result;
    };
    // Has no return value, so a caller learns of trouble through the error code or through outputs
    // left as they were.
    core.GetCalibrationMatrix = [](auto index, auto pose, auto a, auto b, auto c) {
        note("GetCalibrationMatrix", arg("index", index));
        // The error moves to nextError only while the call runs, so it survives a caller that
        // reads and thereby clears the error code beforehand. It is used once: a second call sets
        // no error unless the test sets one again.
        if (g_recording.errorAfterCall)
            g_recording.nextError = std::exchange(g_recording.errorAfterCall, 0);
        // With indexRecords at 2, indexes 0 and 1 are filled and index 2 leaves every output
        // untouched. The pose takes 0 to 15 and the three others 16 to 18, so each value tells its
        // own position.
        if (index < g_recording.indexRecords) {
            for (int i = 0; i < 16; ++i)
                pose[i] = i;
            *a = 16, *b = 17, *c = 18;
        }
    };
    // Works in two steps. With null `poses` it writes the preset number to `count`; with an array
    // it reads `count` as the number of poses to fill and leaves it unchanged. Pose i starts with
    // i, so 3 poses start with 0, 1 and 2.
    core.GetPositioningToolpath = [](auto diameter, auto count, auto poses) {
        note("GetPositioningToolpath", arg("diameter", diameter) + pointer("poses", poses));
        if (poses)
            for (int i = 0; i < *count; ++i)
                poses[i] = {double(i), 0, 0, 0};
        else
            *count = g_recording.toolpathCount;
        return g_recording.result;
    };
    core.GetVideoSettings = [](auto threshold, auto integration, auto laser, auto name) {
        note("GetVideoSettings", "");
        *threshold = 10, *integration = 3, *laser = 4;
        // The name buffer must hold at least 9 bytes, the terminator included.
        std::strcpy(name, "<Custom>");
        return g_recording.result;
    };
    core.OpenVideoSettingWindow = [](auto visible, auto minimised, auto window) {
        // The window handle is an output here, so it is not noted but filled from the preset
        // value.
        note("OpenVideoSettingWindow", arg("visible", visible) + arg("minimised", minimised));
        *window = g_recording.window;
        return g_recording.result;
    };
    // `names` and `current` may be null, which makes this a query for the count alone. The count
    // is cut to eight bits, so a test can have at most 255 names reported correctly.
    core.GetVideoSettingRecorded = [](auto count, auto names, auto current) {
        note("GetVideoSettingRecorded", pointer("names", names) + pointer("current", current));
        *count = uint8_t(g_recording.videoNames.size());
        // The null test is part of the loop condition, so no entry is touched without an array.
        // Each entry must have room for its name and the terminator.
        for (size_t i = 0; names && i < g_recording.videoNames.size(); ++i)
            std::strcpy(names[i], g_recording.videoNames[i].c_str());
        if (current)
            std::strcpy(current, g_recording.currentVideo.c_str());
        return g_recording.result;
    };
    core.SetVideoSettingByName = [](auto name) {
        note("SetVideoSettingByName", arg("name", std::string(name)));
        return g_recording.result;
    };
    // Answers a fixed 6 whatever `result` says, since the return value is the filter itself and
    // not a success flag.
    core.GetHardwareFilter = []() -> unsigned char {
        note("GetHardwareFilter", "");
        return 6;
    };
    core.GetSensorType = [](auto type, auto value) {
        note("GetSensorType", "");
        *type = 9, *value = -2;
        return g_recording.result;
    };
    core.GetSensorState = [](auto state) {
        // `state` is read before it is overwritten with 3, so the note shows what the caller had
        // put there.
        note("GetSensorState", arg("preset", *state));
        *state = 3;
        return g_recording.result;
    };
    core.GetInput = [](auto bits) {
        note("GetInput", "");
        *bits = 0xA5;
        return g_recording.result;
    };
    core.GetLaserPlaneCorners = [](auto corners, auto flag) {
        note("GetLaserPlaneCorners", arg("flag", flag));
        // Writes exactly 64 bytes, so the caller's buffer must be at least that large.
        std::memset(corners, 0x77, 64);
        return g_recording.result;
    };
    // `windowOut` and `status` are outputs, written even when `result` is false; they must not be
    // null.
    core.OpenPositioningWindow = [](auto window, auto method, auto records, auto count, auto visible, auto windowOut, auto status, auto frequency, auto diameter, auto allow, auto buttons, auto automatic, auto direction) {
        note("OpenPositioningWindow",
             pointer("window", window) + arg("method", method) + arg("count", count) + arg("visible", visible) +
                 arg("frequency", frequency) + arg("diameter", diameter) + arg("allow", allow) +
                 arg("buttons", buttons) + arg("auto", automatic) + arg("direction", direction));
        // Records are taken as 176 bytes each, so 3 of them keep 528 bytes. The cast comes before
        // the product, which keeps it out of int range; the count must not be negative.
        keepRecord(records, 176 * size_t(count));
        *windowOut = g_recording.window;
        *status = 5;
        return g_recording.result;
    };
    // Differs from OpenPositioningWindow in its noted name and in the record size.
    core.OpenPositioningWindowExt = [](auto window, auto method, auto records, auto count, auto visible, auto windowOut, auto status, auto frequency, auto diameter, auto allow, auto buttons, auto automatic, auto direction) {
        note("OpenPositioningWindowExt",
             pointer("window", window) + arg("method", method) + arg("count", count) + arg("visible", visible) +
                 arg("frequency", frequency) + arg("diameter", diameter) + arg("allow", allow) +
                 arg("buttons", buttons) + arg("auto", automatic) + arg("direction", direction));
        // Here a record is 208 bytes, so 3 of them keep 624; the size of the kept block shows
        // which layout the caller built.
        keepRecord(records, 208 * size_t(count));
        *windowOut = g_recording.window;
        *status = 5;
        return g_recording.result;
    };
    core.InitAcquisitionExt = [](auto method, auto frequency, auto step, auto record, auto decimation) {
        note("InitAcquisitionExt",
             arg("method", method) + arg("frequency", frequency) + arg("step", step) + arg("decimation", decimation));
        // Keeps one record of the 208-byte layout, since this call has no count.
        keepRecord(record, 208);
        return g_recording.result;
    };
    // Hands out one preset line as two groups of points in a single array, and returns `queued`.
    // `data` and `colours` are noted as set or null and never written.
    core.GetXYZLaserLine = [](auto first, auto second, auto xyz, auto pose, auto data, auto lineNumber, auto frameId, auto colours) {
        note("GetXYZLaserLine", pointer("data", data) + pointer("colours", colours));
        // A negative `queued` stands for failure: the call is noted, but no output is written.
        if (g_recording.queued < 0)
            return -1;
        *first = int(g_recording.firstPoints.size() / 3);
        *second = int(g_recording.secondPoints.size() / 3);
        // The second group follows the first without a gap. With 6 doubles in firstPoints, `first`
        // is 2 and the second group starts at xyz + 6, so `xyz` must have room for both.
        std::copy(g_recording.firstPoints.begin(), g_recording.firstPoints.end(), xyz);
        std::copy(g_recording.secondPoints.begin(), g_recording.secondPoints.end(),
                  xyz + g_recording.firstPoints.size());
        std::copy(std::begin(g_recording.pose), std::end(g_recording.pose), pose);
        *lineNumber = g_recording.lineNumber;
        *frameId = g_recording.frameId;
        return g_recording.queued;
    };
    core.OpenScanWindow = [](auto records, auto count, auto flag, auto window) {
        // `window` is noted as set or null but nothing is written to it, unlike in the positioning
        // windows.
        note("OpenScanWindow", arg("count", count) + arg("flag", flag) + pointer("window", window));
        keepRecord(records, 176 * size_t(count));
        return g_recording.result;
    };
    core.OpenScanWindowExt = [](auto records, auto count, auto flag, auto window) {
        note("OpenScanWindowExt", arg("count", count) + arg("flag", flag) + pointer("window", window));
        // The same steps as OpenScanWindow with the 208-byte record, so 2 records keep 416 bytes.
        keepRecord(records, 208 * size_t(count));
        return g_recording.result;
    };
    core.GetLaserLine = [](auto stripe, auto count, auto xyz, auto pose) {
        // `count` goes both ways: the incoming value is noted, then replaced by the number of
        // points.
        note("GetLaserLine", arg("stripe", stripe) + arg("count", *count));
        *count = unsigned(g_recording.firstPoints.size() / 3);
        // The copy is not limited by the incoming count, so a test must keep firstPoints within
        // the caller's buffer.
        std::copy(g_recording.firstPoints.begin(), g_recording.firstPoints.end(), xyz);
        std::copy(std::begin(g_recording.pose), std::end(g_recording.pose), pose);
        return g_recording.result;
    };
    core.ProbeOpenCalibrationWindow = [](auto probes, auto count, auto flag, auto value, auto flag2, auto window) {
        note("ProbeOpenCalibrationWindow",
             arg("count", count) + arg("flag", flag) + arg("value", value) + arg("flag2", flag2));
        // A probe record is 72 bytes, so 2 probes keep 144.
        keepRecord(probes, 72 * size_t(count));
        *window = g_recording.window;
        return g_recording.result;
    };
    core.ProbeAddPosition = [](auto pose, auto flag) {
        note("ProbeAddPosition", arg("pose0", pose[0]) + arg("flag", flag));
        return g_recording.result;
    };
    core.ProbeGetCalibration = [](auto probe, auto record) {
        note("ProbeGetCalibration", arg("probe", probe));
        // Fills one whole 72-byte probe record with a single byte value, so a reply that is cut
        // short or shifted shows.
        std::memset(record, 0x42, 72);
        return g_recording.result;
    };
    core.GetCalibrationFileList = [](auto list) {
        note("GetCalibrationFileList", "");
        // Writes 2016 bytes; the caller's list must be at least that large.
        std::memset(list, 0x31, 2016);
        return g_recording.result;
    };
    // Here `count` is a pointer, but neither it nor the points are changed, even when `writeBack`
    // is set. The outputs are point 1 to 3, normal 4 to 6 and spread 7.
    core.FitPlane = [](auto points, auto count, auto point, auto normal, auto spread, auto cleaning, auto writeBack) {
        note("FitPlane", arg("count", *count) + arg("cleaning", cleaning) + arg("writeBack", writeBack));
        keepPoints(points, *count);
        fillOutputs({{point, 3}, {normal, 3}, {spread, 1}});
        return g_recording.result;
    };
    // Takes `count` by value and gives point 1 to 3 and spread 4.
    core.FitPoint = [](auto points, auto count, auto point, auto spread) {
        note("FitPoint", arg("count", count));
        keepPoints(points, count);
        fillOutputs({{point, 3}, {spread, 1}});
        return g_recording.result;
    };
    core.FitSphere = [](auto points, auto count, auto centre, auto radius, auto spread, auto cleaning, auto writeBack) {
        note("FitSphere", arg("count", *count) + arg("cleaning", cleaning) + arg("writeBack", writeBack));
        keepPoints(points, *count);
        // The centre gets 1 to 3, the radius 4 and the spread 5.
        fillOutputs({{centre, 3}, {radius, 1}, {spread, 1}});
        return g_recording.result;
    };
    core.FitCircle = [](auto points, auto count, auto centre, auto normal, auto radius, auto spread, auto cleaning, auto writeBack) {
        note("FitCircle", arg("count", *count) + arg("cleaning", cleaning) + arg("writeBack", writeBack));
        keepPoints(points, *count);
        // The normal sits between centre and radius, so the radius is 7 and the spread 8.
        fillOutputs({{centre, 3}, {normal, 3}, {radius, 1}, {spread, 1}});
        return g_recording.result;
    };
    core.FitCylinder = [](auto points, auto count, auto point, auto direction, auto length, auto radius, auto residual) {
        note("FitCylinder", arg("count", count));
        keepPoints(points, count);
        // Gives length 7, radius 8 and residual 9 after the two vectors; a swap of these single
        // values shows at once.
        fillOutputs({{point, 3}, {direction, 3}, {length, 1}, {radius, 1}, {residual, 1}});
        return g_recording.result;
    };
    core.FitLine = [](auto points, auto count, auto point, auto direction, auto value, auto spread, auto cleaning, auto writeBack) {
        note("FitLine", arg("count", *count) + arg("cleaning", cleaning) + arg("writeBack", writeBack));
        keepPoints(points, *count);
        // The vectors take 1 to 6, `value` 7 and `spread` 8.
        fillOutputs({{point, 3}, {direction, 3}, {value, 1}, {spread, 1}});
        return g_recording.result;
    };
    core.FitMiniball = [](auto points, auto count, auto centre, auto radius) {
        note("FitMiniball", arg("count", count));
        keepPoints(points, count);
        // There is no spread here, so the radius, 4, is the last value.
        fillOutputs({{centre, 3}, {radius, 1}});
        return g_recording.result;
    };
    // Returns the preset smoothed points in a new block that the caller then owns. At least one
    // double is allocated even for an empty list, because malloc(0) may return null. `kept` is
    // only noted.
    core.Smoother = [](auto points, auto count, auto a, auto b, auto c, auto d, auto processed, auto processedCount, auto kept) {
        note("Smoother", arg("count", count) + arg("a", a) + arg("b", b) + arg("c", c) + arg("d", d) +
                             pointer("kept", kept));
        keepPoints(points, count);
        // From the process heap, as the toolkit gives it; the server frees it there.
        auto* out = static_cast<double*>(std::malloc(sizeof(double) * std::max<size_t>(1, g_recording.smoothed.size())));
        // The reported count is in points, so 6 copied doubles are reported as 2.
        std::copy(g_recording.smoothed.begin(), g_recording.smoothed.end(), out);
        *processed = out;
        *processedCount = unsigned(g_recording.smoothed.size() / 3);
        return g_recording.result;
    };
    // Walks the caller's linked list of stripes and copies what a test needs to check; the list
    // itself is neither changed nor freed.
    core.SphereCalibration = [](auto lines, auto centre, auto value, auto pose, auto type, auto direction, auto diameter, auto second, auto replaceLines) {
        note("SphereCalibration", arg("type", type) + arg("direction", direction) + arg("diameter", diameter) +
                                      arg("replaceLines", unsigned(replaceLines)));
        // Cleared first, so the list holds only the stripes of the latest call; a null head leaves
        // it empty.
        g_recording.sphereLines.clear();
        // `lines` points to the head pointer, hence the extra dereference, and the walk needs a
        // null `next` at the end. Each stripe must hold 3 * count doubles.
        for (const QD_ScanStripe* line = *lines; line; line = line->next)
            g_recording.sphereLines.push_back({line->count, line->firstCount, line->secondCount, line->flag,
                                               std::vector<double>(line->points, line->points + 3 * line->count),
                                               line->pose[0]});
        centre[0] = 1, centre[1] = 2, centre[2] = 3;
        *value = 4;
        // Adds to the incoming value instead of replacing it: 5 comes back as 105, which proves
        // that the caller's pose went in and came out again.
        pose[0] += 100;
        *second = 5;
        return g_recording.result;
    };
    return core;
}

} // namespace server_test
