// The control-unit link against a hostile unit: short, oversized, unterminated and late answers, silence, resets.
#include "scanner/pxs/ecu.h"
#include "scanner/pxs/ecu_frame.h"
#include "scanner/pxs/tests/loopback_ecu.h"

#include "testing/pxs_unit_sim/pxs_unit_sim.h"

#include "platform/message_box.h"
#include "platform/qt/message_window.h"
#include "platform/tcp_stream.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// What the hostile unit does with one command: the bytes it answers, then whether it hangs up
// (with a reset: the connection is aborted, not closed in order).
struct Answer {
    // Left empty, nothing is sent, which is how a script plays a silent unit.
    Bytes bytes;
    bool reset = false;
};

// A unit that speaks the frame format but answers each command as the test scripts it. Commands
// without a script get no answer at all.
class HostileUnit {
public:
    using Script = std::function<Answer(const Bytes& command)>;

    // Listens on the loopback interface only. Port 0 lets the system choose a free one, so tests
    // running side by side do not collide.
    HostileUnit() : listener_(platform::TcpListener::listen(0x7F000001u, 0))
    {
        port_ = listener_ ? listener_->localPort() : 0;
        // Started in the constructor's body, when all members exist, since serve uses members
        // declared after thread_.
        thread_ = std::thread([this] { serve(); });
    }
    ~HostileUnit()
    {
        // serve looks at stop_ between waits of at most 50 ms for a client and 20 ms for data, so
        // the join ends soon unless a send is still under way.
        stop_ = true;
        thread_.join();
    }
    uint16_t port() const { return port_; }
    // Holds from the next command on. The script runs on the unit's thread, so whatever it
    // captures by reference has to live until another script replaces it.
    void answerWith(Script script)
    {
        std::lock_guard g(lock_);
        script_ = std::move(script);
    }
    int connections() const { return connections_; }

private:
    // Serves one client at a time: a new connection is accepted only after the current one was
    // closed or hung up on. Within a connection it cuts the received bytes into commands and
    // answers them in order.
    void serve()
    {
        while (!stop_) {
            std::unique_ptr<platform::TcpStream> client = listener_->accept(50);
            if (!client)
                continue;
            ++connections_;
            // Belongs to one connection, so half a command left by a broken connection cannot run
            // into the next one.
            Bytes in;
            while (!stop_) {
                if (client->waitReadable(20) <= 0)
                    continue;
                uint8_t chunk[2048];
                const long n = client->receive(chunk, sizeof chunk);
                if (n <= 0)
                    break;
                in.insert(in.end(), chunk, chunk + n);
                bool hungUp = false;
                // One receive may bring several commands or part of one. The loop takes out the
                // whole ones and leaves the rest for the next receive.
                for (;;) {
                    // Zero means that the length cannot be told yet, and a length above the
                    // buffered size that the command is incomplete. A negative one marks bytes
                    // with no known length, which are taken as one command so that the loop moves
                    // on.
                    const long length = testing_sim::PxsCommandLength(in.data(), in.size());
                    if (length == 0 || (length > 0 && size_t(length) > in.size()))
                        break;
                    const size_t take = length < 0 ? in.size() : size_t(length);
                    const Bytes command(in.begin(), in.begin() + std::ptrdiff_t(take));
                    in.erase(in.begin(), in.begin() + std::ptrdiff_t(take));
                    // Copied under the lock and called outside it, so answerWith does not have to
                    // wait for a running script.
                    Script script;
                    {
                        std::lock_guard g(lock_);
                        script = script_;
                    }
                    const Answer a = script ? script(command) : Answer{};
                    if (!a.bytes.empty())
                        client->sendAll(a.bytes.data(), a.bytes.size(), 2000);
                    if (a.reset) {
                        // Linger switched on with a time of 0 makes the close abort the
                        // connection: the peer sees a reset instead of an orderly end.
                        const linger abort{1, 0};
                        ::setsockopt(client->fd(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
                        // The reset goes out when client is destroyed at the end of the outer
                        // pass. Commands still in the buffer are dropped with it.
                        hungUp = true;
                        break;
                    }
                }
                if (hungUp)
                    break;
            }
        }
    }

    std::unique_ptr<platform::TcpListener> listener_;
    uint16_t port_ = 0;
    std::thread thread_;
    // Atomic like the connection counter, because the test's thread and the unit's thread both use
    // it.
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::mutex lock_;
    Script script_;
};

// Mark 0xFE, code, body. No length is added, so a body that is too short leaves the decoder
// waiting for more.
Bytes message(uint8_t code, Bytes body = {})
{
    Bytes m{0xFE, code};
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

class EcuAgainstHostileUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("pxs_hostile_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        window = std::make_unique<platform::MessageWindow>([this](const platform::WindowMessage& m) -> std::intptr_t {
            if (m.message == pxs::kSocketMessage) {
                ecu->OnSocketEvent(static_cast<unsigned>(m.lParam) & 0xFFFF,
                                   (static_cast<unsigned>(m.lParam) >> 16) & 0xFFFF);
                return 0;
            }
            // Link notices are kept in order of arrival for the whole test. Line messages are only
            // disposed of, as these tests never look at their contents.
            if (m.message == pxs::kLinkMessage)
                notices.push_back(m.wParam);
            if (m.message == pxs::kLineMessage)
                pxs::DisposeEcuMessage(m);
            return 0;
        });
        frame = std::make_unique<pxs::MessageWindowFrame>(*window);
        ecu = pxstest::OpenLoopbackEcu(*frame, *window, unit.port(), folder);
        ASSERT_TRUE(ecu->ConnectToUnit());
    }
    void TearDown() override
    {
        // The link is closed while its window still exists. The hostile unit is a member and goes
        // later, when the fixture itself is destroyed.
        ecu.reset();
        window.reset();
        std::filesystem::remove_all(folder);
    }

