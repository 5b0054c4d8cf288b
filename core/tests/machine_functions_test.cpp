// Tests of the machine, CMM index and arm positioning exports, and of the index records they exchange.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/axis_machine.h"
#include "core/calibration_probe.h"
#include "core/include/quenda_core.h"
#include "core/tests/machine_test_support.h"
#include "core/tests/plugin_test_support.h"
#include "core/tests/toolkit_test_support.h"
#include "core/toolkit_app.h"
#include "core/toolkit_error.h"
#include "core/toolkit_index.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "framework/config/config_settings.h"
#include "platform/text.h"

using core_test::Bytes;

namespace {

// Only the address is used, as the window passed to InitQUENDA.
int g_window = 0;
void ignoreEvents(uint8_t, void*, int32_t) {}

const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// A quarter turn with translation 10, 20, 30 in elements 12 to 14. It differs from kIdentity in
// both parts, so a matrix that was not copied, or was replaced by the identity, shows at once.
const double kTurned[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};

// Copies through memcpy because file offsets need not be aligned for a double. With file[0] as the
// record it reads on into the vector's bytes, so the caller must make sure that offset + 8 lies
// within the buffer.
template <class T>
double f64At(const T& record, size_t offset)
{
    double v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof v);
    return v;
}

template <class T>
uint8_t byteAt(const T& record, size_t offset)
{
    return reinterpret_cast<const uint8_t*>(&record)[offset];
}

// Reads in the machine's byte order without a bounds check; offset + 4 must not exceed the size of
// the vector.
int32_t i32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// --- the records' layouts and the toolkit's list ------------------------------------------

TEST(IndexRecord, FieldsSitAtTheirByteOffsets)
{
    // The offsets add up as follows: name and reserved bytes fill 24, the matrix 16 * 8 = 128 up
    // to 152, a, b and c 24 up to 176. PositioningDone takes one byte, padding leads to 184, and
    // three quality values end at 208. The public record stops at 176.
    CQDToolkitIndex record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.name, "Head A0B90");
    for (int k = 0; k < 16; ++k)
        record.positioning[k] = 100.0 + k;
    record.a = 7.5;
    record.b = -90;
    record.c = 0.25;
    record.PositioningDone = 1;
    record.quality[0] = 0.01;
    record.quality[1] = 0.02;
    record.quality[2] = 0.03;
    EXPECT_EQ(std::memcmp(&record, "Head A0B90\0", 11), 0);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(f64At(record, 24 + 8 * k), 100.0 + k) << k;
    EXPECT_EQ(f64At(record, 152), 7.5);
    EXPECT_EQ(f64At(record, 160), -90.0);
    EXPECT_EQ(f64At(record, 168), 0.25);
    EXPECT_EQ(byteAt(record, 176), 1);
    EXPECT_EQ(f64At(record, 184), 0.01);
    EXPECT_EQ(f64At(record, 192), 0.02);
    EXPECT_EQ(f64At(record, 200), 0.03);
    EXPECT_EQ(sizeof(CQDToolkitIndex), 208u);
    EXPECT_EQ(sizeof(QD_PublicIndex), 176u);

    // Three plug bytes are padded to 8, then three doubles follow: resolution[1] sits at 8 + 8 =
    // 16 and the record ends at 32.
    QD_MachineData data{};
    data.plugNumber[2] = 6;
    data.resolution[1] = 0.005;
    EXPECT_EQ(byteAt(data, 2), 6);
    EXPECT_EQ(f64At(data, 16), 0.005);
    EXPECT_EQ(sizeof data, 32u);
}

TEST(IndexRecord, PublicRecordBecomesAnExtendedOneWithItsMeasurementCleared)
{
    QD_PublicIndex from[2];
    // The source is filled with 0x11 and the target with 0xEE, so each byte afterwards shows
    // whether it was copied, cleared or left alone.
    std::memset(from, 0x11, sizeof from);
    std::strcpy(from[1].name, "second");
    from[1].positioning[13] = 5.0;
    from[1].c = 45.0;
    CQDToolkitIndex to[2];
    std::memset(to, 0xEE, sizeof to);
    core::CopyIndicesClearingResults(to, from, 2);
    EXPECT_STREQ(to[1].name, "second");
    EXPECT_EQ(to[1].positioning[13], 5.0);
    EXPECT_EQ(to[1].c, 45.0);
    // Covers PositioningDone, the padding behind it and the three quality values, that is,
    // everything the public record does not have.
    for (size_t offset = 176; offset < 208; ++offset)
        EXPECT_EQ(byteAt(to[0], offset), 0) << offset;
    EXPECT_EQ(byteAt(to[0], 21), 0xEE); // padding is not the host's to set

    // CopyIndex, unlike the array copy above, leaves the measured state of the target:
    // PositioningDone and the quality values must survive while the name changes.
    CQDToolkitIndex kept;
    std::memset(&kept, 0, sizeof kept);
    kept.PositioningDone = 1;
    kept.quality[2] = 0.5;
    core::CopyIndex(kept, from[1]);
    EXPECT_EQ(kept.PositioningDone, 1);
    EXPECT_EQ(kept.quality[2], 0.5);
    EXPECT_STREQ(kept.name, "second");
}

TEST(IndexRecord, NamesAreCodePageTextOfAtMostTwentyCharacters)
{
    CQDToolkitIndex record{};
    core::SetIndexName(record, u"Tête 20 caractères!!"); // exactly 20
    EXPECT_EQ(std::strlen(record.name), 20u);
    EXPECT_EQ(byteAt(record, 1), 0xEA); // ê in the 8-bit code page
    EXPECT_EQ(core::IndexName(record), u"Tête 20 caractères!!");
    // One character too many gives an empty name, not a shortened one, so two long names can never
    // be mistaken for the same record by their first 20 characters.
    core::SetIndexName(record, u"twenty-one characters");
    EXPECT_STREQ(record.name, "");
    // A host's name without its terminator is read within its 21 bytes.
    std::memset(record.name, 'n', sizeof record.name);
    // Placed right behind the 21 name bytes: a read that ran on past them would bring the X into
    // the result.
    record.reserved[0] = 'X';
    EXPECT_EQ(core::IndexName(record), std::u16string(21, u'n'));
}

CQDToolkitIndex named(const char* name) { return core::MakeIndex(name, kIdentity); }

