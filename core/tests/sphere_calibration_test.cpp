// QD_SphereCalibration on generated sphere lines: the mounting found, failures changing nothing, decimation, cancel.
#include "core/include/quenda_core.h"
#include "core/tests/machine_test_support.h"
#include "core/toolkit_error.h"
#include "framework/calibration/ident_tuning.h"
#include "framework/calibration/tests/sphere_scene.h"
#include "platform/log.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace ident_test;
using core_test::MachineFolderTest;

// Row i, column j of the rotation goes to m[i + 4 * j] and the translation to elements 12 to 14.
// The memset leaves elements 3, 7 and 11 at zero, which completes the bottom row once element 15
// is 1.
void ColumnMajor(const Rigid& r, double m[16])
{
    std::memset(m, 0, 16 * sizeof(double));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i + 4 * j] = r.R[i][j];
        m[12 + i] = r.t[i];
    }
    m[15] = 1;
}

// The host's chain: each line's points as the host computed them, under the mounting it had (`used`).
struct HostScan {
    // Owns the coordinates that the records only point to, so both must live as long as the chain
    // is in use.
    std::vector<std::vector<double>> points;
    std::vector<QD_ScanStripe> records;

    HostScan(const std::vector<SceneLine>& lines, const Rigid& used)
    {
        for (const SceneLine& line : lines) {
            std::vector<double> xyz;
            for (const Vec& p : line.points) {
                // The mounting acts on the line's local point first, then the pose. With a wrong
                // `used`, the machine coordinates are wrong in the way a host with that old
                // mounting would have them.
                const Vec q = (line.pose * used)(p);
                xyz.insert(xyz.end(), q.begin(), q.end());
            }
            points.push_back(std::move(xyz));
            QD_ScanStripe r{};
            r.count = r.firstCount = uint32_t(line.points.size());
            ColumnMajor(line.pose, r.pose);
            records.push_back(r);
        }
        // The links are set in a second pass because push_back may move the records; a `next`
        // taken while the vector was still growing could point to freed memory.
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].points = points[i].data();
            records[i].next = i + 1 < records.size() ? &records[i + 1] : nullptr;
        }
    }
    // The chain lives in this object's vectors. It suits calls that leave the chain alone; one
    // that replaces it would free memory that was not allocated as a block of its own, so those
    // tests pass heapCopy().
    QD_ScanStripe* head() { return records.empty() ? nullptr : records.data(); }
    // The same chain in blocks of the process heap, as the toolkit frees a chain it replaces.
    QD_ScanStripe* heapCopy() const
    {
        QD_ScanStripe* first = nullptr;
        // `link` is the address of the pointer to be filled next: first the head, then each
        // record's `next`. The first record needs no special case, and an empty scan returns null.
        QD_ScanStripe** link = &first;
        for (size_t i = 0; i < records.size(); ++i) {
            // Each record and each point array is a block of its own. The struct copy brings over
            // pointers into this object's vectors, so `points` and `next` must both be replaced
            // before the chain is handed out.
            auto* r = static_cast<QD_ScanStripe*>(std::malloc(sizeof(QD_ScanStripe)));
            *r = records[i];
            r->points = static_cast<double*>(std::malloc(points[i].size() * sizeof(double)));
            std::copy(points[i].begin(), points[i].end(), r->points);
            r->next = nullptr;
            *link = r;
            link = &r->next;
        }
        return first;
    }
};

class SphereCalibration : public MachineFolderTest {
protected:
    void SetUp() override
    {
        // The identification tuning is shared by the whole process, so each test starts from its
        // default values and not from what an earlier test left.
        MachineFolderTest::SetUp();
        CurrentIdentTuning() = IdentTuning();
    }
    // The mounting the host had: the true one moved by 0.5 mm and turned by about a degree.
    static Rigid OldMounting(const SphereScene& scene)
    {
        // Multiplying on the right applies the small offset in the line's local frame, before the
        // true mounting.
        Rigid old = scene.mounting * FromPose(0.5, -0.3, 0.4, Radians(1), Radians(0.5), Radians(-0.8));
        return old;
    }
};