    // Runs the host thread's messages until `done`, bounded: a test never hangs.
    bool pumpUntil(const std::function<bool()>& done, uint32_t ms = 10000)
    {
        // Counts slices of 5 ms instead of reading a clock, so slow handlers can stretch the
        // bound.
        for (uint32_t waited = 0; waited < ms; waited += 5)
            if (platform::pumpMessagesUntil(done, 5))
                return true;
        return done();
    }
    // A unit that answers the sensor state as a healthy one does: the link is usable again.
    void behave()
    {
        // The body {1, 0} is the 16-bit state 1, low byte first. Other commands get no answer.
        unit.answerWith([](const Bytes& c) {
            return c[1] == pxs::code::kSensorState ? Answer{message(pxs::code::kSensorState, {1, 0})} : Answer{};
        });
    }
    // A broken link reconnects on the unit's next bytes (whose answer goes with the old link):
    // within a few commands the link answers again.
    bool recovered()
    {
        // Replaces the script of the case first, as otherwise the bad answers would go on during
        // the recovery.
        behave();
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Both checks are needed: the call can return a 1 stored earlier even if this query
            // failed, and only NoAnswer tells the two apart.
            if (ecu->QuerySensorState() == 1 && !ecu->NoAnswer())
                return true;
            // Gives the link up to 2 seconds to reconnect before the next try. On a healthy link
            // it returns at once.
            pumpUntil([&] { return ecu->IsConnected() && !ecu->Link().IsBroken(); }, 2000);
        }
        return false;
    }
    // The seconds a call took: far below a hang, whatever the machine's load.
    template <typename Call> double secondsOf(Call call)
    {
        // A steady clock, so a change of the system time cannot distort the measured length.
        const auto start = std::chrono::steady_clock::now();
        call();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Declared first: its port is needed to open the link, and it is destroyed after the link.
    HostileUnit unit;
    std::filesystem::path folder;
    std::unique_ptr<platform::MessageWindow> window;
    std::unique_ptr<pxs::MessageWindowFrame> frame;
    std::unique_ptr<pxs::CQD_Ecu> ecu;
    std::vector<uintptr_t> notices;
    platform::ScopedMessageBoxAnswer boxes{platform::IDOK};
};

constexpr double kLongestCall = 60; // a command's own time-out is at most 35 s