TEST(IndexRecords, RemovingMovesTheCurrentRecordOnlyWhenItWasRemoved)
{
    const std::vector<CQDToolkitIndex> four = {named("r0"), named("r1"), named("r2"), named("r3")};
    struct Case {
        size_t added;     // records appended one by one, the last becoming current; 0: all four set at once
        const char16_t* removed;
        int32_t expected; // current record afterwards
        int32_t left;
    };
    // Each added record becomes the current one, while SetIndices leaves record 0 current.
    // Removing the current record k selects k - 1, but not below 0; four added records with r3
    // removed go from 3 to 2. Removing another record keeps the number unless it is now past the
    // end: with r0 removed, 3 of three records becomes 2.
    const Case cases[] = {
        {4, u"R3", 2, 3}, // the current one, compared ignoring case
        {2, u"r1", 0, 1}, // current k = 1 gives 0
        {1, u"r0", 0, 0}, // current k = 0
        {0, u"r2", 0, 3}, // not the current one: unchanged
        {4, u"r0", 2, 3}, // not the current one, which would now lie past the end
    };
    for (const Case& c : cases) {
        core::IndexRecords records;
        if (c.added == 0)
            records.SetIndices(four.data(), 4);
        for (size_t k = 0; k < c.added; ++k)
            records.AddIndex(&four[k]);
        EXPECT_TRUE(records.RemoveIndex(c.removed)) << c.added;
        EXPECT_EQ(records.Current(), c.expected) << c.added;
        EXPECT_EQ(records.GetNbIndices(), c.left) << c.added;
    }
    core::IndexRecords records;
    records.SetIndices(four.data(), 4);
    // Discards whatever an earlier call left, so that the 41 below can only come from the failed
    // removal.
    core::takeLastError();
    EXPECT_FALSE(records.RemoveIndex(u"r9"));
    EXPECT_EQ(core::takeLastError(), 41u);
    EXPECT_EQ(records.GetNbIndices(), 4);
}

TEST(IndexRecords, MatrixIsStoredOnlyInAnExistingRecord)
{
    core::IndexRecords records;
    const CQDToolkitIndex record = named("only");
    records.AddIndex(&record);
    // A null record is ignored, so the count stays at 1.
    records.AddIndex(nullptr);
    ASSERT_EQ(records.GetNbIndices(), 1);
    const double quality[3] = {0.1, 0.2, 0.3};
    // Valid indices run from 0 to count - 1. With one record, index 1 must neither append a record
    // nor touch record 0.
    records.SetIndexMatrix(1, kTurned, quality); // index equal to the count
    EXPECT_EQ(records.GetIndex(0)->positioning[12], 0.0);
    EXPECT_EQ(records.GetIndex(0)->PositioningDone, 0);
    records.SetIndexMatrix(0, kTurned, quality);
    // GetIndex returns a copy in an optional, so the record has to be fetched again after the
    // change. Outside the range the optional is empty, and GetIndexName gives an empty string.
    const std::optional<CQDToolkitIndex> stored = records.GetIndex(0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->positioning[12], 10.0);
    EXPECT_EQ(stored->quality[2], 0.3);
    EXPECT_EQ(stored->PositioningDone, 1);
    EXPECT_EQ(records.GetIndexName(0), u"only");
    EXPECT_FALSE(records.GetIndex(1));
    EXPECT_FALSE(records.GetIndex(-1));
    EXPECT_EQ(records.GetIndexName(5), u"");
}

// --- the exports, against the recording scanner plug-in ----------------------------------

// The calibration "rec.cal" loads the recording plug-in, "bare.cal" one without counters or sensor parameters.
class MachineFunctions : public core_test::MachineFolderTest {
protected:
    // The base class sets up the folders first, since the calibration stubs are placed afterwards.
    // The probe is global to the process, so the previous one is kept for TearDown.
    void SetUp() override
    {
        MachineFolderTest::SetUp();
        core_test::placeCalibrationStubs({"rec.cal", "bare.cal"});
        // Decides by the current sensor setting alone and never opens the stub files. The family
        // selects the plug-in: "bare.cal" gives TestBare, "rec.cal" gives CoreRecorder. For other
        // names it returns false.
        m_PreviousProbe = core::setCalibrationProbe([](CQD_String& model, CQD_String& family) {
            const CQD_String current = QD_GetConfigCurrentSensor();
            model = u"Recorder";
            family = current == u"bare.cal" ? u"TestBare" : u"CoreRecorder";
            return current == u"rec.cal" || current == u"bare.cal";
        });
    }
    // The order matters. The toolkit is ended while the calibration still exists, then the
    // plug-in's pointer is set to null before m_Calibration is destroyed. Probe, axis correction
    // and last error outlive a test and would otherwise reach the next one.
    void TearDown() override
    {
        app().EndQUENDA(1);
        if (m_Recorder)
            setCalibration(nullptr);
        core::setCalibrationProbe(std::move(m_PreviousProbe));
        CQD_AxisMachine::CloseAxisCorrection();
        core::takeLastError();
        MachineFolderTest::TearDown();
    }
    // One instance serves all tests of the process, which is why TearDown ends it each time.
    static CQDToolkitApp& app() { return CQDToolkitApp::instance(); }

    // The assertion leaves only this helper, not the calling test, so after a failed start the
    // test still runs on and reports further failures.
    void start(const char* calibration = "rec.cal", int machineType = 1)
    {
        char version[20];
        ASSERT_TRUE(app().InitQUENDA(&g_window, machineType, calibration, version, ignoreEvents, 1, "US", 0));
    }
    // A connected recording scanner whose calibration is model 7, serial "1234".
    void startWithCalibration()
    {
        // The library is held before the toolkit starts, so the calibration can be given to the
        // plug-in before ConnectSensor asks for it, and the plug-in stays loaded after EndQUENDA
        // for the clean-up in TearDown.
        m_Recorder = std::make_unique<core_test::HeldLibrary>(core_test::binFolder() + "/QDCoreRecorder.so");
        m_Calibration =
            calibration_test::MakeSingleCell(calibration_test::ProjectiveMap(), {0, 1023, 0, 1279});
        m_Calibration->m_ModelNumber = 7;
        // The serial is text here but a 32-bit number in arm files; the positioning tests rely on
        // "1234" matching the stored 1234.
        m_Calibration->m_SerialNumber = u"1234";
        setCalibration(m_Calibration.get());
        start();
        ASSERT_TRUE(app().ConnectSensor(true));
        // Comparing addresses proves that the toolkit uses this very object, so m_Calibration must
        // live until the toolkit has ended.
        ASSERT_EQ(app().Calibration(), m_Calibration.get());
    }
    // Needs m_Recorder to be set. The plug-in receives a bare pointer and ownership stays with the
    // fixture, which passes null before freeing the object.
    void setCalibration(void* calibration)
    {
        reinterpret_cast<void (*)(void*)>(m_Recorder->symbol("TestPlugin_SetCalibration"))(calibration);
    }
    // Read it directly after the call being checked, because a later call may replace the error.
    static uint32_t error() { return core::takeLastError(); }

