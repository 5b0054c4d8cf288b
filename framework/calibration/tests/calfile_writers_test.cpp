// CAL files replaced by several writers at once: each write lands whole, none removes another's temporary.
#include "framework/calibration/calfile_safe_write.h"
#include "framework/calibration/tests/calfile_test_support.h"

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

using calfile_test::CalFileTest;

namespace {

size_t Temporaries(const std::filesystem::path& folder)
{
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        n += entry.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
}

} // namespace

TEST_F(CalFileTest, ConcurrentWritersEachLandWhole)
{
    // Each writer is its own open file as a second process would be: the same exclusion applies.
    const std::vector<uint8_t> images[2] = {std::vector<uint8_t>(1 << 20, 'a'), std::vector<uint8_t>(1 << 20, 'b')};
    const CQD_String path(WidePath("shared.cal"));
    std::atomic<int> failures[2] = {0, 0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 60; ++i)
                if (!calfile::ReplaceFileContents(path, images[w].data(), images[w].size()))
                    ++failures[w];
        });
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(failures[0].load(), 0);
    EXPECT_EQ(failures[1].load(), 0);
    const std::vector<uint8_t> last = Load("shared.cal");
    EXPECT_TRUE(last == images[0] || last == images[1]);
    EXPECT_EQ(Temporaries(folder_), 0u);
}

TEST_F(CalFileTest, ALeftoverOfAWriterThatDiedIsRemoved)
{
    Save("w.cal.tmp-Ab12Cd", std::vector<uint8_t>(10, 'x'));
    Save("other.cal.tmp-Ab12Cd", std::vector<uint8_t>(10, 'y')); // another file's: not this writer's business
    const std::vector<uint8_t> image(100, 'c');
    ASSERT_TRUE(calfile::ReplaceFileContents(CQD_String(WidePath("w.cal")), image.data(), image.size()));
    EXPECT_EQ(Load("w.cal"), image);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "w.cal.tmp-Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "other.cal.tmp-Ab12Cd"));
}
