// Whole seasons under the autopilot, every contestant watched each frame: nobody ever stands
// below the floor of the mode it is in or leaves its ground sideways. The one way down is the
// bridge's broken panel, and that drop ends on the hall's floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "autoplay/PlayByPlay.h"
#include "characters/CharacterBase.h"
#include "characters/CharacterManager.h"
#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace {

struct Extent {
    float lowestY = 1e9f;
    float widestX = 0;
    std::string lowestWho;
};

TEST(SeasonBounds, NoContestantLeavesTheGroundOfItsMode) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        ks::test::TestWorld tw(seed);
        GameLaunch launch;
        launch.autopilot = true;
        launch.playByPlay = true;
        LoadGameScene(tw.world(), launch);
        tw.Frames(3);
        GameManager* gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
        auto* account = tw->Find("World/PlayByPlay")->GetComponent<PlayByPlay>();
        ASSERT_NE(account, nullptr);
        Extent modes[3];
        for (int frame = 0; frame < 200 * 60 && !account->finished; ++frame) {
            tw.Frame();
            if (gm->modeIndex < 0 || gm->modeIndex > 2) continue;
            Extent& e = modes[gm->modeIndex];
            for (const auto& ref : CharacterManager::Instance->allCharacters) {
                CharacterBase* c = ref.get();
                if (!c || !c->gameObject().activeInHierarchy()) continue;
                const ks::Vec3 p = c->transform().position();
                if (p.y < e.lowestY) {
                    e.lowestY = p.y;
                    std::ostringstream who;
                    who << c->gameObject().name() << " at " << p.x << ", " << p.z;
                    e.lowestWho = who.str();
                }
                e.widestX = std::max(e.widestX, std::fabs(p.x));
            }
        }
        ASSERT_TRUE(account->finished) << "seed " << seed;
        for (int m = 0; m < 3; ++m) {
            // The feet stand on the ground at 0 (the bridge's hall floor lies below its glass,
            // still above the course's ground).
            EXPECT_GT(modes[m].lowestY, -0.25f)
                << "seed " << seed << ", mode " << m << ": " << modes[m].lowestWho;
            EXPECT_LT(modes[m].widestX, 12.0f) << "seed " << seed << ", mode " << m;
        }
    }
}

}  // namespace