    core::CalibrationProbe m_PreviousProbe;
    // Null unless startWithCalibration ran; TearDown uses this to decide whether there is a
    // plug-in pointer to reset.
    std::unique_ptr<core_test::HeldLibrary> m_Recorder;
    std::unique_ptr<CQD_Calibration> m_Calibration;
};

// The three resolutions differ, so a value stored for the wrong axis is noticed.
QD_MachineData machineData(uint8_t x, uint8_t y, uint8_t z)
{
    QD_MachineData data{};
    data.plugNumber[0] = x;
    data.plugNumber[1] = y;
    data.plugNumber[2] = z;
    data.resolution[0] = 0.001;
    data.resolution[1] = 0.002;
    data.resolution[2] = 0.003;
    return data;
}

// A kind-1 machine file with X on plug 4 at 0.5 counts per millimetre.
void saveAxisMachine(const std::u16string& name)
{
    CQD_AxisMachine machine;
    machine.axes[0].letter = 'X';
    machine.axes[0].PlugNumber = 4;
    machine.axes[0].Resolution = 0.5;
    // Derives the counter configuration from the axes before saving. The 0.5 set above is read
    // back from the file as -0.5 in m_CSYNResolution[0].
    machine.BuildCounterConfig();
    ASSERT_TRUE(machine.SaveMachineFile(name));
}

TEST_F(MachineFunctions, InitMachineCopiesThePlugNumbersAndStopsAtOneAboveSix)
{
    start();
    // A reference into the global axis machine, so the checks below see each call's effect without
    // fetching it again.
    CounterAxisConfig& config = core::theAxisMachine().GetCounterConfig();
    config.m_Resolution[0] = 42.0; // not the host's to change
    // Leftovers on an axis the host's three entries do not reach; the call must clear both the
    // plug and its enabled flag.
    config.m_PlugNumber[4] = 5;
    config.m_Enabled[4] = 1;
    // Plug number 0 means that the axis has no counter: plugs 1, 0, 3 must give the enabled flags
    // 1, 0, 1.
    QD_MachineData data = machineData(1, 0, 3);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(QD_InitMachine(&data));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("-- QD_InitMachine ---\n"), std::string::npos);
    const uint8_t plugs[6] = {1, 0, 3, 0, 0, 0};
    const int32_t enabled[6] = {1, 0, 1, 0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(config.m_PlugNumber[k], plugs[k]) << k;
        EXPECT_EQ(config.m_Enabled[k], enabled[k]) << k;
    }
    EXPECT_EQ(config.m_CSYNResolution[1], 0.002);
    EXPECT_EQ(config.m_CSYNResolution[2], 0.003);
    EXPECT_EQ(config.m_Resolution[0], 42.0);
    // The first three axes keep their own index even where the plug is 0, as on axis 1; the
    // remaining three get -1.
    const int32_t expectedIndex[6] = {0, 1, 2, -1, -1, -1};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(core::theAxisMachine().axisIndex[k], expectedIndex[k]) << k;
    EXPECT_FALSE(app().MachineReadFromFile());

    // The highest plug number accepted is 6. The 7 in the last entry comes after two valid ones,
    // which shows how far the copying gets before it stops, and the resolution 9.0 must not arrive
    // either.
    data = machineData(2, 5, 7);
    data.resolution[2] = 9.0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(QD_InitMachine(&data));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("PlugNumber over range : PlugNumber[2] = 7\n"),
              std::string::npos);
    EXPECT_EQ(error(), 40u);
    // Entries 0 and 1 were copied before entry 2 was refused; entry 2 is as the first call left it.
    EXPECT_EQ(config.m_PlugNumber[0], 2);
    EXPECT_EQ(config.m_PlugNumber[1], 5);
    EXPECT_EQ(config.m_Enabled[1], 1);
    EXPECT_EQ(config.m_PlugNumber[2], 3);
    EXPECT_EQ(config.m_CSYNResolution[2], 0.003);
}

TEST_F(MachineFunctions, InitMachineWithoutDataReadsTheCurrentMachine)
{
    // File and setting have to exist before QD_InitMachine is called, because null data makes it
    // read the current machine instead of host values.
    saveAxisMachine(u"cnc.par");
    ASSERT_TRUE(QD_SetConfigCurrentMachine(CQD_String(u"cnc.par")));
    start();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(QD_InitMachine(nullptr));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("MachineData=NULL\n"), std::string::npos);
    const CounterAxisConfig& config = core::theAxisMachine().GetCounterConfig();
    EXPECT_EQ(config.m_PlugNumber[0], 4);
    EXPECT_EQ(config.m_Enabled[0], 1);
    EXPECT_EQ(config.m_CSYNResolution[0], -0.5);
    EXPECT_TRUE(app().MachineReadFromFile());
}

TEST_F(MachineFunctions, CounterFunctionsNeedAStartedToolkitAndAScannerWithCounters)
{
    QD_MachineData data = machineData(1, 2, 3);
    double axes[6];
    // The start of the toolkit is checked first (24). Once it runs, the scanner's lack of counters
    // gives 25.
    EXPECT_FALSE(QD_InitMachine(&data));
    EXPECT_EQ(error(), 24u);
    EXPECT_FALSE(QD_GetPresetAxis(axes));
    EXPECT_EQ(error(), 24u);
    start("bare.cal");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(QD_InitMachine(&data));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Scanner does not support 'HasCounter' functionality\n"),
              std::string::npos);
    EXPECT_EQ(error(), 25u);
    EXPECT_FALSE(QD_GetPresetAxis(axes));
    EXPECT_EQ(error(), 35u); // the machine is checked first
}

