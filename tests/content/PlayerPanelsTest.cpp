// The settings, pause and development controls in the real scene: every setting stored and read
// back by the next run, an older file read with defaults, the pause panel holding the clock,
// and the development tools only with --dev.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "audiofx/SoundManager.h"
#include "content/Captions.h"
#include "content/GameScene.h"
#include "content/GameStorage.h"
#include "content/PausePanel.h"
#include "content/PlayerSettings.h"
#include "content/SettingsPanel.h"
#include "content/light/WarningFlash.h"
#include "gameflow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/storage/SettingsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WindowState.h"
#include "services/AdsManager.h"
#include "shared/SavedKeys.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

class PlayerPanels : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ks-panels-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        tw_.reset();
        if (!HasFailure()) fs::remove_all(dir_);
    }
    // A run of the game on the test's data folder (a new one replaces the last, as a restart).
    void Run(bool dev = false) {
        tw_.reset();
        tw_ = std::make_unique<ks::test::TestWorld>();
        launch_.services.dataDir = dir_.string();
        OpenGameStorage(tw_->world(), launch_);
        launch_.dev = dev;
        LoadGameScene(tw_->world(), launch_);
        tw_->Frames(3);
    }
    ks::World& w() { return tw_->world(); }
    ks::Button* ButtonAt(const std::string& path) {
        ks::GameObject* o = w().Find(path);
        return o ? o->GetComponent<ks::Button>() : nullptr;
    }
    void Click(const std::string& path) {
        ks::Button* b = ButtonAt(path);
        ASSERT_NE(b, nullptr) << path;
        EXPECT_TRUE(b->Click()) << path;
        tw_->Frame();
    }
    void PressKey(ks::Key key) {
        w().Service<ks::Input>().SetKey(key, true);
        w().Service<ks::Input>().SetKey(key, false);
        tw_->Frame();
    }
    nlohmann::json File() {
        std::ifstream in(dir_ / "settings.json");
        return nlohmann::json::parse(in, nullptr, false);
    }

    fs::path dir_;
    GameLaunch launch_;
    std::unique_ptr<ks::test::TestWorld> tw_;
};

TEST_F(PlayerPanels, EverySettingIsStoredAndTheNextRunStartsWithIt) {
    Run();
    PlayerSettings* s = PlayerSettings::Instance.get();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->musicOn);
    EXPECT_EQ(s->musicVolume, 100);
    EXPECT_FALSE(s->reduceFlashing || s->largeText || s->captions);
    const std::string rows = "Canvas/SettingsScreen/";
    Click("Canvas/SettingsButton");
    EXPECT_TRUE(w().Find("World/Pause")->GetComponent<PausePanel>()->isOpen)
        << "the game runs on behind the settings";
    for (const char* row : {"SoundRow", "MusicRow", "VibrationRow", "CaptionsRow", "FlashingRow",
                            "TextSizeRow", "FullscreenRow"})
        Click(rows + row);
    Click(rows + "VolumeDown");
    Click(rows + "VolumeDown");
    // Full screen is the window host's to carry out and store.
    EXPECT_TRUE(w().Service<ks::WindowState>().fullscreenWanted);
    // Tap rebound to T: the controls page waits for the next key.
    Click(rows + "ControlsButton");
    Click(rows + "ControlsPage/BindTap");
    PressKey(ks::Key::T);
    EXPECT_EQ(w().Service<ks::Input>().binding(ks::Action::Tap), ks::Key::T);

    Run();
    s = PlayerSettings::Instance.get();
    SoundManager* sound = SoundManager::Instance.get();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->isSoundFxTurnOn);
    EXPECT_FALSE(sound->isVibrateTurnOn);
    EXPECT_FALSE(s->musicOn);
    EXPECT_EQ(s->musicVolume, 100 - 2 * PlayerSettings::kVolumeStep);
    EXPECT_TRUE(s->captions);
    EXPECT_TRUE(s->reduceFlashing);
    EXPECT_TRUE(s->largeText);
    EXPECT_EQ(w().Service<ks::Input>().binding(ks::Action::Tap), ks::Key::T);
    // Applied from the first frame: the music is paused at its lowered volume, the text large,
    // and the icons show the stored switches.
    ks::AudioSource* music = sound->bgMusic.get();
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FLOAT_EQ(w().Find("Canvas")->GetComponent<ks::Canvas>()->textScale, s->largeTextScale);
    EXPECT_EQ(sound->settingSoundImg->sprite, sound->soundOff);
    EXPECT_EQ(sound->settingVibrateImg->sprite, sound->vibrateOff);
    EXPECT_EQ(sound->pauseSoundImg->sprite, sound->soundOff);
}

