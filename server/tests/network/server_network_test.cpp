// QuendaServer as a process on a free loopback port, spoken to by the independent client: framing, bad input, one client.
#include "testing/server_client/server_link.h"
#include "testing/server_client/server_process.h"
#include "testing/server_client/toolkit_messages.h"
#include "testing/simulated_setup/core_library.h"
#include "testing/simulated_setup/simulated_setup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

namespace {

using server_client::Bytes;
using server_client::RequestWriter;
using server_client::ServerLink;
using server_client::ServerProcess;

constexpr int kReplyMs = 20000;
constexpr int kSilenceMs = 300;
// The largest request the server takes: a fit set of 2,097,152 points in one opcode 71.
constexpr uint32_t kLongestMessage = 4 + 5 + 24u * 2'097'152u;

class ServerNetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server_ = std::make_unique<ServerProcess>(simulated::programFolder() + "/QuendaServer");
        ASSERT_NE(server_->port(), 0) << server_->output();
        ASSERT_TRUE(link_.connect(server_->port())) << link_.errorText();
    }

    // The server ends when its client leaves: the toolkit ended, the process gone with code 0.
    void expectCleanEnd()
    {
        EXPECT_EQ(server_->waitForExit(60000), 0) << server_->output();
        EXPECT_TRUE(server_->printed("Press any key to terminate..."));
        ServerLink late;
        EXPECT_FALSE(late.connect(server_->port()));
    }

    static Bytes errorText(uint8_t code, bool wide) { return RequestWriter(42).u8(code).u8(wide ? 1 : 0).bytes(); }
    static Bytes lengthOnly(uint32_t length) { return {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)}; }

    simulated::SimulatedSetup setup_;  // private settings and data for the server's toolkit
    std::unique_ptr<ServerProcess> server_;
    ServerLink link_;
};

TEST_F(ServerNetworkTest, ARequestSplitIntoSegmentsGetsOneReplyAndTwoInOneWriteGetTwoInOrder)
{
    const Bytes message = server_client::frame(errorText(8, false));
    for (uint8_t byte : message) {
        ASSERT_TRUE(link_.sendRaw(&byte, 1));
        ::usleep(2000);
    }
    auto reply = link_.receive(kReplyMs);
    ASSERT_TRUE(reply);
    ASSERT_GE(reply->size(), 4u);
    EXPECT_EQ((*reply)[0], 42);
    EXPECT_EQ((*reply)[1], 1);
    EXPECT_EQ((*reply)[2], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply->data() + 3)), "Scanline buffer full");
    EXPECT_EQ(reply->back(), 0);
    EXPECT_FALSE(link_.receive(kSilenceMs));

    Bytes two = server_client::frame(errorText(7, false));
    const Bytes wide = server_client::frame(errorText(8, true));
    two.insert(two.end(), wide.begin(), wide.end());
    ASSERT_TRUE(link_.sendRaw(two));
    reply = link_.receive(kReplyMs);
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply->data() + 3)), "Scanline buffer empty");
    reply = link_.receive(kReplyMs);
    ASSERT_TRUE(reply);
    // UTF-16LE with a two-byte terminator.
    const std::string expected("Scanline buffer full");
    ASSERT_EQ(reply->size(), 3 + 2 * (expected.size() + 1));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*reply)[3 + 2 * i], uint8_t(expected[i]));
        EXPECT_EQ((*reply)[4 + 2 * i], 0);
    }
    link_.close();
    expectCleanEnd();
}

