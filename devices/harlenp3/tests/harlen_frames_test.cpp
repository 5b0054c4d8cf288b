// Frames from the simulated head through the receive thread: exact frames or the failure, never a wrong frame.
#include "harlen_fixture.h"

#include <chrono>
#include <functional>
#include <thread>

using namespace harlentest;
using harlensim::Bytes;
using harlensim::DatagramFaults;

namespace {

Bytes pattern(size_t n, uint32_t seed)
{
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& v : b) {
        x = x * 1103515245u + 12345u;
        v = static_cast<uint8_t>(x >> 16);
    }
    return b;
}

// Waits, without a time margin to meet, until `done` holds or a long while has passed.
template <class Done>
bool eventually(Done done)
{
    for (int i = 0; i < 5000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// The last frame's datagrams renumbered as the next frame's: what a stranger would forge.
std::vector<Bytes> nextFrameForged(const harlensim::HarlenP3Sim& sim)
{
    std::vector<Bytes> forged = sim.lastFrameDatagrams();
    for (Bytes& d : forged)
        d[3] = static_cast<uint8_t>(d[3] + 1);
    return forged;
}

} // namespace

class HarlenFrames : public HarlenRig {
protected:
    // One launch: the reception's result and, when it succeeded, the frame.
    int grab(Bytes* frame)
    {
        EXPECT_EQ(Harlen_LaunchAcquisition(h, 5000), 0);
        uint32_t size = 0;
        const int r = Harlen_WaitForImageReady(h, &size);
        if (r != 0) {
            Bytes sink(16);
            EXPECT_EQ(Harlen_GetImage(h, sink.data()), -1) << "a failed frame must not be handed out";
            return r;
        }
        frame->assign(size, 0);
        EXPECT_EQ(Harlen_GetImage(h, frame->data()), 0);
        return 0;
    }

    // Opens with stream frames of 12 payloads and receives one, which teaches the head's data port.
    void openAndLearnThePort(uint32_t seed)
    {
        ASSERT_NE(open(), nullptr);
        sim.setFrameData(pattern(11 * 1436 + 500, seed), 1436);
        ASSERT_EQ(Harlen_SetAcquisitionMode(h, 3, 0), 0);
        EXPECT_FALSE(h->dataSocket->peer()) << "no port is known before a frame";
        Bytes frame;
        ASSERT_EQ(grab(&frame), 0);
        ASSERT_NE(h->strangerSocket, nullptr);
    }

    // Arms a reception whose frame the head holds back, and waits until it runs.
    void armHeldBack()
    {
        sim.setStreamOnLaunch(false);
        EXPECT_EQ(Harlen_LaunchAcquisition(h, 5000), 0);
        EXPECT_TRUE(eventually([] { return harlen::library().receiving.load(); }));
    }

    // Opens in mode 1 with line frames of `bytes` and receives one, which sets the frame count
    // and teaches the head's data port.
    void openWithALineFrame(size_t bytes, uint32_t seed, size_t payload)
    {
        ASSERT_NE(open(), nullptr);
        sim.setFrameData(pattern(bytes, seed), payload);
        ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
        Bytes frame;
        ASSERT_EQ(grab(&frame), 0);
    }

    // Opens again in mode 1 and receives one exact frame.
    void expectAnOpenReceivesLineFrames()
    {
        ASSERT_NE(open(), nullptr);
        ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
        sim.setStreamOnLaunch(true);
        Bytes frame;
        ASSERT_EQ(grab(&frame), 0);
        EXPECT_EQ(frame, sim.expectedFrame());
    }

    // Sends the frame held back and checks that the reception hands out exactly it.
    void expectHeldBackFrame()
    {
        sim.sendFrameNow();
        uint32_t size = 0;
        ASSERT_EQ(Harlen_WaitForImageReady(h, &size), 0);
        Bytes frame(size, 0);
        ASSERT_EQ(Harlen_GetImage(h, frame.data()), 0);
        EXPECT_EQ(frame, sim.expectedFrame());
        sim.setStreamOnLaunch(true);
    }
};

TEST_F(HarlenFrames, LineFramesArriveWholeAndInOrder)
{
    ASSERT_NE(open(), nullptr);
    sim.setFrameData(pattern(2047 * 4, 1), 1400);
    sent();
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
    EXPECT_EQ(sim.reg(15) >> 3 & 7, 1u);
    EXPECT_EQ(sim.reg(11), 96u);
    EXPECT_EQ(sim.reg(14) & 0xF3FF, 0xF200u);
    EXPECT_EQ(sim.discoveryRequests(), 0u);
    sim.setNextFrameNumber(500); // the first frame after open may carry any number
    for (int i = 0; i < 5; ++i) {
        Bytes frame;
        ASSERT_EQ(grab(&frame), 0) << i;
        EXPECT_EQ(frame.size(), 12u + 2047 * 4 + 8);
        EXPECT_EQ(frame, sim.expectedFrame()) << i;
    }
}

// The receive thread takes many datagrams at once: a frame queued behind the one being received is
// the next launch's, whole, not taken and dropped with the first.
TEST_F(HarlenFrames, AFrameQueuedBehindAnotherIsTheNextLaunchs)
{
    ASSERT_NE(open(), nullptr);
    sim.setFrameData(pattern(2047 * 4, 2), 1400);
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
    sim.setStreamOnLaunch(false);
    for (int round = 0; round < 3; ++round) {
        sim.sendFrameNow();
        const Bytes first = sim.expectedFrame();
        sim.sendFrameNow();
        const Bytes second = sim.expectedFrame();
        ASSERT_NE(first, second); // the frame numbers differ
        Bytes frame;
        ASSERT_EQ(grab(&frame), 0) << round;
        EXPECT_EQ(frame, first) << round;
        ASSERT_EQ(grab(&frame), 0) << round;
        EXPECT_EQ(frame, second) << round;
    }
}

TEST_F(HarlenFrames, DamagedLineFramesFailAndTheNextOneIsExact)
{
    ASSERT_NE(open(), nullptr);
    sim.setFrameData(pattern(6000, 2), 1000); // Q, R2..R7, T8
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 2, 0), 0);
    Bytes frame;
    ASSERT_EQ(grab(&frame), 0);
    struct Case { const char* what; DatagramFaults f; int result; };
    auto faults = [](auto fill) { DatagramFaults f; fill(f); return f; };
    const Case cases[] = {
        {"lost data packet", faults([](DatagramFaults& f) { f.drop = {3}; }), -3},
        {"lost header", faults([](DatagramFaults& f) { f.drop = {0}; }), -3},
        {"duplicated packet", faults([](DatagramFaults& f) { f.duplicate = {2}; }), -3},
        {"reordered packets", faults([](DatagramFaults& f) { f.swapWithNext = {4}; }), -3},
        {"truncated header", faults([](DatagramFaults& f) { f.truncateTo[0] = 10; }), -3},
        {"truncated trailer", faults([](DatagramFaults& f) { f.truncateTo[7] = 9; }), -3},
        {"corrupted packet type", faults([](DatagramFaults& f) { f.corruptByte[5] = 0; }), -3},
        {"corrupted frame number", faults([](DatagramFaults& f) { f.corruptByte[2] = 3; }), -3},
        {"lost trailer", faults([](DatagramFaults& f) { f.drop = {7}; }), -2},
    };
    for (const Case& c : cases) {
        sim.setFaults(c.f);
        EXPECT_EQ(grab(&frame), c.result) << c.what;
        ASSERT_EQ(grab(&frame), 0) << "after " << c.what;
        EXPECT_EQ(frame, sim.expectedFrame()) << "after " << c.what;
    }
}