TEST_F(SphereCalibration, GeneratedLinesGiveTheMountingAndTheCentre)
{
    SphereScene scene;
    const std::vector<SceneLine> lines = GenerateLines(scene);
    const Rigid old = OldMounting(scene);
    HostScan scan(lines, old);
    QD_ScanStripe* head = scan.heapCopy();
    QD_ScanStripe* given = head;
    double mounting[16], centre[3], sigma = 0, measured = 0;
    ColumnMajor(old, mounting);
    // A leftover error is planted first, so that the 0 read after the call shows that success
    // clears the code and not merely that nothing set it.
    core::setLastError(57);
    ASSERT_TRUE(QD_SphereCalibration(&head, centre, &sigma, mounting, 1, 0, 2 * scene.radius, &measured, 1));
    EXPECT_EQ(core::takeLastError(), 0u) << "a success leaves no error";
    const Rigid found = FromColumnMajor(mounting);
    EXPECT_LT(Distance(found.t, scene.mounting.t), 0.01);
    EXPECT_LT(RotationDifference(found, scene.mounting), 0.005);
    EXPECT_LT(Distance({centre[0], centre[1], centre[2]}, scene.centre), 0.01);
    EXPECT_NEAR(sigma, scene.noise, 0.002);
    EXPECT_NEAR(measured, 2 * scene.radius, 0.01);

    // The chain was replaced by the kept points, in machine coordinates under the new mounting.
    ASSERT_NE(head, given);
    size_t records = 0;
    // Each record must hold points, all of them counted in `firstCount`. Every 17th is measured
    // against the scene's true centre, not the centre found, so an error common to the centre and
    // the points would still show.
    for (const QD_ScanStripe* r = head; r; r = r->next, ++records) {
        ASSERT_GT(r->count, 0u);
        EXPECT_EQ(r->firstCount, r->count);
        for (uint32_t i = 0; i < r->count; i += 17) {
            const double* p = r->points + 3 * i;
            EXPECT_NEAR(Distance({p[0], p[1], p[2]}, scene.centre), scene.radius, 0.05);
        }
    }
    EXPECT_GT(records, 4u);
    // `head` is now the chain the toolkit built, and the caller has to release it. The copy made
    // by heapCopy() was freed when it was replaced, so `given` may be compared but not followed.
    QD_ClearScan(&head);
    EXPECT_TRUE(exists("sphere_cal.cwq"));
    EXPECT_TRUE(exists("sphere_cal.cbq"));
}

TEST_F(SphereCalibration, AFailingCalibrationChangesNothing)
{
    SphereScene scene;
    const Rigid old = OldMounting(scene);
    double before[16];
    ColumnMajor(old, before);
    // Each case spoils one input: the first keeps the low noise and gives a diameter of 40 for a
    // 25 mm sphere, the second gives the right diameter with lines too noisy to use.
    struct Case {
        const char* what;
        double diameter, noise;
    } const cases[] = {{"a wrong diameter", 40, 0.005}, {"lines far too noisy", 25, 0.6}};
    for (const Case& c : cases) {
        scene.noise = c.noise;
        HostScan scan(GenerateLines(scene), old);
        QD_ScanStripe* head = scan.head();
        // The centre starts at 7, a value the test can recognise, so an output written before the
        // failure would be seen. The mounting is compared byte by byte for the same reason.
        double mounting[16], centre[3] = {7, 7, 7}, sigma = 0;
        std::memcpy(mounting, before, sizeof mounting);
        EXPECT_FALSE(QD_SphereCalibration(&head, centre, &sigma, mounting, 1, 0, c.diameter, nullptr, 1)) << c.what;
        EXPECT_NE(core::takeLastError(), 0u) << c.what;
        EXPECT_EQ(std::memcmp(mounting, before, sizeof mounting), 0) << c.what;
        EXPECT_EQ(head, scan.head()) << c.what << ": the host's lines stay";
        EXPECT_EQ(centre[0], 7) << c.what;
    }
}

TEST_F(SphereCalibration, ASigmaAboveTheLimitStillWritesWhatWasIdentified)
{
    // A 25 mm sphere given as 27 mm: the mounting is identified, its residuals stay above 0.2 mm. Error
    // 53, and the centre, mounting, measured diameter and rebuilt chain are written as on success.
    SphereScene scene;
    const Rigid old = OldMounting(scene);
    HostScan scan(GenerateLines(scene), old);
    // This failure replaces the chain, so it needs heap blocks like a success, and the new chain
    // must be cleared at the end.
    QD_ScanStripe* head = scan.heapCopy();
    QD_ScanStripe* given = head;
    double before[16], mounting[16], centre[3] = {7, 7, 7}, sigma = 0, measured = -5;
    ColumnMajor(old, before);
    std::memcpy(mounting, before, sizeof mounting);
    EXPECT_FALSE(QD_SphereCalibration(&head, centre, &sigma, mounting, 1, 0, 27, &measured, 1));
    EXPECT_EQ(core::takeLastError(), 53u);
    EXPECT_GT(sigma, 0.2);
    EXPECT_NE(std::memcmp(mounting, before, sizeof mounting), 0) << "the identified mounting";
    EXPECT_LT(RotationDifference(FromColumnMajor(mounting), scene.mounting), 1.0);
    EXPECT_LT(Distance({centre[0], centre[1], centre[2]}, scene.centre), 2.0);
    // The measured diameter must lie between the true 25 and the given 27: the result is pulled
    // towards the wrong value without reaching it.
    EXPECT_GT(measured, 25);
    EXPECT_LT(measured, 27);
    EXPECT_NE(head, given) << "the chain was replaced";
    EXPECT_EQ(QD_GetProgress(), 1.0);
    QD_ClearScan(&head);
}

