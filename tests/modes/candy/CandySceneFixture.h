// The candy mode in the real scene: the light mode won by the manager's own call and the candy
// mode shown, with helpers to open the choice, pick a candy and tap as a player would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameLaunch.h"
#include "gameflow/GameManager.h"
#include "modes/candy/Candy.h"
#include "modes/candy/CandyCutController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace candytest {

class CandyStage {
  public:
    // Loads the scene and goes on to the candy mode.
    void Load();

    // The tutorial tap opens the choice.
    void OpenChoice();
    ks::Button* CandyButton(const std::string& name);
    std::vector<Candy*> Candies();
    // Popup closing, camera move, outline and needle: the cut is under way.
    void ChooseAndWaitForTheCut(const std::string& name);
    // The primary pointer down for one frame and up for the next.
    void Tap();

    ks::test::TestWorld tw{3};
    GameLaunch launch;
    GameManager* gm = nullptr;
    CandyCutController* c = nullptr;
    ks::GameObject* popup = nullptr;
    ks::Image* overlay = nullptr;
};

class CandyScene : public ::testing::Test, public CandyStage {
  protected:
    void SetUp() override { Load(); }
};

}  // namespace candytest
