// UIEventSystem: delivers pointer presses to the UI. Each frame, before anything else runs, a
// press is hit-tested against the canvases from the topmost element down; the first raycast
// target it lands on takes it, and the nearest control at or above that element (a button, a
// toggle, the joystick) receives it if it is active and interactable. The keyboard's and the
// gamepad's Tap, focus moves and Pause go to the topmost focus group shown (FocusGroup).
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace ks {

class Input;
class Canvas;
class Component;
class FocusGroup;
class Joystick;

class UIEventSystem : public WorldService {
  public:
    explicit UIEventSystem(World& world);

    // What a press at this point would hit: the control that would receive it (null when the
    // press is blocked or lands on nothing) and the object of the raycast target it landed on.
    struct Hit {
        Component* control = nullptr;
        GameObject* target = nullptr;
    };
    [[nodiscard]] Hit Raycast(Vec2 screenPixels);
    // Presses at a point as a tap would; true when a control took it.
    bool Press(Vec2 screenPixels);
    // The focus group drawn last among those shown, or null.
    [[nodiscard]] FocusGroup* TopFocusGroup();

    void OnFrameStart(World& world) override;
    void OnSceneUnload(World& world) override;

    // Canvases announce themselves while enabled.
    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);

  private:
    bool HitNode(GameObject& node, Vec2 screenPixels, Hit& hit) const;
    [[nodiscard]] static Component* ControlAtOrAbove(GameObject& node);
    void SortCanvases();
    // Hands this frame's Tap, focus moves and Pause to the topmost focus group.
    void RouteKeys(Input& input);

    World& world_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Canvas*> sorted_;  // reused for each press
    Ref<Joystick> dragging_;
};

}  // namespace ks
