// Shared pieces of the window tests on the recording plug-in: the client callback that records the codes
// and answers position requests, the index records, one line as the frame window hands it over.
#pragma once

#include "core/include/quenda_core.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/tests/plugin_test_support.h"
#include "core/tests/toolkit_test_support.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "scanner/framework/include/laser_line_profile.h"

namespace window_test {

using core_test::testWindow;

struct Event {
    uint8_t code;
    std::vector<uint8_t> data;
};
inline std::vector<Event> g_events;
// Answers each position request at once with this pose (moved along x by the line counter).
inline bool g_answerRequests = true;
inline double g_step = 1.0;

inline void clientCallback(uint8_t code, void* data, int32_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    g_events.push_back({code, bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{}});
    if (code == QD_CB_POSITION_REQUEST && g_answerRequests) {
        uint32_t request[2];
        std::memcpy(request, data, sizeof request);
        const double pose[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, g_step * request[1], 0, 0, 1};
        CQDToolkitApp::instance().SetMachinePosition(pose, nullptr);
    }
}

inline size_t count(uint8_t code)
{
    size_t n = 0;
    for (const Event& e : g_events)
        n += e.code == code;
    return n;
}

inline const Event* last(uint8_t code)
{
    for (auto it = g_events.rbegin(); it != g_events.rend(); ++it)
        if (it->code == code)
            return &*it;
    return nullptr;
}

inline void pump()
{
    for (int k = 0; k < 5; ++k)
        QApplication::processEvents();
}

inline std::vector<QD_PublicIndex> indices(size_t n)
{
    std::vector<QD_PublicIndex> records(n);
    for (size_t i = 0; i < n; ++i) {
        std::memset(&records[i], 0, sizeof records[i]);
        std::snprintf(records[i].name, sizeof records[i].name, "I%u", unsigned(i % 100));
        records[i].positioning[0] = records[i].positioning[5] = records[i].positioning[10] = records[i].positioning[15] = 1;
    }
    return records;
}

// A toolkit started on the recording plug-in with a calibration, the client callback above.
class WindowTest : public core_test::ToolkitStartUp {
protected:
    void SetUp() override
    {
        ToolkitStartUp::SetUp();
        g_events.clear();
        g_answerRequests = true;
        g_step = 1.0;
        ASSERT_TRUE(recorder.ok());
        recorder.setCalibration(calibration.get());
    }
    void TearDown() override
    {
        ToolkitStartUp::TearDown();
        recorder.setCalibration(nullptr);
    }
    bool start(int machineType)
    {
        char version[20];
        return app().InitQUENDA(testWindow(), machineType, "rec.cal", version, clientCallback, 3, "US", 0);
    }
    // One line of two image points, as the scanner's frame window hands it over.
    void line()
    {
        uint16_t words[] = {3, 4, 300, 500 * 32, 310, 520 * 32};
        LaserLineProfile record{};
        record.words = words;
        record.wordCount = 6;
        record.temperature = 22.0;
        record.triggerId = 5;
        recorder.postLine(&record);
    }
    std::unique_ptr<CQD_Calibration> calibration =
        calibration_test::MakeSingleCell(calibration_test::ProjectiveMap(), {0, 1023, 0, 1279});
    core_test::RecorderHooks recorder;
};

} // namespace window_test