TEST_F(PlayerPanels, AnOlderFileReadsDefaultsAndKeepsItsOwnKeys) {
    // A file of the six original keys only, as an earlier version wrote it.
    std::ofstream(dir_ / "settings.json") << R"({"MusicOn":0,"VibrateOn":1,"Season":4,
        "CurrentCoin":2500,"LastMaxTimeBetweenTwoLose":45,"LastMaxLoseNumber":3})";
    Run();
    PlayerSettings* s = PlayerSettings::Instance.get();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->musicOn);
    EXPECT_EQ(s->musicVolume, 100);
    EXPECT_FALSE(s->captions);
    EXPECT_EQ(w().Service<ks::Input>().binding(ks::Action::Pause), ks::Key::Escape);
    EXPECT_FALSE(SoundManager::Instance->isSoundFxTurnOn);
    EXPECT_EQ(GameManager::Instance->seasonIndex, 4);
    // A change adds its key beside the old ones, which an older reader still finds.
    s->SetCaptions(true);
    tw_->Frame();  // the store writes a frame's changes at its end
    const nlohmann::json file = File();
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file.value("Season", 0), 4);
    EXPECT_EQ(file.value("CurrentCoin", 0), 2500);
    EXPECT_EQ(file.value("MusicOn", -1), 0);
    EXPECT_EQ(file.value(SavedKeys::Captions, -1), 1);
}

TEST_F(PlayerPanels, BadStoredValuesFallBackToDefaults) {
    std::ofstream(dir_ / "settings.json") << R"({"BgMusicVolume":250,"KeyTap":9999,"KeyPause":)"
                                          << static_cast<int>(ks::Key::F11) << "}";
    Run();
    EXPECT_EQ(PlayerSettings::Instance->musicVolume, 100);
    EXPECT_EQ(w().Service<ks::Input>().binding(ks::Action::Tap), ks::Key::Space);
    EXPECT_EQ(w().Service<ks::Input>().binding(ks::Action::Pause), ks::Key::Escape);
}

TEST_F(PlayerPanels, ThePausePanelHoldsTheClockAndGivesBackTheLatestSpeed) {
    Run();
    PausePanel* pause = w().Find("World/Pause")->GetComponent<PausePanel>();
    ASSERT_NE(pause, nullptr);
    PressKey(ks::Key::Escape);
    ASSERT_TRUE(pause->isOpen);
    EXPECT_EQ(w().time().timeScale(), 0);
    const double before = w().time().time();
    tw_->Seconds(1);
    EXPECT_EQ(w().time().time(), before) << "game time ran under the pause panel";
    // Something else sets the clock going meanwhile (an advert closing): the panel keeps the
    // game still and goes back to that speed on resume.
    w().time().SetTimeScale(0.5f);
    tw_->Frame();
    EXPECT_EQ(w().time().timeScale(), 0);
    Click("Canvas/PausePanel/ResumeButton");
    EXPECT_FALSE(pause->isOpen);
    EXPECT_EQ(w().time().timeScale(), 0.5f);

    w().Service<ks::Input>().SetFocused(false);
    tw_->Frame();
    EXPECT_TRUE(pause->isOpen) << "a lost focus leaves the game running";
    Click("Canvas/PausePanel/QuitButton");
    EXPECT_TRUE(w().Service<ks::WindowState>().quitRequested);
}

// Paused while an advert's wait held the clock at 0, then reloaded: whichever of the two is
// destroyed last, the new scene runs.
TEST_F(PlayerPanels, AReloadWhilePausedOverAnAdvertsWaitLeavesTheClockRunning) {
    Run(/*dev=*/true);
    const ks::Ref<AdsManager> ads = AdsManager::Instance;
    ASSERT_TRUE(ads);
    ads->ActiveRequestingAdsBanner();
    ASSERT_EQ(w().time().timeScale(), 0);
    PressKey(ks::Key::Escape);
    ASSERT_TRUE(w().Find("World/Pause")->GetComponent<PausePanel>()->isOpen);
    PressKey(ks::Key::Q);
    tw_->Frames(2);
    // A weak reference to the old manager: empty once the reload destroyed it, whatever
    // address the new one got.
    ASSERT_FALSE(ads) << "the scene was not reloaded";
    ASSERT_TRUE(AdsManager::Instance);
    EXPECT_EQ(w().time().timeScale(), 1);
}

TEST_F(PlayerPanels, RestartPutsTheModeBackBehindItsTutorial) {
    Run();
    Click("Canvas/TutorialText/TutorialButton");
    tw_->Seconds(1);
    ASSERT_FALSE(w().Find("Canvas/TutorialText")->activeSelf());
    PressKey(ks::Key::Escape);
    Click("Canvas/PausePanel/RestartButton");
    EXPECT_TRUE(w().Find("Canvas/TutorialText")->activeSelf());
    EXPECT_FALSE(w().Find("World/Pause")->GetComponent<PausePanel>()->isOpen);
    EXPECT_EQ(w().time().timeScale(), 1);
}