TEST_F(HarlenFrames, StrangersCannotSlipDatagramsIntoAFrame)
{
    ASSERT_NE(open(), nullptr);
    sim.setFrameData(pattern(3000, 3), 1000);
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
    Bytes frame;
    ASSERT_EQ(grab(&frame), 0);
    // A trailer for the frame about to come, from another address, while the
    // reception waits for the device's datagrams.
    Bytes fake = {'T', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto last = sim.lastFrameDatagrams().front();
    fake[2] = last[2];
    fake[3] = static_cast<uint8_t>(last[3] + 1);
    sim.setStreamOnLaunch(false);
    EXPECT_EQ(Harlen_LaunchAcquisition(h, 5000), 0);
    for (int i = 0; i < 1000 && !harlen::library().receiving; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sim.sendFromStranger(fake);
    for (int i = 0; i < 1000 && h->traffic.foreignData.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(h->traffic.foreignData.load(), 1u);
    sim.sendFrameNow();
    uint32_t size = 0;
    ASSERT_EQ(Harlen_WaitForImageReady(h, &size), 0);
    frame.assign(size, 0);
    ASSERT_EQ(Harlen_GetImage(h, frame.data()), 0);
    EXPECT_EQ(frame, sim.expectedFrame());
    sim.setStreamOnLaunch(true);
}

TEST_F(HarlenFrames, AScanWithStraysFromTheHeadsOtherPortsLosesNoFrameAndMisplacesNoByte)
{
    ASSERT_NE(open(), nullptr);
    sim.setFrameData(pattern(2047 * 4, 6), 1400); // Q, R2..R7, T8
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
    Bytes frame;
    ASSERT_EQ(grab(&frame), 0); // the head's data port is known from here on
    using Make = std::function<Bytes(const Bytes&)>;
    const Make replay = [](const Bytes& d) { return d; };
    const Make cut = [](const Bytes& d) { return Bytes(d.begin(), d.begin() + std::min<size_t>(d.size(), 9)); };
    const Make grown = [](const Bytes& d) {
        Bytes g = d;
        g.resize(d.size() + 3000, 0x5A);
        return g;
    };
    const Make garbage = [](const Bytes&) { return pattern(700, 9); };
    const Make early = [](const Bytes& d) { return Bytes{'T', 3, d[2], d[3], 0, 0, 0, 0, 0, 0, 0, 0}; };
    const Make nextHeader = [](const Bytes& d) {
        Bytes q{'Q', 1, d[2], uint8_t(d[3] + 1)};
        q.resize(16, 0);
        return q;
    };
    const Make kinds[] = {replay, cut, grown, garbage, early, nextHeader};
    const uint64_t before = h->traffic.foreignPortData.load();
    size_t strays = 0;
    for (int i = 0; i < 24; ++i) {
        DatagramFaults f;
        // One to three strays in each frame, at changing places, even ahead of its header.
        for (size_t at = size_t(i) % 8, k = 0; k < size_t(1 + i % 3) && at < 8; at += 3, ++k, ++strays)
            f.strayBefore[at] = kinds[(size_t(i) + k) % std::size(kinds)];
        sim.setFaults(f);
        ASSERT_EQ(grab(&frame), 0) << "frame " << i;
        EXPECT_EQ(frame, sim.expectedFrame()) << "frame " << i;
        // And one between frames: a copy of the frame's trailer.
        sim.sendFromOtherPort(sim.lastFrameDatagrams().back());
        ++strays;
    }
    // Strays that came after a frame's end wait for the next reception, which drops them.
    ASSERT_EQ(grab(&frame), 0);
    EXPECT_EQ(frame, sim.expectedFrame());
    EXPECT_EQ(h->traffic.foreignPortData.load() - before, strays);
}

TEST_F(HarlenFrames, ALaunchDuringAReceptionIsRefused)
{
    ASSERT_NE(open(), nullptr);
    sim.setFrameData(pattern(100, 7), 1000);
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
    sim.setStreamOnLaunch(false);
    ASSERT_EQ(Harlen_LaunchAcquisition(h, 5000), 0);
    for (int i = 0; i < 20000 && !harlen::library().receiving; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The reception in progress would answer the second launch with its own frame.
    EXPECT_EQ(Harlen_LaunchAcquisition(h, 5000), -1);
    uint32_t size = 7;
    EXPECT_EQ(Harlen_WaitForImageReady(h, &size), -2);
    EXPECT_EQ(size, 0u);
    sim.setStreamOnLaunch(true);
    Bytes frame;
    ASSERT_EQ(grab(&frame), 0);
    EXPECT_EQ(frame, sim.expectedFrame());
}

// A launch whose reply is lost, cut or wrong, whether or not the head acted on it: that launch gets
// its own frame or an error, never another launch's, and every launch after it gets its own frame.
TEST_F(HarlenFrames, ALaunchWhoseReplyFailedNeverLendsItsFrameToAnother)
{
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
    uint32_t seed = 100;
    // One launch with its own frame content; true when it got exactly that frame.
    auto launch = [&](bool expectLaunched, const char* what) {
        sim.setFrameData(pattern(3000, ++seed), 1000);
        const uint32_t framesBefore = sim.framesSent();
        const int launched = Harlen_LaunchAcquisition(h, 5000);
        if (expectLaunched)
            EXPECT_EQ(launched, 0) << what;
        else
            EXPECT_NE(launched, 0) << what;
        uint32_t size = 0;
        const int received = Harlen_WaitForImageReady(h, &size);
        // The head replies before it streams: its frame for this launch is known once the reception ended.
        const Bytes own = sim.framesSent() != framesBefore ? sim.expectedFrame() : Bytes();
        if (received != 0)
            return false;
        Bytes frame(size, 0);
        EXPECT_EQ(Harlen_GetImage(h, frame.data()), 0) << what;
        EXPECT_EQ(frame, own) << what << ": a frame that is not this launch's";
        return frame == own;
    };
    Bytes frame;
    ASSERT_EQ(grab(&frame), 0);
    for (const bool headActs : {true, false})
        for (const harlensim::ReplyFault fault : {harlensim::ReplyFault::Silent, harlensim::ReplyFault::Short,
                                                  harlensim::ReplyFault::WrongCode, harlensim::ReplyFault::WrongEcho}) {
            const std::string what = std::string(headActs ? "head acted, " : "head did not act, ") + "reply fault " +
                                     std::to_string(int(fault));
            sim.setStreamOnLaunch(headActs);
            sim.setReplyFault(fault);
            launch(false, what.c_str());
            sim.setStreamOnLaunch(true);
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(launch(true, what.c_str())) << what << ", launch " << k + 1 << " after it";
        }
}

TEST_F(HarlenFrames, ImageFramesStreamWithHolesOnlyWhereNothingCame)
{
    ASSERT_NE(open(), nullptr);
    const size_t payload = 1436;
    sim.setFrameData(pattern(2048 * 1088, 4), payload);
    sent();
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 3, 0), 0);
    EXPECT_EQ(sim.discoveryRequests(), 1u);
    EXPECT_EQ(sim.reg(11), 960u);
    EXPECT_EQ(sim.reg(15) >> 3 & 7, 3u);
    Bytes frame;
    ASSERT_EQ(grab(&frame), 0);
    EXPECT_EQ(frame.size(), 36u + 2048 * 1088 + 8);
    EXPECT_TRUE(frame == sim.expectedFrame());

    // Smaller frames for the faults.
    sim.setFrameData(pattern(100 * payload + 500, 5), payload); // leader, 101 payloads, trailer
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 4, 0), 0);
    EXPECT_EQ(sim.reg(15) >> 3 & 7, 7u);
    struct Case { const char* what; DatagramFaults f; int result; size_t hole; };
    auto faults = [](auto fill) { DatagramFaults f; fill(f); return f; };
    const Case cases[] = {
        {"clean", {}, 0, 0},
        {"duplicated packets", faults([](DatagramFaults& f) { f.duplicate = {1, 50, 101}; }), 0, 0},
        {"reordered packets", faults([](DatagramFaults& f) { f.swapWithNext = {10, 30, 100}; }), 0, 0},
        {"lost packet 20", faults([](DatagramFaults& f) { f.drop = {20}; }), 0, 20},
        {"lost last payload", faults([](DatagramFaults& f) { f.drop = {101}; }), -2, 0},
        {"lost leader", faults([](DatagramFaults& f) { f.drop = {0}; }), -2, 0},
        {"trailer before last payload", faults([](DatagramFaults& f) { f.swapWithNext = {101}; }), -2, 0},
    };
    for (const Case& c : cases) {
        sim.setFaults(c.f);
        const int r = grab(&frame);
        EXPECT_EQ(r, c.result) << c.what;
        if (r != 0)
            continue;
        Bytes expected = sim.expectedFrame();
        if (c.hole)
            std::fill_n(expected.begin() + 36 + (c.hole - 1) * payload, payload, 0);
        EXPECT_TRUE(frame == expected) << c.what;
    }
}

