// The client's scan through the server: requests, position answers and pushed lines, in one message loop.
#include "testing/server_client/remote_scan.h"

#include "testing/server_client/server_link.h"
#include "testing/server_client/toolkit_messages.h"
#include "testing/simulated_setup/core_library.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

namespace server_client {

namespace {

// Drives one scan over a connected link and collects its lines, poses and counts. run() sends the
// set-up requests in order, then receives until enough lines have come or time runs out, and
// finally ends the acquisition and the toolkit. Replies and unsolicited messages share one stream,
// so request() passes whatever is not its reply to handle(), which counts it, answers position
// requests or stores a line. All of it happens on the calling thread, so nothing is locked.
constexpr uint8_t kPushLines = 8;
constexpr int kSynchronous = 4;  // the arm's acquisition mode for triggered poses
constexpr int kReplyTimeoutMs = 30000;


// Holds references to the link, options and counts, so these must outlive it. One object serves
// one scan, since the result builds up in `result_` and is not reset.
class Scan {
public:
    Scan(ServerLink& link, simulated::SimulatedArmLibrary* arm, const simulated::ScanOptions& options,
         LineDelivery delivery, RemoteScanCounts& counts)
        : link_(link), arm_(arm), options_(options), delivery_(delivery), counts_(counts)
    {
    }

    simulated::ScanResult run()
    {
        // The arm is started before the server is told to do anything, so it is ready when the
        // first position request arrives.
        if (arm_ && (arm_->BeginArm() != 1 || arm_->BeginAcquisition(kSynchronous) != 1))
            return fail("the arm simulator did not start");
        const auto init = request(initQuenda(uint8_t(options_.machineType), 1, options_.calibration, "US"));
        if (!init || (*init)[1] != 1)
            return fail("QD_SOCKET_INITQUENDA", init);
        // The delivery mode decides bit 3, whatever the options say: method 1 becomes 9 when
        // pushed, and method 9 becomes 1 when fetched.
        const uint8_t method =
            uint8_t(delivery_ == LineDelivery::Pushed ? options_.method | kPushLines : options_.method & ~kPushLines);
        const auto acquisition = request(initAcquisition(method, options_.frequency, 0.0f, options_.positioning, 1));
        if (!acquisition || (*acquisition)[1] != 1)
            return fail("QD_SOCKET_INITACQUISITION", acquisition);
        RequestWriter centre(kSetSphereCenter);
        centre.f64(options_.sphereCentre[0]).f64(options_.sphereCentre[1]).f64(options_.sphereCentre[2]);
        // This reply is waited for but not checked, so a refused sphere centre does not stop the
        // scan.
        request(centre.bytes());
        // The clock starts before the begin request because lines can arrive while its reply is
        // awaited; request() handles those, and they count towards the total.
        const auto start = std::chrono::steady_clock::now();
        const auto begin = request(RequestWriter(kBeginAcquisition).bytes());
        if (!begin || (*begin)[1] != 1)
            return fail("QD_SOCKET_BEGINACQUISITION", begin);
        while (result_.lines.size() < options_.lines && result_.failure.empty()) {
            // The time-out only leaves the loop. The acquisition and the toolkit are still ended
            // below, and the lines received so far are kept in the result.
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(options_.timeoutMs)) {
                result_.failure = "only " + std::to_string(result_.lines.size()) + " lines in " +
                                  std::to_string(options_.timeoutMs) + " ms";
                break;
            }
            // The short wait of 200 ms lets the loop look at the overall time limit again even
            // when nothing arrives.
            if (const auto message = link_.receive(200))
                handle(*message);
            else if (!link_.isOpen())
                return fail("the server closed the connection");
        }
        const auto end = request(RequestWriter(kEndAcquisition).bytes());
        // Lines queued before the end still come out.
        while (const auto message = link_.receive(300))
            handle(*message);
        // The time runs from before the begin request to the end of the draining, so it includes
        // the last wait of up to 300 ms that brought no message.
        result_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        request(RequestWriter(kEndQuenda).u8(1).bytes());
        if (arm_) {
            arm_->EndAcquisition();
            arm_->EndArm();
        }
        // An earlier failure is kept, since it is nearer the cause than a bad reply to the end
        // request.
        if (result_.failure.empty() && (!end || (*end)[1] != 1))
            return fail("QD_SOCKET_ENDACQUISITION", end);
        return result_;
    }

private:
    // Sends a request and waits for its reply, handling every unsolicited message meanwhile.
    std::optional<Bytes> request(const Bytes& payload)
    {
        if (!link_.send(payload))
            return std::nullopt;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto message = link_.receive(200);
            if (!message) {
                if (!link_.isOpen())
                    return std::nullopt;
                continue;
            }
            // A reply is recognised by its opcode alone, so only one request of a kind may be
            // outstanding. Line records are never taken as a reply: they may be pushed or answer
            // an earlier fetch, and belong to onLine().
            if ((*message)[0] == payload[0] && !(payload[0] == kGetXyzLaserLine))
                return message;
            handle(*message);
        }
        return std::nullopt;
    }

