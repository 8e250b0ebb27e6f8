// The glass bridge template: a start platform at height 11, five pairs of see-through panels
// along +z to an end platform, the two jump buttons on a canvas of their own, the four camera
// poses and the crowd's places. Every designer value of the mode lives here.
#include "content/bridge/BridgeMode.h"

#include <memory>
#include <string>
#include <vector>

#include "content/SceneContext.h"
#include "content/ScenePieces.h"
#include "gameflow/CameraTransform.h"
#include "look/HallDressing.h"
#include "modes/bridge/Glass.h"
#include "modes/bridge/GlassBridgeController.h"
#include "modes/bridge/GlassBridgeStarter.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shapes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using ks::Color;
using ks::GameObject;
using ks::Vec2;
using ks::Vec3;

// ---- layout (world units; the bridge runs along +z at the platform's height) ----------------
constexpr float kDeckY = 11.0f;  // the top of the platforms, where the crowd stands
constexpr Vec3 kStartPlatformSize{7, 1, 5};
constexpr float kFirstPairZ = 5.0f;
constexpr float kPairStep = 3.2f;
constexpr float kPanelX = 1.1f;  // either side of the centre line
constexpr Vec3 kPanelSize{1.8f, 0.1f, 1.8f};
constexpr int kPairs = 5;
constexpr float kEndZ = kFirstPairZ + kPairStep * kPairs + 1.5f;
constexpr Vec3 kEndPlatformSize{6, 1, 4};

constexpr Color kPlatform{0.45f, 0.45f, 0.52f, 1};
constexpr Color kEndPlatform{0.95f, 0.8f, 0.3f, 1};
// White, so that a breaking panel looks exactly like a holding one once the showing is over.
constexpr Color kGlass{1, 1, 1, 0.35f};
constexpr Color kButton{0.15f, 0.6f, 0.9f, 0.9f};
// The scenery around the drop: steel rails under the panels, pillars, the floor far below.
constexpr Color kSteel{0.30f, 0.33f, 0.40f, 1};
constexpr Color kPillar{0.38f, 0.36f, 0.45f, 1};
constexpr Color kFloor{0.10f, 0.11f, 0.18f, 1};
constexpr Color kFloorMark{0.17f, 0.20f, 0.30f, 1};
constexpr float kRailX = kPanelX + kPanelSize.x * 0.5f + 0.1f;
constexpr float kFloorThickness = 1.0f;

// A panel's origin is its top face: a jump lands on the glass rather than half inside it.
std::shared_ptr<ks::Mesh> PanelMesh() {
    auto box = ks::Shapes::Box(kPanelSize);
    std::vector<Vec3> vertices = box->vertices();
    for (Vec3& v : vertices) v.y -= kPanelSize.y * 0.5f;
    box->SetVertices(vertices);
    return box;
}

GameObject* Panel(ks::World& w, const std::string& name, GameObject* parent, Vec3 top,
                  const std::shared_ptr<ks::Mesh>& mesh) {
    GameObject* o = w.CreateObject(name, parent);
    o->transform().SetPosition(top);
    o->AddComponent<ks::MeshFilter>()->SetMesh(mesh);
    auto material = std::make_shared<ks::Material>(name, kGlass);
    material->transparent = true;
    o->AddComponent<ks::MeshRenderer>()->sharedMaterial = material;
    auto* collider = o->AddComponent<ks::BoxCollider>();
    collider->SetSize(kPanelSize);
    collider->SetCenter(Vec3(0, -kPanelSize.y * 0.5f, 0));
    return o;
}

// Scenery only: no collider, so nothing of it meets a jump or a fall.
GameObject* Prop(ks::World& w, const std::string& name, GameObject* parent, Vec3 pos, Vec3 size,
                 Color color) {
    GameObject* o = w.CreateObject(name, parent);
    o->transform().SetPosition(pos);
    o->AddComponent<ks::MeshFilter>()->SetMesh(ks::Shapes::Box(size));
    o->AddComponent<ks::MeshRenderer>()->sharedMaterial =
        std::make_shared<ks::Material>(name, color);
    return o;
}

