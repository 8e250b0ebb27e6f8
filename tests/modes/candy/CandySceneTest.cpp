// The candy mode in the real scene: the choice and its overlay, the wait for a slow candy, the
// second choice, the win camera before the win flow, the time-out, and leaving the mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CandySceneFixture.h"
#include "audiofx/SoundManager.h"
#include "characters/CharacterManager.h"
#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "gameflow/PopupAnim.h"
#include "gameflow/ScaleCamera.h"
#include "modes/candy/Candy.h"
#include "modes/candy/CandyCutController.h"
#include "modes/candy/Needle.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/path/SplineFollower.h"
#include "platform/path/SplineMesh.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace candytest {
namespace {

using ks::Vec3;

TEST_F(CandyScene, TheChoiceDimsTheScreenAndTheCutFollowsTheCameraMove) {
    EXPECT_FALSE(overlay->raycastTarget) << "clear and click-through before the choice";
    EXPECT_EQ(c->candy.get(), nullptr);
    OpenChoice();
    EXPECT_TRUE(popup->activeInHierarchy());
    EXPECT_TRUE(overlay->raycastTarget);
    EXPECT_FLOAT_EQ(overlay->color.a, 0.8f);
    for (const char* name : {"Circle", "Triangle", "Star", "Umbrella"})
        ASSERT_NE(CandyButton(name), nullptr) << name;

    ASSERT_TRUE(CandyButton("Star")->Click());
    tw.Seconds(0.4);  // the popup has closed
    EXPECT_FALSE(popup->activeInHierarchy());
    EXPECT_FALSE(overlay->raycastTarget);
    EXPECT_FLOAT_EQ(overlay->color.a, 0.0f);
    ASSERT_NE(c->candy.get(), nullptr);
    EXPECT_EQ(c->candy->gameObject().name(), "CandyStar");

    // The camera is at the cut pose's offset after 1 s of its move and at its lens after 2 s;
    // only then does the outline start to draw.
    ks::VirtualCamera* cam = gm->cmCam.get();
    tw.Seconds(1.0);
    EXPECT_NEAR(cam->followOffset.y, c->followOffsetCut.y, 1e-3f);
    EXPECT_DOUBLE_EQ(c->candy->antLine->clipTo(), 0.0);
    tw.Seconds(1.0);
    EXPECT_NEAR(cam->fieldOfView, c->fovCut * ScaleCamera::scaler, 1e-2f);
    tw.Seconds(0.5);
    EXPECT_GT(c->candy->antLine->clipTo(), 0.0);
    EXPECT_FALSE(c->isStarted);
    tw.Seconds(1.7);
    EXPECT_TRUE(c->isStarted);
    EXPECT_TRUE(c->forceBar->activeSelf());
    EXPECT_TRUE(c->tutorialObj->activeSelf());
}

TEST_F(CandyScene, ASecondChoiceIsIgnoredAndOnlyOneCandyLoads) {
    OpenChoice();
    ASSERT_TRUE(CandyButton("Circle")->Click());
    ASSERT_TRUE(CandyButton("Umbrella")->Click());
    c->SelectCandy("Star");
    tw.Seconds(1.0);
    std::vector<Candy*> candies = Candies();
    ASSERT_EQ(candies.size(), 1u);
    EXPECT_EQ(candies[0]->gameObject().name(), "CandyCircle");
    c->SelectCandy("Nougat");  // no such candy: refused at the door
    tw.Seconds(1.0);
    EXPECT_EQ(Candies().size(), 1u);
}

TEST_F(CandyScene, ACandySlowerThanTheCameraMoveIsWaitedFor) {
    tw->Service<ks::AssetRegistry>().SetLoadFrames(240);  // 4 s: past the 2.25 s move
    OpenChoice();
    ASSERT_TRUE(CandyButton("Triangle")->Click());
    tw.Seconds(3.0);
    EXPECT_EQ(c->candy.get(), nullptr);
    EXPECT_FALSE(c->isStarted);
    tw.Seconds(1.1);
    ASSERT_NE(c->candy.get(), nullptr);
    EXPECT_FALSE(c->isStarted) << "the outline and the needle still take their 2 s";
    tw.Seconds(2.1);
    EXPECT_TRUE(c->isStarted);
    EXPECT_TRUE(ks::test::TestWorld::Logged("CandyCutController: waiting for the candy to load"));
}

TEST_F(CandyScene, TheWinCameraTakesOneSecondThenTheWinFlowAndLeavingResetsTheMode) {
    ChooseAndWaitForTheCut("Circle");
    Needle* n = c->needle.get();
    n->baseSpeedMove = 200;  // one push finishes the lap in a frame or two
    Tap();
    tw.Frames(3);
    ASSERT_TRUE(n->isWin);
    EXPECT_FALSE(gm->isWin) << "the win flow waits for the camera";
    tw.Seconds(0.9);
    EXPECT_FALSE(gm->isWin);
    n->ShowWin();  // a second win does nothing
    tw.Seconds(0.2);
    EXPECT_TRUE(gm->isWin);
    EXPECT_EQ(gm->modeIndex, 2);
    // The body has turned to the candy's win angles, spun, and settled back.
    tw.Seconds(1.0);
    const Vec3 euler = c->candy->core->transform().localEulerAngles();
    const Vec3 want = c->candy->eulerAngleWin;
    EXPECT_NEAR(std::abs(std::remainder(euler.x - want.x, 360.0f)), 0.0f, 0.5f);

    tw.Seconds(gm->delayShowWin);
    gm->NextMatch();
    tw.Frames(3);
    EXPECT_FALSE(c->isActiveAndEnabled());
    EXPECT_EQ(c->candy.get(), nullptr);
    EXPECT_TRUE(Candies().empty());
    EXPECT_FALSE(c->isStarted);
    EXPECT_FLOAT_EQ(c->posInForceBar, 0.0f);
    EXPECT_FALSE(c->forceBar->activeSelf());
    EXPECT_FLOAT_EQ(c->triangle->position().x, c->startPoint->position().x);
    EXPECT_FALSE(n->isWin);
    EXPECT_DOUBLE_EQ(n->splineFollower->percent(), 0.0);
    EXPECT_FALSE(n->splineFollower->follow);
    EXPECT_NEAR(ks::math::Length(n->transform().position() - n->startPos), 0.0f, 1e-4f);
}

TEST_F(CandyScene, TimeOutLosesHidesTheBarStopsTheNeedleAndShootsOnce) {
    OpenChoice();
    ASSERT_TRUE(CandyButton("Circle")->Click());
    gm->timeRemaining = 1;  // the clock starts from what is left when the cut begins
    tw.Seconds(4.4);
    ASSERT_TRUE(c->isStarted);
    EXPECT_FALSE(gm->isGameOver);
    SoundManager* sound = SoundManager::Instance.get();
    const auto& shoot = sound->singleSoundClips[static_cast<size_t>(SingleSoundFx::Shoot)];
    tw.Seconds(2.1);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_FALSE(c->forceBar->activeSelf());
    EXPECT_TRUE(c->needle->isLose);
    int shots = 0;
    for (const auto& ref : sound->singleSoundActived)
        if (ks::AudioSource* s = ref.get(); s && s->clip == shoot) ++shots;
    EXPECT_EQ(shots, 1);
    const double percent = c->needle->splineFollower->percent();
    Tap();
    tw.Frames(30);
    EXPECT_DOUBLE_EQ(c->needle->splineFollower->percent(), percent) << "the needle stands";
    EXPECT_FLOAT_EQ(c->needle->forceValue, 0.0f);
}

TEST_F(CandyScene, FranticTappingBreaksTheCandyAndLoses) {
    ChooseAndWaitForTheCut("Umbrella");
    // Ten taps a second, as fast as a thumb goes: the pointer climbs into the top band and stays.
    for (int i = 0; i < 40 && !c->candy->isBreakAll; ++i) {
        Tap();
        tw.Frames(4);
    }
    EXPECT_TRUE(c->candy->isBreakAll);
    EXPECT_EQ(c->needle->breakNum, 2);
    tw.Seconds(gm->delayShowLose + 0.1);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_TRUE(gm->losePopup->activeSelf());
}

}  // namespace
}  // namespace candytest
