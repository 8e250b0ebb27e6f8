// InspectorOverlay: the development inspector the window host toggles with F1, drawn with
// Dear ImGui over the game: the scene's objects as a tree, and the selected object's
// components with their reflected fields, live, editable where the field is writable.
// While hidden it sees no input and draws nothing.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/automation/Inspector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ks {
class World;
struct FieldInfo;
}  // namespace ks

class InspectorOverlay {
  public:
    // Needs the window's current OpenGL 3.3 context.
    InspectorOverlay(ks::World& world, SDL_Window* window, SDL_GLContext context);
    ~InspectorOverlay();
    InspectorOverlay(const InspectorOverlay&) = delete;
    InspectorOverlay& operator=(const InspectorOverlay&) = delete;

    void Toggle();
    [[nodiscard]] bool visible() const { return visible_; }
    // Offers an event to the overlay while it is shown; true when the overlay keeps it from
    // the game: a press that began over its window (and the drag and release that follow),
    // keys while one of its fields has the keyboard.
    bool HandleEvent(const SDL_Event& event);
    // After the game's frame, before the swap.
    void Draw();

  private:
    void DrawTree(ks::GameObject& object);
    void DrawSelection(ks::GameObject& object);
    void DrawField(const ks::InspectorTarget& target, const ks::FieldInfo& field);
    void Write(const ks::InspectorTarget& target, const std::string& field, const ks::Json& value);

    [[nodiscard]] bool Over(int x, int y) const;

    ks::World& world_;
    ks::Inspector inspector_;
    bool started_ = false;
    bool visible_ = false;
    bool pressHeld_ = false;  // the pointer went down over the overlay and is still down
    // The overlay's window as last drawn, in window points.
    float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    ks::Ref<ks::GameObject> selected_;
    std::string status_;  // the last refused edit
    std::string edit_;    // scratch for text fields
};
