// Tests of the XYZ line output: points against an independent composition, pairing, step filter, formats.
#include "core/xyz_output.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/laser_queues.h"
#include "core/scan_dump.h"
#include "core/toolkit_error.h"
#include "framework/calibration/tests/calibration_fixture.h"
#include "platform/named_mutex.h"
#include "platform/text.h"
#include "scanner/framework/include/laser_line_profile.h"

namespace {

// Host for the queues that only keeps the codes sent to the client. It cannot turn axes into a
// pose, so the tests hand over finished matrices with setMachinePosition.
class SilentHost : public core::ScanHost {
public:
    void sendClient(uint8_t code, const void*, int32_t) override { codes.push_back(code); }
    bool hasClient() const override { return true; }
    void setPluginBusy(bool) override {}
    void requestAcquisition() override {}
    bool poseFromAxes(const double[6], CQD_Matrix&) override { return false; }
    void pumpMessages() override {}
    std::vector<uint8_t> codes;
};

// A rigid transform from Z-X-Z angles in degrees and a translation, column-major, built by hand.
void rigid(double a, double b, double c, double tx, double ty, double tz, double m[16])
{
    const double d = M_PI / 180;
    const double ca = std::cos(a * d), sa = std::sin(a * d), cb = std::cos(b * d), sb = std::sin(b * d),
                 cc = std::cos(c * d), sc = std::sin(c * d);
    const double r[3][3] = {{ca * cc - sa * cb * sc, -ca * sc - sa * cb * cc, sa * sb},
                            {sa * cc + ca * cb * sc, -sa * sc + ca * cb * cc, -ca * sb},
                            {sb * sc, sb * cc, cb}};
    // r is indexed by row and column, while m stores whole columns one after the other: r[0][1]
    // goes to m[4] and r[1][0] to m[1]. The translation fills 12 to 14.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[j * 4 + i] = r[i][j];
    m[3] = m[7] = m[11] = 0;
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
    m[15] = 1;
}

// Applies a column-major transform to a point. It is written out here so that the expected values
// do not depend on the matrix code under test. The result must not share storage with p, which is
// read again for each coordinate.
void apply(const double m[16], const double p[3], double q[3])
{
    for (int i = 0; i < 3; ++i)
        q[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i];
}

// Drives the path from sensor to output: postLine() delivers a line as the sensor would,
// setMachinePosition() gives the pose to pair with it, and fetch() takes out the paired and
// converted line. Queues and output each have their own machine type and method, so a test that
// changes one must change both.
class Output : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::takeLastError();
        calibration = calibration_test::MakeSingleCell(calibration_test::ProjectiveMap(), {0, 1023, 0, 1279});
        queues.machineType = output.machineType = 10;
        output.firstLine = true;
    }
    void postLine(std::vector<uint16_t> words, int32_t trigger, double temperature = 25.0)
    {
        LaserLineProfile r{};
        r.words = words.data();
        // Counts 16-bit words including the header, not points.
        r.wordCount = static_cast<uint32_t>(words.size());
        r.triggerId = trigger;
        r.temperature = temperature;
        queues.callbackSensor(&r);
    }
    // Takes the next line. The tests show what it returns: the number of lines waiting, counting
    // the one taken, or -1 with an error when none can be given. skip moves the output by that
    // many doubles to change its alignment.
    int32_t fetch(std::vector<double>& xyz, double pose[16], int32_t& n1, int32_t& n2, int32_t& number,
                  int32_t& frame, bool pastTheCaches = false, size_t skip = 0)
    {
        // Zeroed on each call, so a test can also see that nothing was written behind the last
        // point.
        xyz.assign(3 * 4096, 0.0);
        uint8_t data = 0;
        core::XYZLineBuffers buffers{&n1, &n2, xyz.data() + skip, pose, &data, &number, &frame, nullptr, pastTheCaches};
        return output.getXYZLaserLine(queues, calibration.get(), buffers);
    }

    std::unique_ptr<CQD_Calibration> calibration;
    std::unique_ptr<platform::Mutex> video = platform::Mutex::create(u"XyzVideoMutex", false);
    std::unique_ptr<platform::Mutex> position = platform::Mutex::create(u"XyzPositionMutex", false);
    SilentHost host;
    // Declared after the host and the mutexes because it is built from references to them: members
    // are constructed in order and destroyed in reverse.
    core::LaserQueues queues{host, *video, *position};
    core::XYZOutput output;
};

