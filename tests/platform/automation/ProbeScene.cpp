// The protocol tests' tiny scene.
#include "ProbeScene.h"

#include <algorithm>

#include "platform/core/Reflection.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

namespace ks::test {

// Makes Probe's members reachable by name through reflection, implements its clamped setter and
// its per-frame update, and builds the object tree that protocol tests address by path. Update
// copies input state and a random draw into fields registered as read-only, so a test can read
// back through the protocol what earlier lines and frames did.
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
    // A bare &Probe::Add would be ambiguous, so each cast picks one overload. Both share a name,
    // and a call is matched by its argument count, 1 or 2.
    t.Method("Add", static_cast<int (Probe::*)(int)>(&Probe::Add))
        .Method("Add", static_cast<int (Probe::*)(int, int)>(&Probe::Add))
        .Method("Reset", &Probe::Reset);
}

void Probe::SetLevel(int level) {
    level_ = std::clamp(level, 0, 10);
    // Counts calls rather than changes of value: SetLevel(12) twice stores 10 and adds 2.
    ++levelChanges;
}

void Probe::Update() {
    Input& input = world().Service<Input>();
    if (input.GetKeyDown(Key::Q)) ++keyDownFrames;
    if (input.GetKey(Key::Q)) ++keyHeldFrames;
    Vec2 stick{0};
    // Without an override the two fields keep their last values instead of going back to 0.
    if (input.joystickOverride(stick)) {
        stickX = stick.x;
        stickY = stick.y;
    }
    roll = world().random().Range(0, 1000);
}

namespace {

// A control's drawn square in a row along the canvas' bottom, clear of the others, so that a
// click reaches it as a tap would.
GameObject* Control(World& world, const char* name, GameObject* canvas, int slot) {
    GameObject* o = world.CreateObject(name, canvas);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vec2(0);
    rt->sizeDelta = Vec2(100);
    // Slot 0 is centred at x = 100 and slot 3 at 550; squares 100 wide at steps of 150 leave gaps
    // of 50.
    rt->SetAnchoredPosition(Vec2(100.0f + 150.0f * static_cast<float>(slot), 100));
    o->AddComponent<Image>();
    return o;
}

}  // namespace

void BuildProbeScene(World& world, int* clicks) {
    GameObject* scene = world.CreateObject("Scene");
    auto* probe = world.CreateObject("Probe", scene)->AddComponent<Probe>();
    auto* target = world.CreateObject("Target", scene)->AddComponent<Probe>();
    probe->other = target;
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto* play = Control(world, "Play", canvas, 0)->AddComponent<Button>();
    // The listener keeps the raw pointer, so the counter must live as long as the button can be
    // clicked.
    play->onClick.AddListener([clicks] { ++*clicks; });
    Control(world, "Locked", canvas, 1)->AddComponent<Button>()->interactable = false;
    GameObject* hidden = Control(world, "Hidden", canvas, 2);
    hidden->AddComponent<Button>();
    hidden->SetActive(false);
    Control(world, "Sound", canvas, 3)->AddComponent<Toggle>();
    // Two roots of one name make the path "Twin" ambiguous, which a lookup has to report.
    world.CreateObject("Twin");
    world.CreateObject("Twin");
}

}  // namespace ks::test
