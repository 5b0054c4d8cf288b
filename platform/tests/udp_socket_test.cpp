// UDP socket stand-in on loopback: datagram lengths, waits, options.
#include "platform/udp_socket.h"

#include <chrono>
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <thread>
#include <vector>

using namespace platform;

namespace {

struct Pair {
    std::unique_ptr<UdpSocket> a = UdpSocket::open();
    std::unique_ptr<UdpSocket> b = UdpSocket::open();
    Pair()
    {
        EXPECT_TRUE(a->bind({kLoopback, 0}));
        EXPECT_TRUE(b->bind({kLoopback, 0}));
    }
    UdpEndpoint toB() const { return {kLoopback, b->localPort()}; }
};

} // namespace

TEST(UdpSocket, ParsesDottedQuadsOnly)
{
    EXPECT_EQ(parseIpv4("127.0.0.1"), kLoopback);
    EXPECT_EQ(parseIpv4("192.168.1.200"), 0xC0A801C8u);
    for (const char* bad : {"", "localhost", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 "})
        EXPECT_FALSE(parseIpv4(bad)) << bad;
}

TEST(UdpSocket, DeliversDatagramsWithTheirSender)
{
    Pair p;
    const uint8_t msg[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(p.a->sendTo(msg, sizeof msg, p.toB()), 5);
    uint8_t buf[16];
    UdpEndpoint from;
    ASSERT_EQ(p.b->receive(buf, sizeof buf, &from, 1000), 5);
    EXPECT_EQ(from, (UdpEndpoint{kLoopback, p.a->localPort()}));
    EXPECT_EQ(buf[4], 5);
}

TEST(UdpSocket, ReportsTheFullLengthOfAnOversizedDatagram)
{
    Pair p;
    const uint8_t msg[13] = {};
    p.a->sendTo(msg, sizeof msg, p.toB());
    uint8_t buf[12];
    EXPECT_EQ(p.b->receive(buf, sizeof buf, nullptr, 1000), 13);
}

// Many datagrams a call, each with its length and sender; those not read stay for the next reader.
TEST(UdpSocket, ReceivesABatchAndKeepsWhatWasNotRead)
{
    Pair p;
    for (uint8_t i = 0; i < 6; ++i) {
        const uint8_t msg[9] = {i, 1, 2, 3, 4, 5, 6, 7, 8};
        ASSERT_EQ(p.a->sendTo(msg, i == 5 ? 9 : 1 + i, p.toB()), i == 5 ? 9 : 1 + i);
    }
    DatagramBatch batch(4, 8);
    EXPECT_EQ(batch.capacity(), 8u);
    ASSERT_EQ(p.b->receiveBatch(batch, 1000), 4);
    DatagramBatch::Datagram d{};
    for (uint8_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(batch.next(d));
        EXPECT_EQ(d.length, 1u + i);
        EXPECT_EQ(d.data[0], i);
        EXPECT_EQ(d.from, (UdpEndpoint{kLoopback, p.a->localPort()}));
    }
    // Two unread: the call hands them back instead of receiving over them.
    EXPECT_EQ(p.b->receiveBatch(batch, 0), 2);
    EXPECT_EQ(batch.pending(), 2u);
    for (uint8_t i = 2; i < 4; ++i) {
        ASSERT_TRUE(batch.next(d));
        EXPECT_EQ(d.data[0], i);
    }
    EXPECT_FALSE(batch.next(d));
    ASSERT_EQ(p.b->receiveBatch(batch, 1000), 2);
    ASSERT_TRUE(batch.next(d));
    EXPECT_EQ(d.data[0], 4);
    ASSERT_TRUE(batch.next(d));
    EXPECT_EQ(d.length, 9u) << "an oversized datagram shows its full length";
    EXPECT_FALSE(batch.next(d));
    EXPECT_EQ(p.b->receiveBatch(batch, 20), -1);
    EXPECT_TRUE(p.b->lastErrorWasTimeout());
    const uint8_t one = 7;
    p.a->sendTo(&one, 1, p.toB());
    ASSERT_EQ(p.b->receiveBatch(batch, 1000), 1);
    batch.clear();
    EXPECT_EQ(batch.pending(), 0u);
    EXPECT_FALSE(batch.next(d));
}

// With a placement, each datagram's bytes after its header land at their own place in a larger
// buffer; what does not fit there stays in the batch, and gathering makes every datagram whole again.
TEST(UdpSocket, PlacesPayloadsAndGathersThemBack)
{
    Pair p;
    // Datagram i: a 2-byte header {0xA0 + i, length}, then `length - 2` bytes of value i.
    const size_t lengths[] = {6, 6, 4, 9, 6, 1};
    for (uint8_t i = 0; i < 6; ++i) {
        std::vector<uint8_t> msg(lengths[i], i);
        msg[0] = uint8_t(0xA0 + i);
        if (msg.size() > 1)
            msg[1] = uint8_t(lengths[i]);
        ASSERT_EQ(p.a->sendTo(msg.data(), msg.size(), p.toB()), long(msg.size()));
    }
    DatagramBatch batch(8, 8);
    // Places of 4 bytes from offset 2; the buffer ends inside the fifth place.
    std::vector<uint8_t> frame(2 + 4 * 4 + 2, 0xEE);
    const DatagramPlacement place{2, frame.data() + 2, 4, frame.data() + frame.size()};
    ASSERT_EQ(p.b->receiveBatch(batch, 1000, &place), 6);
    // Whole in place / whole in place / shorter / longer than its place (the rest in the batch) /
    // cut by the buffer's end / no more than a header.
    const size_t placed[] = {4, 4, 2, 4, 2, 0};
    DatagramBatch::Datagram d{};
    for (uint8_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(batch.next(d));
        EXPECT_EQ(d.length, lengths[i]);
        EXPECT_EQ(d.data[0], 0xA0 + i) << "the header stays in the batch";
        EXPECT_EQ(d.placedLength, placed[i]) << int(i);
        ASSERT_EQ(d.placed, frame.data() + 2 + 4 * i);
        for (size_t k = 0; k < d.placedLength; ++k)
            EXPECT_EQ(d.placed[k], i) << int(i) << " byte " << k;
    }
    EXPECT_EQ(frame[2 + 4 * 2 + 2], 0xEE) << "a short datagram writes no more of its place than it has";
    EXPECT_EQ(d.data[6], 3) << "beyond its place, a datagram's bytes are in the batch at their offsets";
    // Made whole: the one read last and those not read yet.
    batch.gatherRest(&d);
    EXPECT_EQ(d.placed, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(d.data, d.data + 8), (std::vector<uint8_t>{0xA3, 9, 3, 3, 3, 3, 3, 3}));
    std::fill(frame.begin(), frame.end(), 0); // anything may be written where they were placed now
    ASSERT_TRUE(batch.next(d));
    EXPECT_EQ(d.placed, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(d.data, d.data + 6), (std::vector<uint8_t>{0xA4, 6, 4, 4, 4, 4}));
    ASSERT_TRUE(batch.next(d));
    EXPECT_EQ(d.length, 1u);
    EXPECT_EQ(d.placed, nullptr);
    EXPECT_EQ(d.data[0], 0xA5);
    EXPECT_FALSE(batch.next(d));

    // The next receive without a placement takes whole datagrams again.
    const uint8_t one[3] = {9, 9, 9};
    p.a->sendTo(one, 3, p.toB());
    ASSERT_EQ(p.b->receiveBatch(batch, 1000), 1);
    ASSERT_TRUE(batch.next(d));
    EXPECT_EQ(d.placed, nullptr);
    EXPECT_EQ(d.data[2], 9);
}

// Receives with and without a placement in turn: each plain one takes whole datagrams with their
// own lengths and senders, however the one before laid the batch out.
TEST(UdpSocket, TakesWholeDatagramsWithTheirSendersAroundAPlacedReceive)
{
    Pair p;
    std::unique_ptr<UdpSocket> c = UdpSocket::open();
    ASSERT_TRUE(c->bind({kLoopback, 0}));
    const UdpEndpoint fromA{kLoopback, p.a->localPort()}, fromC{kLoopback, c->localPort()};
    DatagramBatch batch(4, 8);
    std::vector<uint8_t> frame(16, 0xEE);
    const DatagramPlacement place{2, frame.data(), 4, frame.data() + frame.size()};
    struct Sent {
        UdpSocket* by;
        size_t length;
    };
    // Rounds: plain, placed, plain, plain again (the batch as the last plain one left it).
    const std::vector<std::vector<Sent>> rounds = {
        {{p.a.get(), 2}, {c.get(), 3}}, {{p.a.get(), 6}}, {{c.get(), 8}, {p.a.get(), 5}, {c.get(), 1}}, {{p.a.get(), 4}, {c.get(), 7}}};
    uint8_t value = 1;
    for (size_t r = 0; r < rounds.size(); ++r) {
        const uint8_t first = value;
        for (const Sent& s : rounds[r]) {
            const std::vector<uint8_t> msg(s.length, value++);
            ASSERT_EQ(s.by->sendTo(msg.data(), msg.size(), p.toB()), long(msg.size()));
        }
        const bool placed = r == 1;
        // Loopback delivers in order; wait until all of the round are in.
        size_t got = 0;
        DatagramBatch::Datagram d{};
        std::vector<DatagramBatch::Datagram> all;
        std::vector<std::vector<uint8_t>> bytes;
        while (got < rounds[r].size()) {
            ASSERT_GT(p.b->receiveBatch(batch, 1000, placed ? &place : nullptr), 0) << "round " << r;
            while (batch.next(d)) {
                ++got;
                all.push_back(d);
                bytes.emplace_back(d.data, d.data + std::min(d.length, batch.capacity()));
            }
        }
        ASSERT_EQ(all.size(), rounds[r].size()) << "round " << r;
        for (size_t i = 0; i < all.size(); ++i) {
            const Sent& s = rounds[r][i];
            EXPECT_EQ(all[i].length, s.length) << "round " << r << " datagram " << i;
            EXPECT_EQ(all[i].from, s.by == c.get() ? fromC : fromA) << "round " << r << " datagram " << i;
            const uint8_t v = uint8_t(first + i);
            if (placed) {
                ASSERT_EQ(all[i].placedLength, 4u);
                EXPECT_EQ(frame[0], v);
                EXPECT_EQ(bytes[i][0], v) << "the header stays in the batch";
                continue;
            }
            EXPECT_EQ(all[i].placed, nullptr) << "round " << r << " datagram " << i;
            EXPECT_EQ(bytes[i], std::vector<uint8_t>(std::min(s.length, batch.capacity()), v)) << "round " << r << " datagram " << i;
        }
    }
}

TEST(UdpSocket, TimesOutWithinTheWait)
{
    Pair p;
    uint8_t buf[4];
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(p.b->receive(buf, sizeof buf, nullptr, 30), -1);
    EXPECT_TRUE(p.b->lastErrorWasTimeout());
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(25));
    p.b->setReceiveTimeout(10);
    EXPECT_EQ(p.b->receive(buf, sizeof buf, nullptr), -1);
    EXPECT_EQ(p.b->receive(buf, sizeof buf, nullptr, 0), -1);
}

TEST(UdpSocket, GrantsAReceiveBufferAndSaysHowLarge)
{
    auto s = UdpSocket::open();
    const int granted = s->setReceiveBuffer(64 * 1024);
    EXPECT_GE(granted, 4096);
    EXPECT_TRUE(s->setReuseAddress(true));
    EXPECT_TRUE(s->setSendTimeout(100));
    EXPECT_EQ(s->pendingError(), 0);
}

// A socket connected to its peer beside a socket bound to the same port: the system hands the
// peer's datagrams to the first and every other sender's to the second. What was queued before
// the connection keeps its own sender.
TEST(UdpSocket, AConnectedSocketTakesItsPeersDatagramsAndItsNeighbourTheRest)
{
    // A port named at the bind, as a data port is: one the system chose is given up by disconnect().
    uint16_t port = 0;
    {
        auto probe = UdpSocket::open();
        ASSERT_TRUE(probe->bind({kAnyAddress, 0}));
        port = probe->localPort();
    }
    auto data = UdpSocket::open();
    ASSERT_TRUE(data->setReuseAddress(true));
    ASSERT_TRUE(data->bind({kAnyAddress, port}));
    auto peer = UdpSocket::open();
    auto otherPort = UdpSocket::open();
    auto stranger = UdpSocket::open();
    ASSERT_TRUE(peer->bind({kLoopback, 0}));
    ASSERT_TRUE(otherPort->bind({kLoopback, 0}));
    ASSERT_TRUE(stranger->bind({0x7F000002, 0}));
    const UdpEndpoint from[3] = {{kLoopback, peer->localPort()}, {kLoopback, otherPort->localPort()},
                                 {0x7F000002, stranger->localPort()}};
    UdpSocket* const senders[3] = {peer.get(), otherPort.get(), stranger.get()};
    auto send = [&](uint8_t who) { ASSERT_EQ(senders[who]->sendTo(&who, 1, {kLoopback, port}), 1); };
    DatagramBatch batch(8, 16);
    // Takes `count` datagrams from the data socket, each with the sender its byte names.
    auto receive = [&](size_t count, const char* when) {
        for (size_t got = 0; got < count;) {
            ASSERT_GT(data->receiveBatch(batch, 2000), 0) << when << " error " << data->lastError();
            DatagramBatch::Datagram g;
            for (; batch.next(g); ++got) {
                ASSERT_EQ(g.length, 1u) << when;
                EXPECT_EQ(g.from, from[g.data[0]]) << when << ", datagram " << got;
            }
        }
    };
    send(2);
    send(1);
    send(0);
    ASSERT_TRUE(data->connect(from[0]));
    EXPECT_EQ(data->peer(), from[0]);
    auto neighbour = UdpSocket::open();
    ASSERT_TRUE(neighbour->setReuseAddress(true));
    ASSERT_TRUE(neighbour->bind({kAnyAddress, port}));
    for (int i = 0; i < 20; ++i)
        for (uint8_t who : {0, 1, 2})
            send(who);
    receive(23, "connected, with what came before");
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 10; ++i)
            send(0);
        receive(10, "connected");
    }
    std::vector<UdpEndpoint> others(64);
    long taken = 0;
    for (int i = 0; i < 2000 && taken < 40; ++i) {
        const long n = neighbour->takeSenders(std::span(others).subspan(size_t(taken)));
        ASSERT_GE(n, 0);
        taken += n;
    }
    ASSERT_EQ(taken, 40);
    EXPECT_EQ(std::count(others.begin(), others.begin() + taken, from[1]), 20);
    EXPECT_EQ(std::count(others.begin(), others.begin() + taken, from[2]), 20);
    EXPECT_EQ(neighbour->takeSenders(others), 0);

    neighbour.reset();
    ASSERT_TRUE(data->disconnect());
    EXPECT_FALSE(data->peer());
    send(2);
    send(1);
    send(0);
    receive(3, "disconnected");
}

