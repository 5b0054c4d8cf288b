// Frame reassembly without sockets: own packets and GigE Vision stream packets.
#include "devices/harlenp3/frame_assembler.h"

#include <gtest/gtest.h>

using namespace harlen;
using Bytes = std::vector<uint8_t>;

namespace {

// Builds datagrams in memory, feeds them to a FrameAssembler and checks the result code, the
// stored bytes and the counters. own() makes packets with a 4-byte header for modes 1 and 2, gv()
// stream packets with an 8-byte header for modes 3 and 4. A reception goes through begin(),
// accept() for each datagram and result(), while the FrameBook carries the expected frame number
// from one reception to the next. Datagrams often get a fill value of their own, so one byte of
// the frame tells which datagram was stored there.
Bytes own(char type, uint8_t index, uint16_t frame, size_t payload, uint8_t fill = 0)
{
    Bytes b(4 + payload, fill);
    b[0] = static_cast<uint8_t>(type);
    b[1] = index;
    b[2] = uint8_t(frame >> 8);
    b[3] = uint8_t(frame);
    return b;
}

// `format` is 1 for the leader, 3 for a payload and 2 for the trailer; `id` is cut to 24 bits. The
// fill shows only after byte 7, as the header overwrites the rest.
Bytes gv(uint8_t format, uint32_t id, size_t payload, uint16_t block = 1, uint8_t fill = 0)
{
    Bytes b(8 + payload, fill);
    b[0] = b[1] = 0; // status
    b[2] = uint8_t(block >> 8);
    b[3] = uint8_t(block);
    b[4] = format;
    b[5] = uint8_t(id >> 16);
    b[6] = uint8_t(id >> 8);
    b[7] = uint8_t(id);
    return b;
}

// `frame` and `book` must stay declared before `a`, which is initialised from them. With
// firstFrame false, the number 7 is really checked instead of being adopted from the first header.
struct Rig {
    Bytes frame = Bytes(kFrameBufferSize);
    FrameBook book;
    FrameAssembler a{frame.data(), frame.size(), book};
    Rig() { book.firstFrame = false; book.expectedFrame = 7; }
    // Feeds the datagrams; returns the result the reception would end with.
    int run(uint8_t mode, std::initializer_list<Bytes> datagrams, uint8_t sub = 0)
    {
        a.begin(mode, sub);
        for (const Bytes& d : datagrams)
            if (!a.finished())
                a.accept(d.data(), d.size());
        return a.result();
    }
};

} // namespace

TEST(FrameAssembler, OwnFormatFrameIsHeaderDataAndTrailer)
{
    Rig r;
    // Only the payloads are stored, without their 4-byte headers, so the parts start at 0, 12, 12
    // + 100 = 112 and 112 + 50 = 162. The index runs on through the trailer.
    EXPECT_EQ(r.run(1, {own('Q', 1, 7, 12, 1), own('R', 2, 7, 100, 2), own('R', 3, 7, 50, 3), own('T', 4, 7, 8, 4)}), 0);
    ASSERT_EQ(r.a.frameBytes(), 12u + 150u + 8u);
    EXPECT_EQ(r.frame[0], 1);
    EXPECT_EQ(r.frame[12], 2);
    EXPECT_EQ(r.frame[112], 3);
    EXPECT_EQ(r.frame[162], 4);
    EXPECT_EQ(r.a.frameNumber(), 7);
    // Mode 2 takes S packets where mode 1 takes R. The same number 7 is right again because
    // nothing here counts a launch.
    EXPECT_EQ(r.run(2, {own('Q', 1, 7, 12), own('S', 2, 7, 10), own('T', 3, 7, 8)}), 0);
}