TEST_F(HarlenFrames, SubModeOneGoesOnAfterTheTrailerAndEndsByTimeOut)
{
    ASSERT_NE(open(), nullptr);
    sim.setFrameData(pattern(100, 6), 1000);
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 1), 0);
    EXPECT_EQ(sim.reg(28), 1u);
    EXPECT_EQ(Harlen_LaunchAcquisition(h, 5000), 0);
    uint32_t size = 0;
    EXPECT_EQ(Harlen_WaitForImageReady(h, &size), -2);
    EXPECT_EQ(size, 120u); // what the copy below writes, no more
    Bytes frame(200);
    EXPECT_EQ(Harlen_GetImage(h, frame.data()), 0); // complete, though the reception ran out
    EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + 120, sim.expectedFrame().begin()));
}

// Queued stream frames: the receive thread takes many datagrams at once, most of them straight into
// their place in the frame. Strays and faults amid them, a frame queued behind another and a frame
// too big for the buffer still give the exact frame or the failure, never a misplaced byte.
TEST_F(HarlenFrames, QueuedImageFramesTakenInPlaceStayExact)
{
    ASSERT_NE(open(), nullptr);
    const size_t payload = 1436;
    const Bytes data = pattern(300 * payload + 700, 7); // leader, 301 payloads, trailer
    sim.setFrameData(data, payload);
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 3, 0), 0);
    sim.setStreamOnLaunch(false);
    Bytes frame;
    sim.sendFrameNow();
    ASSERT_EQ(grab(&frame), 0); // the head's data port is known from here on
    EXPECT_TRUE(frame == sim.expectedFrame());

    using Make = std::function<Bytes(const Bytes&)>;
    const Make replay = [](const Bytes& d) { return d; };
    const Make grown = [](const Bytes& d) {
        Bytes g = d;
        g.resize(d.size() + 3000, 0x5A);
        return g;
    };
    const Make garbage = [](const Bytes&) { return pattern(1444, 9); };
    auto faults = [](auto fill) { DatagramFaults f; fill(f); return f; };
    struct Case { const char* what; DatagramFaults f; size_t hole; };
    const Case cases[] = {
        {"strays from another port", faults([&](DatagramFaults& f) { f.strayBefore = {{70, replay}, {130, grown}, {200, garbage}}; }), 0},
        {"duplicated and reordered payloads", faults([](DatagramFaults& f) { f.duplicate = {90, 250}; f.swapWithNext = {150}; }), 0},
        {"a lost payload", faults([](DatagramFaults& f) { f.drop = {100}; }), 100},
    };
    for (const Case& c : cases) {
        sim.setFaults(c.f);
        sim.sendFrameNow();
        ASSERT_EQ(grab(&frame), 0) << c.what;
        Bytes expected = sim.expectedFrame();
        if (c.hole)
            std::fill_n(expected.begin() + 36 + (c.hole - 1) * payload, payload, 0);
        EXPECT_TRUE(frame == expected) << c.what;
    }

    // Two frames queued: the second's datagrams taken with the first's end are the next reception's.
    sim.sendFrameNow();
    const Bytes first = sim.expectedFrame();
    sim.setFrameData(pattern(300 * payload + 700, 8), payload);
    sim.sendFrameNow();
    const Bytes second = sim.expectedFrame();
    ASSERT_EQ(grab(&frame), 0);
    EXPECT_TRUE(frame == first);
    ASSERT_EQ(grab(&frame), 0);
    EXPECT_TRUE(frame == second);

    // Payloads past the end of the frame buffer: no frame, and the next one is whole.
    sim.setFrameData(pattern(harlen::kFrameBufferSize, 10), payload);
    sim.sendFrameNow();
    EXPECT_EQ(grab(&frame), -2);
    sim.setFrameData(data, payload);
    sim.sendFrameNow();
    ASSERT_EQ(grab(&frame), 0);
    EXPECT_TRUE(frame == sim.expectedFrame());
}

