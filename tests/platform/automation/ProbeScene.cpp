// The protocol tests' tiny scene.
#include "ProbeScene.h"

#include <algorithm>

#include "platform/core/Reflection.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace ks::test {

KS_REFLECT(Probe) {
    t.Field("flag", &Probe::flag)
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("mode", &Probe::mode)
        .Field("other", &Probe::other)
        .Field("list", &Probe::list)
        .ReadOnly("levelChanges", &Probe::levelChanges)
        .ReadOnly("keyDownFrames", &Probe::keyDownFrames)
        .ReadOnly("keyHeldFrames", &Probe::keyHeldFrames)
        .ReadOnly("stickX", &Probe::stickX)
        .ReadOnly("stickY", &Probe::stickY)
        .ReadOnly("roll", &Probe::roll)
        .Property("Level", &Probe::Level, &Probe::SetLevel);
    t.Method("Add", static_cast<int (Probe::*)(int)>(&Probe::Add))
        .Method("Add", static_cast<int (Probe::*)(int, int)>(&Probe::Add))
        .Method("Reset", &Probe::Reset);
}

void Probe::SetLevel(int level) {
    level_ = std::clamp(level, 0, 10);
    ++levelChanges;
}

void Probe::Update() {
    Input& input = world().Service<Input>();
    if (input.GetKeyDown(Key::Q)) ++keyDownFrames;
    if (input.GetKey(Key::Q)) ++keyHeldFrames;
    Vec2 stick{0};
    if (input.joystickOverride(stick)) {
        stickX = stick.x;
        stickY = stick.y;
    }
    roll = world().random().Range(0, 1000);
}

void BuildProbeScene(World& world, int* clicks) {
    GameObject* scene = world.CreateObject("Scene");
    auto* probe = world.CreateObject("Probe", scene)->AddComponent<Probe>();
    auto* target = world.CreateObject("Target", scene)->AddComponent<Probe>();
    probe->other = target;
    GameObject* canvas = world.CreateObject("Canvas");
    auto* play = world.CreateObject("Play", canvas)->AddComponent<Button>();
    play->onClick.AddListener([clicks] { ++*clicks; });
    world.CreateObject("Locked", canvas)->AddComponent<Button>()->interactable = false;
    GameObject* hidden = world.CreateObject("Hidden", canvas);
    hidden->AddComponent<Button>();
    hidden->SetActive(false);
    world.CreateObject("Sound", canvas)->AddComponent<Toggle>();
    world.CreateObject("Twin");
    world.CreateObject("Twin");
}

}  // namespace ks::test