// A null chain address and an address holding a null head both give code 55, and sigma and the
// measured diameter are set to -1 instead of keeping their old values. The last part reads the
// step between used lines from the file sphere_cal.cbq.
TEST_F(SphereCalibration, TooLittleDataAndTheDecimationStep)
{
    double mounting[16], centre[3], sigma = 0, measured = 0;
    ColumnMajor(Rigid(), mounting);
    EXPECT_FALSE(QD_SphereCalibration(nullptr, centre, &sigma, mounting, 1, 0, 25, &measured, 0));
    EXPECT_EQ(core::takeLastError(), 55u);
    EXPECT_EQ(sigma, -1);
    EXPECT_EQ(measured, -1);
    QD_ScanStripe* none = nullptr;
    EXPECT_FALSE(QD_SphereCalibration(&none, centre, &sigma, mounting, 1, 0, 25, nullptr, 0));
    EXPECT_EQ(core::takeLastError(), 55u);

    // 400 lines of 60 points: every second line is used (the copy holds their points); 399: all.
    for (const size_t count : {size_t(400), size_t(399)}) {
        SphereScene scene;
        scene.poses = int(count);
        scene.pointsPerLine = 60;
        HostScan scan(GenerateLines(scene), scene.mounting);
        QD_ScanStripe* head = scan.head();
        // A diameter no trace fits: the identification gives up at once, after the copy was written.
        EXPECT_FALSE(QD_SphereCalibration(&head, centre, &sigma, mounting, 1, 0, 40, nullptr, 0));
        const std::vector<uint8_t> copy = readFile("sphere_cal.cbq");
        const size_t used = count == 400 ? 200 : 399;
        // Each point takes 14 bytes. With 400 lines, 200 are used and the file holds 200 x 60 x 14
        // = 168000 bytes; with 399, all are used and it holds 335160.
        ASSERT_EQ(copy.size(), used * 60 * 14) << count;
        // Byte 60 x 14 = 840 starts the first point of the second line written. Its first two
        // bytes are the line's index, low byte first: 2 when every second line is taken, 1 when
        // none is skipped. The x coordinate follows at offset 2 as a 4-byte float.
        const uint16_t secondLine = uint16_t(copy[60 * 14] | copy[60 * 14 + 1] << 8);
        EXPECT_EQ(secondLine, count == 400 ? 2 : 1) << count;
        float x;
        std::memcpy(&x, &copy[2], 4);
        EXPECT_EQ(x, float(scan.points[0][0])) << "the points as received";
        core::takeLastError();
    }
}

TEST_F(SphereCalibration, ACancelFromAnotherThreadEndsIt)
{
    SphereScene scene;
    HostScan scan(GenerateLines(scene), scene.mounting);
    QD_ScanStripe* head = scan.head();
    double mounting[16], centre[3], sigma = 0;
    ColumnMajor(scene.mounting, mounting);
    // The log line serves as the signal that the calibration is under way. The cancel comes from a
    // second thread, and the join holds the tee until QD_Cancel has returned, so the request is in
    // place before the tee ends and no timing is left to chance.
    const int tee = platform::addLogTee([](std::string_view line) {
        if (line.find("SphereCalibration: Type5axes") != std::string_view::npos)
            std::thread([] { QD_Cancel(0); }).join();
    });
    EXPECT_FALSE(QD_SphereCalibration(&head, centre, &sigma, mounting, 1, 0, 25, nullptr, 0));
    platform::removeLogTee(tee);
    // A cancel ends with code 67 and full progress, and the host still holds its own chain.
    EXPECT_EQ(core::takeLastError(), 67u);
    EXPECT_EQ(QD_GetProgress(), 1.0);
    EXPECT_EQ(head, scan.head());
}

} // namespace