// A launch arms a reception that runs until its frame ends, even before the thread has seen a
// datagram of it: a second launch at once is refused, and a close then ends cleanly.
TEST_F(HarlenFrames, ALaunchRightAfterAnotherIsRefused)
{
    ASSERT_NE(open(), nullptr);
    sim.setFrameData(pattern(100, 11), 1000);
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
    sim.setStreamOnLaunch(false);
    ASSERT_EQ(Harlen_LaunchAcquisition(h, 5000), 0);
    EXPECT_EQ(Harlen_LaunchAcquisition(h, 5000), -1);
    Bytes sink(200);
    EXPECT_EQ(Harlen_GetImage(h, sink.data()), -1);
    sim.sendFrameNow();
    uint32_t size = 0;
    ASSERT_EQ(Harlen_WaitForImageReady(h, &size), 0);
    Bytes frame(size);
    ASSERT_EQ(Harlen_GetImage(h, frame.data()), 0);
    EXPECT_EQ(frame, sim.expectedFrame());
    // Armed and closed before any datagram: the next open launches again.
    ASSERT_EQ(Harlen_LaunchAcquisition(h, 5000), 0);
    EXPECT_EQ(Harlen_Close(h), 0);
    h = nullptr;
    expectAnOpenReceivesLineFrames();
}