TEST_F(EcuAgainstHostileUnit, BadAnswersToACommandFailItWithinItsTimeOutAndTheLinkRecovers)
{
    struct Case {
        const char* what;
        Bytes answer;
        uint16_t result; // what QuerySensorState answers; 0: it fails
    };
    // A correct answer with 6000 bytes of filler behind it, which is why this case alone expects
    // the state 1: the filler must not spoil what was already decoded.
    Bytes oversized = message(pxs::code::kSensorState, {1, 0});
    oversized.insert(oversized.end(), 6000, 0x80); // no message mark: dropped with the buffer
    // The name is announced with 200 bytes and only four follow, so the decoder is left in the
    // middle of a message.
    Bytes unterminated = message(pxs::code::kDriverIdentify, {1, 200, 'D', 'R', 'I', 'V'});
    Bytes late = message(pxs::code::kFirmwareVersion, {9}); // another command's answer, and no more
    const Case cases[] = {
        {"silent", {}, 0},
        {"short: the body never comes", {0xFE, pxs::code::kSensorState, 1}, 0},
        {"only the message mark", {0xFE}, 0},
        {"refused", {0xFF}, 0},
        {"oversized", oversized, 1},
        {"a name that never ends", unterminated, 0},
        {"another command's answer", late, 0},
        {"garbage", Bytes(300, 0x42), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script refers to the current case. recovered() at the end of the pass installs
        // another one before the next case begins.
        unit.answerWith([&](const Bytes& command) {
            return command[1] == pxs::code::kSensorState ? Answer{c.answer} : Answer{};
        });
        // 99 is not a state any case expects, so a result that was never assigned would be noticed
        // where the state is compared.
        uint16_t state = 99;
        EXPECT_LT(secondsOf([&] { state = ecu->QuerySensorState(); }), kLongestCall);
        if (c.result == 0) {
            // The state last read stays; the failure is what the caller is told.
            EXPECT_TRUE(ecu->NoAnswer() || ecu->Link().IsBroken()) << "the failure is reported";
        } else {
            EXPECT_EQ(state, c.result);
            EXPECT_FALSE(ecu->NoAnswer());
        }
        EXPECT_FALSE(ecu->CommandPending()) << "the exchange is free for the next command";
        // Each case has to start on a working link. Otherwise a failure could stem from the case
        // before.
        ASSERT_TRUE(recovered());
    }
}

TEST_F(EcuAgainstHostileUnit, AUnitResettingDuringACommandIsReportedAndTheLinkReconnects)
{
    // Mark and code arrive without a body and then the reset, so the connection ends inside a
    // message.
    unit.answerWith([](const Bytes& c) {
        return c[1] == pxs::code::kSensorState ? Answer{{0xFE, pxs::code::kSensorState}, true} : Answer{};
    });
    uint16_t state = 99;
    EXPECT_LT(secondsOf([&] { state = ecu->QuerySensorState(); }), kLongestCall);
    // No query has succeeded in this test, so there is no older state the call could return.
    EXPECT_EQ(state, 0);
    ASSERT_TRUE(pumpUntil([&] { return unit.connections() >= 2; }));
    ASSERT_TRUE(recovered());
    // Either notice will do: the sum is zero only if the link reported neither the closing nor the
    // reconnection.
    EXPECT_NE(std::count(notices.begin(), notices.end(), pxs::link_notice::kUnitClosed) +
                  std::count(notices.begin(), notices.end(), pxs::link_notice::kReconnected),
              0);
}

TEST_F(EcuAgainstHostileUnit, AFetchCutByAResetKeepsTheLocalFileReportsTheFailureAndFreesTheTransfer)
{
    const auto local = folder / "PECUT.CFG";
    // Old contents that must survive: a fetch that wrote straight into this file would have
    // destroyed them by the time of the reset.
    std::ofstream(local, std::ios::binary) << "the old configuration";
    // The unit announces 1,000 bytes, sends 100 and resets the connection.
    unit.answerWith([](const Bytes& c) {
        if (c[1] != pxs::code::kDosFetchFile)
            return Answer{};
        // The size follows the first zero byte as four bytes, low byte first: 0xE8 0x03 0 0 is 3 *
        // 256 + 232 = 1000.
        Bytes m = message(pxs::code::kDosFetchFile, {0, 0xE8, 0x03, 0, 0});
        m.insert(m.end(), 100, 'x');
        return Answer{m, true};
    });
    // True means only that the request went out. How the transfer ended is known once it is idle,
    // from TransferFailed.
    ASSERT_TRUE(ecu->FetchFile(local.string(), "C:\\PECUT.CFG"));
    ASSERT_TRUE(pumpUntil([&] { return ecu->TransferIdle(); }));
    EXPECT_TRUE(ecu->TransferFailed());
    std::ifstream in(local, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old configuration");
    ASSERT_TRUE(recovered());

    // A whole file replaces it.
    unit.answerWith([](const Bytes& c) {
        if (c[1] != pxs::code::kDosFetchFile)
            return Answer{};
        // Announces 3 bytes and brings just those, so the transfer can complete.
        Bytes m = message(pxs::code::kDosFetchFile, {0, 3, 0, 0, 0});
        m.insert(m.end(), {'n', 'e', 'w'});
        return Answer{m};
    });
    ASSERT_TRUE(ecu->FetchFile(local.string(), "C:\\PECUT.CFG"));
    ASSERT_TRUE(pumpUntil([&] { return ecu->TransferIdle(); }));
    // The failure of the earlier fetch must not stick to a transfer that succeeds.
    EXPECT_FALSE(ecu->TransferFailed());
    std::ifstream again(local, std::ios::binary);
    // Exactly the three new bytes: the old contents are replaced, neither appended to nor left
    // behind the end.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "new");
}

TEST_F(EcuAgainstHostileUnit, ATransferOrCommandAnswerCutByTheUnitClosingNeverBlocksTheNextOne)
{
    const auto local = folder / "DATA.BIN";
    std::ofstream(local, std::ios::binary) << "data to send";
    // The unit accepts nothing: it hangs up on the announcement.
    unit.answerWith([](const Bytes& c) {
        // Hangs up without a single byte of answer, for a fetch as well as for a command.
        return c[1] == pxs::code::kDosFetchFile || c[1] == pxs::code::kDosCommand ? Answer{{}, true} : Answer{};
    });
    ASSERT_TRUE(ecu->FetchFile((folder / "back.bin").string(), "C:\\BACK.BIN"));
    // Waits for the second connection first, so the checks below see the transfer after the link
    // it was started on has gone.
    ASSERT_TRUE(pumpUntil([&] { return unit.connections() >= 2 && ecu->IsConnected(); }));
    EXPECT_TRUE(pumpUntil([&] { return ecu->TransferIdle(); })) << "the connection it belonged to is gone";
    EXPECT_TRUE(ecu->TransferFailed());
    EXPECT_FALSE(std::filesystem::exists(folder / "back.bin")) << "nothing came, nothing written";

    // The result is not used here: NoAnswer and TransferFailed tell how the command ended.
    ecu->ExecDosCommand("DIR", (folder / "answer.txt").string(), 1);
    EXPECT_TRUE(ecu->NoAnswer());
    EXPECT_TRUE(ecu->TransferFailed());
    EXPECT_FALSE(std::filesystem::exists(folder / "answer.txt"));
    // The third connection has to stand before the script changes, so that the next command does
    // not go out on the one being torn down.
    ASSERT_TRUE(pumpUntil([&] { return unit.connections() >= 3 && ecu->IsConnected(); }));
    // The next command answer and the next transfer are taken again.
    unit.answerWith([](const Bytes& c) {
        if (c[1] == pxs::code::kDosCommand) {
            // The second group of four bytes is the size of the text, low byte first: 2 for "ok".
            Bytes m = message(pxs::code::kDosCommand, {0, 0, 0, 0, 2, 0, 0, 0});
            m.insert(m.end(), {'o', 'k'});
            return Answer{m};
        }
        if (c[1] == pxs::code::kDosSendFile)
            return Answer{message(pxs::code::kDosSendFile, {0})};
        return Answer{};
    });
    EXPECT_TRUE(ecu->ExecDosCommand("DIR", (folder / "answer.txt").string(), 1));
    std::ifstream out(folder / "answer.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(out), {}), "ok");
    // Accepted although a fetch and a command were cut off before it: neither may leave the
    // transfer marked as busy.
    EXPECT_TRUE(ecu->SendFile(local.string(), "C:\\DATA.BIN"));
}

} // namespace