TEST_F(MachineFunctions, PresetAxisReadsTheCountersAndCorrectsThemForTheExtendedIndex)
{
    start();
    double axes[6] = {};
    EXPECT_FALSE(QD_GetPresetAxis(axes));
    EXPECT_EQ(error(), 35u);
    QD_MachineData data = machineData(1, 2, 3);
    ASSERT_TRUE(QD_InitMachine(&data)); // also loads the test axis correction: +1 and the first block value
    ASSERT_NE(CQD_AxisMachine::GetAxisCorrection(), nullptr);
    ASSERT_TRUE(QD_GetPresetAxis(axes));
    // The correction is loaded but not applied, because no extended index has been set yet: the
    // raw counters 10, 20 up to 60 come through.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(axes[k], 10.0 * (k + 1)) << k;
    EXPECT_FALSE(QD_GetPresetAxis(nullptr));
    EXPECT_EQ(error(), 27u);

    CQDToolkitIndex record = core::MakeIndex("A5", kIdentity);
    record.a = 5.0;
    record.b = 90.0;
    // The extended set-up takes its records as bytes, hence the cast; the last argument is the
    // number of records.
    app().InitAcquisitionExt(1, 10, 0.0f, reinterpret_cast<const uint8_t*>(&record), 1);
    ASSERT_TRUE(QD_GetPresetAxis(axes));
    // Axis 0 gives 10 + 1 + 5 = 16 and axis 1 gives 26. The 5 is the record's a; its b of 90 must
    // not appear in any axis.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(axes[k], 10.0 * (k + 1) + 1.0 + 5.0) << k;
}

// The counters take corrected values back through the correction in force, on a copy.
TEST_F(MachineFunctions, PresetAxisPresetsTheCountersWithValuesTakenBackThroughTheCorrection)
{
    // Holding the same library gives access to the plug-in's record of the presets it received.
    core_test::HeldLibrary recorder(core_test::binFolder() + "/QDCoreRecorder.so");
    auto lastPreset = reinterpret_cast<int32_t (*)(double*)>(recorder.symbol("TestPlugin_LastPreset"));
    ASSERT_TRUE(lastPreset);
    start();
    const double values[6] = {1.5, -2, 3.25, 4, 5, 6};
    EXPECT_FALSE(QD_SetPresetAxis(values));
    EXPECT_EQ(error(), 35u);
    QD_MachineData data = machineData(1, 2, 3);
    ASSERT_TRUE(QD_InitMachine(&data)); // also loads the test axis correction: +1 and the first block value
    EXPECT_FALSE(QD_SetPresetAxis(nullptr));
    EXPECT_EQ(error(), 27u);

    double preset[6];
    // The plug-in returns its running number of presets and copies the last values. Comparing with
    // the number before proves that exactly one preset arrived.
    const int32_t before = lastPreset(preset);
    ASSERT_TRUE(QD_SetPresetAxis(values));
    ASSERT_EQ(lastPreset(preset), before + 1);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(preset[k], values[k]) << k; // no extended index: no correction in force

    CQDToolkitIndex record = core::MakeIndex("A5", kIdentity);
    app().InitAcquisitionExt(1, 10, 0.0f, reinterpret_cast<const uint8_t*>(&record), 1);
    // Set only after the extended index is in force. The way back subtracts what reading adds: 1.5
    // - 1 - 0.5 = 0 for axis 0 and -2 - 1.5 = -3.5 for axis 1.
    core::theAxisMachine().correction[0] = 0.5;
    const double kept[6] = {1.5, -2, 3.25, 4, 5, 6};
    ASSERT_TRUE(QD_SetPresetAxis(values));
    lastPreset(preset);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(preset[k], values[k] - 1.0 - 0.5) << k;
        EXPECT_EQ(values[k], kept[k]) << k; // the caller's values are left as they are
    }
}

// Counters set up in one session must not count as ready in the next: after the restart the read
// fails with 35 until QD_InitMachine is called again.
TEST_F(MachineFunctions, ShutDownForgetsTheCountersOfTheUnloadedScanner)
{
    start();
    QD_MachineData data = machineData(1, 2, 3);
    ASSERT_TRUE(QD_InitMachine(&data));
    app().EndQUENDA(1);
    start();
    double axes[6];
    EXPECT_FALSE(QD_GetPresetAxis(axes));
    EXPECT_EQ(error(), 35u);
}

// --- machine files ---------------------------------------------------------------------

std::vector<uint8_t> armFile(uint16_t version, int32_t valid, int32_t model, int32_t serial,
                             const double* matrix = kTurned)
{
    // The same layout as an arm file on disk, with the display name fixed because the offsets used
    // further down depend on its length. Model and serial are ignored below version 13.
    Bytes b;
    b.u16(version).i32(2).str(u"Quenda Arm").i32(valid).bareMatrix(matrix);
    if (version >= 13)
        b.i32(model).i32(serial);
    return b.data;
}

TEST_F(MachineFunctions, ReadCMMGivesNameKindAndCounterConfiguration)
{
    saveAxisMachine(u"cnc.par");
    writeFile("arm.par", armFile(13, 1, -1, -1));
    const std::u16string longName(70, u'c');
    Bytes controller;
    controller.u16(13).i32(3).str(longName).str(u"second").i32(1).i32(0).str(u"text");
    writeFile("controller.par", controller.data);

    char name[64];
    int kind = 0;
    // Filled with a value other than 0, so the zero expected for m_Enabled[1] proves that the call
    // wrote it.
    std::vector<uint8_t> config(1200, 0xCC);
    ASSERT_TRUE(QD_ReadCMM("cnc.par", name, &kind, config.data()));
    // An axis machine has no short name, so the text is empty and only the kind tells what was
    // read.
    EXPECT_STREQ(name, "");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(config[8], 'X');              // m_AxeName[0]
    EXPECT_EQ(f64At(config[0], 16), -0.5);  // m_CSYNResolution[0]
    EXPECT_EQ(config[80], 4);               // m_PlugNumber[0]
    EXPECT_EQ(i32At(config, 88), 1);        // m_Enabled[0]
    EXPECT_EQ(i32At(config, 92), 0);        // m_Enabled[1]

    ASSERT_TRUE(QD_ReadCMM("arm.par", name, &kind, nullptr));
    EXPECT_STREQ(name, "QuendaArm"); // the arm's short name
    EXPECT_EQ(kind, 2);

    // Without the fill, the empty string left by an earlier call could pass for a result. A name
    // that does not fit in 64 bytes is given as empty, not shortened.
    std::memset(name, 'x', sizeof name);
    ASSERT_TRUE(QD_ReadCMM("controller.par", name, &kind, nullptr));
    EXPECT_STREQ(name, ""); // 70 characters do not fit
    EXPECT_EQ(kind, 3);

    // A null or empty file name stands for the current machine. The outputs are independent of
    // each other: name, kind and configuration may each be null.
    ASSERT_TRUE(QD_SetConfigCurrentMachine(CQD_String(u"arm.par")));
    EXPECT_TRUE(QD_ReadCMM(nullptr, nullptr, &kind, nullptr));
    EXPECT_EQ(kind, 2);
    EXPECT_TRUE(QD_ReadCMM("", name, nullptr, nullptr));
    EXPECT_STREQ(name, "QuendaArm");
    EXPECT_FALSE(QD_ReadCMM("missing.par", name, &kind, nullptr));
    EXPECT_EQ(error(), 64u);
    // A folder exists under that name but cannot be read as a file; it must give the same error 64
    // as a missing one.
    std::filesystem::create_directory(dataFolder() / "folder.par");
    EXPECT_FALSE(QD_ReadCMM("folder.par", name, &kind, nullptr));
    EXPECT_EQ(error(), 64u);
    EXPECT_EQ(QD_GetNbCMMIndices("folder.par"), -1);
    EXPECT_EQ(error(), 64u);
}