// Once a frame has taught the head's data port, the system hands the data socket the head's datagrams
// alone and every other sender's go to a socket of their own: still counted by address and by port,
// idle or during a reception, and never part of a frame, even a whole forged frame.
TEST_F(HarlenFrames, OnceTheHeadsPortIsKnownStrangersAreCountedApartByAddressAndPort)
{
    ASSERT_NO_FATAL_FAILURE(openAndLearnThePort(11));
    ASSERT_NE(h->headDataPort, 0);
    EXPECT_EQ(h->dataSocket->peer(), (platform::UdpEndpoint{platform::kLoopback, h->headDataPort}));

    auto counts = [&] { return std::pair(h->traffic.foreignData.load(), h->traffic.foreignPortData.load()); };
    auto [foreign, otherPort] = counts();
    const Bytes trailer = sim.lastFrameDatagrams().back();
    sim.sendFromStranger(trailer);
    sim.sendFromOtherPort(trailer);
    sim.sendFromOtherPort(trailer);
    EXPECT_TRUE(eventually([&] { return counts() == std::pair(foreign + 1, otherPort + 2); })) << "idle";

    // Those that came before a frame are counted by the time it is reported.
    std::tie(foreign, otherPort) = counts();
    for (int i = 0; i < 3; ++i) {
        sim.sendFromStranger(trailer);
        sim.sendFromOtherPort(trailer);
    }
    Bytes frame;
    ASSERT_EQ(grab(&frame), 0);
    EXPECT_EQ(frame, sim.expectedFrame());
    EXPECT_EQ(counts(), std::pair(foreign + 3, otherPort + 3));

    // During a reception: the next frame forged by a stranger, and sent from the head's address on
    // another port (as a head that moved its stream elsewhere would).
    std::tie(foreign, otherPort) = counts();
    const std::vector<Bytes> forged = nextFrameForged(sim);
    armHeldBack();
    for (const Bytes& d : forged) {
        sim.sendFromStranger(d);
        sim.sendFromOtherPort(d);
    }
    EXPECT_TRUE(eventually([&] { return counts() == std::pair(foreign + forged.size(), otherPort + forged.size()); }))
        << "during a reception";
    expectHeldBackFrame();
    EXPECT_EQ(counts(), std::pair(foreign + forged.size(), otherPort + forged.size()));
    EXPECT_EQ(h->traffic.foreignDropped.load(), 0u);
}