TEST_F(Output, PointsEqualTheIndependentComposition)
{
    // Format 3: (a, b) pairs, line = a & 0x3ff, column = b / 32.
    const std::vector<uint16_t> words = {3, 6, 200, 640 * 32 + 5, 0x0400 | 300, 700 * 32, 512, 100 * 32 + 31};
    // The header gives format 3 and six words, which make three points. The line is posted before
    // its pose, and the output has to pair the two.
    postLine(words, 77, 25.0);
    double P[16], M[16];
    rigid(30, 20, -45, 100.5, -20.25, 350, P);
    rigid(-10, 5, 80, 1.5, 2.5, -3.5, M);
    // The positioning and the machine pose are different general transforms, so applying them in
    // the wrong order would give other points.
    std::memcpy(output.positioning.m, M, sizeof M);
    output.sphereCentre = CQD_Point(0.25, -0.5, 12);
    queues.setMachinePosition(P, nullptr);

    std::vector<double> xyz;
    double pose[16];
    int32_t n1, n2, number, frame;
    ASSERT_EQ(fetch(xyz, pose, n1, n2, number, frame), 1);
    EXPECT_EQ(frame, 77);
    EXPECT_EQ(number, 1);
    ASSERT_EQ(n1, 3);
    EXPECT_EQ(n2, 0);
    const float lines[3] = {200, 300, 512}; // 0x0400 | 300 keeps only its low ten bits
    // The low five bits of a column are its fraction: 640 * 32 + 5 gives 640.15625 and 100 * 32 +
    // 31 gives 100.96875.
    const float columns[3] = {(640 * 32 + 5) / 32.0f, 700.0f, (100 * 32 + 31) / 32.0f};
    for (int k = 0; k < 3; ++k) {
        const CQD_CameraPoint s = calibration->PixelToXYZ(lines[k], columns[k], 1, 25.0);
        const double p[3] = {s.x, s.y, s.z};
        // The order under test is sensor point, then positioning, then machine pose, with the
        // sphere centre added at the end. The sensor point comes from the same calibration, so
        // what is checked independently is the decoding and the transforms.
        double m0p[3], q[3];
        apply(M, p, m0p);
        apply(P, m0p, q);
        EXPECT_NEAR(xyz[3 * k], q[0] + 0.25, 1e-9) << k;
        EXPECT_NEAR(xyz[3 * k + 1], q[1] - 0.5, 1e-9) << k;
        EXPECT_NEAR(xyz[3 * k + 2], q[2] + 12, 1e-9) << k;
    }
    // The pose handed back is the machine's own, without the positioning or the sphere centre, and
    // is equal to the last bit.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(pose[k], P[k]);
}

// Byte 0 says whether colours follow; then 3 bytes for each output point, those the conversion kept with it.
TEST_F(Output, ColoursFollowTheConvertedPoints)
{
    // The second word is the count and is filled in after the loop: 37 points give 74 words behind
    // the two of the header.
    std::vector<uint16_t> words = {3, 0};
    std::vector<uint8_t> colours;
    for (int k = 0; k < 37; ++k) {
        words.push_back(static_cast<uint16_t>(100 + 20 * k));
        words.push_back(static_cast<uint16_t>((200 + 25 * k) * 32 + k % 32));
        // The values differ between neighbouring points and between the three channels, so a
        // shifted or swapped colour would show.
        for (int c = 0; c < 3; ++c)
            colours.push_back(static_cast<uint8_t>(7 * k + 91 * c + 1));
    }
    words[1] = static_cast<uint16_t>(words.size() - 2);
    LaserLineProfile r{};
    r.words = words.data();
    r.wordCount = static_cast<uint32_t>(words.size());
    r.temperature = 25.0;
    r.colours = colours.data();
    queues.callbackSensor(&r);
    double P[16];
    rigid(0, 0, 0, 0, 0, 0, P);
    queues.setMachinePosition(P, nullptr);

    std::vector<double> xyz(3 * 64);
    // Filled with 0xee so that the first byte after the line's colours shows whether too much was
    // written.
    std::vector<uint8_t> out(1 + 3 * 64, 0xee);
    double pose[16];
    uint8_t data;
    int32_t n1, n2, number, frame;
    const core::XYZLineBuffers buffers{&n1, &n2, xyz.data(), pose, &data, &number, &frame, out.data()};
    ASSERT_EQ(output.getXYZLaserLine(queues, calibration.get(), buffers), 1);
    ASSERT_GT(n1, 0);

    core::DecodedLine decoded;
    // The expected colours take a second path, decoding and converting directly, without queue,
    // pairing or pose.
    ASSERT_TRUE(core::decodeImageWords(words.data(), words.size(), true, false, decoded));
    // Converted by a calibration of its own, which has not seen a line before either.
    const auto fresh = calibration_test::MakeSingleCell(calibration_test::ProjectiveMap(), {0, 1023, 0, 1279});
    CQD_ConvertedLine expected;
    fresh->ConvertLaserLine(decoded.imager1.data(), decoded.imager1.size(), colours.data(), nullptr, 0, nullptr, 25.0,
                            true, true, expected);
    // Three bytes for each point that was output: points dropped by the conversion must lose their
    // colours as well.
    ASSERT_EQ(expected.colours.size(), 3 * size_t(n1));
    EXPECT_EQ(out[0], 1);
    EXPECT_TRUE(std::equal(expected.colours.begin(), expected.colours.end(), out.begin() + 1));
    EXPECT_EQ(out[1 + 3 * n1], 0xee) << "nothing after the line's colours";

    // The same line without colours: byte 0 only.
    r.colours = nullptr;
    queues.callbackSensor(&r);
    P[12] = 10; // moved, so the step filter passes it
    queues.setMachinePosition(P, nullptr);
    std::fill(out.begin(), out.end(), 0xee);
    ASSERT_EQ(output.getXYZLaserLine(queues, calibration.get(), buffers), 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0xee);

    // No calibration in use: no points, yet byte 0 still tells whether the line carried colours.
    for (const bool coloured : {true, false}) {
        r.colours = coloured ? colours.data() : nullptr;
        queues.callbackSensor(&r);
        // Moved on each pass, so the missing points are due to the missing calibration and not to
        // the step filter.
        P[12] += 10;
        queues.setMachinePosition(P, nullptr);
        std::fill(out.begin(), out.end(), 0xee);
        ASSERT_EQ(output.getXYZLaserLine(queues, nullptr, buffers), 1);
        EXPECT_EQ(n1, 0);
        EXPECT_EQ(out[0], coloured ? 1 : 0) << coloured;
        EXPECT_EQ(out[1], 0xee);
    }
}