// The frame the panels rest in, the pillars under the platforms and the floor of the drop.
void BuildScenery(ks::World& w, GameObject* mode) {
    const float railStart = kStartPlatformSize.z * 0.5f;
    const float railEnd = kEndZ - kEndPlatformSize.z * 0.5f;
    const float railMid = (railStart + railEnd) * 0.5f;
    const float railY = kDeckY - kPanelSize.y - 0.1f;
    for (float x : {-kRailX, 0.0f, kRailX})
        Prop(w, x < 0 ? "RailLeft" : (x > 0 ? "RailRight" : "RailMiddle"), mode,
             Vec3(x, railY, railMid), Vec3(x == 0 ? 0.3f : 0.2f, 0.2f, railEnd - railStart),
             kSteel);
    for (int k = 0; k < kPairs; ++k)
        Prop(w, "Crossbar" + std::to_string(k), mode,
             Vec3(0, railY - 0.05f, kFirstPairZ + kPairStep * static_cast<float>(k)),
             Vec3(2 * kRailX + 0.2f, 0.12f, 0.16f), kSteel);
    const float pillarHeight = kDeckY - 1;
    for (float z : {0.0f, kEndZ})
        Prop(w, z == 0 ? "StartPillar" : "EndPillar", mode, Vec3(0, pillarHeight * 0.5f, z),
             Vec3(2.2f, pillarHeight, 2.2f), kPillar);
    // The floor of the drop is solid and thick, so that a body falling through a broken panel
    // lands on it at full speed: the bridge does not rely on any other mode's ground.
    GameObject* floor =
        Prop(w, "Floor", mode, Vec3(0, -0.05f, kEndZ * 0.5f), Vec3(60, 0.1f, 80), kFloor);
    auto* floorBody = floor->AddComponent<ks::BoxCollider>();
    floorBody->SetSize(Vec3(60, kFloorThickness, 80));
    floorBody->SetCenter(Vec3(0, 0.05f - kFloorThickness * 0.5f, 0));
    // Faint lines on the floor make the depth of the drop readable from the deck.
    for (int i = 0; i < 6; ++i)
        Prop(w, "FloorMark" + std::to_string(i), mode,
             Vec3(0, 0.01f, -6.0f + 7.0f * static_cast<float>(i)), Vec3(40, 0.02f, 0.25f),
             kFloorMark);
}

// A platform: drawn and solid.
GameObject* Slab(ks::World& w, const std::string& name, GameObject* parent, Vec3 pos, Vec3 size,
                 Color color) {
    GameObject* o = Prop(w, name, parent, pos, size, color);
    o->AddComponent<ks::BoxCollider>()->SetSize(size);
    return o;
}

CameraTransform Pose(Vec3 followOffset, Vec3 eulerAngle, float fov, float duration) {
    CameraTransform pose;
    pose.followOffset = followOffset;
    pose.eulerAngle = eulerAngle;
    pose.fov = fov;
    pose.duration = duration;
    return pose;
}

void JumpButton(ks::World& w, const char* name, GameObject* controls, float anchorX,
                const char* caption, GlassBridgeController* controller, int dir) {
    GameObject* o = w.CreateObject(name, controls);
    auto* rect = o->AddComponent<ks::RectTransform>();
    rect->anchorMin = Vec2(anchorX, 0.12f);
    rect->anchorMax = Vec2(anchorX, 0.12f);
    rect->sizeDelta = Vec2(360, 220);
    o->AddComponent<ks::Image>()->color = kButton;
    o->AddComponent<ks::Button>()->onClick.AddListener(
        [c = ks::Ref<GlassBridgeController>(controller), dir] {
            if (auto* bridge = c.get()) bridge->Jump(dir);
        });
    // Left / Right and the shoulder buttons press it too.
    o->AddComponent<ks::KeyShortcut>()->action =
        dir == 0 ? ks::Action::JumpLeft : ks::Action::JumpRight;
    FillLabel(w, o, caption, 56);
}