// A close releases both sockets, and a new open knows no port: the first frame is received with
// each datagram's sender checked, as before any frame, and teaches the port again.
TEST_F(HarlenFrames, AReopenForgetsTheHeadsPortAndACloseReleasesBothSockets)
{
    ASSERT_NO_FATAL_FAILURE(openAndLearnThePort(12));
    ASSERT_EQ(Harlen_Close(h), 0);
    h = nullptr;
    {
        auto alone = platform::UdpSocket::open(); // without address reuse: the port must be free
        EXPECT_TRUE(alone->bind({platform::kAnyAddress, dataPort}));
    }

    h = Harlen_Open("127.0.0.1", sim.commandPort(), dataPort, 500, 200);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->headDataPort, 0);
    EXPECT_EQ(h->strangerSocket, nullptr);
    EXPECT_FALSE(h->dataSocket->peer());
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 3, 0), 0);
    armHeldBack();
    for (const Bytes& d : nextFrameForged(sim))
        sim.sendFromStranger(d);
    EXPECT_TRUE(eventually([&] { return h->traffic.foreignData.load() == sim.lastFrameDatagrams().size(); }));
    expectHeldBackFrame();
    EXPECT_NE(h->strangerSocket, nullptr) << "the first frame teaches the port again";
}

// A head whose datagrams miss the connected socket (sent to another of the host's addresses) makes
// the library take every sender's datagrams on the data socket again, checked one by one.
TEST_F(HarlenFrames, TheHeadsDatagramsMissingTheConnectedSocketBringBackOneSocketForAll)
{
    ASSERT_NO_FATAL_FAILURE(openAndLearnThePort(13));
    Bytes frame;
    const uint64_t foreign = h->traffic.foreignData.load(), otherPort = h->traffic.foreignPortData.load();
    sim.sendToHostAt(0x7F000003, sim.lastFrameDatagrams().back());
    ASSERT_TRUE(eventually([&] { return h->headConnectionRefused.load(); }));
    EXPECT_EQ(h->strangerSocket, nullptr);
    EXPECT_FALSE(h->dataSocket->peer());
    EXPECT_EQ(h->traffic.foreignData.load(), foreign) << "the head's own datagram is no stranger's";
    EXPECT_EQ(h->traffic.foreignPortData.load(), otherPort);
    // A stranger's datagram now waits on the data socket for the next reception, which drops it.
    sim.sendFromStranger(sim.lastFrameDatagrams().back());
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(grab(&frame), 0) << i;
        EXPECT_EQ(frame, sim.expectedFrame()) << i;
    }
    EXPECT_EQ(h->traffic.foreignData.load(), foreign + 1);
    EXPECT_EQ(h->strangerSocket, nullptr);
}

// A flood of strangers is counted, taken or dropped by the system for want of room, and holds up
// no frame.
TEST_F(HarlenFrames, AFloodOfStrangersIsCountedWhetherTakenOrDroppedAndHoldsUpNoFrame)
{
    ASSERT_NO_FATAL_FAILURE(openAndLearnThePort(14));
    Bytes frame;
    const Bytes big = pattern(1400, 15);
    constexpr uint64_t kFlood = 3000;
    for (uint64_t i = 0; i < kFlood; ++i)
        sim.sendFromStranger(big);
    auto counted = [&] { return h->traffic.foreignData.load() + h->traffic.foreignDropped.load(); };
    EXPECT_TRUE(eventually([&] { return counted() == kFlood; })) << counted();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(grab(&frame), 0) << i;
        EXPECT_EQ(frame, sim.expectedFrame()) << i;
    }
    EXPECT_EQ(counted(), kFlood);
}