// --- head files --------------------------------------------------------------------------

// The version-2 head file: settings 7, orientations 1 and 3, tool holder (1.5, -2.5, 300), head matrix
// kTurned, then one record per name.
Bytes headFile(const std::vector<std::u16string>& names, int32_t current)
{
    Bytes b;
    // Version word, then count, settings, current index, two orientations and one more number: 2 +
    // 6 * 4 = 26 bytes. The tool holder follows, so its third value lies at 26 + 16 = 42, which is
    // kToolHolderZAt.
    b.u16(2).i32(static_cast<int32_t>(names.size())).i32(7).i32(current).i32(1).i32(3).i32(1);
    b.f64(1.5).f64(-2.5).f64(300).matrix(kTurned);
    // Record i has a = 10 * i. Records with an odd i are marked as measured and carry kTurned, the
    // others carry the identity, so mixed-up records are noticed. Names vary in length, so fixed
    // offsets end at the first record.
    for (size_t i = 0; i < names.size(); ++i)
        b.str(names[i]).f64(10.0 * i).f64(-90).f64(0.5).i32(i % 2 ? 1 : 0).matrix(i % 2 ? kTurned : kIdentity);
    b.i32(1);
    return b;
}

// Offsets in a version-2 head file.
constexpr size_t kCountAt = 2, kSettingAt = 6, kCurrentAt = 10, kToolHolderZAt = 42;

TEST_F(MachineFunctions, IndicesAreCountedAndReadIntoTheHostsRecords)
{
    writeFile("PH10.HDR", headFile({u"A0B0", u"A90B-90", u"Tête"}, 2).data);
    EXPECT_EQ(QD_GetNbCMMIndices("PH10.HDR"), 3);
    EXPECT_EQ(QD_GetNbCMMIndices(nullptr), 3); // the default current head
    EXPECT_EQ(QD_GetNbCMMIndices("missing.HDR"), -1);
    EXPECT_EQ(error(), 64u);

    CQDToolkitIndex records[3];
    // The pattern shows afterwards which bytes the call left alone.
    std::memset(records, 0xAB, sizeof records);
    int current = -7;
    ASSERT_TRUE(QD_ReadCMMIndices(records, &current, ""));
    EXPECT_EQ(current, 2);
    EXPECT_STREQ(records[0].name, "A0B0");
    EXPECT_EQ(core::IndexName(records[2]), u"Tête");
    EXPECT_EQ(records[2].a, 20.0);
    EXPECT_EQ(records[2].b, -90.0);
    EXPECT_EQ(records[2].c, 0.5);
    EXPECT_EQ(records[0].PositioningDone, 0);
    EXPECT_EQ(records[1].PositioningDone, 1);
    EXPECT_EQ(std::memcmp(records[1].positioning, kTurned, sizeof kTurned), 0);
    // Padding and quality values are not written.
    EXPECT_EQ(records[1].reserved[0], 0xAB);
    // Offset 180 is padding behind PositioningDone and 200 is the third quality value; head files
    // store neither.
    EXPECT_EQ(byteAt(records[1], 180), 0xAB);
    EXPECT_EQ(byteAt(records[1], 200), 0xAB);

    EXPECT_FALSE(QD_ReadCMMIndices(records, &current, "missing.HDR"));
    EXPECT_EQ(error(), 64u);
    // The missing array is reported as a bad parameter (27) even though the file itself is
    // readable.
    EXPECT_FALSE(QD_ReadCMMIndices(nullptr, &current, "PH10.HDR"));
    EXPECT_EQ(error(), 27u);
}

TEST_F(MachineFunctions, OneIndexHeadReportsCurrentZeroAndLongNamesReadEmpty)
{
    writeFile("one.HDR", headFile({u"a name of twenty-one"}, 0).data); // 20 characters fit
    // With the exclamation mark the name has 21 characters and reads as empty. The record after it
    // must still be read correctly, so the long text has to be consumed in full.
    writeFile("long.HDR", headFile({u"a name of twenty-one!", u"b"}, 1).data);
    CQDToolkitIndex records[2];
    int current = 9;
    ASSERT_TRUE(QD_ReadCMMIndices(records, &current, "one.HDR"));
    EXPECT_EQ(current, 0);
    EXPECT_STREQ(records[0].name, "a name of twenty-one");
    ASSERT_TRUE(QD_ReadCMMIndices(records, nullptr, "long.HDR"));
    EXPECT_STREQ(records[0].name, "");
    EXPECT_STREQ(records[1].name, "b");
}

// The counted number serves as the size of the host's array. After a count of 2, a file that now
// holds three records is refused as a whole with 64, and a new count is needed before reading
// again.
TEST_F(MachineFunctions, HeadThatGrewSinceItWasCountedIsNotWrittenPastTheHostsArray)
{
    writeFile("h.HDR", headFile({u"a", u"b"}, 0).data);
    ASSERT_EQ(QD_GetNbCMMIndices("h.HDR"), 2);
    writeFile("h.HDR", headFile({u"a", u"b", u"c"}, 0).data);
    CQDToolkitIndex records[3];
    std::memset(records, 0, sizeof records);
    EXPECT_FALSE(QD_ReadCMMIndices(records, nullptr, "h.HDR"));
    EXPECT_EQ(error(), 64u);
    EXPECT_STREQ(records[2].name, "");
    ASSERT_EQ(QD_GetNbCMMIndices("h.HDR"), 3);
    EXPECT_TRUE(QD_ReadCMMIndices(records, nullptr, "h.HDR"));
    EXPECT_STREQ(records[2].name, "c");
}

