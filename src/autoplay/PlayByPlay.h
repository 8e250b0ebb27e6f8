// A readable account of a headless season on stdout: each mode as it begins, green and red
// lights, who was shot or fell, the candy picked and its cracks, safe landings on the bridge, and
// each mode's result. Only made when the launch asks for it (./play without a display).
#pragma once

#include <cstdio>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "shared/EventID.h"

class GameManager;
class CharacterManager;
class CharacterBase;
class GlassBridgeController;
class CandyCutController;

class PlayByPlay : public ks::Component {
    KS_COMPONENT(PlayByPlay, ks::Component)

  public:
    // Results after which the account ends even when the season is not won.
    static constexpr int kMaxResults = 12;

    ks::Ref<GameManager> gameManager;
    ks::Ref<CharacterManager> characterManager;
    int results = 0;
    bool finished = false;  // the season is won (or kMaxResults passed); the run may stop

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // True once the scene's account has finished; false when there is none.
    static bool AnyFinished(ks::World& world);

  private:
    void Say(const char* text);
    void SayOut(const CharacterBase& c);
    void WatchMode(GameManager& gm);
    void WatchFinishLine();
    void WatchBridge();
    void WatchCandy();
    void WatchResult(GameManager& gm);

    ks::EventToken onGreen_, onRed_, onTimeUp_;
    std::vector<bool> dead_;
    ks::Ref<ks::GameObject> mode_;
    ks::Ref<GlassBridgeController> bridge_;
    ks::Ref<CandyCutController> cut_;
    bool candyTold_ = false;
    int cracks_ = 0;
    bool brokenTold_ = false;
    int modeShown_ = 0;
    int landings_ = 0;
    bool finishTold_ = false;
    bool redPending_ = false;
    int startSeason_ = -1;
    bool reported_ = false;
};
