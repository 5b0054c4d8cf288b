// The polling loop's two text logs: the battery log at a chosen period and the full report log once a second.
//
// Both are 8-bit text files named after the connection time and the arm's serial text, in the
// user's log folder; a file of the same name is replaced. The battery log holds
// "Quenda arm battery type: %i", then "%s\t%.2f %i %i %i" per sample (time "%H:%M:%S", volts, the
// raw value n, n / 256, n % 256); the full report log "QuendaArm xls log:", ">starting at %s", a
// header line, then "%i\t%.3f\t%.3f\t%.3f" and eight "\t%i" per second (milliseconds since the
// previous line, X, Y, Z, the encoder counts), and ">ending at %s" or ">connection error at %s".
// Single-threaded (the main dialog's timer).
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace torvik::wizard {

// "<data home>/Quenda Technologies/Logs", where the original wrote to its temporary folder.
std::u16string armLogFolder();

enum class ArmLogKind { Battery, FullReport };
// "<folder>/QuendaArm battery log %Y-%m-%d, %H-%M SN <name>.txt" (or "full report log"); nothing
// when the arm name could leave the folder or break the name (see isPlainNamePart).
std::optional<std::u16string> armLogPath(ArmLogKind kind, std::u16string_view folder, const std::tm& connectionTime,
                                         std::u16string_view armName);

// What the polling tick hands the logs.
struct LogSample {
    uint32_t nowMs = 0;       // the millisecond clock at the start of the tick
    std::tm localTime{};      // the local time of the tick
    double batteryRaw = 0;    // volts x 51.2
    double position[3] = {};  // X, Y, Z
    int counts[8] = {};       // the last frame's encoder counts
};

// Which texts the main dialog shows after a tick wrote a battery line.
struct BatteryLineShown {
    std::string time;  // "%H:%M:%S"
    std::string value; // "%i (%i %i)\n"
};

class ArmLogs {
public:
    ArmLogs() = default;
    ~ArmLogs();
    ArmLogs(const ArmLogs&) = delete;
    ArmLogs& operator=(const ArmLogs&) = delete;

    // Settings: the battery period in seconds (0: off) and the full report switch.
    int batteryDelay = 0;
    bool fullReport = false;

    // At connection. A log whose file cannot be created is switched off (the delay becomes 0, the
    // switch false) and its failure text given: "_Error in Battery log", "_Error in Full report
    // log"; a battery log that opened gives "_Battery log enabled delay %isec". The texts come in
    // the order of the logs.
    std::u16string openBattery(std::u16string_view folder, const std::tm& now, std::u16string_view armName,
                               int batteryType);
    std::u16string openFullReport(std::u16string_view folder, const std::tm& now, std::u16string_view armName);

    // One polling tick of an arm with a positive connection: a battery line when more than the
    // period has passed since the last one (the first tick writes one), a full report line when
    // more than a second has passed (the first tick of the program run only starts the clock).
    std::optional<BatteryLineShown> tick(const LogSample& sample);

    // At disconnection (">ending at %s") or after a failed read (">connection error at %s").
    void close(const std::tm& now, bool connectionError);

    bool batteryOpen() const { return battery_ != nullptr; }
    bool fullReportOpen() const { return full_ != nullptr; }

private:
    std::FILE* battery_ = nullptr;
    std::FILE* full_ = nullptr;
    uint32_t lastBatteryMs_ = 0;
    // Kept across connections: the main dialog's logs live for the program run.
    std::optional<uint32_t> lastFullMs_;
};

} // namespace torvik::wizard
