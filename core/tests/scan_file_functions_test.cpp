// QD_SaveCWQ and QD_LoadCWQ: a chain of stripes to a CWQ file and back, read also by the scan-file classes.
#include "core/include/quenda_core.h"
#include "core/tests/machine_test_support.h"
#include "core/toolkit_error.h"
#include "framework/scandata/cbq_file.h"
#include "platform/log.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using core_test::MachineFolderTest;

// A rigid transform in the CQD_Matrix layout from Z-X-Z angles (degrees) and a translation.
std::vector<double> Rigid(double a, double b, double c, double x, double y, double z)
{
    const double k = std::numbers::pi / 180;
    const double ca = std::cos(a * k), sa = std::sin(a * k), cb = std::cos(b * k), sb = std::sin(b * k),
                 cc = std::cos(c * k), sc = std::sin(c * k);
    const double R[3][3] = {{ca * cc - sa * cb * sc, -ca * sc - sa * cb * cc, sa * sb},
                            {sa * cc + ca * cb * sc, -sa * sc + ca * cb * cc, -ca * sb},
                            {sb * sc, sb * cc, cb}};
    std::vector<double> m(16, 0.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[size_t(i + 4 * j)] = R[i][j];
    m[12] = x, m[13] = y, m[14] = z, m[15] = 1;
    return m;
}

// The client's records, owned by the test.
struct Chain {
    std::vector<std::vector<double>> points, shading;
    std::vector<QD_ScanStripe> records;

    void add(uint32_t count, uint32_t firstCount, bool shaded, const std::vector<double>& pose, unsigned seed)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> unit(-50, 50);
        points.emplace_back(3 * size_t(count));
        for (double& v : points.back())
            v = unit(rng);
        shading.emplace_back(shaded ? 3 * size_t(count) : 0);
        for (double& v : shading.back())
            v = unit(rng) / 50;
        QD_ScanStripe r{};
        r.count = count;
        r.firstCount = firstCount;
        std::copy(pose.begin(), pose.end(), r.pose);
        records.push_back(r);
    }
    QD_ScanStripe* head()
    {
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].points = points[i].empty() ? nullptr : points[i].data();
            records[i].shading = shading[i].empty() ? nullptr : shading[i].data();
            records[i].next = i + 1 < records.size() ? &records[i + 1] : nullptr;
        }
        return records.empty() ? nullptr : records.data();
    }
};

class ScanFiles : public MachineFolderTest {
protected:
    std::u16string path(const char* name) const
    {
        return platform::fromUtf8((dataFolder() / name).string());
    }
    static const uint16_t* w(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }
    void writeBytes(const char* name, const std::string& bytes) const
    {
        writeFile(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    // A scan of one record of four points saved as `name` under P.
    void saveFourPoints(const char* name, const std::vector<double>& P) const
    {
        Chain one;
        one.add(4, 4, false, P, 4);
        ASSERT_TRUE(QD_SaveCWQ(w(path(name)), one.head(), P.data(), nullptr));
    }
};

TEST_F(ScanFiles, RoundTripKeepsCountsKindsShadingAndPoses)
{
    const std::vector<double> P = Rigid(30, 40, -20, 100, -50, 25);
    Chain chain;
    chain.add(5, 3, true, Rigid(10, 20, 30, 1, 2, 3), 1);
    chain.add(0, 0, false, Rigid(0, 0, 0, 0, 0, 0), 2);      // skipped
    chain.add(40000, 40000, false, Rigid(-60, 80, 5, -7, 8, 9), 3); // two blocks in the file
    const std::u16string file = path("scan.cwq");
    const std::u16string name = u"Pi\u00e8ce 7";
    ASSERT_TRUE(QD_SaveCWQ(w(file), chain.head(), P.data(), w(name)));

    // The scan-file classes read what was written: the header counts the stripes as stored.
    CQD_CBQFile direct(file, nullptr);
    ASSERT_TRUE(direct.Open(platform::File::modeRead));
    EXPECT_EQ(direct.GetPointTotal(), 40005);
    EXPECT_EQ(direct.GetStripeCount(), 3);
    EXPECT_EQ(direct.GetStripeList()->GetSize(), 3u);
    EXPECT_EQ(direct.GetName2(), name);

    QD_ScanStripe* loaded = nullptr;
    double positioning[16];
    uint16_t loadedName[1024];
    ASSERT_TRUE(QD_LoadCWQ(w(file), &loaded, positioning, loadedName));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(loadedName)), name);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(positioning[i], P[size_t(i)]);
    std::vector<QD_ScanStripe*> got;
    for (QD_ScanStripe* r = loaded; r; r = r->next)
        got.push_back(r);
    ASSERT_EQ(got.size(), 3u);