TEST(FrameAssembler, OwnFormatRuleBreaksEndWithAnError)
{
    // The good pieces that the cases break, one rule at a time. Unlike in a stream frame, a gap in
    // the indices is an error here and leaves no hole: after header 1, data packet 3 already
    // fails.
    const Bytes q = own('Q', 1, 7, 12), t3 = own('T', 3, 7, 8);
    struct Case { const char* what; std::vector<Bytes> d; };
    const Case cases[] = {
        {"header index 2", {own('Q', 2, 7, 12)}},
        {"header payload 11", {own('Q', 1, 7, 11)}},
        {"S packet in mode 1", {q, own('S', 2, 7, 10)}},
        {"lost data packet", {q, own('R', 3, 7, 10), own('T', 4, 7, 8)}},
        {"duplicated data packet", {q, own('R', 2, 7, 10), own('R', 2, 7, 10), t3}},
        {"reordered packets", {q, own('R', 3, 7, 10), own('R', 2, 7, 10)}},
        {"duplicated header", {q, own('R', 2, 7, 10), q, own('R', 2, 7, 10), t3}},
        {"trailer payload 9", {q, own('R', 2, 7, 10), own('T', 3, 7, 9)}},
        {"trailer without header", {own('T', 2, 7, 8)}},
        {"unknown type", {q, own('X', 2, 7, 10)}},
        {"short datagram", {q, Bytes{'R', 2, 0}}},
        {"frame number of another frame", {own('Q', 1, 8, 12)}},
    };
    for (const Case& c : cases) {
        Rig r;
        r.a.begin(1, 0);
        for (const Bytes& d : c.d)
            if (!r.a.finished())
                r.a.accept(d.data(), d.size());
        EXPECT_EQ(r.a.result(), -3) << c.what;
        EXPECT_FALSE(r.a.complete()) << c.what;
    }
}

TEST(FrameAssembler, FirstFrameAfterOpenTakesAnyNumberThenCountsLaunches)
{
    Rig r;
    r.book.firstFrame = true;
    // The first header's 300 is adopted as the count. After the increment 301 is due, so another
    // 300 is refused with -3.
    EXPECT_EQ(r.run(1, {own('Q', 1, 300, 12), own('T', 2, 300, 8)}), 0);
    EXPECT_FALSE(r.book.firstFrame);
    EXPECT_EQ(r.book.expectedFrame, 300);
    r.book.expectedFrame++; // the next launch
    EXPECT_EQ(r.run(1, {own('Q', 1, 300, 12)}), -3);
}

TEST(FrameAssembler, AfterAFailureStaleDatagramsAreDroppedNotStored)
{
    Rig r;
    r.book.previousFailed = true;
    // Packets of frame 6 come both before and after the header of frame 7. Without previousFailed
    // they would break the frame; here both are only counted, and 12 + 4 + 8 = 24 bytes remain.
    // Byte 12 holds the fill 2 and not the stale 9.
    EXPECT_EQ(r.run(1, {own('R', 3, 6, 10, 9), own('Q', 1, 7, 12, 1), own('R', 5, 6, 10, 9), own('R', 2, 7, 4, 2), own('T', 3, 7, 8, 3)}), 0);
    EXPECT_EQ(r.a.frameBytes(), 24u);
    EXPECT_EQ(r.a.stats().ignored, 2u);
    EXPECT_EQ(r.frame[12], 2);
}

