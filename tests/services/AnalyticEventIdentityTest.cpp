// The install and session behind every event id: made once and kept in the settings store, one
// more session a run, the same ids for the same seed in a headless run, and set by the scene's
// analytics component before the first event.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/GameScene.h"
#include "content/GameStorage.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/Services.h"
#include "platform/storage/SettingsService.h"
#include "platform/storage/SettingsStore.h"
#include "services/AnalyticEventIdentity.h"
#include "shared/SavedKeys.h"
#include "support/TestWorld.h"

namespace {

// Each pass gets a fresh store, so the rules hold alike for a headless run and a normal one. The
// second Begin passes seed 99 instead of 7: in the headless pass an id derived again from the seed
// would differ, so equality shows that the stored halves win.
TEST(AnalyticEventIdentity, MadeOnceThenOneMoreSessionARun) {
    for (bool headless : {true, false}) {
        ks::SettingsStore store;
        const ks::AnalyticsIdentity first = AnalyticEventIdentity::Begin(store, headless, 7);
        EXPECT_EQ(first.session, 1);
        ASSERT_EQ(first.install.size(), 16u);
        EXPECT_TRUE(store.HasKey(SavedKeys::InstallIdHigh));
        EXPECT_TRUE(store.HasKey(SavedKeys::InstallIdLow));
        const ks::AnalyticsIdentity second = AnalyticEventIdentity::Begin(store, headless, 99);
        EXPECT_EQ(second.install, first.install) << "the install id is made once";
        EXPECT_EQ(second.session, 2);
        EXPECT_EQ(store.GetInt(SavedKeys::SessionCount), 2);
    }
}

TEST(AnalyticEventIdentity, AHeadlessInstallFollowsItsSeed) {
    // Two stores are needed for each comparison, because a store that already holds an id returns
    // it whatever the seed.
    ks::SettingsStore a, b;
    EXPECT_EQ(AnalyticEventIdentity::Begin(a, true, 7).install,
              AnalyticEventIdentity::Begin(b, true, 7).install);
    ks::SettingsStore d, e;
    EXPECT_NE(AnalyticEventIdentity::Begin(d, true, 7).install,
              AnalyticEventIdentity::Begin(e, true, 8).install);
}

TEST(AnalyticEventIdentity, AStoredIdIsReadBackBitForBit) {
    ks::SettingsStore store;
    // Read as unsigned, -1 is ffffffff and -2 is fffffffe; the high half comes first, eight hex
    // digits each.
    store.SetInt(SavedKeys::InstallIdHigh, -1);  // the top bit set: a negative 32-bit half
    store.SetInt(SavedKeys::InstallIdLow, -2);
    // The largest 32-bit int: one more session would overflow it, so Begin has to leave it as it
    // is.
    store.SetInt(SavedKeys::SessionCount, 2147483647);
    const ks::AnalyticsIdentity id = AnalyticEventIdentity::Begin(store, true, 1);
    EXPECT_EQ(id.install, "fffffffffffffffe");
    EXPECT_EQ(id.session, 2147483647) << "the count saturates";
}

// A settings file bloated with foreign keys loses those, never the install id.
TEST(AnalyticEventIdentity, TheInstallIdIsAKeyTheGameKeeps) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder;
    // remove_all clears what an earlier run with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("ks-identity-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream f(dir / "settings.json");
        f << "{";
        for (int i = 0; i < 500; ++i) f << "\"Foreign" << i << "\": " << i << ", ";
        // The game's own keys come last, behind 500 foreign ones, so keeping just the first
        // entries of the file would lose them. 305419896 is 0x12345678, and the low half of -1
        // must not spill its sign into it when the two are joined.
        f << "\"InstallIdHigh\": 305419896, \"InstallIdLow\": -1, \"SessionCount\": 4}";
    }
    ks::test::TestWorld tw;
    GameLaunch launch;
    launch.services.dataDir = dir.string();
    OpenGameStorage(tw.world(), launch);
    ks::SettingsStore& store = tw->Service<ks::SettingsService>().store();
    const ks::AnalyticsIdentity id = AnalyticEventIdentity::Begin(store, false, 0);
    EXPECT_EQ(id.install, "12345678ffffffff");
    EXPECT_EQ(id.session, 5);
    EXPECT_FALSE(store.HasKey("Foreign499"));
    fs::remove_all(dir);
}

TEST(AnalyticEventIdentity, TheSceneStampsEventsBeforeTheFirstAndAReloadKeepsTheSession) {
    ks::test::TestWorld tw(11);
    GameLaunch launch;
    LoadGameScene(tw.world(), launch);
    auto& analytics = tw->Service<ks::Services>().localAnalytics();
    // No frame has run since the load, so the identity must come from loading the scene itself.
    ASSERT_TRUE(analytics.hasIdentity());
    // A copy, so that the checks after the reload compare with the old values and not with the
    // live identity.
    const ks::AnalyticsIdentity id = analytics.identity();
    EXPECT_EQ(id.session, 1);
    tw->ReloadScene();
    tw.Frames(3);
    EXPECT_EQ(analytics.identity().install, id.install);
    EXPECT_EQ(analytics.identity().session, 1);
    EXPECT_EQ(tw->Service<ks::SettingsService>().store().GetInt(SavedKeys::SessionCount), 1);
}

}  // namespace
