// The optical-tracker library: where it is looked for, the six entries, and the launch gate.
#include "scanner/framework/tracker_shared_state.h"

#include "platform/dynamic_library.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::u16string binFolder(const char* sub)
{
    return platform::executableFolder() + u"/" + std::u16string(sub, sub + std::char_traits<char>::length(sub));
}

struct Gate {
    std::vector<std::string> debug;
    std::vector<int> sleeps;
    void run(const TrackerSharedState& t)
    {
        t.BeforeTriggeredLaunch([this](const char* s) { debug.push_back(s); }, [this](int ms) { sleeps.push_back(ms); });
    }
};

} // namespace

TEST(TrackerSharedState, FoundOnlyInThePluginFolderOrAtAConfiguredAbsolutePath)
{
    TrackerSharedState t;
    // The test programs' own folder holds no copy: an ancestor or the current folder is never searched.
    EXPECT_EQ(t.Load(platform::executableFolder(), u""), TrackerSharedState::LoadResult::NotFound);
    // A relative configured path is not taken either.
    EXPECT_EQ(t.Load(u"", u"tracker_sim_complete/QDNDIShared.so"), TrackerSharedState::LoadResult::NotFound);
    EXPECT_FALSE(t.IsNDI());
    t.UpdateTriggerCount(1); // harmless without a library

    EXPECT_EQ(t.Load(binFolder("tracker_sim_complete"), u""), TrackerSharedState::LoadResult::Loaded);
    EXPECT_TRUE(t.IsLoaded());
    t.Unload();
    EXPECT_EQ(t.Load(u"/nonexistent", binFolder("tracker_sim_complete") + u"/QDNDIShared.so"),
              TrackerSharedState::LoadResult::Loaded);
}

TEST(TrackerSharedState, ALibraryLackingAnEntryIsRefused)
{
    TrackerSharedState t;
    EXPECT_EQ(t.Load(binFolder("tracker_sim_incomplete"), u""), TrackerSharedState::LoadResult::Invalid);
    EXPECT_FALSE(t.IsLoaded());
    EXPECT_TRUE(t.Path().empty());
}

TEST(TrackerSharedState, TheLaunchGateAsksTheTrackerSideAndCountsEveryTrigger)
{
    TrackerSharedState t;
    ASSERT_EQ(t.Load(binFolder("tracker_sim_complete"), u""), TrackerSharedState::LoadResult::Loaded);
    // The tracker side's own handle on the same library: one state in the process.
    std::string error;
    auto side = platform::DynamicLibrary::load(t.Path(), &error);
    ASSERT_TRUE(side) << error;
    QDNDI_SetNDI* setNdi = nullptr;
    QDNDI_SetArmReadyForTriggeredAcquisition* setReady = nullptr;
    QDNDI_GetTriggerCount* triggers = nullptr;
    ASSERT_TRUE(side->bind(setNdi, "SetNDI") && side->bind(setReady, "SetArmReadyForTriggeredAcquisition") &&
                side->bind(triggers, "GetTriggerCount"));
    const int32_t before = triggers();

    Gate off;
    setNdi(false);
    off.run(t);
    EXPECT_TRUE(off.debug.empty());
    EXPECT_EQ(triggers(), before);

    setNdi(true);
    setReady(true);
    Gate ready;
    ready.run(t);
    EXPECT_TRUE(ready.debug.empty());
    EXPECT_TRUE(ready.sleeps.empty());
    EXPECT_EQ(triggers(), before + 1);

    setReady(false);
    Gate late;
    late.run(t);
    EXPECT_EQ(late.debug, (std::vector<std::string>{"NDI NOT READY !!!\n", "NDI REALLY NOT READY !!!\n"}));
    EXPECT_EQ(late.sleeps, (std::vector<int>{500}));
    EXPECT_EQ(triggers(), before + 2);
    setNdi(false);
}