    // First record: tag-1 points first, then tag-2, each with its shading vector, as floats.
    const QD_ScanStripe& a = *got[0];
    EXPECT_EQ(a.count, 5u);
    EXPECT_EQ(a.firstCount, 3u);
    EXPECT_EQ(a.secondCount, 2u);
    ASSERT_NE(a.shading, nullptr);
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(a.points[i], double(float(chain.points[0][i]))) << i;
        EXPECT_EQ(a.shading[i], double(float(chain.shading[0][i]))) << i;
    }
    // Each pose comes back as pose x P x inverse(P), element 15 exactly 1.
    for (int i = 0; i < 15; ++i)
        EXPECT_NEAR(a.pose[i], chain.records[0].pose[i], 1e-9) << i;
    EXPECT_EQ(a.pose[15], 1.0);

    // The 40,000-point record: 32,000 then 8,000 points under the same pose.
    EXPECT_EQ(got[1]->count, 32000u);
    EXPECT_EQ(got[2]->count, 8000u);
    EXPECT_EQ(got[1]->firstCount + got[2]->firstCount, 40000u);
    EXPECT_EQ(got[1]->shading, nullptr);
    EXPECT_EQ(got[2]->points[0], double(float(chain.points[2][3 * 32000])));
    for (int i = 0; i < 15; ++i)
        EXPECT_NEAR(got[2]->pose[i], chain.records[2].pose[i], 1e-9) << i;
    QD_ClearScan(&loaded);
    EXPECT_EQ(loaded, nullptr);
}

TEST_F(ScanFiles, SavingNeverDestroysWhatItCannotReplace)
{
    const std::vector<double> P = Rigid(0, 0, 0, 0, 0, 0);
    Chain one;
    one.add(4, 4, false, P, 4);
    const std::u16string scan = path("kept.cwq");
    ASSERT_TRUE(QD_SaveCWQ(w(scan), one.head(), P.data(), nullptr));
    const std::vector<uint8_t> before = readFile("kept.cwq");

    // A file that is no CWQ file of ours, an RWQ file among them, is not written over.
    writeBytes("notes.txt", "my notes, not a scan\n");
    writeBytes("raw.rwq", std::string("RWQ_____________") + std::string(4, '\0'));
    for (const char* name : {"notes.txt", "raw.rwq"}) {
        const std::vector<uint8_t> original = readFile(name);
        EXPECT_FALSE(QD_SaveCWQ(w(path(name)), one.head(), P.data(), nullptr)) << name;
        EXPECT_EQ(core::takeLastError(), 65u) << name;
        EXPECT_EQ(readFile(name), original) << name;
    }
    // A write that cannot happen is reported.
    core::takeLastError();
    EXPECT_FALSE(QD_SaveCWQ(w(path("no folder/scan.cwq")), one.head(), P.data(), nullptr));
    EXPECT_EQ(core::takeLastError(), 65u);
    // Arguments a save cannot do without.
    EXPECT_FALSE(QD_SaveCWQ(nullptr, one.head(), P.data(), nullptr));
    EXPECT_EQ(core::takeLastError(), 27u);
    one.records[0].points = nullptr;
    one.records[0].next = nullptr;
    EXPECT_FALSE(QD_SaveCWQ(w(scan), one.records.data(), P.data(), nullptr));
    EXPECT_EQ(core::takeLastError(), 27u);
    EXPECT_EQ(readFile("kept.cwq"), before);
}

