// LeggeParametri2: files on disk, derived values, the wireless checks, refused paths and contents.
#include "torvik/link/tests/link_fixture.h"
#include "torvik/link/tests/tab_bytes.h"

#include "torvik/link/arm_protocol.h"
#include "torvik/link/tab_loader.h"

#include <fstream>

namespace torvik {
namespace {

using test::LinkFixture;
using test::TabBytes;

// A "t44" file: six axes, the given reference temperatures, limits and wireless fields.
TabBytes t44(int32_t referenceTemperatures, int32_t wirelessType, int32_t wirelessVersion, double limit)
{
    TabBytes b;
    b.header("t44").str(u"4711").i32(6).i32(0).i32(1).i32(5).i32(28);
    for (int i = 0; i < 28; ++i)
        b.f32(float(i));
    for (int32_t z : {10, -20, 30, -40, 50, -60, 0, 0})
        b.i32(z);
    for (int32_t l : {3600, 7200, 3600, 3600, 3600, 3600, 0, 0})
        b.i32(l);
    for (int32_t w : {1, 0, 1, 0, 0, 0, 0, 0})
        b.i32(w);
    b.i32(0x200).i32(0).i32(1).i32(referenceTemperatures).i32(1).i32(6).i32(0).i32(0).f32(2.0f);
    b.i32(0).str(u"").str(u"");
    for (int j = 0; j < 16; ++j)
        b.f64(j == 5 ? limit : 0.0);
    for (int j = 0; j < 8; ++j)
        b.f64(0.000024);
    for (int32_t v : {0, 1, 0x10, 0x02, 0x80, 0x02, 0x20, 0x03, 480, wirelessType, wirelessVersion})
        b.i32(v);
    return b;
}

class TabLoader : public LinkFixture {
protected:
    std::u16string write(const TabBytes& b, const std::string& name = "arm.tab")
    {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.bytes.data()), long(b.bytes.size()));
        return platform::fromUtf8(path.string());
    }
};

TEST_F(TabLoader, LoadsDerivesAndAccepts)
{
    const std::u16string path = write(t44(200215230, kWirelessWifi, 1, 95.5));
    ASSERT_EQ(LeggeParametri2(path), kTabLoaded);
    EXPECT_EQ(GetTabFilePath(), path);
    EXPECT_TRUE(GetTabState().loaded);
    EXPECT_TRUE(GetTabState().accepted);
    EXPECT_EQ(GetArmStatus()->tabAccepted, 1);
    EXPECT_EQ(GetArmStatus()->tabVersion, 44);
    EXPECT_EQ(GetArmStatus()->limitsDefined, 1);
    const ArmRecord& active = GetActiveArmRecord();
    EXPECT_EQ(active.referenceTemperature, (std::array<double, 3>{23.0, 21.5, 20.0}));
    EXPECT_EQ(GetFactoryArmRecord().name, u"4711");
    EXPECT_EQ(GetFactoryArmRecord().referenceTemperature, active.referenceTemperature);
    const ArmReading& reading = GetArmReading();
    EXPECT_EQ(reading.axisSigns, (std::array<int, 8>{-1, 1, -1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(reading.zeroOffsets[3], -40);
    EXPECT_DOUBLE_EQ(reading.countsPerDegree[1], 80.0);
    EXPECT_EQ(reading.serialRequest.size(), 16u);

    ASSERT_EQ(LeggeParametri2(write(t44(25, 0, 0, 0), "b.tab")), kTabLoaded);
    EXPECT_EQ(GetActiveArmRecord().referenceTemperature, (std::array<double, 3>{25, 25, 25}));
    EXPECT_EQ(GetArmStatus()->limitsDefined, 0);
    EXPECT_EQ(LeggeParametri(platform::toUtf8(folder_.u16string()) + "/b.tab"), kTabLoaded);
}

TEST_F(TabLoader, NewerWirelessParametersLoadButAreNotAccepted)
{
    struct Case {
        int32_t type, version;
        int result;
        const char16_t* box;
    } cases[] = {
        {3, 0, kTabWirelessNewer, u"_Wireless settings ( > 2 ) not available in the version"},
        {1, 0, kTabRadioNewer, u"_Bluetooth parameters ( > 0 ) not available in the version"},
        {2, 2, kTabRadioNewer, u"_Wi-Fi parameters ( > 1 ) not available in the version"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        const std::u16string path = write(t44(210210210, c.type, c.version, 0));
        EXPECT_EQ(LeggeParametri2(path), c.result);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.box);
        EXPECT_FALSE(GetTabState().accepted);
        EXPECT_TRUE(GetTabState().loaded);
        EXPECT_EQ(GetTabFilePath(), path);
        EXPECT_EQ(GetFactoryArmRecord().wirelessType, 0);
    }
}

TEST_F(TabLoader, RefusedFilesAndPathsEmptyThePath)
{
    ASSERT_EQ(LeggeParametri2(write(t44(25, 0, 0, 0))), kTabLoaded);
    TabBytes broken = t44(25, 0, 0, 0);
    broken.bytes.resize(broken.bytes.size() - 3);
    EXPECT_EQ(LeggeParametri2(write(broken, "broken.tab")), kTabNotValid);
    EXPECT_TRUE(GetTabFilePath().empty());
    EXPECT_FALSE(GetTabState().loaded);
    EXPECT_EQ(LeggeParametri2(u"/no/such/arm.tab"), kTabCannotOpen);

    // A path the store cannot hold is refused whole, even when the file is there.
    std::filesystem::path deep = folder_;
    while (deep.string().size() < 270)
        deep /= "folder-of-a-long-path";
    std::filesystem::create_directories(deep);
    const std::u16string longPath = platform::fromUtf8((deep / "arm.tab").string());
    std::filesystem::copy_file(folder_ / "arm.tab", deep / "arm.tab");
    EXPECT_EQ(LeggeParametri2(longPath), kTabCannotOpen);
    EXPECT_TRUE(GetTabFilePath().empty());
}

} // namespace
} // namespace torvik
