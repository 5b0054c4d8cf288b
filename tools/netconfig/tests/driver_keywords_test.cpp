// The driver keywords against the Linux settings they stand for, both ways.
#include "tools/netconfig/driver_keywords.h"

#include "platform/net_ethtool.h"

#include <gtest/gtest.h>

namespace netconfig {
namespace {

// Driver keyword strings are converted to the platform's ethtool structures and back, for link
// speed and duplex, interrupt coalescing and checksum offloads. Each test makes the round trip and
// then feeds in malformed keywords, which must give no result. Speed and offload keywords come
// back exactly. Interrupt rates pass through a delay in whole microseconds, so a rate comes back
// unchanged only if it is the roundest one that gives its delay.
TEST(NetconfigKeywords, SpeedAndDuplex)
{
    struct Case {
        bool autoNegotiation;
        uint32_t speed;
        bool full;
        std::string keyword;
    };
    // The pairs with no number of their own, such as 2500 full and 10000 half, are spelled out as
    // speed and duplex.
    const Case cases[] = {
        {true, 1000, true, "0"},     {false, 10, false, "1"},     {false, 10, true, "2"},
        {false, 100, false, "3"},    {false, 100, true, "4"},     {false, 1000, false, "5"},
        {false, 1000, true, "6"},    {false, 10000, true, "7"},   {false, 2500, true, "2500Mbps/FullDuplex"},
        {false, 10000, false, "10000Mbps/HalfDuplex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        platform::EthtoolLinkMode mode;
        mode.autoNegotiation = c.autoNegotiation;
        mode.speedMbps = c.speed;
        mode.fullDuplex = c.full;
        EXPECT_EQ(speedDuplexKeyword(mode), c.keyword);
        const auto back = linkModeOfKeyword(c.keyword);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->autoNegotiation, c.autoNegotiation);
        // The keyword "0" says nothing but auto-negotiation, so the 1000 and full duplex of the
        // first case cannot be recovered from it.
        if (!c.autoNegotiation) {
            EXPECT_EQ(back->speedMbps, c.speed);
            EXPECT_EQ(back->fullDuplex, c.full);
        }
    }
    for (const char* bad : {"", "8", "-1", "Auto", "0Mbps/FullDuplex", "100Mbps/Full", "x100Mbps/FullDuplex"})
        EXPECT_FALSE(linkModeOfKeyword(bad)) << bad;
}

TEST(NetconfigKeywords, InterruptRateReadsBackAsWritten)
{
    // Each rate the tools write, and a few others, survive the trip through the rounded delay.
    for (const char* rate : {"0", "1", "100", "3600", "8000", "20000", "100000"}) {
        SCOPED_TRACE(rate);
        const auto coalescing = coalescingOfItr(rate);
        ASSERT_TRUE(coalescing);
        // For 3600 the delay is 278 us, which stands for rates from about 3591 to 3604, and 3600
        // is the roundest of them.
        EXPECT_EQ(itrKeyword(*coalescing), rate);
    }
    EXPECT_EQ(coalescingOfItr("3600")->rxMicroseconds, 278u); // 1e6 / 3600, rounded
    // "0" and "1" are modes, not rates: they differ in adaptiveRx. The smallest number taken as a
    // rate here is 100, while "2" and "99" are refused below.
    EXPECT_FALSE(coalescingOfItr("0")->adaptiveRx);
    EXPECT_TRUE(coalescingOfItr("1")->adaptiveRx);
    platform::EthtoolCoalescing driver;
    driver.rxMicroseconds = 3; // a delay no round rate gives
    EXPECT_EQ(itrKeyword(driver), "300000"); // 1e6/3.5 .. 1e6/2.5: the roundest rate in between
    EXPECT_EQ(itrKeyword(*coalescingOfItr("65535")), "65000"); // 15 us: finer rates do not survive
    for (const char* bad : {"", "2", "99", "abc", "-5", "1e3"})
        EXPECT_FALSE(coalescingOfItr(bad)) << bad;
}

TEST(NetconfigKeywords, ChecksumOffloads)
{
    // Both start as true, so the first round, keyword "0", shows that the call really writes
    // false.
    bool transmit = true, receive = true;
    // Bit 0 is transmit and bit 1 is receive. For example, 2 means receive only and gives the
    // keyword "2".
    for (int bits = 0; bits < 4; ++bits) {
        const std::string keyword = offloadKeyword(bits & 1, bits & 2);
        EXPECT_EQ(keyword, std::to_string(bits));
        ASSERT_TRUE(offloadOfKeyword(keyword, transmit, receive));
        EXPECT_EQ(transmit, (bits & 1) != 0);
        EXPECT_EQ(receive, (bits & 2) != 0);
    }
    for (const char* bad : {"", "4", "03", "x"})
        EXPECT_FALSE(offloadOfKeyword(bad, transmit, receive)) << bad;
}

} // namespace
} // namespace netconfig