GameObject* BuildBridge(ks::World& w) {
    GameObject* mode = w.CreateObject("Mode2");
    auto* c = mode->AddComponent<GlassBridgeController>();
    c->totalTime = 30;
    c->delayViewGlassCanWalk = 2;
    // The rig follows nothing, so each offset is where the camera stands.
    c->initCmTran = Pose(Vec3(0, 17, -11), Vec3(30, 0, 0), 50, 0);
    c->viewGlassCanWalkCmTran = Pose(Vec3(0, 26, 4), Vec3(65, 0, 0), 55, 1);
    // The player stands in the lower third, above the jump buttons, with the bridge ahead.
    c->followPlayerCmTran = Pose(Vec3(0, 18, -7), Vec3(25, 0, 0), 55, 1);
    c->winCmTran = Pose(Vec3(0, 13.5f, kEndZ + 6), Vec3(20, 180, 0), 45, 1);
    // From beside the bridge, outside its rails, down into the drop: the broken panel near the
    // top of the screen and the floor the player lands on near the bottom.
    c->fallCmTran = Pose(Vec3(-11, 2, -6), Vec3(28, 61, 0), 55, 0.5f);
    c->cameraTransformEditor = c->viewGlassCanWalkCmTran;
    c->characterRemainingNum = 8;
    // The player comes first in the crowd and takes the front spot, nearest the bridge.
    c->characterPos = {{0, 0, 1.8f}, {-1.6f, 0, 1.2f},  {1.6f, 0, 1.2f},  {-2.6f, 0, 0},
                       {2.6f, 0, 0}, {-1.0f, 0, -0.6f}, {1.0f, 0, -0.6f}, {0, 0, -1.6f}};
    c->jumpPower = 1.2f;
    c->jumpDuration = 0.6f;

    Slab(w, "StartPlatform", mode, Vec3(0, kDeckY - 0.5f, 0), kStartPlatformSize, kPlatform);
    const std::shared_ptr<ks::Mesh> panelMesh = PanelMesh();
    for (int k = 0; k < kPairs; ++k) {
        for (int side = 0; side < 2; ++side) {
            const int index = 2 * k + side;
            const Vec3 top(side == 0 ? -kPanelX : kPanelX, kDeckY,
                           kFirstPairZ + kPairStep * static_cast<float>(k));
            GameObject* panel = Panel(w, "Glass" + std::to_string(index), mode, top, panelMesh);
            c->glasses.emplace_back(panel->AddComponent<Glass>());
        }
    }
    Slab(w, "EndPlatform", mode, Vec3(0, kDeckY - 0.5f, kEndZ), kEndPlatformSize, kEndPlatform);
    BuildScenery(w, mode);
    mode->AddComponent<HallDressing>();
    GameObject* end = w.CreateObject("EndPoint", mode);
    end->transform().SetPosition(Vec3(0, kDeckY, kEndZ));
    c->endPoint = &end->transform();

    // The controls draw beneath the main canvas, so that every popup and panel there (the lose
    // and win popups, the pause panel) covers them and takes their taps; the bridge rests the
    // stick, whose area would take them, while they are shown.
    GameObject* controls = w.CreateObject("JumpControls", mode);
    controls->AddComponent<ks::Canvas>()->sortingOrder = -1;
    JumpButton(w, "JumpLeftButton", controls, 0.25f, "LEFT", c, 0);
    JumpButton(w, "JumpRightButton", controls, 0.75f, "RIGHT", c, 1);
    controls->SetActive(false);
    c->controlButton = controls;

    // After the controller, so that its visit reset has run when the mode begins.
    mode->AddComponent<GlassBridgeStarter>()->controller = c;
    return mode;
}

}  // namespace

void RegisterBridgeModeTemplate(SceneContext& ctx) {
    ctx.world.Service<ks::AssetRegistry>().Register("Assets/Prefabs/Mode/Mode2.prefab",
                                                    [](ks::World& w) { return BuildBridge(w); });
}