// Own-format frames, a few datagrams each, take every sender's datagrams on the data socket again,
// each checked by its sender; stream frames have it connected again.
TEST_F(HarlenFrames, OwnFormatFramesTakeEverySendersDatagramsOnTheDataSocketAgain)
{
    ASSERT_NO_FATAL_FAILURE(openAndLearnThePort(16));
    const Bytes streamData = pattern(11 * 1436 + 500, 17);
    sim.setFrameData(pattern(3000, 18), 1000);
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
    const uint64_t foreign = h->traffic.foreignData.load();
    const Bytes trailer = sim.lastFrameDatagrams().back();
    sim.sendFromStranger(trailer);
    Bytes frame;
    ASSERT_EQ(grab(&frame), 0);
    EXPECT_EQ(frame, sim.expectedFrame());
    EXPECT_EQ(h->strangerSocket, nullptr);
    EXPECT_FALSE(h->dataSocket->peer());
    EXPECT_EQ(h->traffic.foreignData.load(), foreign + 1);
    sim.sendFromStranger(trailer); // on the data socket now, dropped by the next reception
    ASSERT_EQ(grab(&frame), 0);
    EXPECT_EQ(frame, sim.expectedFrame());
    EXPECT_EQ(h->traffic.foreignData.load(), foreign + 2);

    sim.setFrameData(streamData, 1436);
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 3, 0), 0);
    ASSERT_EQ(grab(&frame), 0);
    EXPECT_EQ(frame, sim.expectedFrame());
    EXPECT_NE(h->strangerSocket, nullptr);
    EXPECT_EQ(h->dataSocket->peer(), (platform::UdpEndpoint{platform::kLoopback, h->headDataPort}));
}

namespace {

bool awaitingItsWaiter() { return harlen::library().handover.load() == harlen::Handover::Awaiting; }

} // namespace

// A line frame's datagrams go to the caller that waits for it, with no wake of the receive thread
// in between; image frames stay the thread's.
TEST_F(HarlenFrames, ALineFrameIsReceivedByItsWaiterAndAnImageFrameByTheThread)
{
    ASSERT_NE(open(), nullptr);
    sim.setFrameData(pattern(2047 * 4, 20), 1400);
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
    harlen::Library& lib = harlen::library();
    const uint64_t before = lib.receivedByWaiter.load();
    Bytes frame;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(grab(&frame), 0) << i;
        EXPECT_EQ(frame, sim.expectedFrame()) << i;
    }
    // A waiter that comes within kIdleWaitMs of its launch takes it up: all but never here.
    EXPECT_GT(lib.receivedByWaiter.load(), before);
    sim.setFrameData(pattern(11 * 1436 + 500, 21), 1436);
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 3, 0), 0);
    const uint64_t lines = lib.receivedByWaiter.load();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(grab(&frame), 0) << i;
        EXPECT_EQ(frame, sim.expectedFrame()) << i;
    }
    EXPECT_EQ(lib.receivedByWaiter.load(), lines);
}

// A line frame whose waiter is late is the thread's, as from its launch: it ends by its frame or by
// its time-out without any waiter, and the late wait then reports it.
TEST_F(HarlenFrames, ALineFrameWhoseWaiterIsLateOrNeverComesIsTheThreads)
{
    ASSERT_NO_FATAL_FAILURE(openWithALineFrame(3000, 22, 1000));
    Bytes frame;
    harlen::Library& lib = harlen::library();
    const uint64_t before = lib.receivedByWaiter.load();
    sim.setStreamOnLaunch(false);
    ASSERT_EQ(Harlen_LaunchAcquisition(h, 5000), 0);
    ASSERT_TRUE(eventually([] { return !awaitingItsWaiter(); })) << "the thread takes it up";
    sim.sendFrameNow();
    ASSERT_TRUE(eventually([&] { return !lib.receiving.load(); })) << "it ends without a waiter";
    uint32_t size = 0;
    ASSERT_EQ(Harlen_WaitForImageReady(h, &size), 0);
    frame.assign(size, 0);
    ASSERT_EQ(Harlen_GetImage(h, frame.data()), 0);
    EXPECT_EQ(frame, sim.expectedFrame());

    // Its frame never comes: the time-out, and the next launch is whole.
    ASSERT_EQ(Harlen_LaunchAcquisition(h, 5000), 0);
    ASSERT_TRUE(eventually([&] { return !lib.receiving.load(); }));
    EXPECT_EQ(Harlen_WaitForImageReady(h, &size), -2);
    EXPECT_EQ(lib.receivedByWaiter.load(), before);
    // As a head that counted the launch it never answered.
    const Bytes header = sim.lastFrameDatagrams().front();
    sim.setNextFrameNumber(uint16_t((header[2] << 8 | header[3]) + 2));
    sim.setStreamOnLaunch(true);
    ASSERT_EQ(grab(&frame), 0);
    EXPECT_EQ(frame, sim.expectedFrame());
}

