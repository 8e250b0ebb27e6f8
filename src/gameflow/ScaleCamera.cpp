/*
 * Works out how far the screen's aspect ratio is from 9:16, publishes the factor in the static
 * scaler and applies it to its own camera. This happens once in Awake; a later change of screen
 * size needs another call of ExecuteScaler.
 */
#include "gameflow/ScaleCamera.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/VirtualCamera.h"

void ScaleCamera::Awake() {
    mainCamera = GetComponent<ks::VirtualCamera>();
    originScaler = 0.5625f;
    ExecuteScaler();
}

void ScaleCamera::ExecuteScaler() {
    auto& input = world().Service<ks::Input>();
    const float width = static_cast<float>(input.screenWidth());
    const float height = static_cast<float>(input.screenHeight());
    newScaler = height > 0 ? width / height : originScaler;
    if (newScaler <= 0) newScaler = originScaler;
    // A 1080x2400 screen gives 0.45, so the factor is 0.5625 / 0.45 = 1.25 and a field of view of
    // 60 becomes 75. A zero width or height falls back to a factor of 1.
    scaler = originScaler / newScaler;
    if (auto* cam = mainCamera.get()) cam->fieldOfView = fieldOfView * scaler;
}

KS_REFLECT(ScaleCamera) {
    t.Field("mainCamera", &ScaleCamera::mainCamera);
    t.Field("fieldOfView", &ScaleCamera::fieldOfView);
    t.Field("originScaler", &ScaleCamera::originScaler);
    t.Field("newScaler", &ScaleCamera::newScaler);
    t.Method("ExecuteScaler", &ScaleCamera::ExecuteScaler);
}
