// Pieces of the full-screen panels (pause, settings, controls) and of the keyboard focus that
// every popup shares: the centred node, the captioned button, and the frame that marks the
// focused button.
#pragma once

#include "platform/core/Math.h"

namespace ks {
class World;
class GameObject;
class Button;
class FocusGroup;
class Text;
}  // namespace ks

// A child of `parent` anchored at its centre, `size` canvas units, at `pos` from the centre.
ks::GameObject* PanelNode(ks::World& w, const char* name, ks::GameObject* parent, ks::Vec2 size,
                          ks::Vec2 pos);
// A full-screen child of `parent` dimmed with `color`, which takes every press beneath it.
ks::GameObject* PanelBackdrop(ks::World& w, const char* name, ks::GameObject* parent,
                              ks::Color color);
// A button with a caption filling it.
ks::Button* PanelButton(ks::World& w, const char* name, ks::GameObject* parent, ks::Vec2 size,
                        ks::Vec2 pos, const char* caption, ks::Color color, float fontSize = 52);
// The caption of a button made by PanelButton (or by the scene's own button helper).
ks::Text* CaptionOf(ks::Button* button);
// Makes `popup` a focus group for keys and the gamepad, with a frame that marks its focused
// button; `cancel` (may be null) is what Escape and Start press while it is on top.
ks::FocusGroup* AddFocus(ks::World& w, ks::GameObject* popup, ks::Button* cancel);
