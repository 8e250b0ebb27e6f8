// Canvas pieces the content builders share: a label filling its parent, as button captions are.
#pragma once

#include <string>

namespace ks {
class World;
class GameObject;
class Text;
}  // namespace ks

// A child "Label" stretched over `parent`, showing `caption` at `fontSize`.
ks::Text* FillLabel(ks::World& w, ks::GameObject* parent, std::string caption, float fontSize);
