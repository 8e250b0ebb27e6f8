// The engine's services in the order their frame hooks run. Within each moment of the frame
// (see FrameLoop.cpp) the earlier service goes first:
//   frame start:      the ad, analytics and reachability clocks, then the UI's presses
//   fixed step:       physics and its callbacks
//   after tweens:     animators, then particles and trails
//   after LateUpdate: the camera rig, then particles and trails that face it, then audio heard
//                     from where the camera now is
//   end of frame:     input forgets this frame's presses
// Services of the game, which this layer cannot name, follow in the order they were made.
#include <typeindex>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/assets/SceneSignals.h"
#include "platform/audio/AudioMixer.h"
#include "platform/automation/ProtocolOps.h"
#include "platform/fx/FxSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/CameraRigSystem.h"
#include "platform/services/Services.h"
#include "platform/storage/SettingsService.h"
#include "platform/time/FrameLoop.h"
#include "platform/ui/SpriteTable.h"
#include "platform/ui/UIEventSystem.h"

namespace ks {

const std::vector<std::type_index>& EngineServiceOrder() {
    static const std::vector<std::type_index> order = {
        typeid(SettingsService), typeid(Services),        typeid(UIEventSystem),
        typeid(PhysicsWorld),    typeid(AnimationSystem), typeid(CameraRigSystem),
        typeid(FxSystem),        typeid(AudioMixer),      typeid(Input),
        typeid(SpriteTable),     typeid(AssetRegistry),   typeid(SceneConnections),
        typeid(ProtocolOps),
    };
    return order;
}

}  // namespace ks
