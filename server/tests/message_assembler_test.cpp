// Reassembly of client messages: any split, several per chunk, nested receives, the length bounds.
#include "server/message_assembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using server::MessageAssembler;

// A message as the wire carries it, written out byte by byte: length (LE, counting itself), payload.
std::vector<uint8_t> frame(const std::string& payload)
{
    // The length counts its own four bytes, so a two-byte payload gives 6 and goes out as 06 00 00
    // 00, then the payload.
    const uint32_t length = uint32_t(payload.size() + 4);
    std::vector<uint8_t> bytes = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// Keeps a copy of each dispatched payload, so a test can check contents and order after receive()
// has returned.
struct Collected {
    std::vector<std::string> payloads;
    MessageAssembler::Dispatch dispatch()
    {
        // The lambda holds a pointer to this object, so the Collected must outlive every receive()
        // that is given it.
        return [this](const uint8_t* payload, size_t length) {
            payloads.emplace_back(reinterpret_cast<const char*>(payload), length);
        };
    }
};

TEST(MessageAssembler, AMessageSplitAnywhereIsDispatchedOnceWhenItsLastByteArrives)
{
    // The literal is in two pieces because a hex escape takes every hex digit after it: joined,
    // \x21 would swallow "abcdef" too.
    const std::vector<uint8_t> message = frame("\x21" "abcdefgh");
    // The message has 13 bytes, so both cuts run from 1 to 12. Cuts below 4 fall inside the length
    // field, and equal cuts make the middle chunk empty, which must change nothing.
    for (size_t cut1 = 1; cut1 < message.size(); ++cut1)
        for (size_t cut2 = cut1; cut2 < message.size(); ++cut2) {
            MessageAssembler assembler;
            Collected collected;
            assembler.receive(message.data(), cut1, collected.dispatch());
            assembler.receive(message.data() + cut1, cut2 - cut1, collected.dispatch());
            // cut2 stops one short of the size, so at least the last byte is still missing here.
            EXPECT_TRUE(collected.payloads.empty()) << cut1 << " " << cut2;
            assembler.receive(message.data() + cut2, message.size() - cut2, collected.dispatch());
            ASSERT_EQ(collected.payloads.size(), 1u) << cut1 << " " << cut2;
            EXPECT_EQ(collected.payloads[0], "\x21" "abcdefgh");
            EXPECT_EQ(assembler.buffered(), 0u);
        }
}

TEST(MessageAssembler, SeveralMessagesInOneChunkGoInOrderAndAHalfOneWaits)
{
    std::vector<uint8_t> bytes = frame("\x05\x01");
    const std::vector<uint8_t> second = frame("\x1f");
    const std::vector<uint8_t> third = frame("\x20xyz");
    bytes.insert(bytes.end(), second.begin(), second.end());
    // The third message is 4 length bytes and 4 of payload. Five bytes carry the whole length and
    // just the first payload byte, leaving three for the later call.
    bytes.insert(bytes.end(), third.begin(), third.begin() + 5);
    MessageAssembler assembler;
    Collected collected;
    // The result is Buffered although two messages were dispatched: the unfinished third decides
    // it.
    EXPECT_EQ(assembler.receive(bytes.data(), bytes.size(), collected.dispatch()), MessageAssembler::Result::Buffered);
    ASSERT_EQ(collected.payloads.size(), 2u);
    EXPECT_EQ(collected.payloads[0], std::string("\x05\x01", 2));
    EXPECT_EQ(collected.payloads[1], "\x1f");
    EXPECT_EQ(assembler.buffered(), 5u);
    assembler.receive(third.data() + 5, third.size() - 5, collected.dispatch());
    ASSERT_EQ(collected.payloads.size(), 3u);
    EXPECT_EQ(collected.payloads[2], "\x20xyz");
}

TEST(MessageAssembler, ALongDeclaredLengthWaitsForItsBytes)
{
    const uint32_t length = 1'000'000;
    // After the length overwrites the first four bytes, six payload bytes remain of the 999,996
    // declared.
    std::vector<uint8_t> bytes(10, 0x21);
    std::memcpy(bytes.data(), &length, 4);
    MessageAssembler assembler;
    Collected collected;
    EXPECT_EQ(assembler.receive(bytes.data(), bytes.size(), collected.dispatch()), MessageAssembler::Result::Buffered);
    EXPECT_TRUE(collected.payloads.empty());
}

TEST(MessageAssembler, ChunksReceivedDuringADispatchRunAfterItInOrder)
{
    MessageAssembler assembler;
    std::vector<std::string> order;
    const std::vector<uint8_t> nested = frame("\x02" "nested");
    // The lambda refers to its own variable to pass itself on, which needs the named type: auto
    // could not be used in its own initializer.
    MessageAssembler::Dispatch dispatch = [&](const uint8_t* payload, size_t length) {
        order.emplace_back(reinterpret_cast<const char*>(payload), length);
        // Only the first dispatch feeds a chunk; without this test each nested message would feed
        // another, without end.
        if (order.size() == 1) {
            // A toolkit call pumping the loop: the next chunk arrives inside this dispatch.
            assembler.receive(nested.data(), nested.size(), dispatch);
            // The nested receive() has returned, yet its message has not run: it was only queued.
            EXPECT_EQ(order.size(), 1u);
        }
    };
    std::vector<uint8_t> bytes = frame("\x01" "outer");
    const std::vector<uint8_t> after = frame("\x03" "after");
    bytes.insert(bytes.end(), after.begin(), after.end());
    // This one call has to deliver all three messages, as no later receive() follows. "after"
    // precedes "nested" because its bytes were already in the stream when the nested chunk came.
    assembler.receive(bytes.data(), bytes.size(), dispatch);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], "\x01" "outer");
    EXPECT_EQ(order[1], "\x03" "after");
    EXPECT_EQ(order[2], "\x02" "nested");
}

TEST(MessageAssembler, LengthsOutOfBoundsAreRefusedBeforeAnyWait)
{
    struct Case {
        uint32_t length;
        bool refused;
    };
    // A length of 4 would mean an empty payload and is refused, so 5 is the smallest accepted; the
    // upper bound itself is still accepted.
    const Case cases[] = {{0, true},
                          {1, true},
                          {3, true},
                          {4, true},
                          {5, false},
                          {server::kLongestMessage, false},
                          {server::kLongestMessage + 1, true},
                          {0xFFFFFFFFu, true}};
    for (const Case& c : cases) {
        MessageAssembler assembler;
        Collected collected;
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &c.length, 4);
        // Only the four length bytes are given, so a refusal can rest on nothing but the declared
        // length.
        const auto result = assembler.receive(bytes.data(), bytes.size(), collected.dispatch());
        EXPECT_EQ(result == MessageAssembler::Result::Refused, c.refused) << c.length;
        // This holds for the accepted lengths too, since none of their payload has arrived.
        EXPECT_TRUE(collected.payloads.empty());
        if (c.refused) {
            // Nothing after a refusal is executed.
            const std::vector<uint8_t> next = frame("\x05\x01");
            // The message is well formed and would be dispatched by a fresh assembler, so its
            // absence shows that a refusal lasts.
            assembler.receive(next.data(), next.size(), collected.dispatch());
            EXPECT_TRUE(collected.payloads.empty());
            EXPECT_EQ(assembler.refusedLength(), c.length);
        }
    }
}

} // namespace
