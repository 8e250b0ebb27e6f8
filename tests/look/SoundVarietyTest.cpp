// The effects around play in the real scene: every pressed button clicks (and one that cannot be
// pressed does not), and the bots running nearest the camera are heard stepping through a few
// voices only, and not at all while no one runs.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <vector>

#include "audiofx/EffectClips.h"
#include "audiofx/SoundManager.h"
#include "characters/CharacterBase.h"
#include "characters/CharacterManager.h"
#include "characters/PlayerBase.h"
#include "content/GameScene.h"
#include "look/CrowdSteps.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace {

class SoundVarietyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadGameScene(tw.world(), GameLaunch{});
        tw.Frames(30);
        tw->ForEachObject([this](ks::GameObject& o) {
            if (auto* s = o.GetComponent<CrowdSteps>()) steps = s;
            if (o.name() == "TutorialButton") tutorialButton = o.GetComponent<ks::Button>();
        });
        ASSERT_NE(steps, nullptr);
        ASSERT_NE(tutorialButton, nullptr);
        ASSERT_NE(SoundManager::Instance.get(), nullptr);
    }
    int Playing(const std::shared_ptr<ks::AudioClip>& clip) const {
        int n = 0;
        for (const auto& s : SoundManager::Instance->singleSoundFxs)
            if (s && s->gameObject().activeSelf() && s->isPlaying() && s->clip == clip) ++n;
        return n;
    }
    ks::test::TestWorld tw;
    CrowdSteps* steps = nullptr;
    ks::Button* tutorialButton = nullptr;
};

TEST_F(SoundVarietyTest, APressedButtonClicksAndAnUnpressableOneDoesNot) {
    tutorialButton->interactable = false;
    EXPECT_FALSE(tutorialButton->Click());
    EXPECT_EQ(Playing(EffectClips::Click()), 0);
    tutorialButton->interactable = true;
    ASSERT_TRUE(tutorialButton->Click());
    tw.Frame();  // the click sounds at the end of the press's frame
    EXPECT_EQ(Playing(EffectClips::Click()), 1);
}

// A press whose listener plays the button sound (NEXT, RETRY, a rewarded video) is heard once,
// as that sound, not as the sound and a click on top.
TEST_F(SoundVarietyTest, APressThatPlaysTheButtonSoundDoesNotClickToo) {
    ASSERT_TRUE(tutorialButton->Click());
    SoundManager::Instance->PlayButtonSound();
    tw.Frame();
    EXPECT_EQ(Playing(EffectClips::Click()), 0);
    int buttonSounds = 0;
    for (const auto& s : SoundManager::Instance->singleSoundFxs)
        if (s && s->gameObject().activeSelf() && s->isPlaying() && s->clip &&
            s->clip != EffectClips::Click())
            ++buttonSounds;
    EXPECT_GE(buttonSounds, 1) << "the button sound itself plays";
}

// Five bots set running at growing distances from the camera, the farthest out of earshot: the
// three voices follow the three nearest, at a runner's pace, and go quiet when they stop.
TEST_F(SoundVarietyTest, TheNearestRunnersAreHeardThroughAFewVoices) {
    tw.Seconds(1.0);
    EXPECT_EQ(steps->steps(), 0) << "steps heard before anyone runs";
    const ks::Camera* camera = ks::Camera::Main(tw.world());
    ASSERT_NE(camera, nullptr);
    const ks::Vec3 ear = camera->transform().position();
    const float distances[] = {9, 3, 11, 6, 40};
    std::vector<CharacterBase*> runners;
    for (const auto& ref : CharacterManager::Instance->allCharacters) {
        CharacterBase* c = ref.get();
        if (!c || dynamic_cast<PlayerBase*>(c) || !c->gameObject().activeInHierarchy()) continue;
        runners.push_back(c);
        if (runners.size() == std::size(distances)) break;
    }
    ASSERT_EQ(runners.size(), std::size(distances));
    const auto place = [&] {
        for (size_t i = 0; i < runners.size(); ++i) {
            runners[i]->transform().SetPosition(ear + ks::Vec3(0, 0, distances[i]));
            runners[i]->isMoving = true;
        }
    };
    place();
    tw.Seconds(0.5);
    place();
    std::set<const CharacterBase*> followed;
    for (int v = 0; v < CrowdSteps::kVoices; ++v) followed.insert(steps->following(v));
    EXPECT_EQ(followed, (std::set<const CharacterBase*>{runners[1], runners[3], runners[0]}))
        << "the voices do not follow the three nearest runners";
    EXPECT_EQ(steps->following(CrowdSteps::kVoices), nullptr);
    const int before = steps->steps();
    tw.Seconds(1.0);
    const int made = steps->steps() - before;
    // Three voices at one step each per stepSeconds, give or take one each.
    const int pace = static_cast<int>(CrowdSteps::kVoices / steps->stepSeconds);
    EXPECT_GE(made, pace - CrowdSteps::kVoices);
    EXPECT_LE(made, pace + CrowdSteps::kVoices);

    for (CharacterBase* c : runners) c->isMoving = false;
    tw.Seconds(0.1);
    const int stopped = steps->steps();
    tw.Seconds(1.0);
    EXPECT_EQ(steps->steps(), stopped) << "steps heard after the runners stopped";
    for (int v = 0; v < CrowdSteps::kVoices; ++v) EXPECT_EQ(steps->following(v), nullptr);
}

}  // namespace