// A launch whose register write failed: the head made frame 8 for it or nothing. The launch after it
// gets its own frame either way (8 or 9), never an older one.
TEST(FrameAssembler, AfterAFailedLaunchTheNextTakesItsOwnFrameWhicheverNumberTheHeadUsed)
{
    // As the receive thread does: every reception ends with end().
    auto receive = [](Rig& r, const std::vector<Bytes>& datagrams) {
        r.a.begin(1, 0);
        for (const Bytes& d : datagrams)
            if (!r.a.finished())
                r.a.accept(d.data(), d.size());
        r.a.end();
        r.book.previousFailed = r.a.result() != 0;
        return r.a.result();
    };
    auto frame = [](uint16_t n, uint8_t fill) {
        return std::vector<Bytes>{own('Q', 1, n, 12, fill), own('R', 2, n, 4, fill), own('T', 3, n, 8, fill)};
    };
    // Frame 7 was taken; the next launch's write fails.
    auto failedLaunch = [&](Rig& r) {
        // Leaves the count at 7 with the head's own count unknown: the next launched() makes it 8,
        // and the head may then send 8 or 9.
        EXPECT_EQ(receive(r, frame(7, 7)), 0);
        r.book.launched();
        r.book.launchFailed();
        EXPECT_EQ(r.book.expectedFrame, 7) << "a failed launch takes its count back";
    };
    struct Case {
        const char* what;
        std::vector<Bytes> duringFailedLaunch;
        std::vector<Bytes> duringNextLaunch;
        uint8_t nextFrameFill;
    };
    // The fill equals the frame number, so the stored bytes tell which of the two frames was
    // taken.
    const Bytes q8 = own('Q', 1, 8, 12, 8), r8 = own('R', 2, 8, 4, 8), t8 = own('T', 3, 8, 8, 8);
    const Bytes q9 = own('Q', 1, 9, 12, 9), r9 = own('R', 2, 9, 4, 9), t9 = own('T', 3, 9, 8, 9);
    const Case cases[] = {
        {"the head did not act", {}, {q8, r8, t8}, 8},
        {"the head acted, its frame came in the failed launch's reception", {q8, r8, t8}, {q9, r9, t9}, 9},
        {"the head acted, only part of its frame came", {q8}, {q9, r9, t9}, 9},
        {"the head acted, its frame came late amid the next one", {}, {q8, r8, q9, t8, r9, t9}, 9},
    };
    for (const Case& c : cases) {
        Rig r;
        failedLaunch(r);
        // The failed launch gets its reception too, even when no datagram comes, so that end() and
        // previousFailed carry its outcome into the next one.
        r.a.begin(1, 0);
        for (const Bytes& d : c.duringFailedLaunch)
            r.a.accept(d.data(), d.size());
        r.a.end();
        r.book.previousFailed = r.a.result() != 0;
        r.book.launched();
        r.a.begin(1, 0);
        for (const Bytes& d : c.duringNextLaunch)
            if (!r.a.finished())
                r.a.accept(d.data(), d.size());
        r.a.end();
        ASSERT_EQ(r.a.result(), 0) << c.what;
        ASSERT_EQ(r.a.frameBytes(), 24u) << c.what;
        // Bytes 0, 12 and 16 are the first of the header, the data and the trailer. The same fill
        // in all three shows that packets of frames 8 and 9 were not mixed, which the last case
        // provokes by interleaving them.
        EXPECT_EQ(r.frame[0], c.nextFrameFill) << c.what;
        EXPECT_EQ(r.frame[12], c.nextFrameFill) << c.what;
        EXPECT_EQ(r.frame[16], c.nextFrameFill) << c.what;
        EXPECT_FALSE(r.book.unsynchronised) << c.what;
        // The launch after that counts from the head's frame.
        r.book.launched();
        // The completed frame has settled the count, so only its successor is right now: 9 after
        // frame 8, 10 after frame 9.
        EXPECT_EQ(receive(r, frame(uint16_t(c.nextFrameFill + 1), 1)), 0) << c.what;
    }

    // The head acted and its frame completed before the failed reply came back: that frame is never
    // handed out again as the next launch's.
    Rig early;
    EXPECT_EQ(receive(early, frame(7, 7)), 0);
    early.book.launched();
    EXPECT_EQ(receive(early, frame(8, 8)), 0);
    early.book.launchFailed();
    early.book.launched();
    // Frame 8 has already been received, so its leftover trailer is the one datagram ignored and
    // frame 9 is taken.
    EXPECT_EQ(receive(early, {t8, q9, r9, t9}), 0);
    EXPECT_EQ(early.frame[12], 9);
    EXPECT_EQ(early.a.stats().ignored, 1u);

    // Any other number is not this launch's frame.
    Rig stranger;
    failedLaunch(stranger);
    stranger.book.launched();
    // Only 8 or 9 would do. The headers 7 and 10 are passed over without an error, so the
    // reception ends as a timeout (-2), and the doubt about the count stays for the next launch.
    EXPECT_EQ(receive(stranger, {own('Q', 1, 7, 12), own('Q', 1, 10, 12), own('T', 2, 10, 8)}), -2);
    EXPECT_TRUE(stranger.book.unsynchronised);
    EXPECT_EQ(stranger.book.expectedFrame, 8);
}

