// What the scene builders hand each other while the game scene is made: the world, the launch
// options, the shared parents, and the managers each builder creates for the others to wire.
#pragma once

#include "content/GameLaunch.h"

namespace ks {
class World;
class GameObject;
class BoxCollider;
class VirtualCamera;
class Camera;
class Image;
}  // namespace ks
class GameManager;
class AdminController;
class CharacterManager;
class FinishLine;
class SoundManager;
class ObjectPooling;
class AdsManager;
class AnalyticEvent;
class PopupAnim;
class LightAutopilot;
class BridgeAutopilot;
class CandyAutopilot;

struct SceneContext {
    ks::World& world;
    const GameLaunch& launch;

    // Shared parents: the screen canvas, and the root of the 3D world objects.
    ks::GameObject* canvas = nullptr;
    ks::GameObject* root = nullptr;
    ks::GameObject* cameraRig = nullptr;  // the virtual camera rig, with ScaleCamera

    // Filled by the builders.
    GameManager* gameManager = nullptr;
    AdminController* adminController = nullptr;
    CharacterManager* characterManager = nullptr;
    FinishLine* finishLine = nullptr;
    ks::BoxCollider* startingLine = nullptr;
    ks::VirtualCamera* cmCam = nullptr;
    ks::Camera* mainCamera = nullptr;
    SoundManager* soundManager = nullptr;
    ObjectPooling* objectPooling = nullptr;
    AdsManager* adsManager = nullptr;
    AnalyticEvent* analyticEvent = nullptr;
    // The candy selection popup (with its dimming overlay as parent), registered by the candy
    // mode with the game manager; the candy builder adds one button per candy to it.
    PopupAnim* selectCandyPopup = nullptr;
    ks::GameObject* selectCandyOverlay = nullptr;

    // Each mode's autopilot, switched together by the season autopilot.
    LightAutopilot* lightAutopilot = nullptr;
    BridgeAutopilot* bridgeAutopilot = nullptr;
    CandyAutopilot* candyAutopilot = nullptr;
};
