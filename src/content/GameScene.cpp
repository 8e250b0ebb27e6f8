#include "content/GameScene.h"

#include "platform/core/World.h"

void LoadGameScene(ks::World& world, const GameLaunch& /*launch*/) {
    world.LoadScene("Game", [](ks::World& w) { w.CreateObject("Main Camera"); });
}