TEST_F(Output, ALineWaitsForItsLatePose)
{
    postLine({3, 2, 100, 3200}, 5);
    std::vector<double> xyz;
    double pose[16];
    int32_t n1, n2, number, frame;
    // The line is there but has no pose, which gives 22, and it stays queued: the fetch after the
    // pose arrives still returns it. The last fetch finds no line at all and gives 7.
    EXPECT_EQ(fetch(xyz, pose, n1, n2, number, frame), -1);
    EXPECT_EQ(core::takeLastError(), 22u);
    double P[16];
    rigid(0, 0, 0, 1, 2, 3, P);
    queues.setMachinePosition(P, nullptr);
    EXPECT_EQ(fetch(xyz, pose, n1, n2, number, frame), 1);
    EXPECT_EQ(frame, 5);
    EXPECT_EQ(n1, 1);
    EXPECT_EQ(fetch(xyz, pose, n1, n2, number, frame), -1);
    EXPECT_EQ(core::takeLastError(), 7u);
}

TEST_F(Output, StepFilterDropsAnUnmovedPoseUnlessMachineType0)
{
    double P[16];
    rigid(0, 0, 0, 1, 2, 3, P);
    std::vector<double> xyz;
    double pose[16];
    int32_t n1, n2, number, frame;
    // Two lines, each with a pose of its own, but the poses are equal.
    for (int k = 0; k < 2; ++k) {
        postLine({3, 2, 100, 3200}, k);
        queues.setMachinePosition(P, nullptr);
    }
    EXPECT_EQ(fetch(xyz, pose, n1, n2, number, frame), 2);
    EXPECT_EQ(n1, 1);
    // The dropped line is still taken from the queue and counted as 1. It just has no points.
    EXPECT_EQ(fetch(xyz, pose, n1, n2, number, frame), 1);
    EXPECT_EQ(n1, 0); // same pose: dropped
    // No new pose is set from here on: with machine type 0 both lines still come out, and with
    // their points.
    queues.machineType = output.machineType = 0;
    postLine({3, 2, 100, 3200}, 3);
    postLine({3, 2, 100, 3200}, 4);
    EXPECT_EQ(fetch(xyz, pose, n1, n2, number, frame), 2);
    EXPECT_EQ(n1, 1);
    EXPECT_EQ(fetch(xyz, pose, n1, n2, number, frame), 1);
    EXPECT_EQ(n1, 1);
}

