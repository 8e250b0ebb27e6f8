// A readable account of a headless season on stdout: green and red lights, who was shot, and
// each mode's result. Only made when the launch asks for it (./play without a display).
#pragma once

#include <cstdio>
#include <vector>

#include "gameflow/EventID.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameManager;
class CharacterManager;
class CharacterBase;

class PlayByPlay : public ks::Component {
    KS_COMPONENT(PlayByPlay, ks::Component)

  public:
    ks::Ref<GameManager> gameManager;
    ks::Ref<CharacterManager> characterManager;
    bool finished = false;  // a mode has ended; the headless run may stop

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // True once the scene's account reports a result (or when there is no account at all).
    static bool AnyFinished(ks::World& world);

  private:
    void Say(const char* text);
    void SayShot(const CharacterBase& c);

    ks::EventToken onGreen_, onRed_, onTimeUp_;
    std::vector<bool> dead_;
    bool reported_ = false;
};