// A wait ends after 5 s though its reception goes on (an inactivity limit above that): the thread
// then goes on with that reception, which the next wait reports.
TEST_F(HarlenFrames, AReceptionLongerThanItsWaitGoesOnWithoutTheWaiter)
{
    dataPort = devicesim::freeUdpPort();
    h = Harlen_Open("127.0.0.1", sim.commandPort(), dataPort, 8000, 200);
    ASSERT_NE(h, nullptr);
    sim.setFrameData(pattern(3000, 24), 1000);
    ASSERT_EQ(Harlen_SetAcquisitionMode(h, 1, 0), 0);
    Bytes frame;
    ASSERT_EQ(grab(&frame), 0);
    const uint32_t previous = uint32_t(frame.size());
    sim.setStreamOnLaunch(false);
    ASSERT_EQ(Harlen_LaunchAcquisition(h, 5000), 0);
    uint32_t size = 0;
    EXPECT_EQ(Harlen_WaitForImageReady(h, &size), -2);
    EXPECT_EQ(size, previous);
    EXPECT_TRUE(harlen::library().receiving.load());
    EXPECT_EQ(Harlen_LaunchAcquisition(h, 5000), -1) << "the reception still runs";
    Bytes sink(16);
    EXPECT_EQ(Harlen_GetImage(h, sink.data()), -1);
    expectHeldBackFrame();
}

// A close while a caller waits ends that caller's reception before the sockets go; the waiter gets
// the time-out and a new open receives again.
TEST_F(HarlenFrames, ACloseDuringAWaitEndsItsReceptionFirst)
{
    ASSERT_NO_FATAL_FAILURE(openWithALineFrame(3000, 25, 1000));
    Bytes frame;
    sim.setStreamOnLaunch(false);
    ASSERT_EQ(Harlen_LaunchAcquisition(h, 5000), 0);
    int result = 0;
    uint32_t size = 0;
    HarlenDevice* const device = h;
    std::thread waiter([&] { result = Harlen_WaitForImageReady(device, &size); });
    ASSERT_TRUE(eventually([] { return !awaitingItsWaiter(); }));
    EXPECT_EQ(Harlen_Close(h), 0);
    h = nullptr;
    waiter.join();
    EXPECT_EQ(result, -2);
    expectAnOpenReceivesLineFrames();
}

// Strangers and strays from the head's other ports that come while a caller receives its own
// frame are counted as they come and never become part of that frame, even a whole forged one.
TEST_F(HarlenFrames, StrangersDuringAWaitersReceptionAreCountedAndNeverPartOfItsFrame)
{
    ASSERT_NO_FATAL_FAILURE(openWithALineFrame(2047 * 4, 26, 1400));
    Bytes frame;
    auto counts = [&] { return std::pair(h->traffic.foreignData.load(), h->traffic.foreignPortData.load()); };
    const auto [foreign, otherPort] = counts();
    const std::vector<Bytes> forged = nextFrameForged(sim);
    sim.setStreamOnLaunch(false);
    ASSERT_EQ(Harlen_LaunchAcquisition(h, 5000), 0);
    int result = -9;
    uint32_t size = 0;
    std::thread waiter([&] { result = Harlen_WaitForImageReady(h, &size); });
    EXPECT_TRUE(eventually([] { return !awaitingItsWaiter(); }));
    for (const Bytes& d : forged) {
        sim.sendFromStranger(d);
        sim.sendFromOtherPort(d);
    }
    const auto all = std::pair(foreign + forged.size(), otherPort + forged.size());
    EXPECT_TRUE(eventually([&] { return counts() == all; })) << "during the wait";
    sim.sendFrameNow();
    waiter.join();
    ASSERT_EQ(result, 0);
    frame.assign(size, 0);
    ASSERT_EQ(Harlen_GetImage(h, frame.data()), 0);
    EXPECT_EQ(frame, sim.expectedFrame());
    EXPECT_EQ(counts(), all);
    sim.setStreamOnLaunch(true);
}