    // Reading message[0] relies on receive(), which refuses lengths that leave no room for an
    // opcode.
    void handle(const Bytes& message)
    {
        switch (message[0]) {
        case kCallback:
            ++counts_.callbacks;
            if (message.size() >= 2)
                onCallback(message[1], message.data() + 2, message.size() - 2);
            break;
        case kGetXyzLaserLine:
            onLine(message);
            break;
        case kSetMachinePosition:
        case kSetNoMachinePosition:
            ++counts_.positionReplies;
            break;
        default:
            break;
        }
    }

    void onCallback(uint8_t code, const uint8_t* data, size_t size)
    {
        if (code == 30) {
            ++result_.notifications;
            // The fetch is sent without waiting for its record, which comes back later through the
            // message loop. Waiting here would nest one receive loop inside another.
            if (delivery_ == LineDelivery::Fetched)
                link_.send(RequestWriter(kGetXyzLaserLine).bytes());
        } else if (code == 31) {
            ++result_.positionRequests;
            int32_t identifiers[2] = {0, 0};  // trigger identifier, line number
            if (size == sizeof identifiers)
                std::memcpy(identifiers, data, sizeof identifiers);
            simulated::Pose pose{};
            // Every position request gets an answer, with a pose or without one. The outcome is
            // recorded under the line number.
            if (arm_ && arm_->GetTriggeredPosition(pose.data(), nullptr) == 1) {
                result_.posesGiven[identifiers[1]] = pose;
                link_.send(RequestWriter(kSetMachinePosition).pose(pose).bytes());
            } else {
                result_.withoutPosition.insert(identifiers[1]);
                link_.send(RequestWriter(kSetNoMachinePosition).bytes());
            }
        } else if (code == 255) {
            uint32_t error = 0;
            if (size == 4)
                std::memcpy(&error, data, 4);
            result_.asyncErrors.push_back(error);
        }
    }

    // Sorts a record into one of three counts: bad layout, a result other than 1, or a line. Only
    // the last adds to `result_.lines`, which is what the loop in run() waits on.
    void onLine(const Bytes& message)
    {
        const auto line = readXyzLine(message);
        if (!line) {
            ++counts_.badRecords;
            return;
        }
        if (line->result != 1) {
            ++counts_.failedPushes;
            return;
        }
        ++counts_.lines;
        // A pushed line counts as its own notification, so the summary has a notification figure
        // in this mode too.
        if (delivery_ == LineDelivery::Pushed)
            ++result_.notifications;
        simulated::ScannedLine scanned;
        scanned.queued = line->queued;
        scanned.lineNumber = line->lineNumber;
        scanned.frameId = line->frameId;
        std::copy(line->pose.begin(), line->pose.end(), scanned.pose.begin());
        // Under bit 3 the toolkit gives no machine pose (the record's is all zero) and places the
        // points in the scanner's frame: the identity is the pose they are checked under.
        if (delivery_ == LineDelivery::Pushed &&
            std::all_of(line->pose.begin(), line->pose.end(), [](double v) { return v == 0.0; })) {
            scanned.pose = simulated::identityPose();
            ++counts_.withoutMachinePose;
        }
        scanned.xyz = line->xyz;
        result_.lines.push_back(std::move(scanned));
    }

    // Records the failed step and returns what was gathered so far. A reply [opcode][0][5] to
    // QD_SOCKET_INITQUENDA reads "QD_SOCKET_INITQUENDA answered 0 with error 5". "got no reply" is
    // added only to steps named QD_, so plain sentences stay as they are.
    simulated::ScanResult fail(const std::string& step, const std::optional<Bytes>& reply = std::nullopt)
    {
        result_.failure = step;
        if (reply && reply->size() >= 3)
            result_.failure += " answered " + std::to_string((*reply)[1]) + " with error " + std::to_string((*reply)[2]);
        else if (!reply && step.rfind("QD_", 0) == 0)
            result_.failure += " got no reply";
        return result_;
    }

    ServerLink& link_;
    simulated::SimulatedArmLibrary* arm_;  // the caller's, or null off an arm
    const simulated::ScanOptions& options_;
    LineDelivery delivery_;
    RemoteScanCounts& counts_;
    simulated::ScanResult result_;
};

} // namespace

simulated::ScanResult runRemoteScan(ServerLink& link, simulated::SimulatedArmLibrary* arm,
                                    const simulated::ScanOptions& options, LineDelivery delivery,
                                    RemoteScanCounts* counts)
{
    // Gives the scan something to count into when the caller passes null, so the class needs no
    // null checks.
    RemoteScanCounts ignored;
    Scan scan(link, arm, options, delivery, counts ? *counts : ignored);
    return scan.run();
}

} // namespace server_client