TEST_F(MachineFunctions, SavingIndicesKeepsTheHeadAndStoresACurrentIndexInRange)
{
    writeFile("PH10.HDR", headFile({u"old"}, 0).data);
    std::vector<CQDToolkitIndex> records = {named("i0"), named("i1"), named("i2")};
    // A value the old file does not hold, so reading 30 back proves that the records were replaced
    // and not merged with the old ones.
    records[1].a = 30;
    records[1].PositioningDone = 2; // any byte other than 0
    std::memcpy(records[2].positioning, kTurned, sizeof kTurned);
    struct Case {
        int count;
        int current;
        int32_t stored;
    };
    // A current index outside 0 to count - 1 is stored as 0: 5 of three records becomes 0, and so
    // does -1 with no records at all. Settings and tool holder must survive each save, including
    // the one with no records.
    for (const Case& c : {Case{3, 1, 1}, Case{3, 5, 0}, Case{0, 0, 0}, Case{0, -1, 0}}) {
        ASSERT_TRUE(QD_SaveCMMIndices(records.data(), c.count, c.current, nullptr)) << c.count << c.current;
        const std::vector<uint8_t> file = readFile("PH10.HDR");
        EXPECT_EQ(i32At(file, kCountAt), c.count);
        EXPECT_EQ(i32At(file, kCurrentAt), c.stored) << c.count << " " << c.current;
        EXPECT_EQ(i32At(file, kSettingAt), 7);
        EXPECT_EQ(f64At(file[0], kToolHolderZAt), 300.0);
    }
    ASSERT_TRUE(QD_SaveCMMIndices(records.data(), 3, 2, "PH10.HDR"));
    EXPECT_EQ(QD_GetNbCMMIndices(nullptr), 3);
    CQDToolkitIndex back[3];
    int current = 0;
    ASSERT_TRUE(QD_ReadCMMIndices(back, &current, nullptr));
    EXPECT_EQ(current, 2);
    EXPECT_STREQ(back[1].name, "i1");
    EXPECT_EQ(back[1].a, 30.0);
    // The byte 2 set above comes back as 1, since the file keeps only whether the positioning was
    // done.
    EXPECT_EQ(back[1].PositioningDone, 1);
    EXPECT_EQ(back[2].positioning[12], 10.0);

    // A new file starts from the head's defaults.
    ASSERT_TRUE(QD_SaveCMMIndices(records.data(), 1, 0, "new.HDR"));
    EXPECT_EQ(QD_GetNbCMMIndices("new.HDR"), 1);
    EXPECT_FALSE(QD_SaveCMMIndices(nullptr, 2, 0, "new.HDR"));
    EXPECT_EQ(error(), 27u);
    // Saving does not create missing folders; it fails with 65, the error for writing, where
    // reading gives 64.
    EXPECT_FALSE(QD_SaveCMMIndices(records.data(), 1, 0, "no-such-folder/h.HDR"));
    EXPECT_EQ(error(), 65u);
}

// A name given relative to the data folder never reaches outside it: absolute names and ".." are
// refused as bad parameters, before any file is read or written.
TEST_F(MachineFunctions, NamesOutsideTheDataFolderAreRefused)
{
    // A neighbour of the data folder, so "../outside" really leads here and a name let through
    // would leave a visible file.
    const std::filesystem::path outside = m_Root / "outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(dataFolder() / "sub");
    writeFile("sub/PH10.HDR", headFile({u"old"}, 0).data);
    const std::vector<CQDToolkitIndex> records = {named("i0")};
    const std::string absolute = (outside / "h.HDR").string();
    // Covers an absolute path, a climb from the start, one hidden behind an existing subfolder,
    // backslashes, a drive letter and the bare parent folder. Backslashes count as separators even
    // where the file system treats them as ordinary characters.
    for (const std::string& name : {absolute, std::string("../outside/h.HDR"), std::string("sub/../../outside/h.HDR"),
                                    std::string("..\\outside\\h.HDR"), std::string("C:\\h.HDR"), std::string("..")}) {
        // Each function that takes a file name is tried with each name, reading and writing alike,
        // and error 27 tells a refused name from a file that is merely missing (64).
        EXPECT_FALSE(QD_SaveCMMIndices(records.data(), 1, 0, name.c_str())) << name;
        EXPECT_EQ(error(), 27u) << name;
        EXPECT_EQ(QD_GetNbCMMIndices(name.c_str()), -1) << name;
        EXPECT_EQ(error(), 27u) << name;
        CQDToolkitIndex back[1];
        EXPECT_FALSE(QD_ReadCMMIndices(back, nullptr, name.c_str())) << name;
        EXPECT_EQ(error(), 27u) << name;
        char machine[64];
        EXPECT_FALSE(QD_ReadCMM(name.c_str(), machine, nullptr, nullptr)) << name;
        EXPECT_EQ(error(), 27u) << name;
        double matrix[16];
        EXPECT_FALSE(QD_ReadArmPositioning(matrix, nullptr, name.c_str())) << name;
        EXPECT_EQ(error(), 27u) << name;
        EXPECT_FALSE(QD_SaveArmPositioning(nullptr, name.c_str())) << name;
        EXPECT_EQ(error(), 27u) << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    // On a system where backslash and colon are ordinary characters, the name could otherwise have
    // become a plain file inside the data folder.
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "C:\\h.HDR"));
    // Below the data folder, in a folder of its own, a name is fine; so is a dot in a name.
    EXPECT_EQ(QD_GetNbCMMIndices("sub/PH10.HDR"), 1);
    EXPECT_EQ(QD_GetNbCMMIndices("./sub/PH10.HDR"), 1);
    // Two leading dots alone do not make a parent folder; only a whole path part equal to ".." is
    // refused.
    EXPECT_TRUE(QD_SaveCMMIndices(records.data(), 1, 0, "sub/..x.HDR"));
}

// --- arm positioning ------------------------------------------------------------------------

// The arm record's offsets in a version-13 arm file named "Quenda Arm".
constexpr size_t kArmValidAt = 2 + 4 + 4 + 20, kArmMatrixAt = kArmValidAt + 4, kArmModelAt = kArmMatrixAt + 128;

