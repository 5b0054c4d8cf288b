// The framework's test plug-in: a scanner without a device that synthesises numbered lines on its own thread.
#include "scanner/framework/laser_line_profile_allocation.h"
#include "testing/test_scanner_plugin/test_scanner.h"

#include <atomic>
#include <thread>

namespace {

// Lines of format 4 (two header words, one point of two words), counts rising with the trigger.
class CQDFrameworkTestApp : public TestScanner {
public:
    // The thread runs Produce on this object, so it is joined before any member goes; destroying a
    // std::thread that is still joinable would end the process.
    ~CQDFrameworkTestApp() override { StopThread(); }

    bool Uninstall(bool unload) override
    {
        // The thread is joined before the base destroys the frame, so Produce is no longer posting
        // lines when that happens.
        StopThread();
        return TestScanner::Uninstall(unload);
    }
    bool EndSensor() override
    {
        // Unlike the base's version, this clears the flag, so IsConnected answers false until the
        // next successful BeginSensor.
        connected = false;
        return true;
    }
    double GetWidthStripe() override { return 0.5; }
    bool BeginDigitization(scanner_api::ErrorCallback callback, void*, void*) override
    {
        m_ErrorCallback = callback;
        m_Digitizing = true;
        return true;
    }
    bool EndDigitization() override
    {
        m_Digitizing = false;
        return true;
    }
    // Modes 1 and 2 produce `filter` lines; above 5 only the callback is kept.
    bool BeginAcquisition(scanner_api::LineCallback callback, int32_t mode, int32_t filter, int32_t) override
    {
        // Without a preceding BeginDigitization the call is refused before anything changes: an
        // earlier callback or thread stays as it was.
        if (!m_Digitizing)
            return false;
        // Joining the previous run first keeps its lines from reaching the new callback, and
        // assigning to a joinable std::thread below would end the process.
        StopThread();
        m_LineCallback = callback;
        if (mode == 1 || mode == 2) {
            m_Running = true;
            // StopThread has just left this flag true; it must be cleared before the thread
            // starts, or Produce would leave its loop without a line.
            m_Stop = false;
            m_Thread = std::thread([this, filter] { Produce(filter); });
        }
        return true;
    }
    bool EndAcquisition(void*) override
    {
        // Joined first, so the callback is not cleared while Produce is still posting.
        StopThread();
        m_LineCallback = nullptr;
        return true;
    }
    int32_t MaximumAuthorizedFrequency() override { return 200; }
    double GetFrequencyMax() override { return 200.0; }
    int32_t SetVideoSetting(const char*) override { return 0; }
    int32_t GetVideoSettings(int32_t* threshold, int32_t* power, int32_t* integration) override
    {
        const VideoParameters& p = CurrentVideoParameters();
        // Each output is optional: a null pointer skips that value.
        if (threshold)
            *threshold = p.LUTThreshold;
        if (power)
            *power = p.LaserPower;
        if (integration)
            *integration = p.IntegrationTime;
        return 1;
    }

private:
    void Produce(int lines)
    {
        // The flag is read before each line, so a stop takes effect once the line in hand is
        // finished. A count of zero or less produces nothing.
        for (int i = 0; i < lines && !m_Stop.load(); ++i) {
            LaserLineProfile* line =
                AllocateLaserLineProfile(line_format::kSimulator.wordCapacity, line_format::kSimulator.colourCapacity);
            // A failed allocation uses up its number: the next line carries i + 1, leaving a gap
            // in the trigger ids.
            if (!line)
                continue;
            line->words[0] = line_format::kSimulator.code;
            line->words[1] = 2;
            line->words[2] = uint16_t(i % 2048);
            line->words[3] = uint16_t(i);
            line->wordCount = 4;
            line->pointCount = 1;
            line->validPointCount = 1;
            line->triggerId = i;
            line->lineCounter = uint32_t(i);
            for (int k = 0; k < 6; ++k)
                line->encoderCounts[k] = int64_t(i) * (k + 1);
            line->positionFlag = uint8_t(i);
            // The line is counted as pending before it is handed over, and the loop doesn't touch
            // it after PostLine.
            AddPendingLine();
            PostLine(line);
        }
    }
    void StopThread()
    {
        // Can be called repeatedly or with no thread started, since only a joinable thread is
        // joined. It must not run on the producing thread, which cannot join itself.
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        // Produce doesn't clear this when it runs out of lines, so the join is followed by the
        // reset here.
        m_Running = false;
    }

    bool m_Digitizing = false;
    // Atomic because the controlling thread writes it while Produce reads it.
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

// The plug-in's single application object, made when the library loads.
CQDFrameworkTestApp theApp;

} // namespace