TEST_F(PlayerPanels, DevelopmentToolsActOnlyWithDev) {
    for (const bool dev : {false, true}) {
        Run(dev);
        GameManager* gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
        const int managerId = gm->GetInstanceID();
        EXPECT_EQ(w().Find("Canvas/DevelopPanel") != nullptr, dev);
        EXPECT_EQ(w().Find("Canvas/DevelopModeToggle") != nullptr, dev);
        // Q reloads the scene: a new game manager (told by its identity: a new one may be
        // allocated where the old one was).
        PressKey(ks::Key::Q);
        tw_->Frames(2);
        ASSERT_NE(GameManager::Instance.get(), nullptr);
        EXPECT_EQ(GameManager::Instance.get()->GetInstanceID() != managerId, dev) << "dev " << dev;
        if (dev) {
            gm = GameManager::Instance.get();
            ks::GameObject* toggle = w().Find("Canvas/DevelopModeToggle");
            ASSERT_NE(toggle, nullptr);
            ASSERT_TRUE(toggle->GetComponent<ks::Toggle>()->Click());
            tw_->Frame();
            const int mode = gm->modeIndex;
            Click("Canvas/DevelopPanel/WinModeButton");
            EXPECT_EQ(gm->modeIndex, mode + 1);
        }
        // The operation behind the cheat answers either way.
        const int mode = GameManager::Instance->modeIndex;
        GameManager::Instance->WinMode();
        EXPECT_EQ(GameManager::Instance->modeIndex, mode + 1);
    }
}

// Captions follow the sounds that carry information: shown while captions are on or the
// sound effects are off, for a few seconds, and never for a sound that says nothing.
TEST_F(PlayerPanels, CaptionsTellTheSoundsThatCarryInformation) {
    Run();
    Captions* captions = w().Find("Canvas/Captions")->GetComponent<Captions>();
    ks::GameObject* strip = w().Find("Canvas/Captions/Strip");
    SoundManager* sound = SoundManager::Instance.get();
    ASSERT_TRUE(captions && strip && sound);
    auto play = [&](SingleSoundFx fx) {
        sound->PlaySingleSoundFx(fx, false);
        tw_->Frame();
    };
    play(SingleSoundFx::Countdown);
    EXPECT_FALSE(strip->activeSelf()) << "captions shown with sound on and captions off";
    sound->TurnOnOffSound();  // off: the unheard countdown is captioned
    play(SingleSoundFx::Countdown);
    EXPECT_TRUE(strip->activeSelf());
    EXPECT_EQ(captions->shown(), "[Clock] Ten seconds left");
    tw_->Seconds(3);
    EXPECT_FALSE(strip->activeSelf()) << "a caption stayed up";
    play(SingleSoundFx::Button);
    EXPECT_FALSE(strip->activeSelf()) << "a button click was captioned";

    sound->TurnOnOffSound();  // on again, with captions on
    PlayerSettings::Instance->SetCaptions(true);
    // The referee's own source, which no sound setting silences.
    auto* source = tw_->Make("Referee")->AddComponent<ks::AudioSource>();
    source->clip = std::make_shared<ks::AudioClip>("RedLight", 44100, 1, std::vector<float>(441));
    source->Play();
    tw_->Frame();
    EXPECT_TRUE(strip->activeSelf());
    EXPECT_EQ(captions->shown(), "[Referee] Red light: freeze!");
}

TEST_F(PlayerPanels, ReduceFlashingPulsesABorderInsteadOfTheRedWash) {
    Run();
    ks::GameObject* warning = w().Find("Canvas/WarningImage");
    ASSERT_NE(warning, nullptr);
    auto* wash = warning->GetComponent<ks::Image>();
    ks::GameObject* border = w().Find("Canvas/WarningImage/CalmBorder");
    ASSERT_TRUE(wash && border);
    for (const bool calm : {false, true}) {
        PlayerSettings::Instance->SetReduceFlashing(calm);
        tw_->Frame();
        warning->GetComponent<ks::Animator>()->SetTrigger("Active");
        tw_->Frames(6);
        if (calm) {
            EXPECT_EQ(wash->color.a, 0) << "the screen still washes red";
            EXPECT_TRUE(border->activeSelf());
        } else {
            EXPECT_GT(wash->color.a, 0.1f) << "the red light shows nothing";
            EXPECT_FALSE(border->activeSelf());
        }
        tw_->Seconds(1.5);  // the flash ends
        EXPECT_FALSE(border->activeSelf());
    }
}

}  // namespace