TEST_F(MachineFunctions, StoredArmPositioningIsGivenWhenMadeForTheLoadedCalibration)
{
    startWithCalibration();
    struct Case {
        uint16_t version;
        int32_t valid, model, serial;
        bool accepted;
    };
    const Case cases[] = {
        {13, 1, 7, 1234, true},
        {13, 1, 7, 999, false},   // another scanner of the model
        {13, 1, 8, 1234, false},  // another model
        {13, 0, 7, 1234, false},  // never measured
        {13, 1, -1, 1234, true},  // numbers unknown
        {12, 1, 0, 0, true},      // a version-12 file has no numbers
    };
    for (const Case& c : cases) {
        writeFile("arm.par", armFile(c.version, c.valid, c.model, c.serial));
        double matrix[16] = {};
        // Neither 0 nor 1, so an untouched flag can be told from a written one. The flag is set
        // only when the positioning is accepted, hence callers must initialise it.
        uint8_t valid = 0x55;
        // A positioning made for another scanner is no failure: the call succeeds and hands out
        // the identity, and the toolkit's own copy becomes the identity as well.
        ASSERT_TRUE(QD_ReadArmPositioning(matrix, &valid, "arm.par")) << c.version << c.serial;
        EXPECT_EQ(std::memcmp(matrix, c.accepted ? kTurned : kIdentity, sizeof matrix), 0) << c.serial;
        EXPECT_EQ(valid, c.accepted ? 1 : 0x55) << c.serial; // left as the caller set it
        EXPECT_EQ(app().ArmPositioning().m[12], c.accepted ? 10.0 : 0.0);
    }
    EXPECT_EQ(CQDVM::GetClassState().armShortName, u"QuendaArm");
}

// No toolkit is started, so there is nothing to compare model 7 and serial 999 with, and the
// stored matrix is given.
TEST_F(MachineFunctions, WithoutACalibrationTheValidFlagAloneDecides)
{
    writeFile("arm.par", armFile(13, 1, 7, 999));
    ASSERT_TRUE(QD_SetConfigCurrentMachine(CQD_String(u"arm.par")));
    double matrix[16];
    uint8_t valid = 0;
    ASSERT_TRUE(QD_ReadArmPositioning(matrix, &valid, nullptr));
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(matrix[13], 20.0);
}

TEST_F(MachineFunctions, UnreadableOrForeignMachineFilesGiveTheIdentityAndError64)
{
    saveAxisMachine(u"cnc.par");
    // Ends after the first of the 16 matrix values, so the header reads well and the failure comes
    // in the middle of the arm data.
    writeFile("short.par", Bytes().u16(13).i32(2).str(u"Quenda Arm").i32(1).f64(1).data);
    for (const char* name : {"missing.par", "cnc.par", "short.par"}) {
        double matrix[16];
        // Starts as something other than the identity, which proves that the matrix is also
        // written when the call fails.
        std::memcpy(matrix, kTurned, sizeof matrix);
        uint8_t valid = 0;
        EXPECT_FALSE(QD_ReadArmPositioning(matrix, &valid, name)) << name;
        EXPECT_EQ(error(), 64u) << name;
        EXPECT_EQ(std::memcmp(matrix, kIdentity, sizeof matrix), 0) << name;
        EXPECT_EQ(valid, 0) << name;
    }
    uint8_t valid = 0;
    // The missing matrix is checked before the file is opened: the error is 27, although the file
    // is missing too.
    EXPECT_FALSE(QD_ReadArmPositioning(nullptr, &valid, "missing.par"));
    EXPECT_EQ(error(), 27u);
}

TEST_F(MachineFunctions, SavedArmPositioningCarriesTheCalibrationsNumbers)
{
    startWithCalibration();
    // Starts from an unmeasured version-12 file, so flag, matrix and both numbers must all come
    // from the save.
    writeFile("arm.par", armFile(12, 0, 0, 0, kIdentity));
    ASSERT_TRUE(QD_SaveArmPositioning(kTurned, "arm.par"));
    const std::vector<uint8_t> file = readFile("arm.par");
    // The name has 10 characters of two bytes, which puts the flag at 30, the matrix at 34 and the
    // model at 34 + 128 = 162. With two numbers of 4 bytes the file has 170 bytes.
    ASSERT_EQ(file.size(), kArmModelAt + 8);
    EXPECT_EQ(file[0], 13); // always written as version 13
    EXPECT_EQ(i32At(file, 2), 2);
    EXPECT_EQ(i32At(file, kArmValidAt), 1);
    EXPECT_EQ(f64At(file[0], kArmMatrixAt + 8 * 14), 30.0);
    EXPECT_EQ(i32At(file, kArmModelAt), 7);
    EXPECT_EQ(i32At(file, kArmModelAt + 4), 1234);
    double matrix[16];
    uint8_t valid = 0;
    ASSERT_TRUE(QD_ReadArmPositioning(matrix, &valid, "arm.par"));
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(std::memcmp(matrix, kTurned, sizeof matrix), 0);
}

TEST_F(MachineFunctions, SavingNoMatrixStoresTheIdentityAndKeepsTheFlagAndNumbers)
{
    writeFile("arm.par", armFile(13, 1, 7, 1234));
    ASSERT_TRUE(QD_SetConfigCurrentMachine(CQD_String(u"arm.par")));
    // A null matrix replaces the stored one by the identity but changes nothing else. No
    // calibration is loaded, so the file's own numbers 7 and 1234 are kept.
    ASSERT_TRUE(QD_SaveArmPositioning(nullptr, ""));
    const std::vector<uint8_t> file = readFile("arm.par");
    ASSERT_EQ(file.size(), kArmModelAt + 8);
    EXPECT_EQ(i32At(file, kArmValidAt), 1);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(f64At(file[0], kArmMatrixAt + 8 * k), kIdentity[k]) << k;
    EXPECT_EQ(i32At(file, kArmModelAt), 7);
    EXPECT_EQ(i32At(file, kArmModelAt + 4), 1234);
    EXPECT_EQ(CQDVM::GetClassState().armShortName, u"");
}

// The existing file is looked at before it is written: one of another kind is refused with 65 and
// its bytes stay as they were.
TEST_F(MachineFunctions, ArmPositioningIsNotWrittenOverAnotherMachine)
{
    saveAxisMachine(u"cnc.par");
    const std::vector<uint8_t> before = readFile("cnc.par");
    EXPECT_FALSE(QD_SaveArmPositioning(kTurned, "cnc.par"));
    EXPECT_EQ(error(), 65u);
    EXPECT_EQ(readFile("cnc.par"), before);
    // With an empty setting, a null name leads to no file at all, and the save fails instead of
    // making up a name.
    ASSERT_TRUE(QD_SetConfigCurrentMachine(CQD_String(u"")));
    EXPECT_FALSE(QD_SaveArmPositioning(kTurned, nullptr)); // no machine to write
    EXPECT_EQ(error(), 65u);
    // A file that does not exist yet is created as an arm file.
    EXPECT_TRUE(QD_SaveArmPositioning(kTurned, "new.par"));
    EXPECT_EQ(i32At(readFile("new.par"), 2), 2);
}

// --- positioning tool path -----------------------------------------------------------------

