// A bare candy cut: the controller with its force bar, the needle on a straight outline and a
// candy with pieces and fragments, and nothing of the game around them.
#pragma once

#include "modes/candy/Candy.h"
#include "modes/candy/CandyCutController.h"
#include "modes/candy/Needle.h"
#include "platform/core/GameObject.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/path/SplineFollower.h"
#include "platform/path/SplinePath.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace candytest {

constexpr float kStartX = -1.0f;
constexpr float kEndX = 1.0f;
constexpr float kOffsetX = 0.5f;
constexpr float kSpeedBack = 0.01f;

struct BareCut {
    CandyCutController* controller = nullptr;
    Needle* needle = nullptr;
    Candy* candy = nullptr;
    ks::SplineFollower* follower = nullptr;
    ks::ParticleSystem* ps = nullptr;
    ks::Text* forceText = nullptr;
    ks::Transform* pointer = nullptr;
    ks::GameObject* hint = nullptr;
    ks::GameObject* cell = nullptr;
};

BareCut BuildBareCut(ks::World& w);

// One tap of the primary pointer, seen in the next frame.
void Tap(ks::test::TestWorld& tw);

}  // namespace candytest
