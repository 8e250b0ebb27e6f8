// Input operations of the control protocol.
#include "platform/automation/InputCommands.h"

#include <algorithm>
#include <array>

#include "platform/automation/Inspector.h"
#include "platform/automation/ProtocolArgs.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIEventSystem.h"

namespace ks {
namespace {

// Why a control refuses a press, or empty when it would take it.
template <class C>
std::string RefusalOf(const C& control, const std::string& path) {
    // The type picks the word for the message. The checks below run in order, and the first that
    // fails is the one reported.
    const char* kind = std::is_same_v<C, Button> ? "button" : "toggle";
    std::string what = std::string(kind) + " at '" + path + "'";
    if (!control.gameObject().activeInHierarchy()) return what + " is not active";
    if (!control.enabled()) return what + " is disabled";
    if (!control.interactable) return what + " is not interactable";
    return {};
}

// A full-screen ad lies over the whole game, as it does on a phone: every press goes to it.
bool AdCoversScreen(World& world) {
    // Looked up as a pointer and tested, so a world without Services counts as showing no ad.
    auto* services = world.FindService<Services>();
    return services && services->adNetwork().overlay().kind != AdOverlayKind::None;
}

// Why a player's tap could not reach this control where it is drawn, or empty when one can: a
// tap at its centre, or else at some point across its rectangle (a control partly under
// another element is still pressed where it shows), must land on it first.
std::string CoverOf(World& world, Component& control, const std::string& what) {
    if (AdCoversScreen(world)) return what + " is under the ad on screen";
    auto* rect = control.gameObject().GetComponent<RectTransform>();
    Canvas* canvas = rect ? rect->canvas() : nullptr;
    // A control without a RectTransform, without a canvas or on an inactive canvas gets the same
    // answer, before the rectangle is used.
    if (!canvas || !canvas->isActiveAndEnabled()) return what + " is not on a canvas shown";
    const Input& input = world.Service<Input>();
    const Rect screen{Vec2(0), Vec2(static_cast<float>(input.screenWidth()),
                                    static_cast<float>(input.screenHeight()))};
    const Rect r = rect->screenRect();
    // Fractions of the control's width and height. 0.5 stands first, so the centre is the first
    // point tried.
    static constexpr std::array<float, 6> kAcross = {0.5f, 0.1f, 0.3f, 0.7f, 0.9f, 0.5f};
    UIEventSystem& ui = world.Service<UIEventSystem>();
    GameObject* cover = nullptr;
    for (float fy : kAcross) {
        for (float fx : kAcross) {
            // For a rectangle from (100, 200) to (300, 240) the first point is (200, 220), and the
            // next, with fx = 0.1, is (120, 220).
            const Vec2 p = r.min + (r.max - r.min) * Vec2(fx, fy);
            // A control partly off the screen is judged only by the points a finger could touch.
            if (!screen.Contains(p)) continue;
            const UIEventSystem::Hit hit = ui.Raycast(p);
            // One point that lands on the control is enough, however much of the rest is covered.
            if (hit.control == &control) return {};
            // Keeps the first target met, so the error names what lies over the centre when
            // something does.
            if (!cover) cover = hit.target;
        }
    }
    if (!cover) return what + " is off the screen";
    return what + " is covered by '" + World::PathOf(*cover) + "'";
}

}  // namespace

InputCommands::InputCommands(World& world, const Inspector& inspector)
    : world_(world), inspector_(inspector) {}

bool InputCommands::Joystick(const Json& request, Json& answer, std::string& error) {
    // With "release" true, x and y are not read at all. With false, the request goes on as an
    // ordinary move and needs both.
    if (auto it = request.find("release"); it != request.end()) {
        if (!it->is_boolean()) {
            error = "'release' must be true or false";
            return false;
        }
        if (it->get<bool>()) {
            world_.Service<Input>().SetJoystickOverride(false, Vec2(0));
            answer["released"] = true;
            return true;
        }
    }
    double x = 0;
    double y = 0;
    // Both axes are read before the override is set, so a bad y does not leave a new x behind.
    if (!ProtocolArgs::Finite(request, "x", x, error)) return false;
    if (!ProtocolArgs::Finite(request, "y", y, error)) return false;
    // Each axis is clamped on its own, so (1, 1) passes unchanged although it is longer than 1.
    const double cx = std::clamp(x, -1.0, 1.0);
    const double cy = std::clamp(y, -1.0, 1.0);
    // Clamped here, so the input service sees an in-range value and logs no warning.
    world_.Service<Input>().SetJoystickOverride(
        true, Vec2(static_cast<float>(cx), static_cast<float>(cy)));
    answer["x"] = cx;
    answer["y"] = cy;
    // Tells a script that its value was cut: x = 1.5 answers x = 1 with clamped true.
    answer["clamped"] = cx != x || cy != y;
    return true;
}

bool InputCommands::Pointer(const Json& request, Json& answer, std::string& error) {
    static const char* const kPhases[] = {"down", "up", "move", nullptr};
    Input& input = world_.Service<Input>();
    // Index into kPhases: 0 is down, 1 is up, 2 is move. The tests below rely on that order.
    int phase = 0;
    double x = 0;
    double y = 0;
    if (!ProtocolArgs::Choice(request, "phase", kPhases, phase, error)) return false;
    if (!ProtocolArgs::Number(request, "x", 0, input.screenWidth(), x, error)) return false;
    if (!ProtocolArgs::Number(request, "y", 0, input.screenHeight(), y, error)) return false;
    // A press on a full-screen ad is the ad's: the game beneath sees no pointer go down.
    const bool onAd = phase == 0 && AdCoversScreen(world_);
    // A move keeps the pointer as it was, so a drag stays down and a hover stays up. A press on an
    // ad is passed on as a pointer that is up at that place.
    const bool down = !onAd && (phase == 0 || (phase == 2 && input.GetPointer()));
    input.SetPointer(down, Vec2(static_cast<float>(x), static_cast<float>(y)));
    answer["down"] = down;
    if (onAd) answer["ad"] = true;
    return true;
}

bool InputCommands::Key(const Json& request, Json& /*answer*/, std::string& error) {
    static const char* const kPhases[] = {"down", "up", "press", nullptr};
    std::string name;
    int phase = 0;
    // Qualified because inside this class plain Key names the member function, not the type.
    ks::Key key = ks::Key::None;
    if (!ProtocolArgs::String(request, "key", name, error)) return false;
    if (!ParseKey(name, key)) {
        error = "unknown key '" + ProtocolArgs::Shown(name) + "'";
        return false;
    }
    if (!ProtocolArgs::Choice(request, "phase", kPhases, phase, error)) return false;
    // Drops a release still waiting from an earlier press. Without this, "press" then "down"
    // before the same frame would let the key go after it. It also keeps a key from being listed
    // twice.
    std::erase(pressed_, key);
    // Both "down" and "press" put the key down. Only "press" is queued below, for AfterFrame to
    // lift.
    world_.Service<Input>().SetKey(key, phase != 1);
    if (phase == 2) pressed_.push_back(key);
    return true;
}

bool InputCommands::Click(const Json& request, Json& answer, std::string& error) {
    if (!request.contains("path")) {
        error = "missing 'path'";
        return false;
    }
    InspectorTarget target;
    // Only the path is passed on, so a "component" in the request cannot narrow the search, and
    // the path alone must settle on one object.
    Json byPath = Json::object();
    byPath["path"] = request["path"];
    if (!inspector_.Resolve(byPath, target, error)) return false;
    const std::string path = World::PathOf(*target.object);
    // An object with both controls is clicked as a button; the toggle is not tried, even when the
    // button refuses.
    if (auto* button = target.object->GetComponent<Button>()) {
        error = RefusalOf(*button, path);
        // Whether it can be reached is asked only once the control itself would take the press, so
        // the control's own state is reported first. An empty error means no objection.
        if (error.empty()) error = CoverOf(world_, *button, "button at '" + path + "'");
        if (!error.empty()) return false;
        if (button->Click()) return true;
        error = "button at '" + path + "' refused the press";
        return false;
    }
    if (auto* toggle = target.object->GetComponent<Toggle>()) {
        error = RefusalOf(*toggle, path);
        if (error.empty()) error = CoverOf(world_, *toggle, "toggle at '" + path + "'");
        if (!error.empty()) return false;
        if (!toggle->Click()) {
            error = "toggle at '" + path + "' refused the press";
            return false;
        }
        // Read after the click, so the answer carries the state the click left.
        answer["isOn"] = toggle->isOn();
        return true;
    }
    error = "the object at '" + path + "' has no Button or Toggle";
    return false;
}

// A "press" sent before a frame is seen as down during that frame and lifted here. Keys set by
// "down" are not in the list and stay held until an "up".
void InputCommands::AfterFrame() {
    if (pressed_.empty()) return;
    Input& input = world_.Service<Input>();
    for (ks::Key k : pressed_) input.SetKey(k, false);
    // Emptied so that a later "down" of the same key is not lifted after its first frame.
    pressed_.clear();
}

}  // namespace ks
