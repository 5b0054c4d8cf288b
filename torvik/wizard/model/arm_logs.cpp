// The polling loop's battery and full report logs.
#include "torvik/wizard/model/arm_logs.h"
#include "platform/ui_text.h"

#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "torvik/wizard/model/name_checks.h"

#include <filesystem>

namespace torvik::wizard {

namespace {

// Writes the battery log and the full report log as text files. The open methods build a path with
// armLogPath(), create the file and write its heading; tick() then appends lines when their
// periods have passed, and close() ends both logs. An open method replaces the stored handle, so
// close() has to come before the next connection. Both logs use the millisecond clock of the
// sample, each with its own time of the last line.
std::string formatTime(const char* format, const std::tm& t)
{
    char text[64] = {};
    std::strftime(text, sizeof text, format, &t);
    return text;
}

std::FILE* create(const std::u16string& path)
{
    // A folder that cannot be made is not reported here; fopen then fails and the caller sees a
    // null file.
    std::error_code ignored;
    std::filesystem::create_directories(platform::nativePath(platform::folderOf(path)), ignored);
    return std::fopen(platform::nativePath(path).c_str(), "w");
}

void put(std::FILE* file, const std::string& text)
{
    std::fputs(text.c_str(), file);
    // Flushing after each text hands it to the system at once, so written lines outlast a crash of
    // the program.
    std::fflush(file);
}

} // namespace

std::u16string armLogFolder()
{
    return platform::joinPath(platform::joinPath(platform::dataHomeFolder(), u"Quenda Technologies"), u"Logs");
}

std::optional<std::u16string> armLogPath(ArmLogKind kind, std::u16string_view folder, const std::tm& connectionTime,
                                         std::u16string_view armName)
{
    if (!isPlainNamePart(armName))
        return std::nullopt;
    const char* what = kind == ArmLogKind::Battery ? "battery log" : "full report log";
    // The name resolves to the minute, so a second connection of the same arm within that minute
    // replaces the first file.
    const std::string name = std::string("QuendaArm ") + what + " " + formatTime("%Y-%m-%d, %H-%M", connectionTime) +
                             " SN " + platform::toUtf8(armName) + ".txt";
    return platform::joinPath(folder, platform::fromUtf8(name));
}

ArmLogs::~ArmLogs()
{
    if (battery_)
        std::fclose(battery_);
    if (full_)
        std::fclose(full_);
}

std::u16string ArmLogs::openBattery(std::u16string_view folder, const std::tm& now, std::u16string_view armName,
                                    int batteryType)
{
    if (batteryDelay <= 0)
        return {};
    const auto path = armLogPath(ArmLogKind::Battery, folder, now, armName);
    battery_ = path ? create(*path) : nullptr;
    if (!battery_) {
        // The setting itself is cleared, so later connections open no battery log until a period
        // is set again.
        batteryDelay = 0;
        return platform::trText("TorvikWizard", "_Error in Battery log");
    }
    put(battery_, platform::formatC("Quenda arm battery type: %i\n", batteryType));
    // Measures the first period from clock value 0, so the first tick writes a line if the clock
    // is already past the period.
    lastBatteryMs_ = 0;
    return platform::withArgument(platform::trText("TorvikWizard", "_Battery log enabled delay %1sec"), platform::fromUtf8(std::to_string(batteryDelay)));
}

std::u16string ArmLogs::openFullReport(std::u16string_view folder, const std::tm& now, std::u16string_view armName)
{
    if (!fullReport)
        return {};
    const auto path = armLogPath(ArmLogKind::FullReport, folder, now, armName);
    full_ = path ? create(*path) : nullptr;
    if (!full_) {
        fullReport = false;
        return platform::trText("TorvikWizard", "_Error in Full report log");
    }
    put(full_, "QuendaArm xls log:\n>starting at " + formatTime("%Y-%m-%d, %H:%M:%S", now) + "\n");
    put(full_, "delay (ms)\tX\tY\tZ\tenc1\tenc2\tenc3\tenc4\tenc5\tenc6\tenc7\tenc8\n");
    return {};
}

std::optional<BatteryLineShown> ArmLogs::tick(const LogSample& s)
{
    std::optional<BatteryLineShown> shown;
    // Unsigned subtraction survives a wrap of the clock: from 4294967000 to 1000 gives 1296 ms.
    if (battery_ && batteryDelay > 0 && s.nowMs - lastBatteryMs_ > uint32_t(batteryDelay) * 1000) {
        const std::string time = formatTime("%H:%M:%S", s.localTime);
        // Drops the fraction for the integer columns, while the volts use the full value: 614.4
        // gives 12.00, then 614, 2 and 102.
        const int n = int(s.batteryRaw);
        put(battery_, platform::formatC("%s\t%.2f %i %i %i\n", time.c_str(), s.batteryRaw / 51.2, n, n / 256, n % 256));
        lastBatteryMs_ = s.nowMs;
        shown = BatteryLineShown{time, platform::formatC("%i (%i %i)\n", n, n / 256, n % 256)};
    }
    if (full_ && fullReport) {
        // An empty optional marks the clock as not started, so a clock value of 0 remains a valid
        // time.
        if (!lastFullMs_) {
            lastFullMs_ = s.nowMs;
        } else if (s.nowMs - *lastFullMs_ > 1000) {
            const auto& c = s.counts;
            put(full_, platform::formatC("%i\t%.3f\t%.3f\t%.3f\t%i\t%i\t%i\t%i\t%i\t%i\t%i\t%i\n",
                                         int(s.nowMs - *lastFullMs_), s.position[0], s.position[1], s.position[2],
                                         c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]));
            // The next second counts from this line, so late ticks shift the following lines
            // instead of bunching them.
            lastFullMs_ = s.nowMs;
        }
    }
    return shown;
}

void ArmLogs::close(const std::tm& now, bool connectionError)
{
    if (battery_) {
        std::fclose(battery_);
        // Clearing the handle stops tick() from writing and the destructor from closing the file
        // twice.
        battery_ = nullptr;
    }
    if (full_) {
        put(full_, std::string(connectionError ? ">connection error at " : ">ending at ") +
                       formatTime("%Y-%m-%d, %H:%M:%S", now) + "\n");
        std::fclose(full_);
        full_ = nullptr;
    }
}

} // namespace torvik::wizard