// What a full queue made the system drop is counted, so nothing is lost without a trace.
TEST(UdpSocket, CountsWhatTheSystemDropsForAFullQueue)
{
    auto receiver = UdpSocket::open();
    auto sender = UdpSocket::open();
    receiver->setReceiveBuffer(1); // the system's least
    ASSERT_TRUE(receiver->bind({kLoopback, 0}));
    ASSERT_TRUE(sender->bind({kLoopback, 0}));
    const int64_t before = receiver->droppedCount();
    ASSERT_GE(before, 0);
    constexpr long kSent = 400;
    const std::vector<uint8_t> payload(1000, 7);
    for (long i = 0; i < kSent; ++i)
        ASSERT_EQ(sender->sendTo(payload.data(), payload.size(), {kLoopback, receiver->localPort()}), 1000);
    std::vector<UdpEndpoint> from(kSent);
    long taken = 0;
    int64_t dropped = 0;
    for (int i = 0; i < 2000 && taken + dropped < kSent; ++i) {
        const long n = receiver->takeSenders(std::span(from).subspan(size_t(taken)));
        ASSERT_GE(n, 0);
        taken += n;
        dropped = receiver->droppedCount() - before;
        if (n == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(taken + dropped, kSent);
    EXPECT_GT(taken, 0);
    EXPECT_GT(dropped, 0);
    for (long i = 0; i < taken; ++i)
        ASSERT_EQ(from[size_t(i)], (UdpEndpoint{kLoopback, sender->localPort()})) << i;
}
