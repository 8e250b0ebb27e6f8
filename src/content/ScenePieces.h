// Pieces for code that still lays out objects itself (the ragdoll race, until it is a file): a
// drawn solid, a world-space label, and a canvas label that fills its parent, as button
// captions do.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace ks {
class World;
class GameObject;
class Mesh;
class Text;
}  // namespace ks

// A child `name` of `parent` at `localPos` drawing `mesh` in a material of its own in `color`.
ks::GameObject* Solid(ks::World& w, const std::string& name, ks::GameObject* parent,
                      ks::Vec3 localPos, const std::shared_ptr<ks::Mesh>& mesh, ks::Color color);

// A world-space label `name` at `localPos` under `parent`, showing `text` at `fontSize`.
ks::Text* WorldLabel(ks::World& w, const std::string& name, ks::GameObject* parent,
                     ks::Vec3 localPos, std::string text, float fontSize);

// A child "Label" stretched over `parent`, showing `caption` at `fontSize`.
ks::Text* FillLabel(ks::World& w, ks::GameObject* parent, std::string caption, float fontSize);