TEST(FrameAssembler, SubModesKeepAppendingAfterTheTrailerWithinTheBuffer)
{
    Rig r;
    // With sub-mode 1 the trailer completes the frame but does not finish the reception. The
    // unknown Z packet is therefore still appended, 12 + 8 + 6 = 26 bytes, and the result is -2
    // although complete() is true.
    EXPECT_EQ(r.run(1, {own('Q', 1, 7, 12), own('T', 2, 7, 8), own('Z', 0, 0, 6)}, 1), -2);
    EXPECT_TRUE(r.a.complete());
    EXPECT_EQ(r.a.frameBytes(), 26u);
}

TEST(FrameAssembler, OwnFormatNeverWritesPastTheBuffer)
{
    Bytes small(40);
    FrameBook book;
    FrameAssembler a(small.data(), small.size(), book);
    a.begin(1, 0);
    const Bytes q = own('Q', 1, 0, 12), big = own('R', 2, 0, 1440);
    a.accept(q.data(), q.size());
    // The header leaves 40 - 12 = 28 bytes of room, too few for a payload of 1440, so the packet
    // is an error and is counted as an overflow.
    EXPECT_EQ(a.accept(big.data(), big.size()), FrameAssembler::Status::Error);
    EXPECT_EQ(a.stats().overflows, 1u);
}

TEST(FrameAssembler, StreamFrameIsLeaderPayloadsAndTrailer)
{
    Rig r;
    EXPECT_EQ(r.run(3, {gv(1, 0, 36, 1, 1), gv(3, 1, 100, 1, 2), gv(3, 2, 100, 1, 3), gv(3, 3, 40, 1, 4), gv(2, 4, 8, 1, 5)}), 0);
    // The last payload may be shorter than the others. The trailer follows it directly, at 36 +
    // 100 + 100 + 40 = 276, not at the next full 100-byte place.
    ASSERT_EQ(r.a.frameBytes(), 36u + 240u + 8u);
    EXPECT_EQ(r.frame[36], 2);
    EXPECT_EQ(r.frame[136], 3);
    EXPECT_EQ(r.frame[236], 4);
    EXPECT_EQ(r.frame[276], 5);
}

TEST(FrameAssembler, StreamPacketsFindTheirPlaceByIdAndHolesAreZero)
{
    Rig r;
    std::fill(r.frame.begin(), r.frame.end(), 0xAB); // an earlier frame's bytes
    // id 7 after id 4: room for two packets is left.
    EXPECT_EQ(r.run(3, {gv(1, 0, 10, 1, 1), gv(3, 1, 20, 1, 2), gv(3, 3, 20, 1, 3), gv(3, 2, 20, 1, 4), gv(3, 4, 20, 1, 5),
                        gv(3, 4, 20, 1, 5), gv(3, 7, 20, 1, 6), gv(2, 8, 8, 1, 7)}),
              0);
    ASSERT_EQ(r.a.frameBytes(), 10u + 7 * 20 + 8);
    EXPECT_EQ(r.frame[10 + 1 * 20], 4);
    EXPECT_EQ(r.frame[10 + 2 * 20], 3);
    EXPECT_EQ(r.frame[10 + 4 * 20], 0); // lost packets 5 and 6
    EXPECT_EQ(r.frame[10 + 6 * 20], 6);
    EXPECT_EQ(r.a.stats().missing, 2u);
}

