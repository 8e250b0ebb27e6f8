/*
 * Builds common scene objects in one call: a coloured mesh, a text placed in the world and a
 * caption that fills its parent. Each helper creates an object under the given parent and adds its
 * components; the label helpers return the text component, not the object.
 */
#include "content/ScenePieces.h"

#include <utility>

#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

ks::GameObject* Solid(ks::World& w, const std::string& name, ks::GameObject* parent,
                      ks::Vec3 localPos, const std::shared_ptr<ks::Mesh>& mesh, ks::Color color) {
    ks::GameObject* o = w.CreateObject(name, parent);
    o->transform().SetLocalPosition(localPos);
    o->AddComponent<ks::MeshFilter>()->SetMesh(mesh);
    // Each call makes its own material, so recolouring one solid leaves others alone, while the
    // mesh may be shared between them.
    o->AddComponent<ks::MeshRenderer>()->sharedMaterial =
        std::make_shared<ks::Material>(name, color);
    return o;
}

ks::Text* WorldLabel(ks::World& w, const std::string& name, ks::GameObject* parent,
                     ks::Vec3 localPos, std::string text, float fontSize) {
    ks::GameObject* o = w.CreateObject(name, parent);
    o->transform().SetLocalPosition(localPos);
    auto* label = o->AddComponent<ks::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    return label;
}

ks::Text* FillLabel(ks::World& w, ks::GameObject* parent, std::string caption, float fontSize) {
    ks::GameObject* label = w.CreateObject("Label", parent);
    auto* rect = label->AddComponent<ks::RectTransform>();
    // The rect follows the parent's size, so no size or position is passed in.
    rect->StretchToParent();
    auto* text = label->AddComponent<ks::Text>();
    text->text = std::move(caption);
    text->fontSize = fontSize;
    return text;
}