TEST_F(Output, WithoutPositionsThePoseBufferStaysAndNoSphereCentre)
{
    queues.method = output.method = core::kMethodNoPositions;
    output.sphereCentre = CQD_Point(100, 100, 100);
    std::vector<uint16_t> f6 = {6, 0, 8, 0, 0};
    // Format 6 carries finished coordinates as floats, so they come out as they went in, without
    // the calibration's mapping of pixels.
    const float v[3] = {1.5f, 2.5f, 3.5f};
    for (float x : v) {
        // Each float is cut into two words, the low one first: 1.5f is 0x3FC00000 and goes out as
        // 0x0000, 0x3FC0.
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        f6.push_back(bits & 0xffff);
        f6.push_back(bits >> 16);
    }
    postLine(f6, 1);
    std::vector<double> xyz;
    double pose[16] = {42};
    int32_t n1, n2, number, frame;
    ASSERT_EQ(fetch(xyz, pose, n1, n2, number, frame), 1);
    // No pose exists in this method, so the caller's buffer keeps its 42. The first coordinate
    // below is 1.5 and not 101.5, because the sphere centre is left out too.
    EXPECT_EQ(pose[0], 42);
    ASSERT_EQ(n1, 1);
    EXPECT_EQ(xyz[0], 1.5);
    EXPECT_EQ(xyz[2], 3.5);
}

TEST_F(Output, UnknownFormatConsumesTheLineWithoutPoints)
{
    queues.method = output.method = core::kMethodNoPositions;
    postLine({9, 1, 2}, 1);
    std::vector<double> xyz;
    double pose[16];
    // Both start at 5, so the zeros below were written. The return value 1 says that the line was
    // consumed, not left to block the queue.
    int32_t n1 = 5, n2 = 5, number, frame;
    EXPECT_EQ(fetch(xyz, pose, n1, n2, number, frame), 1);
    EXPECT_EQ(n1, 0);
    EXPECT_EQ(n2, 0);
}

// Streamed past the caches, a line has the bits it has otherwise, at any double's boundary.
TEST_F(Output, AStreamedLineHasTheSameBits)
{
    queues.method = output.method = core::kMethodNoPositions;
    std::vector<uint16_t> words = {3, 2 * 2047};  // an odd count: a point is left after the pairs
    for (uint16_t k = 0; k < 2047; ++k) {
        // Lines stay within 100 to 899 and columns within 100 to 1099, inside the bounds given to
        // the calibration.
        words.push_back(uint16_t(100 + (k * 7) % 800));
        words.push_back(uint16_t((100 + (k * 13) % 1000) * 32 + k % 32));
    }
    std::vector<double> plain, streamed;
    double pose[16];
    int32_t n1, n2, number, frame;
    postLine(words, 1);
    ASSERT_EQ(fetch(plain, pose, n1, n2, number, frame), 1);
    // Makes sure that nearly all of the 2047 points were converted, since comparing a few would
    // say little about the streamed path.
    ASSERT_GT(n1, 2000);
    // A double has 8 bytes, so of these two starts exactly one lies on a 16-byte boundary.
    for (const size_t skip : {size_t(0), size_t(1)}) {
        postLine(words, 2);
        int32_t m1 = 0, m2 = 0;
        ASSERT_EQ(fetch(streamed, pose, m1, m2, number, frame, true, skip), 1);
        ASSERT_EQ(m1, n1);
        EXPECT_EQ(m2, 0);
        // Compares the bits and not the values, so even 0.0 and -0.0 would count as different.
        EXPECT_EQ(std::memcmp(streamed.data() + skip, plain.data(), 3 * sizeof(double) * size_t(n1)), 0) << skip;
        // The double right behind the last point must keep its zero: writing in pairs must not run
        // past an odd count.
        EXPECT_EQ(streamed[3 * size_t(n1) + skip], 0.0) << skip;
    }
}