TEST_F(MachineFunctions, ToolPathTurnsTowardsTheSphereByItsDiameter)
{
    // The -1 is no possible count, so a later 4 must come from the call.
    int count = -1;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(QD_GetPositioningToolpath(20, &count, nullptr));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Erreur : toolkit non initialise (QD_GetPositioningToolpath)\n"),
              std::string::npos);
    EXPECT_EQ(error(), 24u);

    start();
    // The recording scanner calls itself "Fictor SIM".
    std::ofstream(dataFolder() / "Fictor SIM.txt") << "# approach\n"
                                                      " 1 2 3 0 5 6 7 8 \n"
                                                      "1 2 3 1 5 6 7 8\n"
                                                      "4 5 6 1 0 0 0 1\n"
                                                      "4 5 9 0 0 0 0 1\n";
    // Without an array the call only counts; the second call with the same diameter fills the
    // poses.
    ASSERT_TRUE(QD_GetPositioningToolpath(20, &count, nullptr));
    ASSERT_EQ(count, 4);
    QD_ToolpathPose poses[4];
    ASSERT_TRUE(QD_GetPositioningToolpath(20, &count, poses));
    // Where d3 goes from 0 to 1, the poses on both sides get minus and plus 0.65 times the
    // diameter as d2: 0.65 * 20 = 13. The 3 read from the file is replaced, not added.
    EXPECT_EQ(poses[0].d2, -13.0);
    EXPECT_EQ(poses[1].d2, 13.0);
    EXPECT_EQ(poses[2].d2, 6.0); // d3 stays 1
    EXPECT_EQ(poses[3].d2, 9.0); // the last pose has no successor
    EXPECT_EQ(poses[1].d3, 1.0);

    ASSERT_TRUE(QD_SetConfigSphereDiameter(CQD_String(u"30")));
    // A diameter of -1 stands for the configured sphere: 0.65 * 30 = 19.5.
    ASSERT_TRUE(QD_GetPositioningToolpath(-1, &count, poses));
    EXPECT_DOUBLE_EQ(poses[0].d2, -19.5);
    EXPECT_DOUBLE_EQ(poses[1].d2, 19.5);
}

TEST_F(MachineFunctions, ToolPathFailures)
{
    start();
    int count = -1;
    ASSERT_TRUE(QD_GetPositioningToolpath(20, &count, nullptr)); // no file: an empty tool path
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(QD_GetPositioningToolpath(20, nullptr, nullptr));
    EXPECT_EQ(error(), 27u);
    // The second line has seven values instead of eight. The import fails there with error 2, and
    // the count still tells that one pose had been read.
    std::ofstream(dataFolder() / "Fictor SIM.txt") << "1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7\n";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(QD_GetPositioningToolpath(20, &count, nullptr));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Erreur : echec de ImportToolpath (QD_GetPositioningToolpath)\n"),
              std::string::npos);
    EXPECT_EQ(error(), 2u);
    EXPECT_EQ(count, 1);
    app().EndQUENDA(1);

    start("bare.cal");
    EXPECT_FALSE(QD_GetPositioningToolpath(20, &count, nullptr));
    // The plug-in without sensor parameters gives 30, an error of its own, so a host can tell it
    // from a bad file (2).
    EXPECT_EQ(error(), 30u);
}

// The earlier count limits what may be written: with three poses in the file and room for two, the
// call fails with 2, the count stays 2 and the third element keeps its zeros.
TEST_F(MachineFunctions, ToolPathThatGrewSinceItWasCountedIsNotWrittenPastTheHostsArray)
{
    start();
    const std::filesystem::path file = dataFolder() / "Fictor SIM.txt";
    std::ofstream(file) << "1 2 3 0 0 0 0 1\n1 2 3 1 0 0 0 1\n";
    int count = 0;
    ASSERT_TRUE(QD_GetPositioningToolpath(20, &count, nullptr));
    ASSERT_EQ(count, 2);
    std::ofstream(file) << "1 2 3 0 0 0 0 1\n1 2 3 1 0 0 0 1\n7 7 7 7 0 0 0 1\n";
    QD_ToolpathPose poses[3] = {};
    EXPECT_FALSE(QD_GetPositioningToolpath(20, &count, poses));
    EXPECT_EQ(error(), 2u);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(poses[2].d0, 0.0);
}

// --- the toolkit's own parameter and its index record 0 --------------------------------------

TEST_F(MachineFunctions, ToolkitVersionIsTheOnlyParameter)
{
    char text[32];
    // The version has seven characters and its terminator is text[7]. The # in text[8] must
    // survive, which shows that the rest of the buffer is not filled.
    std::memset(text, '#', sizeof text);
    ASSERT_TRUE(app().GetParameter("ToolkitVersion", text));
    EXPECT_STREQ(text, "v20.2.0");
    EXPECT_EQ(text[8], '#');
    // Parameter names are compared with their case, so the lower-case spelling is an unknown name
    // and gives 27.
    EXPECT_FALSE(app().GetParameter("toolkitversion", text));
    EXPECT_EQ(error(), 27u);
    EXPECT_FALSE(app().GetParameter("ToolkitVersion", nullptr));
    EXPECT_EQ(error(), 27u);
}

TEST_F(MachineFunctions, AcquisitionSetUpMakesTheMatrixIndexRecordZero)
{
    start("rec.cal", 10);
    ASSERT_TRUE(app().InitAcquisition(0, 100, 0.0f, kTurned, 1));
    // A reference to the toolkit's own list, so emptying it below changes what GetXYZLaserLine
    // finds.
    core::IndexRecords& records = app().Indices();
    ASSERT_EQ(records.GetNbIndices(), 1);
    // A copy of record 0. PositioningDone stays 0 although a matrix was given, because the matrix
    // comes from the host and not from a measurement.
    const CQDToolkitIndex record = *records.GetIndex(0);
    EXPECT_STREQ(record.name, "myIndex");
    EXPECT_EQ(std::memcmp(record.positioning, kTurned, sizeof kTurned), 0);
    EXPECT_EQ(record.a, 0.0);
    EXPECT_EQ(record.PositioningDone, 0);
    EXPECT_EQ(record.quality[0], 0.0);

    // Without a record 0 no line can be placed: an error, not a crash.
    records.SetIndices(nullptr, 0);
    int32_t n1 = 0, n2 = 0, number = 0, frame = 0;
    double xyz[3];
    EXPECT_EQ(app().GetXYZLaserLine({&n1, &n2, xyz, nullptr, nullptr, &number, &frame, nullptr}), -1);
    EXPECT_EQ(error(), 41u);
}

} // namespace
