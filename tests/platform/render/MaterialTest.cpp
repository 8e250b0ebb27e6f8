// Materials are shared until a renderer asks for its own instance.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Reflection.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// Checks when a renderer draws with a shared Material and when with a copy of its own. The first
// material() call puts a copy into sharedMaterial, so edits made through it reach neither the
// original nor other renderers. That ownership ends when sharedMaterial is assigned again, and an
// instantiated object does not inherit it. The other tests cover the white fallback for a renderer
// with nothing assigned, and reading and writing the field as JSON through reflection.
TEST(Material, InstanceIsMadeOnFirstAskAndTouchesNoOtherRenderer) {
    test::TestWorld tw;
    auto shared = std::make_shared<Material>("Lamp", Color::White());
    auto* left = tw.Make("Left")->AddComponent<MeshRenderer>();
    auto* right = tw.Make("Right")->AddComponent<MeshRenderer>();
    left->sharedMaterial = right->sharedMaterial = shared;

    Material& own = left->material();
    own.color = Color::Green();
    EXPECT_TRUE(left->hasOwnMaterial());
    EXPECT_EQ(&left->material(), &own);  // made once
    // The instance takes the place of the shared pointer in this same field, so code that reads
    // sharedMaterial after material() sees the copy.
    EXPECT_NE(left->sharedMaterial, shared);
    EXPECT_EQ(own.name, "Lamp (Instance)");
    EXPECT_EQ(shared->color, Color::White());
    EXPECT_EQ(right->sharedMaterial->color, Color::White());
    EXPECT_FALSE(right->hasOwnMaterial());

    // A new shared material replaces the instance; asking again copies the new one.
    auto dead = std::make_shared<Material>("Dead", Color::Black());
    left->sharedMaterial = dead;
    // The assignment alone must end ownership; otherwise the edit below would go into "Dead"
    // itself.
    EXPECT_FALSE(left->hasOwnMaterial());
    left->material().color = Color::Red();
    EXPECT_EQ(dead->color, Color::Black());

    // A copied object shares what it was drawn with but asks for its own instance.
    GameObject* copy = tw->Instantiate(left->gameObject());
    auto* copied = copy->GetComponent<MeshRenderer>();
    EXPECT_FALSE(copied->hasOwnMaterial());
    copied->material().color = Color::Green();
    // Red here shows that the green went into a separate instance, although the copy began with
    // the same material.
    EXPECT_EQ(left->material().color, Color::Red());
}

TEST(Material, RendererWithoutMaterialGetsAWhiteOneAndAWarning) {
    test::TestWorld tw;
    auto* body = tw.Make("Body")->AddComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(body->material().color, Color::White());
    EXPECT_TRUE(test::TestWorld::Logged("Renderer on 'Body' has no material; using white"));
}

TEST(Material, SharedMaterialReadsAndWritesThroughReflection) {
    test::TestWorld tw;
    auto* r = tw.Make("R")->AddComponent<MeshRenderer>();
    r->sharedMaterial = std::make_shared<Material>("M", Color::Red());
    const FieldInfo* f = r->Type().FindField("sharedMaterial");
    ASSERT_NE(f, nullptr);
    const Json j = f->get(static_cast<const Object*>(r), {});
    EXPECT_EQ(j["color"], Json::array({1, 0, 0, 1}));
    std::string err;
    ASSERT_TRUE(f->set(static_cast<Object*>(r), Json{{"textureScale", {1, 4}}}, {}, err)) << err;
    EXPECT_EQ(r->sharedMaterial->textureScale, Vec2(1, 4));
}

}  // namespace
}  // namespace ks
