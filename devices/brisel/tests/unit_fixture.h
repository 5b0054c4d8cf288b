// A test fixture of either build (BX names its exports): the library's device replaced by a simulated unit, opened, its log cleared.
#pragma once

#include "devices/brisel/brisel_exports.h"
#include "testing/brisel_unit_sim/brisel_unit_sim.h"

#include <gtest/gtest.h>

#include <vector>

using briselsim::Bytes;

class UnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        brisel::installDevice(unit.device());
        brisel::setSleeper([this](int ms) { slept.push_back(ms); });
        ASSERT_EQ(BX(OpenBoard)(0), 0);
        clearLog();
    }
    void TearDown() override
    {
        brisel::installDevice(nullptr);
        brisel::setSleeper(nullptr);
    }
    void clearLog()
    {
        unit.packets.clear();
        unit.transfers.clear();
        unit.writes.clear();
    }
    // Every transfer asked on one endpoint, by length.
    std::vector<uint32_t> lengthsOn(int endpoint) const
    {
        std::vector<uint32_t> out;
        for (const auto& t : unit.transfers)
            if (t.endpoint == endpoint)
                out.push_back(t.length);
        return out;
    }
    // The values written to one register (head: page x 256 + register; ECU: 0x10000 + register).
    std::vector<Bytes> writesTo(uint32_t key) const
    {
        std::vector<Bytes> out;
        for (const auto& [k, v] : unit.writes)
            if (k == key)
                out.push_back(v);
        return out;
    }
    static uint32_t head(uint8_t page, uint8_t reg) { return briselsim::BriselUnit::headKey(page, reg); }
    static uint32_t ecu(uint8_t reg) { return briselsim::BriselUnit::ecuKey(reg); }

    briselsim::BriselUnit unit;
    std::vector<int> slept;
};
