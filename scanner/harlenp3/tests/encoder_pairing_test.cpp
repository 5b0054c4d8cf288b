// Pairing frames with encoder records: no trigger, two records, more than two, a lagging counter, duplicates.
#include "scanner/harlenp3/encoder_pairing.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using harlen_p3::PairingResult;

// The board's buffer as a queue of trigger counters; each record's count 0 is its counter x 10.
class Stream : public harlen_p3::EncoderStream {
public:
    std::deque<uint32_t> buffered;
    int restarts = 0;
    int failReads = 0;
    int32_t BufferedCount() override { return int32_t(buffered.size()); }
    int32_t Read(TrivEcuCoderRecord& r) override
    {
        if (failReads > 0) {
            --failReads;
            return -1;
        }
        r = TrivEcuCoderRecord{};
        r.triggerCounter = buffered.front();
        r.counts[0].low = buffered.front() * 10;
        buffered.pop_front();
        return 0;
    }
    void Restart() override
    {
        ++restarts;
        buffered.clear();
    }
};

struct Fixture {
    Stream stream;
    std::vector<std::string> log;
    harlen_p3::EncoderPairing pairing{[this](const std::string& s) { log.push_back(s); }};
    Fixture() { pairing.SetGrace(0); }
    TrivEcuCoderRecord out{};
    PairingResult Pair(uint32_t frame, std::initializer_list<uint32_t> arriving)
    {
        stream.buffered.insert(stream.buffered.end(), arriving);
        out = TrivEcuCoderRecord{};
        return pairing.Pair(stream, frame, frame, out);
    }
};

} // namespace

TEST(EncoderPairing, EachFrameTakesTheRecordOfItsTrigger)
{
    Fixture f;
    f.pairing.Start();
    // The board counted 40 triggers before this acquisition: the first record sets the origin.
    ASSERT_EQ(f.Pair(1, {41}), PairingResult::Paired);
    EXPECT_EQ(f.out.triggerCounter, 41u);
    // Two records for one frame: the first is this frame's, the second waits for the next frame,
    // which reads nothing more.
    ASSERT_EQ(f.Pair(2, {42, 43}), PairingResult::Paired);
    EXPECT_EQ(f.out.triggerCounter, 42u);
    EXPECT_EQ(f.pairing.Held(), 1u);
    ASSERT_EQ(f.Pair(3, {}), PairingResult::Paired);
    EXPECT_EQ(f.out.triggerCounter, 43u);
    EXPECT_EQ(f.out.counts[0].low, 430u);
    EXPECT_TRUE(f.log.empty());
}

TEST(EncoderPairing, MissingLateDuplicatedAndExtraRecords)
{
    struct Step {
        const char* what;
        uint32_t frame;
        std::vector<uint32_t> arriving;
        PairingResult result;
        uint32_t counter; // paired record
        const char* logged;
    } steps[] = {
        {"the first frame without record is not logged", 1, {}, PairingResult::NoTrigger, 0, nullptr},
        {"the origin from the first record seen", 2, {12}, PairingResult::Paired, 12, nullptr},
        {"no trigger", 3, {}, PairingResult::NoTrigger, 0,
         "QuendaTrivEcu Error: No trigger! (Count=3 Buf=0 Extra=0)\n"},
        {"the missing record arrives late with the next one: skipped as lagging", 4, {13, 14}, PairingResult::Paired,
         14, "Desynchronization between HarlenP3 and TrivECU.\n"},
        {"a duplicated packet counts once", 5, {15, 15}, PairingResult::Paired, 15, nullptr},
        {"the next frame's record first (this one's lost): kept for its own frame", 6, {17}, PairingResult::NoTrigger,
         0, "QuendaTrivEcu Error: No trigger! (Count=6 Buf=1 Extra=1)\n"},
        {"held record pairs with its frame", 7, {}, PairingResult::Paired, 17, nullptr},
        {"more than two records: the stream restarts", 8, {18, 19, 20}, PairingResult::TooManyTriggers, 0,
         "QuendaTrivEcu Error: Too many triggers (3)!\n"},
    };
    Fixture f;
    f.pairing.Start();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        f.log.clear();
        f.stream.buffered.insert(f.stream.buffered.end(), s.arriving.begin(), s.arriving.end());
        TrivEcuCoderRecord out{};
        EXPECT_EQ(f.pairing.Pair(f.stream, s.frame, s.frame, out), s.result);
        if (s.result == PairingResult::Paired) {
            EXPECT_EQ(out.triggerCounter, s.counter);
        }
        if (s.logged)
            EXPECT_EQ(f.log, std::vector<std::string>{s.logged});
        else
            EXPECT_TRUE(f.log.empty()) << (f.log.empty() ? "" : f.log.front());
    }
    EXPECT_EQ(f.stream.restarts, 1);
    // After the restart the next record sets the origin again.
    f.log.clear();
    EXPECT_FALSE(f.pairing.HasOrigin());
    EXPECT_EQ(f.Pair(9, {31}), PairingResult::Paired);
    EXPECT_EQ(f.out.triggerCounter, 31u);
}

TEST(EncoderPairing, AFailedReadAndACountThatWentAstray)
{
    Fixture f;
    f.pairing.Start();
    f.stream.failReads = 1;
    EXPECT_EQ(f.Pair(1, {5}), PairingResult::ReadFailed);
    EXPECT_EQ(f.log, std::vector<std::string>{"QuendaTrivEcu_GetBufferedData ERROR -1\n"});
    ASSERT_EQ(f.Pair(2, {6}), PairingResult::Paired);
    // Launches that never triggered: the records run one behind for good. After three frames without
    // their record the next record sets the origin again, rather than every later line being lost.
    EXPECT_EQ(f.Pair(3, {}), PairingResult::NoTrigger);
    EXPECT_EQ(f.Pair(4, {7}), PairingResult::NoTrigger);
    EXPECT_EQ(f.Pair(5, {8}), PairingResult::NoTrigger);
    EXPECT_FALSE(f.pairing.HasOrigin());
    EXPECT_EQ(f.Pair(6, {9}), PairingResult::Paired);
    EXPECT_EQ(f.out.triggerCounter, 9u);
}
