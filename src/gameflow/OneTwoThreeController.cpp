// The light mode's camera pose: applied at once whenever the mode is enabled.
#include "gameflow/OneTwoThreeController.h"

#include "gameflow/GameManager.h"
#include "platform/core/Reflection.h"

void OneTwoThreeController::OnEnable() {
    if (GameManager* gm = GameManager::Instance.get())
        gm->SettingCameraView(followOffset, eulerAngle, fieldOfView);
}

KS_REFLECT(OneTwoThreeController) {
    t.Field("followOffset", &OneTwoThreeController::followOffset);
    t.Field("eulerAngle", &OneTwoThreeController::eulerAngle);
    t.Field("fieldOfView", &OneTwoThreeController::fieldOfView);
}
