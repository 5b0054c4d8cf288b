// The client connection's send queue: copied and built messages in one order, built storage reused and bounded.
#include "server/client_connection.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reads exactly `size` bytes from a blocking descriptor.
bool readAll(int descriptor, uint8_t* into, size_t size)
{
    size_t at = 0;
    while (at < size) {
        const ssize_t n = ::read(descriptor, into + at, size - at);
        if (n <= 0)
            return false;
        at += size_t(n);
    }
    return true;
}

// One framed message as the peer sees it: the little-endian total length (payload + 4), then the payload.
std::vector<uint8_t> readMessage(int descriptor)
{
    uint8_t prefix[4];
    if (!readAll(descriptor, prefix, 4))
        return {};
    const uint32_t total = uint32_t(prefix[0]) | uint32_t(prefix[1]) << 8 | uint32_t(prefix[2]) << 16 | uint32_t(prefix[3]) << 24;
    std::vector<uint8_t> payload(total - 4);
    if (!readAll(descriptor, payload.data(), payload.size()))
        return {};
    return payload;
}

std::vector<uint8_t> payloadOf(int message, size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t k = 0; k < size; ++k)
        bytes[k] = uint8_t(message * 31 + k);
    return bytes;
}

TEST(ClientConnection, CopiedAndBuiltMessagesKeepTheirOrderAndBuiltStorageIsReusedWithinItsBound)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    // Non-blocking as the server sets a client's socket: sends stop part-way through a message.
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    bool closed = false;
    server::ClientConnection connection(ends[0], [](const uint8_t*, size_t) {}, [&] { closed = true; });

    constexpr int kMessages = 400;
    constexpr size_t kBuiltCapacity = 70'000;
    std::vector<std::vector<uint8_t>> expected;
    std::set<const uint8_t*> storages;
    server::OutgoingMessage built;
    for (int m = 0; m < kMessages; ++m) {
        // Every third message is small and copied; the others are built in place, 1 to 60 kB.
        if (m % 3 == 0) {
            expected.push_back(payloadOf(m, 1 + m % 7));
            connection.send(expected.back().data(), expected.back().size());
            continue;
        }
        if (!built)
            built = server::OutgoingMessage(kBuiltCapacity);
        storages.insert(built.payload());
        expected.push_back(payloadOf(m, 1 + (size_t(m) * 977) % 60'000));
        std::memcpy(built.payload(), expected.back().data(), expected.back().size());
        built.setLength(expected.back().size());
        connection.sendBuilt(built);
        // Read as we go on every tenth message, so the writer now falls behind and now catches up.
        if (m % 10 == 9) {
            ASSERT_EQ(readMessage(ends[1]), expected.front()) << "message " << kMessages - int(expected.size());
            expected.erase(expected.begin());
        }
    }
    for (const auto& message : expected)
        ASSERT_EQ(readMessage(ends[1]), message);
    // What the connection holds plus what the caller holds: never more storages than that.
    EXPECT_LE(storages.size(), server::ClientConnection::kMostBuiltMessages + 1);
    // The writer thread settles its count once its last send has returned, which can be after the
    // peer read the bytes: wait for it (microseconds; the bound only ends a writer that hangs).
    for (int waited = 0; connection.queuedBytes() != 0 && waited < 30'000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(connection.queuedBytes(), 0u);
    EXPECT_FALSE(closed);
    ::close(ends[1]);
}

TEST(ClientConnection, ABuiltMessageIsCopiedWhenTheBoundIsReached)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    server::ClientConnection connection(ends[0], [](const uint8_t*, size_t) {}, [] {});
    // Nothing is read, so after the socket's buffer fills, every built message stays on its way.
    std::vector<std::vector<uint8_t>> expected;
    size_t keptByTheCaller = 0;
    for (int m = 0; m < int(server::ClientConnection::kMostBuiltMessages) + 40; ++m) {
        server::OutgoingMessage built(20'000);
        expected.push_back(payloadOf(m, 15'000));
        std::memcpy(built.payload(), expected.back().data(), expected.back().size());
        built.setLength(expected.back().size());
        const uint8_t* before = built.payload();
        connection.sendBuilt(built);
        if (built && built.payload() == before)
            ++keptByTheCaller;  // copied: the storage stayed with the caller
    }
    EXPECT_GT(keptByTheCaller, 0u) << "past the bound the connection copies rather than keeping more storage";
    EXPECT_EQ(connection.copiedBuilt(), keptByTheCaller);
    for (const auto& message : expected)
        ASSERT_EQ(readMessage(ends[1]), message);
    ::close(ends[1]);
}

TEST(ClientConnection, BuiltStorageHeldIsBoundedInBytes)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    server::ClientConnection connection(ends[0], [](const uint8_t*, size_t) {}, [] {});
    // Few messages, each large: nothing is read, so the bytes bound is reached well before the count bound.
    constexpr size_t kLarge = 12u << 20;
    constexpr int kMessages = int(server::ClientConnection::kMostBuiltBytes / kLarge) + 3;
    static_assert(kMessages < int(server::ClientConnection::kMostBuiltMessages));
    size_t keptByTheCaller = 0;
    for (int m = 0; m < kMessages; ++m) {
        server::OutgoingMessage built(kLarge);
        std::memset(built.payload(), m, kLarge);
        built.setLength(kLarge);
        const uint8_t* before = built.payload();
        connection.sendBuilt(built);
        if (built && built.payload() == before)
            ++keptByTheCaller;
    }
    EXPECT_GE(keptByTheCaller, 2u) << "past the bytes bound the connection copies";
    EXPECT_EQ(connection.copiedBuilt(), keptByTheCaller);
    std::vector<uint8_t> message;
    for (int m = 0; m < kMessages; ++m) {
        message = readMessage(ends[1]);
        ASSERT_EQ(message.size(), kLarge);
        ASSERT_EQ(message.front(), uint8_t(m));
        ASSERT_EQ(message.back(), uint8_t(m));
    }
    ::close(ends[1]);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);  // the connection's socket notifier
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
