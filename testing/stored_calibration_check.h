// Test helper: a scanner plug-in's StoreCalibration export checked against an RWQ file written and read back.
#pragma once

#include "core/scanner_functions.h"
#include "framework/calibration/calibration.h"
#include "framework/scandata/rwq_file.h"
#include "platform/file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace testing_support {

// An RWQ file read back, keeping the payload of its calibration block.
class CalibrationBlockReader : public CQD_RWQFile {
public:
    using CQD_RWQFile::CQD_RWQFile;
    std::vector<uint8_t> block;

protected:
    bool OnCalibrationBlock(uint32_t length, const uint8_t* payload) override
    {
        block.assign(payload, payload + length);
        return CQD_RWQFile::OnCalibrationBlock(length, payload);
    }
};

// The calibration block's payload written out by hand: day, month, year, then model and serial as
// a byte count and UTF-16LE code units.
inline std::vector<uint8_t> CalibrationBlockPayload(uint32_t day, uint32_t month, uint32_t year,
                                                    const std::u16string& model, const std::u16string& serial)
{
    std::vector<uint8_t> out;
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    const auto wide = [&](const std::u16string& text) {
        u32(uint32_t(2 * text.size()));
        for (char16_t c : text) {
            out.push_back(uint8_t(c & 0xFF));
            out.push_back(uint8_t(c >> 8));
        }
    };
    u32(day);
    u32(month);
    u32(year);
    wide(model);
    wide(serial);
    return out;
}

// Gives the plug-in's own calibration (its GetCalibration export, as the core bound it in `f`) an
// identity, hands an RWQ file to its StoreCalibration export, writes the file at `path` and reads it
// back: the calibration block holds that identity and the file's name carries it.
inline void ExpectCalibrationStoredInScanFile(const core::ScannerFunctions& f, const std::filesystem::path& path)
{
    ASSERT_NE(f.StoreCalibration, nullptr);
    ASSERT_NE(f.GetCalibration, nullptr);
    EXPECT_FALSE(f.StoreCalibration(nullptr));

    CQD_Calibration* calibration = f.GetCalibration();
    ASSERT_NE(calibration, nullptr);
    // Given back afterwards: the plug-in's object outlives the check.
    const CQD_Calibration& c = *calibration;
    const auto before = std::make_tuple(c.m_ModelNumber, c.m_TypeCapteur, c.m_SerialNumber, c.m_CalibratedDay,
                                        c.m_CalibratedMonth, c.m_CalibratedYear);
    calibration->m_ModelNumber = 6;
    calibration->m_TypeCapteur = u"Model under test";
    calibration->m_SerialNumber = u"SN-0042";
    calibration->m_CalibratedDay = 3;
    calibration->m_CalibratedMonth = 7;
    calibration->m_CalibratedYear = 2025;

    const CQD_String name(path.u16string());
    {
        CQD_RWQFile file(name, nullptr);
        ASSERT_TRUE(f.StoreCalibration(&file));
        ASSERT_NE(file.GetCalibration(), nullptr);
        ASSERT_TRUE(file.Open(platform::File::modeCreate));
        ASSERT_TRUE(file.WriteHeaderBlocks());
        ASSERT_TRUE(file.UpdateHeader());
        file.SetCalibration(nullptr);
    }
    std::tie(calibration->m_ModelNumber, calibration->m_TypeCapteur, calibration->m_SerialNumber,
             calibration->m_CalibratedDay, calibration->m_CalibratedMonth, calibration->m_CalibratedYear) = before;

    CalibrationBlockReader back(name, nullptr);
    ASSERT_TRUE(back.Open(platform::File::modeRead));
    EXPECT_EQ(back.block, CalibrationBlockPayload(3, 7, 2025, u"Model under test", u"SN-0042"));
    EXPECT_EQ(back.GetName2(), u"Model under test-SN-0042");
}

} // namespace testing_support
