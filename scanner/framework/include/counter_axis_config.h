// CounterAxisConfig: the 1200-byte encoder axis record handed to the scanner plug-in's counters.
#pragma once

#include <cstddef>
#include <cstdint>

// Entry k of every array belongs to the axis with letter "XYZABC"[k]; entries 6 and 7 are spare.
// The plug-ins copy the record whole, so its layout is fixed byte for byte.
struct CounterAxisConfig {
    uint8_t m_Mode[8];
    char m_AxeName[8];
    double m_CSYNResolution[8];
    uint8_t m_PlugNumber[8];
    int32_t m_Enabled[8];
    double m_Resolution[8];
    double m_Reserved1[8];
    double m_Param6[8];
    double m_Param4[8];
    double m_Param5[8];
    double m_Param1[8];
    double m_Param2[8];
    double m_Param3[8];
    char m_HeaderText[255];
    uint8_t m_Reserved2[49];
    char m_ControllerPath[260];
    uint8_t m_Reserved3[4];
};

static_assert(sizeof(CounterAxisConfig) == 1200);
static_assert(offsetof(CounterAxisConfig, m_Mode) == 0);
static_assert(offsetof(CounterAxisConfig, m_AxeName) == 8);
static_assert(offsetof(CounterAxisConfig, m_CSYNResolution) == 16);
static_assert(offsetof(CounterAxisConfig, m_PlugNumber) == 80);
static_assert(offsetof(CounterAxisConfig, m_Enabled) == 88);
static_assert(offsetof(CounterAxisConfig, m_Resolution) == 120);
static_assert(offsetof(CounterAxisConfig, m_Reserved1) == 184);
static_assert(offsetof(CounterAxisConfig, m_Param6) == 248);
static_assert(offsetof(CounterAxisConfig, m_Param4) == 312);
static_assert(offsetof(CounterAxisConfig, m_Param5) == 376);
static_assert(offsetof(CounterAxisConfig, m_Param1) == 440);
static_assert(offsetof(CounterAxisConfig, m_Param2) == 504);
static_assert(offsetof(CounterAxisConfig, m_Param3) == 568);
static_assert(offsetof(CounterAxisConfig, m_HeaderText) == 632);
static_assert(offsetof(CounterAxisConfig, m_Reserved2) == 887);
static_assert(offsetof(CounterAxisConfig, m_ControllerPath) == 936);
static_assert(offsetof(CounterAxisConfig, m_Reserved3) == 1196);
