// A component with a field of every kind a scene file carries, and operations for connections,
// for the scene file tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace ks::test {

enum class ProbeMood { Calm, Angry };

class SceneProbe : public Component {
    KS_COMPONENT(SceneProbe, Component)

  public:
    int count = 3;
    float speed = 1.5f;
    std::string label = "probe";
    Vec3 offset{0};
    Color tint = Color::White();
    ProbeMood mood = ProbeMood::Calm;
    std::vector<int> table;
    Ref<Transform> target;
    Ref<SceneProbe> peer;
    std::vector<Ref<GameObject>> others;
    std::shared_ptr<Material> material;
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Mesh>> meshes;

    int hits = 0;
    bool lastOn = false;
    int countAtAwake = -1;  // what Awake saw: every value is in place before it runs

    void Awake() override { countAtAwake = count; }
    void Hit() { ++hits; }
    void Flip(bool on) {
        lastOn = on;
        ++hits;
    }
    void AddHits(int n) { hits += n; }
};

}  // namespace ks::test

KS_ENUM_NAMES(ks::test::ProbeMood, "Calm", "Angry")