TEST_F(ScanFiles, AnEmptyChainDeletesTheFileAndEmptyRecordsWriteAnEmptyScan)
{
    const std::vector<double> P = Rigid(10, 20, 30, 1, 2, 3);
    saveFourPoints("scan.cwq", P);
    const std::u16string scan = path("scan.cwq");

    // No record: the file of that name goes, whatever it holds; without one nothing is created.
    EXPECT_TRUE(QD_SaveCWQ(w(scan), nullptr, P.data(), nullptr));
    EXPECT_FALSE(exists("scan.cwq"));
    writeBytes("notes.txt", "my notes\n");
    EXPECT_TRUE(QD_SaveCWQ(w(path("notes.txt")), nullptr, P.data(), nullptr));
    EXPECT_FALSE(exists("notes.txt"));
    EXPECT_TRUE(QD_SaveCWQ(w(path("none.cwq")), nullptr, P.data(), nullptr));
    EXPECT_FALSE(exists("none.cwq"));

    // What cannot be deleted (a folder that holds a file) is reported.
    std::filesystem::create_directory(dataFolder() / "folder.cwq");
    writeBytes("folder.cwq/inside.txt", "x");
    std::string log;
    const int tee = platform::addLogTee([&log](std::string_view line) { log += line; });
    core::takeLastError();
    EXPECT_FALSE(QD_SaveCWQ(w(path("folder.cwq")), nullptr, P.data(), nullptr));
    platform::removeLogTee(tee);
    EXPECT_EQ(core::takeLastError(), 65u);
    EXPECT_NE(log.find("CQDToolkitApp::SaveCWQ : Le fichier "), std::string::npos) << log;
    EXPECT_NE(log.find("folder.cwq ne peut pas être effacé\n"), std::string::npos) << log;

    // Records that all have 0 points: the name, P and an empty header, no stripe.
    Chain empty;
    empty.add(0, 0, false, P, 5);
    empty.add(0, 0, false, P, 6);
    const std::u16string title = u"empty scan";
    EXPECT_TRUE(QD_SaveCWQ(w(scan), empty.head(), P.data(), w(title)));
    CQD_CBQFile file(scan, nullptr);
    ASSERT_TRUE(file.Open(platform::File::modeRead));
    EXPECT_EQ(file.GetStripeCount(), 0) << "the header stays empty";
    EXPECT_EQ(file.GetPointTotal(), 0);
    QD_ScanStripe* chain = reinterpret_cast<QD_ScanStripe*>(this);
    double positioning[16];
    uint16_t name[1024];
    ASSERT_TRUE(QD_LoadCWQ(w(scan), &chain, positioning, name));
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), title);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(positioning[i], P[size_t(i)], 1e-12) << i;
}

TEST_F(ScanFiles, LoadingWhatIsNotACwqFileIsAReadError)
{
    writeBytes("raw.rwq", std::string("RWQ_____________") + std::string(4, '\0'));
    writeBytes("notes.txt", "my notes, not a scan\n");
    for (const char* name : {"raw.rwq", "notes.txt", "missing.cwq"}) {
        QD_ScanStripe* chain = reinterpret_cast<QD_ScanStripe*>(this); // must be cleared
        double positioning[16] = {};
        uint16_t text[1024] = {u'x'};
        EXPECT_FALSE(QD_LoadCWQ(w(path(name)), &chain, positioning, text)) << name;
        EXPECT_EQ(core::takeLastError(), 64u) << name;
        EXPECT_EQ(chain, nullptr);
        EXPECT_EQ(text[0], 0);
        EXPECT_EQ(positioning[0], 1.0);
        EXPECT_EQ(positioning[1], 0.0);
        EXPECT_EQ(positioning[15], 1.0);
    }
    EXPECT_FALSE(exists("missing.cwq")) << "loading creates nothing";
}

} // namespace
