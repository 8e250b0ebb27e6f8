/*
 * Takes the real game scene from loading to a cut under way, through the manager's calls and the
 * popup's buttons. Load must come first, since it fills the pointers the choice and candy helpers
 * read. A failed ASSERT leaves only the helper it stands in, so a caller has to check for a fatal
 * failure before going on.
 */
#include "CandySceneFixture.h"

#include "content/GameScene.h"
#include "gameflow/PopupAnim.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"

namespace candytest {

void CandyStage::Load() {
    LoadGameScene(tw.world(), launch);
    tw.Frames(3);
    gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    // Win the light mode and go on to the candy mode. A race's first green light takes the
    // starting line away; without a race it would stand across the candy's tray.
    if (auto* line = gm->startingLine.get()) line->SetEnabled(false);
    gm->ShowWin();
    tw.Seconds(gm->delayShowWin + 0.1);
    gm->NextMatch();
    tw.Frames(5);
    ASSERT_EQ(gm->modeIndex, 1);
    ks::GameObject* mode = gm->currentModeObj.get();
    ASSERT_NE(mode, nullptr);
    c = mode->GetComponentInChildren<CandyCutController>();
    ASSERT_NE(c, nullptr);
    popup = &gm->selectCandy->gameObject();
    overlay = popup->ParentObject()->GetComponent<ks::Image>();
}

void CandyStage::OpenChoice() {
    gm->StartGameFromTut();
    tw.Frames(2);
}

ks::Button* CandyStage::CandyButton(const std::string& name) {
    // Only direct children of the popup are searched, and an unknown name gives null.
    for (size_t i = 0; i < popup->ChildCount(); ++i)
        if (popup->ChildAt(i).name() == name) return popup->ChildAt(i).GetComponent<ks::Button>();
    return nullptr;
}

std::vector<Candy*> CandyStage::Candies() {
    std::vector<Candy*> out;
    c->gameObject().GetComponentsInChildren<Candy>(out);
    return out;
}

void CandyStage::ChooseAndWaitForTheCut(const std::string& name) {
    OpenChoice();
    ASSERT_TRUE(CandyButton(name)->Click());
    // The waits run one after another, with 0.1 s to spare: 4.4 s in all.
    tw.Seconds(0.3 + 2.0 + 1.0 + 1.0 + 0.1);
    ASSERT_TRUE(c->isStarted);
}

void CandyStage::Tap() {
    auto& input = tw->Service<ks::Input>();
    input.SetPointer(true, {540, 640});
    tw.Frame();
    // The release gets a frame of its own, so calls in a row count as separate taps.
    input.SetPointer(false, {540, 640});
    tw.Frame();
}

}  // namespace candytest
