// The seated crowd of the candy mode stays in its seats: every seat stands on the candy hall's
// floor, and no contestant falls while it is shown, over a whole visit from the seating to the
// win.
#include <gtest/gtest.h>

#include <vector>

#include "CandySceneFixture.h"
#include "characters/CharacterBase.h"
#include "characters/CharacterManager.h"
#include "modes/candy/Needle.h"

namespace candytest {
namespace {

TEST_F(CandyScene, EverySeatedContestantStaysOnItsSeatForTheWholeVisit) {
    CharacterManager* crowd = CharacterManager::Instance.get();
    ASSERT_NE(crowd, nullptr);
    std::vector<CharacterBase*> seated;
    for (const auto& ref : crowd->allCharacters) seated.push_back(ref.get());
    ASSERT_EQ(seated.size(), 25u);
    // Every shown contestant stands on the floor: checked in every frame it is shown.
    int framesShown = 0;
    auto check = [&] {
        for (size_t i = 0; i < seated.size(); ++i) {
            if (!seated[i]->gameObject().activeInHierarchy()) continue;
            ++framesShown;
            const ks::Vec3 at = seated[i]->transform().position();
            ASSERT_NEAR(at.y, 0.0f, 0.05f)
                << "contestant " << i << " at (" << at.x << ", " << at.z << ") fell";
        }
    };
    auto frames = [&](double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            tw.Frame();
            check();
            if (HasFatalFailure()) return;
        }
    };
    // The tutorial read slowly, the choice made and the cut played to a win.
    frames(3);
    OpenChoice();
    frames(2);
    ASSERT_TRUE(CandyButton("Circle")->Click());
    frames(4.5);
    ASSERT_TRUE(c->isStarted);
    c->needle->baseSpeedMove = 200;
    Tap();
    frames(gm->delayShowWin + 1.5);
    ASSERT_TRUE(gm->isWin);
    EXPECT_GT(framesShown, 25 * 60 * 9) << "the crowd is shown until the cut starts";
}

}  // namespace
}  // namespace candytest
