// The glass bridge template: a start platform at height 11, five pairs of see-through panels
// along +z to an end platform, the two jump buttons on a canvas of their own, the four camera
// poses and the crowd's places. Every designer value of the mode lives here.
#include "content/bridge/BridgeMode.h"

#include <memory>
#include <string>

#include "content/SceneContext.h"
#include "gameflow/CameraTransform.h"
#include "modes/bridge/Glass.h"
#include "modes/bridge/GlassBridgeController.h"
#include "modes/bridge/GlassBridgeStarter.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shapes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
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

GameObject* Slab(ks::World& w, const std::string& name, GameObject* parent, Vec3 pos, Vec3 size,
                 Color color, bool transparent) {
    GameObject* o = w.CreateObject(name, parent);
    o->transform().SetPosition(pos);
    o->AddComponent<ks::MeshFilter>()->SetMesh(ks::Shapes::Box(size));
    auto material = std::make_shared<ks::Material>(name, color);
    material->transparent = transparent;
    o->AddComponent<ks::MeshRenderer>()->sharedMaterial = material;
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
    GameObject* label = w.CreateObject("Label", o);
    auto* labelRect = label->AddComponent<ks::RectTransform>();
    labelRect->anchorMin = Vec2(0);
    labelRect->anchorMax = Vec2(1);
    labelRect->sizeDelta = Vec2(0);
    auto* text = label->AddComponent<ks::Text>();
    text->text = caption;
    text->fontSize = 56;
}

GameObject* BuildBridge(ks::World& w) {
    GameObject* mode = w.CreateObject("Mode2");
    auto* c = mode->AddComponent<GlassBridgeController>();
    c->totalTime = 30;
    c->delayViewGlassCanWalk = 2;
    // The rig follows nothing, so each offset is where the camera stands.
    c->initCmTran = Pose(Vec3(0, 15, -7), Vec3(30, 0, 0), 50, 0);
    c->viewGlassCanWalkCmTran = Pose(Vec3(0, 26, 4), Vec3(65, 0, 0), 55, 1);
    c->followPlayerCmTran = Pose(Vec3(0, 19, -4), Vec3(30, 0, 0), 55, 1);
    c->winCmTran = Pose(Vec3(0, 13.5f, kEndZ + 6), Vec3(20, 180, 0), 45, 1);
    c->cameraTransformEditor = c->viewGlassCanWalkCmTran;
    c->characterRemainingNum = 8;
    // The player comes first in the crowd and takes the front spot, nearest the bridge.
    c->characterPos = {{0, 0, 1.8f}, {-1.6f, 0, 1.2f},  {1.6f, 0, 1.2f},  {-2.6f, 0, 0},
                       {2.6f, 0, 0}, {-1.0f, 0, -0.6f}, {1.0f, 0, -0.6f}, {0, 0, -1.6f}};
    c->jumpPower = 1.2f;
    c->jumpDuration = 0.6f;

    Slab(w, "StartPlatform", mode, Vec3(0, kDeckY - 0.5f, 0), kStartPlatformSize, kPlatform, false);
    for (int k = 0; k < kPairs; ++k) {
        for (int side = 0; side < 2; ++side) {
            const int index = 2 * k + side;
            const Vec3 pos(side == 0 ? -kPanelX : kPanelX, kDeckY - kPanelSize.y * 0.5f,
                           kFirstPairZ + kPairStep * static_cast<float>(k));
            GameObject* panel =
                Slab(w, "Glass" + std::to_string(index), mode, pos, kPanelSize, kGlass, true);
            c->glasses.emplace_back(panel->AddComponent<Glass>());
        }
    }
    Slab(w, "EndPlatform", mode, Vec3(0, kDeckY - 0.5f, kEndZ), kEndPlatformSize, kEndPlatform,
         false);
    GameObject* end = w.CreateObject("EndPoint", mode);
    end->transform().SetPosition(Vec3(0, kDeckY, kEndZ));
    c->endPoint = &end->transform();

    // The controls draw over the main canvas so that its joystick area does not take the taps.
    GameObject* controls = w.CreateObject("JumpControls", mode);
    controls->AddComponent<ks::Canvas>()->sortingOrder = 1;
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
