// The opcode table against a recording toolkit: each request reaches its export with its arguments, each reply has its size.
#include "server/callback_relay.h"
#include "server/command_dispatcher.h"
#include "server/command_table.h"
#include "server/message_assembler.h"
#include "server/tests/recording_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using server_test::recording;

// Request payloads written field by field, little-endian, as a client lays them out.
class Request {
public:
    // The constructor writes the opcode, so a request from this class holds at least one byte. A
    // payload with no opcode has to be made as a raw vector.
    explicit Request(uint8_t opcode) { bytes_.push_back(opcode); }
    // The number writers copy the value's bytes as they lie in memory and return the request, so
    // that calls chain. The little-endian layout therefore relies on a little-endian host.
    Request& u8(uint8_t v) { return put(&v, 1); }
    Request& u16(uint16_t v) { return put(&v, 2); }
    Request& u32(uint32_t v) { return put(&v, 4); }
    Request& u64(uint64_t v) { return put(&v, 8); }
    Request& f32(float v) { return put(&v, 4); }
    Request& f64(double v) { return put(&v, 8); }
    // The extra byte is the terminator: "US" adds 3 bytes. Rows that need an unterminated text
    // append its characters with u8 instead.
    Request& text(const std::string& t) { return put(t.c_str(), t.size() + 1); }
    Request& zeros(size_t n)
    {
        bytes_.resize(bytes_.size() + n, 0);
        return *this;
    }
    Request& put(const void* data, size_t n)
    {
        bytes_.insert(bytes_.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Keeps a copy of each payload, because the sender lends it for the duration of the call.
// sendBuilt is not overridden, so messages built in place also arrive here through the base
// class's default.
class Sink : public server::MessageSink {
public:
    void send(const uint8_t* payload, size_t length) override { messages.emplace_back(payload, payload + length); }
    std::vector<std::vector<uint8_t>> messages;
};

// Its address serves as a host window that is not null; the value itself is not read in these
// tests.
int hostWindow;

// One dispatcher over the recording toolkit, with replies collected in sink_. The recording is
// reached through free functions and outlives a test, so what a test sets there has to be reset
// before the next one.
class CommandTableTest : public ::testing::Test {
protected:
    CommandTableTest() : core_(server_test::recordingCore()), dispatcher_(core_, sink_, settings_)
    {
        server_test::resetRecording();
        // The settings are filled in after dispatcher_ was constructed from them. The rows
        // expecting instance=3 thus also depend on the dispatcher reading this object later rather
        // than a copy taken at construction.
        settings_.hostWindow = &hostWindow;
        settings_.instance = 3;
    }

    // Sends one request; answers its one reply (empty when none came).
    std::vector<uint8_t> call(const Request& request)
    {
        // Clearing first makes the returned reply belong to this request. More than one reply is a
        // failure, while none is allowed and shows up as an empty vector, which the callers' size
        // checks then catch.
        sink_.messages.clear();
        dispatcher_.dispatch(request.bytes().data(), request.bytes().size());
        EXPECT_LE(sink_.messages.size(), 1u);
        return sink_.messages.empty() ? std::vector<uint8_t>() : sink_.messages.back();
    }
    // Looks at the last recorded call. A request that ends with a second export, as the fits do
    // with UnlockScan, needs the call before it instead.
    std::string arguments() const { return recording().calls.empty() ? "" : recording().calls.back().arguments; }

    // Opcode 33 for a line of `count` and `secondCount` points (pose 100.., frame 99 set): every byte in its place.
    void expectManyPointLine(size_t count, size_t secondCount)
    {
        // Three doubles make a point. The two cameras get values of opposite sign and different
        // step, so swapped or shifted points cannot pass; the steps are binary fractions, which
        // allows an exact comparison.
        recording().firstPoints.resize(3 * count);
        recording().secondPoints.resize(3 * secondCount);
        for (size_t i = 0; i < recording().firstPoints.size(); ++i)
            recording().firstPoints[i] = 0.5 * double(i);
        for (size_t i = 0; i < recording().secondPoints.size(); ++i)
            recording().secondPoints[i] = -0.25 * double(i);
        const auto line = call(Request(33));
        // The fixed 151 bytes are 3 of header, 4 queued, 4 first count, 128 pose, 4 second count,
        // 4 line number and 4 frame. With 1001 and 333 points the record has 151 + 24 * 1334 =
        // 32167 bytes.
        ASSERT_EQ(line.size(), 151u + 24 * (count + secondCount));
        for (size_t i = 0; i < 3 * count; ++i)
            ASSERT_EQ(at<double>(line, 11 + 8 * i), 0.5 * double(i)) << count << " " << i;
        // The second count lies right behind the pose: for 1001 first points that is 11 + 24024 +
        // 128 = 24163. Stepping back 128 bytes gives the pose's first element, which the calling
        // test must have set to 100.
        const size_t secondAt = 11 + 24 * count + 128;
        ASSERT_EQ(at<double>(line, secondAt - 128), 100);
        ASSERT_EQ(at<int32_t>(line, secondAt), int32_t(secondCount));
        for (size_t i = 0; i < 3 * secondCount; ++i)
            ASSERT_EQ(at<double>(line, secondAt + 4 + 8 * i), -0.25 * double(i)) << secondCount << " " << i;
        // The frame number ends the record, so reading it from the back also shows that nothing
        // was added after the second camera's points.
        EXPECT_EQ(at<int32_t>(line, line.size() - 4), 99);
    }

    template <typename T> static T at(const std::vector<uint8_t>& reply, size_t offset)
    {
        // The expectation does not stop the test, so a reply that is too short is reported and
        // then yields zero instead of a read past its end. memcpy is needed because most offsets,
        // such as 3 and 11, are not aligned for a double.
        T value{};
        EXPECT_LE(offset + sizeof(T), reply.size());
        if (offset + sizeof(T) <= reply.size())
            std::memcpy(&value, reply.data() + offset, sizeof(T));
        return value;
    }

    // The order of these members matters: they are constructed from top to bottom, and dispatcher_
    // is built from the three above it. It has to stay last.
    server::CoreExports core_;
    Sink sink_;
    server::ServerSettings settings_;
    server::CommandDispatcher dispatcher_;
};

// One request with what should come of it. An empty exportName means the request must be refused
// before any export runs; a null arguments skips the comparison of arguments.
struct Row {
    const char* what;
    Request request;
    const char* exportName;
    size_t replySize;  // without an export: the refusal's size
    const char* arguments = nullptr;  // the recorded arguments, when they matter
};

// The refusal of a request without a row: [37][255][27 as u32].
constexpr size_t kErrorCallback = 6;

// Appends 16 doubles, 128 bytes, with 1 in the first and last place and 0 between, which the
// recording shows as pose0=1 pose15=1. The request is taken by value and returned, so a row can
// put fields before the pose and a tail behind it.
Request pose(Request r)
{
    for (int i = 0; i < 16; ++i)
        r.f64(i == 0 || i == 15 ? 1.0 : 0.0);
    return r;
}

// Three tests walk these rows: one with the exports, one without them, and one comparing replySize
// with the command table's refusal size. A new row has to hold in all three or be skipped there by
// its opcode.
std::vector<Row> rows()
{
    // Forms of one opcode differ in payload length. For opcode 30 the long form has 1 + 1 + 4 + 4
    // + 208 + 4 = 222 bytes, the pose form 142, and the older form, with its one-byte frequency,
    // 139. Window records take 176 bytes for opcodes 24 and 34 and 208 for 58 and 59. The full
    // tail of opcode 24 is 22 bytes; without one, frequency 15 and direction 255 are expected.
    // Asking for auto with two records expects auto=0.
    return {
        {"4 with language", Request(4).u8(10).u32(7).text("Fictor.cal").text("US"), "InitQUENDA", 23,
         "window=set machineType=10 calibration='Fictor.cal' clientCode=7 language='US' instance=3"},
        {"4 empty name keeps its language", Request(4).u8(9).u32(1).text("").text("FR"), "InitQUENDA", 23,
         "window=set machineType=9 calibration='' clientCode=1 language='FR' instance=3"},
        {"4 without language", Request(4).u8(9).u32(1).text("a.cal"), "InitQUENDA", 23,
         "window=set machineType=9 calibration='a.cal' clientCode=1 language=null instance=3"},
        {"4 unterminated name", Request(4).u8(9).u32(1).u8('a'), "", 23},
        {"5", Request(5).u8(2), "EndQUENDA", 3, "switchOff=1"},
        {"100 short", Request(100).u32(5), "InitializeQuendaToolkit", 3, "window=set clientCode=5 clientWindow=null"},
        {"100 with a window", Request(100).u32(5).u64(0xDEADBEEF), "InitializeQuendaToolkit", 3,
         "window=set clientCode=5 clientWindow=set"},
        {"101", Request(101), "VideoSetup", 3},
        {"102", Request(102), "Positioning", 3},
        {"103", Request(103), "Scan", 3, "finished=set"},
        {"104", Request(104), "Options", 3, "flag=1"},
        {"42 wide", Request(42).u8(8).u8(1), "GetLastErrorStringU", 3 + 8 + 2, "code=8"},
        {"42 narrow", Request(42).u8(8).u8(0), "GetLastErrorString", 3 + 20 + 1, "code=8"},
        {"42 older form", Request(42).u32(8), "GetLastErrorString", 3 + 20 + 1, "code=8"},
        {"60", Request(60).u64(77), "SetApplicationHwnd", 3, "window=set"},
        {"6", Request(6).zeros(32), "InitMachine", 3},
        {"6 short", Request(6).zeros(31), "", 3},
        {"7", Request(7).f64(1).zeros(32).f64(6), "SetPresetAxis", 3, "x=1 c=6"},
        {"8", Request(8), "GetPresetAxis", 51},
        {"29", pose(Request(29)), "SetMachinePosition", 3, "pose0=1 pose15=1 data=0"},
        {"29 short", Request(29).zeros(100), "", 3},
        {"57", Request(57), "SetNoMachinePositionAvailable", 3},
        {"23", Request(23).f64(1).f64(2).f64(3), "SetSphereCenter", 3, "x=1 y=2 z=3"},
        {"26", Request(26).u8(1), "GetCalibrationMatrix", 156, "index=1"},
        {"50 without elements", Request(50).f64(25.4), "GetPositioningToolpath", 3, "diameter=25.4 poses=null"},
        {"9", Request(9).u8(10).u8(3).u8(4), "SetVideoSettings", 3, "threshold=10 integration=3 laser=4"},
        {"10", Request(10), "GetVideoSettings", 70},
        {"11 plain", Request(11), "OpenVideoSettingWindow", 11, "visible=1 minimised=0"},
        {"11 visible flag", Request(11).u8(0), "OpenVideoSettingWindow", 11, "visible=0 minimised=0"},
        {"11 both flags", Request(11).u8(1).u8(1), "OpenVideoSettingWindow", 11, "visible=1 minimised=1"},
        {"11 bad size", Request(11).u8(1).u8(1).u8(1), "", 11},
        {"12", Request(12), "IsVideoSettingWindowOpened", 3},
        {"13", Request(13), "LockVideoSetting", 3},
        {"14", Request(14), "UnlockVideoSetting", 3},
        {"15", Request(15), "CloseVideoSettingWindow", 3},
        {"16 no names", Request(16), "GetVideoSettingRecorded", 4},
        {"17", Request(17).text("Shiny"), "SetVideoSettingByName", 3, "name=Shiny"},
        {"17 unterminated", Request(17).u8('S'), "", 3},
        {"18", Request(18).u8(1), "SetLaserPermanent", 3, "on=1"},
        {"18 not one", Request(18).u8(2), "SetLaserPermanent", 3, "on=0"},
        {"19", Request(19).u8(1), "SetBlueLED", 3, "on=1"},
        {"20", Request(20).u8(2), "SetHardwareFilter", 3, "filter=2"},
        {"39", Request(39), "GetHardwareFilter", 3},
        {"21", Request(21).u16(500), "SetExternalTriggerDuration", 3, "microseconds=500"},
        {"67", Request(67).u16(300), "SetAcquisitionDelay", 3, "microseconds=300"},
        {"36", Request(36), "GetSensorType", 8},
        {"38", Request(38).u8(7), "SetSensorState", 3, "on=1"},
        {"51", Request(51), "GetSensorState", 4, "preset=0"},
        {"48", Request(48).u8(0x81), "SetOutput", 3, "bits=129"},
        {"49", Request(49), "GetInput", 4},
        {"47", Request(47).u64(5), "OpenScannerPropertiesWindow", 3, "parent=set"},
        {"22", Request(22), "OpenDrawingParametersWindow", 3},
        {"66 no flag", Request(66), "GetLaserPlaneCorners", 67, "flag=0"},
        {"66 flag", Request(66).u8(2), "GetLaserPlaneCorners", 67, "flag=1"},
        {"24 no tail", Request(24).u8(8).u8(1).zeros(176), "OpenPositioningWindow", 12,
         "window=null method=8 count=1 visible=1 frequency=15 diameter=0 allow=0 buttons=0 auto=0 direction=255"},
        {"24 two records, auto asked", Request(24).u8(0).u8(2).zeros(352).u8(0).u8(30).f64(25).u8(0).u8(1).u64(9).u8(1),
         "OpenPositioningWindow", 12,
         "window=set method=0 count=2 visible=0 frequency=30 diameter=25 allow=0 buttons=1 auto=0 direction=255"},
        {"24 one record, auto", Request(24).u8(0).u8(1).zeros(176).u8(1).u8(30).f64(25).u8(0).u8(1).u64(0).u8(1).u8(4),
         "OpenPositioningWindow", 12,
         "window=null method=0 count=1 visible=1 frequency=30 diameter=25 allow=0 buttons=1 auto=1 direction=4"},
        {"24 bad tail", Request(24).u8(0).u8(1).zeros(176 + 3), "", 12},
        {"24 records missing", Request(24).u8(0).u8(3).zeros(176), "", 12},
        {"58", Request(58).u8(8).u8(1).zeros(208).zeros(22), "OpenPositioningWindowExt", 12},
        {"58 short tail", Request(58).u8(8).u8(1).zeros(208), "", 12},
        {"25", Request(25), "IsPositioningWindowOpened", 3},
        {"63", Request(63), "ClosePositioningWindow", 3},
        {"52", Request(52), "StartScannerAcquisitionInPositioning", 3},
        {"41", Request(41), "StopScan", 3},
        {"30 long form", Request(30).u8(8).u32(200).f32(0.5f).zeros(208).u32(2), "InitAcquisitionExt", 3,
         "method=8 frequency=200 step=0.5 decimation=2"},
        {"30 pose form", pose(Request(30).u8(9).u32(100).f32(0.25f)).u32(1), "InitAcquisitionExt", 3,
         "method=9 frequency=100 step=0.25 decimation=1"},
        {"30 older form", pose(Request(30).u8(1).u8(50).f32(1.0f)).u32(3), "InitAcquisitionExt", 3,
         "method=1 frequency=50 step=1 decimation=3"},
        {"30 short", Request(30).zeros(100), "", 3},
        {"31", Request(31), "BeginAcquisition", 3, "mode=0"},
        {"32", Request(32), "EndAcquisition", 3},
        {"27", Request(27), "BeginAcquisition", 3, "mode=0"},
        {"28", Request(28), "EndAcquisition", 3},
        {"33", Request(33), "GetXYZLaserLine", 151, "data=set colours=null"},
        {"34", Request(34).u8(1).zeros(176), "OpenScanWindow", 3, "count=1 flag=1 window=null"},
        {"34 records missing", Request(34).u8(2).zeros(176), "", 3},
        {"59", Request(59).u8(1).zeros(208), "OpenScanWindowExt", 3, "count=1 flag=1 window=null"},
        {"35", Request(35).u32(4), "GetLaserLine", 135, "stripe=4 count=0"},
        {"43 short tail", Request(43).u8(1).zeros(72).u8(1), "ProbeOpenCalibrationWindow", 11,
         "count=1 flag=1 value=-1 flag2=0"},
        {"43 long tail", Request(43).u8(1).zeros(72).u8(0).f64(2.5).u8(1), "ProbeOpenCalibrationWindow", 11,
         "count=1 flag=0 value=2.5 flag2=1"},
        {"43 bad tail", Request(43).u8(1).zeros(72).u8(0).u8(0), "", 11},
        {"61", Request(61).u8(2), "ProbeCalibrationBegin", 3, "probe=2"},
        {"44", pose(Request(44)).u8(1), "ProbeAddPosition", 3, "pose0=1 flag=1"},
        {"45", Request(45).u8(1), "ProbeDelLastPosition", 3, "flag=1"},
        {"62", Request(62), "ProbeCalibrationEnd", 3},
        {"46", Request(46).u8(2), "ProbeGetCalibration", 76, "probe=2"},
        {"53", Request(53), "GetCalibrationFileList", 2019},
        {"37 is only sent", Request(37).u8(1), "", kErrorCallback},
        {"105 is only sent", Request(105).u32(1), "", kErrorCallback},
        {"unknown opcode", Request(200), "", kErrorCallback},
        {"26 short", Request(26), "", 156},
        {"35 short", Request(35).u16(4), "", 135},
        {"46 short", Request(46), "", 76},
        {"78 short", Request(78).zeros(10), "", 7},
        {"50 short", Request(50).u32(1), "", 3},
    };
}

// Takes each row through one of two paths. An empty export name demands a refusal of the right
// size with no call recorded; otherwise the reply must carry the request's opcode, a result of 1
// and, where given, the recorded arguments.
TEST_F(CommandTableTest, EachRequestReachesItsExportWithItsArgumentsAndGetsItsReplySize)
{
    for (const Row& row : rows()) {
        // Reset for each row, or a refused request would still show the previous row's export as
        // the last call.
        server_test::resetRecording();
        const std::vector<uint8_t> reply = call(row.request);
        SCOPED_TRACE(row.what);
        EXPECT_EQ(server_test::lastCall(), row.exportName);
        // A fatal check, since the lines below index into the reply.
        ASSERT_EQ(reply.size(), row.replySize);
        // The empty name was already compared with lastCall above, so at this point no export has
        // run for the row.
        if (*row.exportName == 0) {
            // Refused: nothing ran, and the client reads why at once instead of waiting.
            if (row.replySize == kErrorCallback && reply[0] == 37) {
                EXPECT_EQ(reply, (std::vector<uint8_t>{37, 255, server::kErrorBadParameter, 0, 0, 0}));
                continue;
            }
            // A refusal keeps the full size of the normal reply: the row "26 short" expects 26, 0,
            // the error code and then 153 zeros, 156 bytes in all. A client that reads a fixed
            // size is therefore not left waiting.
            std::vector<uint8_t> refusal(row.replySize, 0);
            refusal[0] = row.request.bytes()[0];
            refusal[2] = server::kErrorBadParameter;
            EXPECT_EQ(reply, refusal);
            continue;
        }
        EXPECT_EQ(reply[0], row.request.bytes()[0]);
        if (row.request.bytes()[0] != 39) {
            EXPECT_EQ(reply[1], 1);  // 39's result is the filter
        }
        if (row.arguments) {
            EXPECT_EQ(arguments(), row.arguments);
        }
    }
}

// Uses a default-constructed export table, in which no function is set, and a dispatcher of its
// own on the fixture's sink. A request that is well formed must then fail with a different error
// from a malformed one, yet at the same size.
TEST_F(CommandTableTest, WithoutItsExportARequestAnswersFunctionNotImplementedAtItsReplySize)
{
    server::CoreExports none;
    server::CommandDispatcher dispatcher(none, sink_, settings_);
    for (const Row& row : rows()) {
        // Rows with an empty name are malformed and would answer with the bad parameter error, so
        // they say nothing about a lacking export.
        if (*row.exportName == 0 || row.request.bytes()[0] == 33 || row.request.bytes()[0] == 35 ||
            row.request.bytes()[0] == 42)
            continue;  // variable replies answer the short refusal
        SCOPED_TRACE(row.what);
        // The fixture's call() goes to the other dispatcher, so the sink is cleared by hand here.
        sink_.messages.clear();
        dispatcher.dispatch(row.request.bytes().data(), row.request.bytes().size());
        ASSERT_EQ(sink_.messages.size(), 1u);
        const std::vector<uint8_t>& reply = sink_.messages[0];
        EXPECT_EQ(reply.size(), row.replySize);
        EXPECT_EQ(reply[0], row.request.bytes()[0]);
        EXPECT_EQ(reply[1], 0);
        EXPECT_EQ(reply[2], server::kErrorFunctionNotImplemented);
    }
}

// Checks single fields at literal offsets, counted from the opcode at 0, the result at 1 and the
// error at 2; data starts at 3. Moving a field breaks clients that read by offset, even if the
// reply's size stays the same.
TEST_F(CommandTableTest, RepliesCarryTheToolkitsOutputsAtTheirOffsets)
{
    auto reply = call(Request(8));
    EXPECT_EQ(at<double>(reply, 3), 1.0);
    // The sixth double: 3 + 5 * 8 = 43, which ends the 51-byte reply.
    EXPECT_EQ(at<double>(reply, 43), 6.0);

    reply = call(Request(4).u8(10).u32(7).text("a.cal"));
    // The text field takes the 20 bytes left of the 23, and comparing as a C string also needs its
    // terminator to be there.
    EXPECT_STREQ(reinterpret_cast<const char*>(reply.data() + 3), "20.2.0");

    reply = call(Request(10));
    EXPECT_EQ(reply[3], 10);
    EXPECT_EQ(reply[4], 3);
    EXPECT_EQ(reply[5], 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(reply.data() + 6), "<Custom>");

    reply = call(Request(36));
    EXPECT_EQ(reply[3], 9);
    EXPECT_EQ(at<int32_t>(reply, 4), -2);

    reply = call(Request(39));
    // For this opcode the second byte is not a success flag, which is why the row test leaves it
    // out of its check for 1.
    EXPECT_EQ(reply[1], 6);  // the filter is the result

    reply = call(Request(42).u8(8).u8(1));
    const uint16_t wide[] = {'F', 'u', 'l', 'l', 0};
    // Compares 10 bytes, four 16-bit units and the terminator, which together with the header make
    // the 13 bytes the row expects.
    EXPECT_EQ(std::memcmp(reply.data() + 3, wide, sizeof wide), 0);

    reply = call(Request(26).u8(1));
    // The last of 16 matrix elements, at 3 + 120 = 123. Three more doubles follow from 131 to 154,
    // so 131 + 16 is the third of them, and a single byte at 155 closes the reply.
    EXPECT_EQ(at<double>(reply, 3 + 8 * 15), 15.0);
    EXPECT_EQ(at<double>(reply, 131 + 16), 18.0);
    EXPECT_EQ(reply[155], 1);

    // The window the toolkit opened travels as a number, not as its address.
    reply = call(Request(11));
    EXPECT_EQ(at<uint64_t>(reply, 3), 1u);
    reply = call(Request(24).u8(8).u8(1).zeros(176));
    EXPECT_EQ(at<uint64_t>(reply, 3), 1u);
    // The byte behind the 8-byte window number, at 3 + 8 = 11, is the last of the 12.
    EXPECT_EQ(reply[11], 5);
}

TEST_F(CommandTableTest, AnIndexBeyondTheRecordsKeepsTheReplyFormWithZeros)
{
    // Indexes count from 0, so with two records index 2 is the first one beyond. The request still
    // answers with result 1 and no error, and a client has to tell the case from the zeros.
    recording().indexRecords = 2;
    const auto reply = call(Request(26).u8(2));
    ASSERT_EQ(reply.size(), 156u);
    EXPECT_EQ(reply[0], 26);
    EXPECT_EQ(reply[1], 1);
    EXPECT_EQ(reply[2], 0);
    for (size_t i = 3; i < 155; ++i)
        EXPECT_EQ(reply[i], 0) << i;
    EXPECT_EQ(reply[155], 2);
}

TEST_F(CommandTableTest, CalibrationMatrixCarriesTheErrorStandingBeforeTheCall)
{
    // The error is read before the export runs: one the call leaves behind is not in this reply.
    recording().nextError = 7;
    // The pending error 7 travels in the reply although the result is 1. Reading it also uses it
    // up, which the second call below depends on.
    auto reply = call(Request(26).u8(0));
    EXPECT_EQ(reply[1], 1);
    EXPECT_EQ(reply[2], 7);
    recording().errorAfterCall = 9;
    reply = call(Request(26).u8(0));
    // Zero shows two things: the 7 was not reported twice, and the 9 set during this call was not
    // picked up after it.
    EXPECT_EQ(reply[2], 0);
}

TEST_F(CommandTableTest, AnErrorNoReplyCarriedDoesNotReachTheNextReply)
{
    // First shows that a pending error does reach this opcode's reply, so that the zero at the end
    // means something.
    recording().nextError = 41;
    auto reply = call(Request(12));
    EXPECT_EQ(reply[2], 41);
    recording().nextError = 41;
    // The 141 bytes are the full layout behind the opcode: 128 of pose, 1, 4 and 8.
    call(Request(54).zeros(141));  // its reply carries no toolkit error
    reply = call(Request(12));
    // The 41 was pending before the previous request; it must be dropped there and not be blamed
    // on this one.
    EXPECT_EQ(reply[2], 0);
}

// Runs the names through opcode 4 and watches whether InitQUENDA is reached. A refusal has to come
// before the call, since by then the toolkit would have the name.
TEST_F(CommandTableTest, CalibrationNamesLeavingTheDataFolderAreRefusedUnlessAllowed)
{
    // The names cover an absolute path, a parent step, a path that goes one folder down and two
    // up, a drive letter and a backslash. The last two are refused as well, whatever the separator
    // of the host system.
    for (const char* name : {"/etc/passwd", "../secret.cal", "sub/../../x.cal", "C:\\x.cal", "..\\x.cal"}) {
        server_test::resetRecording();
        const auto reply = call(Request(4).u8(10).u32(1).text(name));
        SCOPED_TRACE(name);
        ASSERT_EQ(reply.size(), 23u);
        EXPECT_EQ(reply[1], 0);
        EXPECT_EQ(reply[2], server::kErrorBadParameter);
        EXPECT_TRUE(recording().calls.empty());
    }
    // A subfolder alone is no reason to refuse.
    call(Request(4).u8(10).u32(1).text("sub/ok.cal"));
    EXPECT_EQ(server_test::lastCall(), "InitQUENDA");
    // Changed on the living dispatcher: the policy is looked up for each request, not fixed at
    // construction.
    settings_.anyFileName = true;
    server_test::resetRecording();
    call(Request(4).u8(10).u32(1).text("/data/x.cal"));
    EXPECT_EQ(server_test::lastCall(), "InitQUENDA");
}

// Sends the pose form of opcode 30, which has no record of its own, and inspects the 208-byte
// record that was made from it for the toolkit.
TEST_F(CommandTableTest, InitAcquisitionBuildsTheRecordFromThePoseAndKeepsTheScanMethod)
{
    Request request(30);
    request.u8(9).u32(100).f32(0.25f);
    // The values 1 to 16 differ from one another, so the first and last element found in the
    // record show that the pose was neither shifted nor cut.
    for (int i = 0; i < 16; ++i)
        request.f64(i + 1);
    request.u32(1);
    call(request);
    const std::vector<uint8_t>& record = recording().record;
    ASSERT_EQ(record.size(), 208u);
    EXPECT_EQ(record[0], 0);  // empty name
    double first = 0, last = 0;
    std::memcpy(&first, record.data() + 24, 8);
    // Element 16 lies at 24 + 15 * 8 = 144, so the pose fills bytes 24 to 151 and the check of the
    // remaining bytes starts at 152.
    std::memcpy(&last, record.data() + 24 + 120, 8);
    EXPECT_EQ(first, 1.0);
    EXPECT_EQ(last, 16.0);
    EXPECT_EQ(record[176], 1);
    // Apart from byte 176 the rest must be zero; memory left unset here would reach the toolkit as
    // settings nobody sent.
    for (size_t i = 152; i < 208; ++i) {
        if (i != 176) {
            EXPECT_EQ(record[i], 0) << i;
        }
    }
    // The method outlives the request in the dispatcher's state, where the callback relay reads it
    // to decide whether lines are pushed.
    EXPECT_EQ(dispatcher_.state().scanMethod, 9);
}

// Two points from the first camera and one from the second, small enough to check each field by
// its offset. The larger lines after that repeat the check for the long copies.
TEST_F(CommandTableTest, TheLineRecordKeepsEachCameraAndThePoseInPlace)
{
    recording().firstPoints = {1, 2, 3, 4, 5, 6};
    recording().secondPoints = {7, 8, 9};
    for (int i = 0; i < 16; ++i)
        recording().pose[i] = 100 + i;
    recording().queued = 4;
    recording().lineNumber = 17;
    recording().frameId = 99;
    const auto reply = call(Request(33));
    // 151 + 72 = 223 bytes.
    ASSERT_EQ(reply.size(), 151u + 24 * 3);
    EXPECT_EQ(reply[1], 1);
    EXPECT_EQ(at<int32_t>(reply, 3), 4);
    EXPECT_EQ(at<int32_t>(reply, 7), 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(at<double>(reply, 11 + 8 * i), i + 1);
    // Two points take 48 bytes, so the pose starts at 59. The second count follows at 187, its
    // point at 191, the line number at 215 and the frame at 219, which ends at 223.
    const size_t poseAt = 11 + 48;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(at<double>(reply, poseAt + 8 * i), 100 + i);
    EXPECT_EQ(at<int32_t>(reply, poseAt + 128), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at<double>(reply, poseAt + 132 + 8 * i), 7 + i);
    EXPECT_EQ(at<int32_t>(reply, poseAt + 132 + 24), 17);
    EXPECT_EQ(at<int32_t>(reply, poseAt + 132 + 28), 99);

    // Lines of many points, of counts whose bytes end anywhere within a 16-byte block: every point in its place.
    for (const size_t count : {size_t(1001), size_t(2048)}) {
        for (const size_t secondCount : {size_t(0), size_t(333)})
            expectManyPointLine(count, secondCount);
    }

    // A negative queue count stands for no line. The reply then shrinks to opcode, result 0 and
    // the pending error, with no empty record behind them.
    recording().queued = -1;
    recording().nextError = 7;
    const auto empty = call(Request(33));
    EXPECT_EQ(empty, (std::vector<uint8_t>{33, 0, 7}));
}

// A toolkit with the streamed fetch writes the points into the record itself, with room for the most points
// it promises a line: the same bytes, the second camera's points behind the pose and M.
TEST_F(CommandTableTest, AStreamedLineRecordHasTheSameBytes)
{
    // Both entries now lead to the same recording function, so the results can be held to the same
    // expectations. The entry is set after the dispatcher was built and still has to take effect.
    core_.GetXYZLaserLineStreamed = core_.GetXYZLaserLine;
    for (int i = 0; i < 16; ++i)
        recording().pose[i] = 100 + i;
    recording().frameId = 99;
    for (const size_t count : {size_t(1), size_t(1001), size_t(1715), size_t(QD_LINE_POINTS_MAX)}) {
        for (const size_t secondCount : {size_t(0), size_t(333)}) {
            // Pairs above the limit are left out, such as the full QD_LINE_POINTS_MAX with 333
            // more; they belong to the refusal at the end.
            if (count + secondCount <= QD_LINE_POINTS_MAX)
                expectManyPointLine(count, secondCount);
        }
    }
    // Counts beyond the room are no line.
    recording().firstPoints.resize(3 * (QD_LINE_POINTS_MAX - 1));
    // Six doubles are two points, so the total is QD_LINE_POINTS_MAX + 1. Each count fits by
    // itself, and only their sum shows that the record has no room.
    recording().secondPoints.resize(6);
    EXPECT_EQ(call(Request(33)), (std::vector<uint8_t>{33, 0, 0}));
}

// The same recorded names in two layouts: opcode 16 gives each a fixed field of 64 bytes, opcode
// 65 packs them one behind the other with their terminators.
TEST_F(CommandTableTest, VideoSettingListsNameEachSettingAndTheOneInUse)
{
    recording().videoNames = {"A", "BB"};
    recording().currentVideo = "BB";
    auto reply = call(Request(16));
    ASSERT_EQ(reply.size(), 4u + 2 * 64);
    EXPECT_EQ(reply[3], 2);
    // The second field starts at 4 + 64 = 68.
    EXPECT_STREQ(reinterpret_cast<const char*>(reply.data() + 4 + 64), "BB");

    reply = call(Request(65));
    // The length has to be given, because the text contains zeros and would otherwise end after
    // "<Default>". It is 10 + 2 + 3 = 15 with the terminators.
    const std::string names("<Default>\0A\0BB\0", 15);
    ASSERT_EQ(reply.size(), 6 + names.size());
    // Three, because "<Default>" is listed ahead of the two recorded names.
    EXPECT_EQ(reply[3], 3);
    // The offset of the setting in use, counted from the start of the names and not of the reply:
    // "BB" begins at 10 + 2 = 12.
    EXPECT_EQ(at<uint16_t>(reply, 4), 12);  // "<Default>" and "A" with their terminators
    EXPECT_EQ(std::string(reply.begin() + 6, reply.end()), names);
}

TEST_F(CommandTableTest, TheToolPathComesAfterItsCount)
{
    recording().toolpathCount = 3;
    const auto reply = call(Request(50).f64(25));
    // Each element is four doubles, 32 bytes, behind a 4-byte count: 7 + 96 = 103 bytes.
    ASSERT_EQ(reply.size(), 7u + 3 * 32);
    EXPECT_EQ(at<int32_t>(reply, 3), 3);
    // The first double of the third element, at 7 + 2 * 32.
    EXPECT_EQ(at<double>(reply, 7 + 64), 2.0);
}

// Follows a point set through its life: opcode 70 declares its size, 71 adds points, and a fit
// uses what has arrived and clears it. The order matters, because each step relies on the state
// left by the one before.
TEST_F(CommandTableTest, FitsUseOnlyThePointsReceived)
{
    // An empty set and one beyond the limit fail with different codes, 27 and 36, and neither
    // keeps the valid declaration below from working.
    EXPECT_EQ(call(Request(70).u32(0)), (std::vector<uint8_t>{70, 0, 27}));
    EXPECT_EQ(call(Request(70).u32(server::kMostFitPoints + 1)), (std::vector<uint8_t>{70, 0, 36}));
    EXPECT_EQ(call(Request(70).u32(3)), (std::vector<uint8_t>{70, 1, 0}));
    EXPECT_EQ(server_test::lastCall(), "LockScan");
    Request two(71);
    two.u32(2).f64(1).f64(2).f64(3).f64(4).f64(5).f64(6);
    // Two of the three declared points. Sending the same two again would make four, so that
    // request is refused as a whole and adds nothing, as the count of 2 in the fit confirms.
    EXPECT_EQ(call(two), (std::vector<uint8_t>{71, 1, 0}));
    EXPECT_EQ(call(two), (std::vector<uint8_t>{71, 0, 27}));  // would pass the three declared
    // A count whose 24 x k wraps round in 32 bits is refused, not trusted.
    EXPECT_EQ(call(Request(71).u32(0x0AAAAAABu).f64(0)), (std::vector<uint8_t>{71, 0, 27}));
    EXPECT_EQ(call(Request(71).u32(1).f64(7)), (std::vector<uint8_t>{71, 0, 27}));  // length not 5 + 24 k

    auto reply = call(Request(73));
    ASSERT_EQ(reply.size(), 35u);
    // The fit is the call before the last, since UnlockScan follows it. It gets the 2 points
    // received, not the 3 declared.
    EXPECT_EQ(recording().calls[recording().calls.size() - 2].arguments, "count=2");
    EXPECT_EQ(recording().points, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(server_test::lastCall(), "UnlockScan");
    EXPECT_EQ(at<double>(reply, 3), 1.0);
    EXPECT_EQ(at<double>(reply, 27), 4.0);
    // The set is consumed: a second fit has no points.
    call(Request(72).u8(1));
    // The points went with the previous fit, so this one sees a count of 0; its one argument byte
    // arrives as cleaning=1.
    EXPECT_EQ(recording().calls[recording().calls.size() - 2].arguments, "count=0 cleaning=1 writeBack=0");

    struct Fit {
        uint8_t opcode;
        size_t replySize;
        const char* exportName;
    };
    // The reply sizes are 3 plus 8 for each output: 59 bytes hold 7 doubles, 75 bytes hold 9.
    for (const Fit& fit : {Fit{72, 59, "FitPlane"}, Fit{74, 43, "FitSphere"}, Fit{75, 67, "FitCircle"},
                           Fit{76, 75, "FitCylinder"}, Fit{77, 67, "FitLine"}, Fit{80, 35, "FitMiniball"}}) {
        call(Request(70).u32(1));
        call(Request(71).u32(1).f64(1).f64(2).f64(3));
        // Reset after the upload, so that LockScan is gone from the list and exactly the fit and
        // UnlockScan remain to be counted.
        server_test::resetRecording();
        reply = call(Request(fit.opcode));
        SCOPED_TRACE(fit.exportName);
        EXPECT_EQ(reply.size(), fit.replySize);
        ASSERT_EQ(recording().calls.size(), 2u);
        EXPECT_EQ(recording().calls[0].name, fit.exportName);
        EXPECT_EQ(recording().calls[1].name, "UnlockScan");
        EXPECT_EQ(recording().points, (std::vector<double>{1, 2, 3}));
        // The expected value of the last double is the number of doubles: for 59 bytes, offset 51
        // must hold 7. An output left out or out of order shows up here without a list for each
        // fit.
        EXPECT_EQ(at<double>(reply, fit.replySize - 8), double((fit.replySize - 3) / 8));
    }
}

// Opcode 78 smooths and answers with a count, and 79 then takes the points out piece by piece. The
// position between pieces is kept by the server, so the order of the reads is part of the test.
TEST_F(CommandTableTest, SmoothedPointsAreReadOutInPiecesAndThenReleased)
{
    // 30 doubles are 10 points, and each value equals its index, so a value read back tells where
    // the piece started.
    recording().smoothed.resize(30);
    for (size_t i = 0; i < 30; ++i)
        recording().smoothed[i] = double(i);
    call(Request(70).u32(1));
    call(Request(71).u32(1).f64(1).f64(2).f64(3));
    auto reply = call(Request(78).f64(0.5).f64(2.0).u8(1).u8(0));
    ASSERT_EQ(reply.size(), 7u);
    EXPECT_EQ(at<uint32_t>(reply, 3), 10u);
    EXPECT_EQ(recording().calls[recording().calls.size() - 2].arguments, "count=1 a=0.5 b=2 c=1 d=0 kept=null");

    reply = call(Request(79).u32(4));
    ASSERT_EQ(reply.size(), 3u + 4 * 24);
    EXPECT_EQ(at<double>(reply, 3), 0.0);
    reply = call(Request(79).u32(4));
    // The second piece starts at point 4, whose first double has index 12.
    EXPECT_EQ(at<double>(reply, 3), 12.0);
    // Asking for more than is left fails as a whole and does not move the position: the next
    // request still gets the last two points.
    EXPECT_EQ(call(Request(79).u32(3)), (std::vector<uint8_t>{79, 0, 0}));  // only two left
    reply = call(Request(79).u32(2));
    ASSERT_EQ(reply.size(), 3u + 2 * 24);
    // The last double of the piece: the piece starts at index 24, and offset 43 is its sixth
    // value, so 29.
    EXPECT_EQ(at<double>(reply, 3 + 24 + 16), 29.0);
    // Reading the last point releases the result without a separate request, and a further read is
    // then refused.
    EXPECT_EQ(dispatcher_.state().processed, nullptr);
    EXPECT_EQ(call(Request(79).u32(1)), (std::vector<uint8_t>{79, 0, 0}));

    // A new smoothing before the read-out ends starts the read-out again from its own first point.
    call(Request(78).f64(0.5).f64(2.0).u8(1).u8(0));
    // Moves the position to point 4. If the next smoothing did not put it back, asking for 10
    // points would fail and the first value would not be 0.
    call(Request(79).u32(4));
    call(Request(78).f64(0.5).f64(2.0).u8(1).u8(0));
    reply = call(Request(79).u32(10));
    ASSERT_EQ(reply.size(), 3u + 10 * 24);
    EXPECT_EQ(at<double>(reply, 3), 0.0);
}

// Opcode 54 opens a calibration, 55 adds one line each, and 56 runs it on the lines kept. The
// parameters sent with 54 are not seen by the toolkit until 56.
TEST_F(CommandTableTest, SphereLinesReachTheCalibrationNewestFirstWithBothCameras)
{
    Request begin(54);
    for (int i = 0; i < 16; ++i)
        begin.f64(i == 0 ? 10.0 : 0.0);
    begin.u8(2).u32(3).f64(25.4);
    EXPECT_EQ(call(begin), (std::vector<uint8_t>{54, 1, 0}));

    // This payload ends right after the first camera's points. Leaving out the second count is
    // allowed and means 0 points, as the recorded second of 0 shows.
    Request one = pose(Request(55).u32(1));
    one.u8(7).f64(1).f64(2).f64(3);  // a first-camera point and no second count
    EXPECT_EQ(call(one), (std::vector<uint8_t>{55, 1, 0}));
    Request two = pose(Request(55).u32(1));
    two.u8(1).f64(4).f64(5).f64(6).u32(1).f64(7).f64(8).f64(9);
    EXPECT_EQ(call(two), (std::vector<uint8_t>{55, 1, 0}));
    // A line without points is accepted but not kept, which is why two lines and not three arrive
    // below.
    EXPECT_EQ(call(pose(Request(55).u32(0)).u8(0)), (std::vector<uint8_t>{55, 1, 0}));  // dropped
    // Counts the payload does not hold are refused, however large.
    const std::vector<uint8_t> refused{55, 0, server::kErrorBadParameter};
    EXPECT_EQ(call(pose(Request(55).u32(0xFFFFFFFFu)).u8(0)), refused);
    // The same wrapping count as for the fits, now as the second camera's: 24 times it leaves 8 in
    // 32 bits, and no byte follows it here.
    EXPECT_EQ(call(pose(Request(55).u32(0)).u8(0).u32(0x0AAAAAABu)), refused);

    const auto reply = call(Request(56));
    ASSERT_EQ(reply.size(), 171u);
    EXPECT_EQ(recording().calls[recording().calls.size() - 2].arguments, "type=2 direction=3 diameter=25.4 replaceLines=0");
    ASSERT_EQ(recording().sphereLines.size(), 2u);
    // The total covers both cameras, 1 + 1, and the points lie in one array with the first
    // camera's in front.
    EXPECT_EQ(recording().sphereLines[0].total, 2u);
    EXPECT_EQ(recording().sphereLines[0].second, 1u);
    EXPECT_EQ(recording().sphereLines[0].points, (std::vector<double>{4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(recording().sphereLines[1].flag, 7);
    EXPECT_EQ(recording().sphereLines[1].second, 0u);
    // The pose starts 24 bytes behind the header, so this is its second element. It was sent as 0,
    // so 110 must have been written by the export.
    EXPECT_EQ(at<double>(reply, 3 + 24 + 8), 110.0);  // the pose after the call
    // The lines are given up with the calibration; a second one would otherwise start with those
    // of the first.
    EXPECT_TRUE(dispatcher_.state().sphereLines.empty());
}

// The relay, on the same stand-in: pushed lines only while bit 3 of the scan method is set.
TEST_F(CommandTableTest, CallbacksAreRelayedAndLinesPushedUnderBitThree)
{
    // The relay shares the dispatcher's state, which is how the method set by opcode 30 reaches
    // it. The callbacks are static and take no object, so it has to stay alive while they are
    // called.
    server::CallbackRelay relay(core_, sink_, dispatcher_.state());
    sink_.messages.clear();
    const uint8_t data[4] = {1, 2, 3, 4};
    server::CallbackRelay::toolkitCallback(12, const_cast<uint8_t*>(data), 4);
    // Number 30 with no scan method set is relayed like the others, as a bare notice without data.
    server::CallbackRelay::toolkitCallback(30, nullptr, 0);
    ASSERT_EQ(sink_.messages.size(), 2u);
    EXPECT_EQ(sink_.messages[0], (std::vector<uint8_t>{37, 12, 1, 2, 3, 4}));
    EXPECT_EQ(sink_.messages[1], (std::vector<uint8_t>{37, 30}));

    // Method 8 is binary 1000, so bit 3 is set and nothing else.
    call(pose(Request(30).u8(8).u32(100).f32(0)).u32(1));
    sink_.messages.clear();
    recording().firstPoints = {1, 2, 3};
    server::CallbackRelay::toolkitCallback(30, nullptr, 0);
    // The same callback now gives one message, the line itself in the form of opcode 33's reply;
    // the notice with 37 is not sent beside it.
    ASSERT_EQ(sink_.messages.size(), 1u);
    EXPECT_EQ(sink_.messages[0].size(), 151u + 24);
    EXPECT_EQ(sink_.messages[0][0], 33);
    recording().queued = -1;
    recording().nextError = 7;
    server::CallbackRelay::toolkitCallback(30, nullptr, 0);
    // Index 1, since the sink was not cleared after the line above. A line that cannot be fetched
    // is still announced, in the three-byte form with its error.
    EXPECT_EQ(sink_.messages[1], (std::vector<uint8_t>{33, 0, 7}));

    server::CallbackRelay::highLevelScanFinished(2, nullptr, 0);
    // The number follows opcode 105 as four bytes, low byte first.
    EXPECT_EQ(sink_.messages[2], (std::vector<uint8_t>{105, 2, 0, 0, 0}));
}

TEST_F(CommandTableTest, ARefusalTakesTheSizeOfItsOpcodesReply)
{
    // Replies that grow with their data refuse at their shortest form.
    const std::vector<uint8_t> growing = {33, 42, 65, 79};
    for (const Row& row : rows()) {
        const uint8_t opcode = row.request.bytes()[0];
        const server::CommandRow* command = server::findCommand(opcode);
        // Rows that expect a refusal are skipped too: here the size of a successful reply is
        // compared with the refusal size in the table, to show that the two agree.
        if (*row.exportName == 0 || !command || std::count(growing.begin(), growing.end(), opcode))
            continue;
        SCOPED_TRACE(row.what);
        EXPECT_EQ(command->refusalSize, row.replySize);
    }
}

// Frames several payloads into one stream and hands them to the dispatcher in turn, past the
// assembler. That allows the empty payload, whose length of 4 is below the assembler's shortest
// message of 5.
TEST_F(CommandTableTest, MalformedRequestsAreRefusedOneByOneAndTheNextIsServed)
{
    std::vector<uint8_t> stream;
    auto frame = [&](const std::vector<uint8_t>& payload) {
        // The length counts its own four bytes, so the payload {8} is framed as 5.
        const uint32_t length = uint32_t(payload.size() + 4);
        stream.insert(stream.end(), reinterpret_cast<const uint8_t*>(&length), reinterpret_cast<const uint8_t*>(&length) + 4);
        stream.insert(stream.end(), payload.begin(), payload.end());
    };
    frame({});                 // no opcode
    frame({200, 1, 2});        // no row
    frame({26});               // shorter than its layout
    frame({17, 'S', 'h'});     // an unterminated text
    frame({8});                // well formed
    sink_.messages.clear();
    // A null payload of length 0 is answered like the empty frame, before anything is read from
    // it.
    dispatcher_.dispatch(nullptr, 0);
    // The step comes from the length field, so the loop moves from frame to frame whether or not
    // the payload was accepted.
    for (size_t at = 0; at < stream.size();) {
        uint32_t length = 0;
        std::memcpy(&length, stream.data() + at, 4);
        dispatcher_.dispatch(stream.data() + at + 4, length - 4);
        at += length;
    }
    // One reply for the null payload and one for each of the five frames: a refusal does not
    // silence the requests behind it.
    ASSERT_EQ(sink_.messages.size(), 6u);
    EXPECT_EQ(sink_.messages[0], (std::vector<uint8_t>{37, 255, server::kErrorBadParameter, 0, 0, 0}));
    EXPECT_EQ(sink_.messages[1], sink_.messages[0]);
    // The null payload, the empty one and the unknown opcode have no row that could set a size, so
    // they share the general error message. The two after them are refused in their own opcode's
    // form.
    EXPECT_EQ(sink_.messages[2], sink_.messages[0]);
    EXPECT_EQ(sink_.messages[3].size(), 156u);
    EXPECT_EQ(sink_.messages[3][1], 0);
    EXPECT_EQ(sink_.messages[3][2], server::kErrorBadParameter);
    EXPECT_EQ(sink_.messages[4], (std::vector<uint8_t>{17, 0, server::kErrorBadParameter}));
    EXPECT_EQ(sink_.messages[5].size(), 51u);
    EXPECT_EQ(sink_.messages[5][1], 1);
    EXPECT_EQ(server_test::lastCall(), "GetPresetAxis") << "nothing malformed reached the toolkit";
    EXPECT_EQ(recording().calls.size(), 1u);
}

TEST(CommandTable, NamesAndShortestLengthsAreKnownForEveryRow)
{
    size_t count = 0;
    const server::CommandRow* rows = server::commandRows(&count);
    // Adding or removing an opcode means changing this number on purpose.
    EXPECT_EQ(count, 77u);
    for (size_t i = 0; i < count; ++i) {
        // At least the opcode itself, so a row cannot ask for a payload shorter than the byte that
        // selects it.
        EXPECT_GE(rows[i].minimumLength, 1u);
        // Comparing addresses also catches an opcode entered twice: the lookup can return just one
        // of the two rows.
        EXPECT_EQ(server::findCommand(rows[i].opcode), &rows[i]);
    }
    EXPECT_STREQ(server::commandName(11), "QD_SOCKET_OPENVIDEOSETTINGWINDOW");
    // Opcode 37 is sent by the server and has no row, so the name lookup falls back to a fixed
    // text instead of a null pointer.
    EXPECT_STREQ(server::commandName(37), "Unknown");
}

} // namespace