// The dump holds, per converted point, the line's dump number, the output point and the sensor point.
TEST_F(Output, ScanDumpHoldsEveryConvertedPointOfEachOutputLine)
{
    namespace fs = std::filesystem;
    // The process id keeps test programs that run at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("xyz_dump_" + std::to_string(::getpid()));
    core::ScanDump dump;
    ASSERT_TRUE(dump.open(platform::fromUtf8(folder.string())));
    output.dump = &dump;
    double P[16], Q[16];
    rigid(10, 0, 0, 5, 6, 7, P);
    rigid(0, 0, 0, 50, 0, 0, Q);
    const std::vector<uint16_t> words = {3, 4, 200, 640 * 32, 300, 700 * 32};
    std::vector<double> xyz, kept;
    double pose[16];
    int32_t n1, n2, number, frame;
    postLine(words, 1);
    queues.setMachinePosition(P, nullptr);
    ASSERT_EQ(fetch(xyz, pose, n1, n2, number, frame), 1);
    ASSERT_EQ(n1, 2);
    // Two points of three coordinates. They are copied because the next fetch clears xyz.
    kept.assign(xyz.begin(), xyz.begin() + 6);
    postLine(words, 2); // unmoved: dropped by the step filter, nothing converted, nothing dumped
    queues.setMachinePosition(P, nullptr);
    ASSERT_EQ(fetch(xyz, pose, n1, n2, number, frame), 1);
    EXPECT_EQ(n1, 0);
    postLine(words, 3);
    // Q differs from P, so this line passes the step filter where the one before it was dropped.
    queues.setMachinePosition(Q, nullptr);
    ASSERT_EQ(fetch(xyz, pose, n1, n2, number, frame), 1);
    ASSERT_EQ(n1, 2);
    kept.insert(kept.end(), xyz.begin(), xyz.begin() + 6);
    // Closed before reading, so that all rows are in the file.
    dump.close();

    std::ifstream in(folder / "Scan1.txt");
    const float lines[2] = {200, 300}, columns[2] = {640, 700};
    // Dump numbers count the lines that were output: the third posted line has number 1, since the
    // dropped one used none.
    const uint32_t numbers[4] = {0, 0, 1, 1};
    for (int row = 0; row < 4; ++row) {
        uint32_t n = 99;
        double v[6];
        in >> n >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5];
        ASSERT_TRUE(in) << row;
        EXPECT_EQ(n, numbers[row]);
        // Rows alternate between the two points of a line, hence row % 2. The sensor point is the
        // same for both lines because only the pose changed.
        const CQD_CameraPoint s = calibration->PixelToXYZ(lines[row % 2], columns[row % 2], 1, 25.0);
        const double sensor[3] = {s.x, s.y, s.z};
        for (int c = 0; c < 3; ++c) {
            // Six significant digits, as the text stream writes them.
            EXPECT_NEAR(v[c], kept[3 * row + c], 1e-5 * std::max(1.0, std::fabs(kept[3 * row + c]))) << row;
            // The tolerance grows with the value, as the rounding does: 350 may be off by 0.0035,
            // and anything below 1 by 0.00001.
            EXPECT_NEAR(v[3 + c], sensor[c], 1e-5 * std::max(1.0, std::fabs(sensor[c]))) << row;
        }
    }
    std::string rest;
    // Nothing may follow the four rows, so the dropped line left no trace.
    EXPECT_FALSE(in >> rest);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// A two-imager line on a calibration of imager 2 alone converts imager 2's points by themselves, whatever
// lines came before (an earlier line's buffers must not pass for an imager-1 list).
TEST_F(Output, AnImagerTheCalibrationLacksHasNoList)
{
    calibration = calibration_test::MakeSingleCell(calibration_test::ProjectiveMap(), {0, 1023, 0, 1279},
                                                   u"Fictor SIM", 2);
    // Guards the premise of the test: if this calibration had imager 1, the comparison below would
    // prove nothing.
    ASSERT_FALSE(calibration->HasImager(1));
    queues.method = output.method = core::kMethodNoPositions;
    const float lines[3] = {400, 420, 440}, columns[3] = {900, 600, 300};
    std::vector<uint16_t> twoImagers = {2, 0, 6}; // no imager-1 words; imager 2's start at word 3
    for (int k = 0; k < 3; ++k) {
        twoImagers.push_back(static_cast<uint16_t>(lines[k]));
        twoImagers.push_back(static_cast<uint16_t>(columns[k] * 32));
    }
    std::vector<double> first, second;
    double pose[16];
    int32_t n1, n2, number, frame;
    postLine(twoImagers, 1);
    ASSERT_EQ(fetch(first, pose, n1, n2, number, frame), 1);
    // Only the sum is checked, so the test leaves open in which of the two counts the points of
    // imager 2 appear.
    ASSERT_EQ(n1 + n2, 3);
    // Its result does not matter. It gives the decoder an imager-1 list that the next line must
    // not pick up.
    postLine({3, 4, 100, 3200, 110, 3300}, 2); // a one-list line in between
    ASSERT_EQ(fetch(second, pose, n1, n2, number, frame), 1);
    postLine(twoImagers, 3);
    ASSERT_EQ(fetch(second, pose, n1, n2, number, frame), 1);
    ASSERT_EQ(n1 + n2, 3);
    // Nine doubles are three points. The first and third lines have the same words, so any
    // difference would come from the line between them.
    EXPECT_EQ(std::vector<double>(first.begin(), first.begin() + 9), std::vector<double>(second.begin(), second.begin() + 9));
}

} // namespace