TEST(FrameAssembler, StreamFramesThatCannotBeExactEndByTimeOut)
{
    struct Case { const char* what; std::vector<Bytes> d; };
    // In these cases the size or place of a part cannot be known. With the last payload lost its
    // length is unknown, and a lone short payload does not tell how long the ones before it were.
    // Id 0xFFFFFF at 1400 bytes each would lie about 23 GB in, beyond 32-bit offsets, and the
    // trailer's id after it wraps to 0.
    const Case cases[] = {
        {"trailer straight after leader", {gv(1, 0, 10), gv(2, 1, 8)}},
        {"payload of another block", {gv(1, 0, 10, 1), gv(3, 1, 20, 2), gv(2, 2, 8, 1)}},
        // Another block's payload ends the frame: its own packets after it never complete it.
        {"payload of another block amid the frame",
         {gv(1, 0, 10, 1), gv(3, 1, 20, 1), gv(3, 2, 20, 2), gv(3, 3, 20, 1), gv(2, 4, 8, 1)}},
        {"payload of another block, then the frame's own",
         {gv(1, 0, 10, 1), gv(3, 1, 20, 1), gv(3, 2, 20, 2), gv(3, 2, 20, 1), gv(3, 3, 20, 1), gv(2, 4, 8, 1)}},
        {"last payload lost", {gv(1, 0, 10), gv(3, 1, 20), gv(2, 3, 8)}},
        {"short payload before a later one", {gv(1, 0, 10), gv(3, 1, 20), gv(3, 2, 5), gv(3, 3, 20), gv(2, 4, 8)}},
        {"only the last, short payload", {gv(1, 0, 10), gv(3, 3, 5), gv(2, 4, 8)}},
        {"payload far beyond the buffer", {gv(1, 0, 10), gv(3, 0xFFFFFF, 1400), gv(2, 0x1000000 & 0xFFFFFF, 8)}},
        {"no leader", {gv(3, 1, 20), gv(2, 2, 8)}},
    };
    for (const Case& c : cases) {
        Rig r;
        r.a.begin(3, 0);
        // Fed without asking finished(), so datagrams that come after the break must not bring the
        // frame back to life either.
        for (const Bytes& d : c.d)
            r.a.accept(d.data(), d.size());
        EXPECT_EQ(r.a.result(), -2) << c.what;
        EXPECT_FALSE(r.a.complete()) << c.what;
    }
}

TEST(FrameAssembler, RepeatedStreamLeaderDoesNotRestartTheFrame)
{
    Rig r;
    // The second leader belongs to the same block 5 and adds nothing: 10 + 20 + 20 + 8 = 58 bytes,
    // with the first payload still in its place.
    EXPECT_EQ(r.run(4, {gv(1, 0, 10, 5), gv(3, 1, 20, 5, 1), gv(1, 0, 10, 5), gv(3, 2, 20, 5, 2), gv(2, 3, 8, 5)}), 0);
    EXPECT_EQ(r.a.frameBytes(), 58u);
    EXPECT_EQ(r.frame[10], 1);
}

namespace {

// A stream reception as the receive thread runs it: datagrams taken `batch` at a time; with `place`,
// each batch's payloads written first where nextPlacement() says (as the socket does, a place cut
// at the buffer's end), then taken in place, or whole with accept() from the first one that is not
// where it was placed.
struct Reception {
    int result = 0;
    Bytes frame;
    // Payloads that acceptInPlace() took; shows that the placing path really ran and did not just
    // fall back to copies.
    size_t inPlace = 0;
};

Reception receiveStream(const std::vector<Bytes>& datagrams, size_t capacity, size_t batch, bool place)
{
    constexpr size_t kCapacity = 108; // a datagram: 8-byte header, 100-byte payloads
    Bytes buffer(capacity, 0xAB);     // an earlier frame's bytes
    FrameBook book;
    FrameAssembler a(buffer.data(), buffer.size(), book);
    Reception r;
    a.begin(3, 0);
    for (size_t first = 0; first < datagrams.size() && !a.finished(); first += batch) {
        const size_t count = std::min(batch, datagrams.size() - first);
        size_t offset = 0, stride = 0;
        std::vector<size_t> placed(count, 0);
        // Asked anew for each batch, since the place moves with what was accepted. With a 36-byte
        // leader and payloads 1 to 3 taken, the next four belong at 336, 436, 536 and 636. When no
        // place can be given, the whole batch is copied.
        const bool placing = place && a.nextPlacement(kCapacity, offset, stride);
        for (size_t k = 0; placing && k < count; ++k) {
            const Bytes& d = datagrams[first + k];
            const size_t at = offset + k * stride;
            // The test against `capacity` comes first because the unsigned subtraction would wrap.
            // With a buffer of 1086 bytes, payload 11 starts at 1036 and only 50 of its bytes are
            // written.
            const size_t room = at < capacity ? std::min(stride, capacity - at) : 0;
            placed[k] = d.size() > 8 ? std::min(d.size() - 8, room) : 0;
            std::copy_n(d.begin() + 8, placed[k], buffer.begin() + at);
        }
        bool whole = !placing;
        for (size_t k = 0; k < count && !a.finished(); ++k) {
            const Bytes& d = datagrams[first + k];
            if (!whole && placed[k] && a.acceptInPlace(d.data(), d.size(), offset + k * stride, placed[k])) {
                ++r.inPlace;
                continue;
            }
            // Places were given out by position in the batch, so after a lost or extra datagram
            // the following ones lie in the wrong place too. From here the rest of the batch goes
            // through accept(), which works from the untouched datagrams.
            whole = true;
            a.accept(d.data(), d.size());
        }
    }
    r.result = a.result();
    r.frame.assign(buffer.begin(), buffer.begin() + a.frameBytes());
    return r;
}

} // namespace