TEST_F(ServerNetworkTest, TruncatedRequestsAndUnknownOpcodesAreRefusedAndTheServerKeepsServing)
{
    struct Refused {
        Bytes request;
        Bytes answer;  // what the client reads at once instead of waiting for its time-out
    };
    const Bytes errorCallback = {37, 255, 27, 0, 0, 0};
    Bytes initRefusal(23, 0);
    initRefusal[0] = 4;
    initRefusal[2] = 27;
    const Refused refused[] = {
        {RequestWriter(29).f64(1).u8(0).bytes(), {29, 0, 27}},                   // a pose cut short
        {RequestWriter(11).u8(1).u8(1).u8(1).bytes(), {11, 0, 27, 0, 0, 0, 0, 0, 0, 0, 0}}, // a length its row does not accept
        {RequestWriter(4).u8(10).u32(1).u8('a').bytes(), initRefusal},          // an unterminated calibration name
        {RequestWriter(55).u32(1000).bytes(), {55, 0, 27}},                      // points the request does not hold
        {RequestWriter(200).u32(1).bytes(), errorCallback},                      // no such opcode
        {RequestWriter(37).u8(12).bytes(), errorCallback},                       // only the server sends it
    };
    for (const Refused& r : refused)
        ASSERT_TRUE(link_.send(r.request));
    ASSERT_TRUE(link_.send(errorText(7, false)));
    for (const Refused& r : refused) {
        const auto answer = link_.receive(kReplyMs);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, r.answer);
    }
    const auto reply = link_.receive(kReplyMs);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[0], 42);  // the good request is served after them, on the same connection
    EXPECT_TRUE(server_->waitForOutput("Error! Bad command size: 10 (QD_SOCKET_SETMACHINEPOSITION)", kReplyMs));
    EXPECT_TRUE(server_->waitForOutput("Error! Bad command size: 4 (QD_SOCKET_OPENVIDEOSETTINGWINDOW)", kReplyMs));
    EXPECT_TRUE(server_->waitForOutput("(QD_SOCKET_INITQUENDA)", kReplyMs));
    EXPECT_TRUE(server_->waitForOutput("(QD_SOCKET_SPHERECALIBRATIONADDLASERLINE)", kReplyMs));
    EXPECT_TRUE(server_->waitForOutput("Error! Unknown command: 200", kReplyMs));

    // The largest legal length is waited for, not refused.
    ASSERT_TRUE(link_.sendRaw(lengthOnly(kLongestMessage)));
    EXPECT_FALSE(link_.receive(kSilenceMs));
    EXPECT_FALSE(link_.closedByServer());
    link_.close();
    expectCleanEnd();
}

TEST_F(ServerNetworkTest, LengthsOutOfBoundsCloseTheConnectionAndEndTheToolkit)
{
    link_.close();
    server_.reset();
    for (uint32_t length : {0u, 1u, 4u, kLongestMessage + 1, 0xFFFFFFFFu}) {
        SCOPED_TRACE(length);
        server_ = std::make_unique<ServerProcess>(simulated::programFolder() + "/QuendaServer");
        ASSERT_NE(server_->port(), 0);
        ASSERT_TRUE(link_.connect(server_->port()));
        ASSERT_TRUE(link_.sendRaw(lengthOnly(length)));
        EXPECT_FALSE(link_.receive(kReplyMs));
        EXPECT_TRUE(link_.closedByServer());
        EXPECT_TRUE(server_->waitForOutput("Error! Bad message length: " + std::to_string(length), kReplyMs));
        expectCleanEnd();
        link_.close();
    }
}

TEST_F(ServerNetworkTest, ASecondClientIsRefusedAndTheFirstIsStillServed)
{
    ASSERT_TRUE(link_.send(errorText(7, false)));
    ASSERT_TRUE(link_.receive(kReplyMs));
    ServerLink second;
    ASSERT_TRUE(second.connect(server_->port()));  // accepted, then closed at once
    EXPECT_FALSE(second.receive(kReplyMs));
    EXPECT_TRUE(second.closedByServer());
    ASSERT_TRUE(link_.send(errorText(8, false)));
    const auto reply = link_.receive(kReplyMs);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[0], 42);
    link_.close();
    expectCleanEnd();
}

TEST_F(ServerNetworkTest, AClientThatStallsMidMessageDoesNotBlockTheServer)
{
    // Half a message from a client that then says nothing more: the server's loop still ends the
    // toolkit when that client goes.
    ASSERT_TRUE(link_.sendRaw(Bytes{20, 0, 0, 0, 42}));
    EXPECT_FALSE(link_.receive(kSilenceMs));
    link_.close();
    expectCleanEnd();
}

} // namespace