// Payloads taken in place give the frame that copying each one gives, whatever order, losses,
// strays or buffer end the datagrams meet.
TEST(FrameAssembler, PayloadsTakenInPlaceMakeTheFrameCopiesMake)
{
    // Element 0 is the leader, element n is payload n, and the trailer comes last. The changes
    // below rely on this: f[9] is payload 9.
    auto frameOf = [](size_t payloads, uint16_t block = 1) {
        std::vector<Bytes> f{gv(1, 0, 36, block, 0x10)};
        for (uint32_t id = 1; id <= payloads; ++id)
            f.push_back(gv(3, id, id == payloads ? 40 : 100, block, uint8_t(id)));
        f.push_back(gv(2, uint32_t(payloads + 1), 8, block, 0xEE));
        return f;
    };
    auto with = [&](auto change) {
        std::vector<Bytes> f = frameOf(20);
        change(f);
        return f;
    };
    const size_t whole = 36 + 19 * 100 + 40 + 8;
    struct Case { const char* what; std::vector<Bytes> d; size_t capacity; int result; };
    const Case cases[] = {
        {"in order", frameOf(20), kFrameBufferSize, 0},
        {"a lost payload", with([](auto& f) { f.erase(f.begin() + 9); }), kFrameBufferSize, 0},
        {"two swapped", with([](auto& f) { std::swap(f[9], f[10]); }), kFrameBufferSize, 0},
        {"a duplicate", with([](auto& f) { f.insert(f.begin() + 9, f[8]); }), kFrameBufferSize, 0},
        {"a late payload of an earlier place", with([](auto& f) { f.insert(f.begin() + 14, f[3]); }), kFrameBufferSize, 0},
        {"another block amid the frame", with([](auto& f) { f.insert(f.begin() + 9, gv(3, 9, 100, 2, 0x77)); }),
         kFrameBufferSize, -2},
        {"a new leader amid the frame", with([](auto& f) { f.insert(f.begin() + 9, gv(1, 0, 36, 2, 0x66)); }),
         kFrameBufferSize, -2},
        {"a short payload amid the frame", with([](auto& f) { f[9].resize(8 + 60); }), kFrameBufferSize, -2},
        {"a payload longer than the others", with([](auto& f) { f[9].resize(8 + 101); }), kFrameBufferSize, -2},
        {"the frame just fits", frameOf(20), whole, 0},
        {"the buffer ends within a payload", frameOf(20), 36 + 10 * 100 + 50, -2},
        {"the buffer ends within the last payload", frameOf(20), whole - 8 - 1, -2},
    };
    for (const Case& c : cases)
        for (size_t batch : {1, 4, 64}) {
            const Reception copied = receiveStream(c.d, c.capacity, batch, false);
            const Reception placed = receiveStream(c.d, c.capacity, batch, true);
            EXPECT_EQ(copied.result, c.result) << c.what;
            EXPECT_EQ(placed.result, copied.result) << c.what << ", batches of " << batch;
            // Compares all the bytes, not just the result: data first written to a wrong place
            // must have been overwritten or zeroed by the end.
            EXPECT_TRUE(placed.frame == copied.frame) << c.what << ", batches of " << batch;
            if (c.result == 0 && batch == 4) {
                EXPECT_GT(placed.inPlace, 10u) << c.what << ": most payloads go straight to their place";
            }
        }
}
