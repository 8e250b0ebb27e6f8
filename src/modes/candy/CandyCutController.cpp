// The candy mode's flow: seating and framing when shown, the choice, the candy's load, the cut
// camera and start sequence, the force-bar pointer, the clock and the win presentation.
#include "modes/candy/CandyCutController.h"

#include <algorithm>
#include <cmath>

#include "audiofx/SoundManager.h"
#include "characters/CharacterManager.h"
#include "gameflow/GameManager.h"
#include "gameflow/PopupAnim.h"
#include "gameflow/ScaleCamera.h"
#include "modes/candy/Candy.h"
#include "modes/candy/Needle.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/path/SplineFollower.h"
#include "platform/render/VirtualCamera.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/tween/Tweens.h"
#include "services/AnalyticEvent.h"

// Runs one visit to the candy mode, from the choice of a candy to the loss or the win close-up.
// SelectCandy starts two things side by side, the popup closing with the cut camera move after it
// and the asynchronous load; StartWhenCandyLoaded joins them before the guide is drawn, the needle
// is placed and StartCut opens play. Update turns taps into posInForceBar, which the needle reads
// to choose its speed and force. The popup, camera and needle callbacks check again that the
// controller is alive and enabled, and OnDisable resets the visit's state.
std::string CandyCutController::CandyKey(const std::string& nameCandy) {
    return std::string(kCandyKeyPrefix) + nameCandy + kCandyKeySuffix;
}

// ---- lifecycle -------------------------------------------------------------------------------

void CandyCutController::Awake() {
    // Only a first attempt: if the game manager does not exist yet, StartCandyCutCallback looks
    // for the camera again.
    if (GameManager* gm = GameManager::Instance.get()) cmCam = gm->cmCam;
}

void CandyCutController::OnEnable() {
    OrderCharacter();
    // A manager assigned beforehand is kept; only an empty reference is filled from the singleton.
    if (!gameManager) gameManager = GameManager::Instance.get();
    if (GameManager* gm = gameManager.get()) gm->SetTimeIntoText(totalPlayTime);
}

void CandyCutController::OnDisable() {
    if (ks::GameObject* bar = forceBar.get()) bar->SetActive(false);
    if (ks::GameObject* hint = tutorialObj.get()) hint->SetActive(false);
    isStarted = false;
    posInForceBar = 0;
    // Each visit loads its own candy, so the instance is destroyed here. With the reference
    // cleared, the pointer step is skipped until the next candy is in place.
    if (Candy* c = candy.get()) world().Destroy(&c->gameObject());
    candy = nullptr;
    // A push still under way would otherwise carry the pointer off the reset bar.
    pushing_ = false;
    if (ks::Transform* pointer = triangle.get(); pointer && startPoint)
        pointer->SetPosition(startPoint->position());
    candyChosen_ = false;
    ++visit_;
}

void CandyCutController::Update() {
    StepForceBarPointer();
}

// ---- showing the mode ------------------------------------------------------------------------

void CandyCutController::OrderCharacter() {
    if (CharacterManager* crowd = CharacterManager::Instance.get())
        crowd->OrderCharacter_CandyCutMode();
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    gm->SettingCameraView(followOffsetCandyMode, angleEulerCandyMode, fovCandyMode);
    gm->selectCandy = selectPopupAnim;
}

// ---- the choice and the load -----------------------------------------------------------------

void CandyCutController::SelectCandy(std::string nameCandy) {
    if (!isActiveAndEnabled()) {
        ks::Log::Warning("CandyCutController: the candy mode is not shown; choice of '" +
                         nameCandy + "' ignored");
        return;
    }
    if (candyChosen_) {
        ks::Log::Info("CandyCutController: a candy is already chosen; '" + nameCandy + "' ignored");
        return;
    }
    // The choice "Star" gives the key Assets/Prefabs/CandyMode/Star.prefab. The key is checked
    // before candyChosen_ is set, so a name without a template leaves the player free to choose
    // again.
    const std::string key = CandyKey(nameCandy);
    auto& assets = world().Service<ks::AssetRegistry>();
    if (!assets.Has(key)) {
        ks::Log::Warning("CandyCutController: no candy template '" + key + "'; choice ignored");
        return;
    }
    // From here a second choice is refused, even while the popup is still closing or the load is
    // pending.
    candyChosen_ = true;
    if (AnalyticEvent* analytics = AnalyticEvent::Instance.get())
        analytics->PushEventModeName(AnalyticEvents::PLAY_);
    ks::Ref<CandyCutController> self(this);
    if (PopupAnim* popup = selectPopupAnim.get()) {
        popup->DeactiveAction(false, [self] {
            // The mode can be left while the popup closes; the cut framing must not then be forced
            // on the game manager's camera.
            if (auto* c = self.get(); c && c->isActiveAndEnabled()) c->StartCandyCutCallback();
        });
    } else {
        StartCandyCutCallback();
    }
    // Copied so that the callback can compare the visit that asked with the one current when the
    // load ends. A load begun in visit 0 and finished after one OnDisable finds visit_ at 1 and is
    // dropped, even if the mode is shown again by then; an enabled check alone would let it
    // through.
    const int visit = visit_;
    assets.LoadAsync(key, [self, visit](const ks::Template* handle) {
        // A load that ends after the mode was left belongs to no visit.
        if (auto* c = self.get(); c && c->visit_ == visit) c->OnLoadDone(handle);
    });
}

void CandyCutController::OnLoadDone(const ks::Template* handle) {
    if (!handle) {
        ks::Log::Error("CandyCutController: the chosen candy failed to load");
        return;
    }
    ks::GameObject* made =
        handle->Instantiate(world(), spawnCandyPos, ks::math::Identity(), &transform());
    Candy* loaded = made ? made->GetComponent<Candy>() : nullptr;
    if (!loaded) {
        ks::Log::Error("CandyCutController: template '" + handle->key() + "' has no Candy");
        if (made) world().Destroy(made);
        return;
    }
    // Setting candy releases the wait in StartWhenCandyLoaded and lets the pointer step run. It is
    // set only once the Candy component has been found, and the needle is fitted below in the same
    // call, so the start sequence finds the follower already on this candy's path.
    candy = loaded;
    Needle* n = needle.get();
    if (!n) return;
    // The needle stays while candies come and go, so path and rotation offset are set again for
    // each one. InitPos and GrowCutLine read the path from the follower, not from the candy.
    if (ks::SplineFollower* follower = n->splineFollower.get()) {
        follower->spline = loaded->splineComputer;
        follower->rotationOffset = ks::Vec3(0, loaded->needleoffsetY, 0);
    }
    n->transform().SetEulerAngles(loaded->needleAngle);
}

// ---- the cut camera and the start sequence ---------------------------------------------------

void CandyCutController::StartCandyCutCallback() {
    if (!cmCam)
        if (GameManager* gm = GameManager::Instance.get()) cmCam = gm->cmCam;
    ks::VirtualCamera* cam = cmCam.get();
    // With no camera to move, the flow goes straight to the arrival step, so play can still start.
    if (!cam) {
        OnCutCameraArrived();
        return;
    }
    // The tweens run on in the world's registry after this method returns, so their getters and
    // setters hold Refs and do nothing once the camera is gone.
    ks::Ref<ks::VirtualCamera> rig(cam);
    ks::Ref<ks::Transform> rigTransform(&cam->transform());
    auto& tweens = world().tweens();
    tweens
        .To([rig] { return rig ? rig->followOffset : ks::Vec3(0); },
            [rig](ks::Vec3 v) {
                if (auto* r = rig.get()) r->followOffset = v;
            },
            followOffsetCut, kCutCameraMoveSeconds)
        .SetTarget(cam);
    tweens
        .To(
            [rigTransform] {
                return rigTransform ? rigTransform->rotation() : ks::math::Identity();
            },
            [rigTransform](ks::Quat q) {
                if (auto* t = rigTransform.get()) t->SetRotation(q);
            },
            ks::math::FromEuler(eulerAngleCut), kCutCameraMoveSeconds)
        .SetTarget(cam);
    ks::Ref<CandyCutController> self(this);
    // Three tweens run together: offset and rotation take 1 second, the field of view 2. The
    // arrival callback hangs on this one because it ends last; on either of the others the guide
    // would start drawing while the camera still zooms. The scaler is read once, when the tween is
    // made.
    tweens
        .To([rig] { return rig ? rig->fieldOfView : 0.0f; },
            [rig](float fov) {
                if (auto* r = rig.get()) r->fieldOfView = fov;
            },
            fovCut * ScaleCamera::scaler, kCutFieldOfViewSeconds)
        .SetTarget(cam)
        .OnComplete([self] {
            // The move outlives the mode when it is left meanwhile.
            if (auto* c = self.get(); c && c->isActiveAndEnabled()) c->OnCutCameraArrived();
        });
}

void CandyCutController::OnCutCameraArrived() {
    StartRoutine(StartWhenCandyLoaded());
}

ks::Routine CandyCutController::StartWhenCandyLoaded() {
    // A load that beat the camera goes straight on; only a slower one suspends the routine until
    // OnLoadDone sets candy.
    if (!candy) {
        ks::Log::Info("CandyCutController: waiting for the candy to load");
        co_await ks::Wait::Until([this] { return static_cast<bool>(candy); });
    }
    RunStartSequence();
}

// Chains its steps by callbacks: the candy draws its guide, the needle moves to the start of the
// outline, then StartCut opens play. With no needle, play opens right after the guide. The mode
// can be left during either animation, and without the checks in the callbacks a hidden mode would
// show its bar and start the countdown.
void CandyCutController::RunStartSequence() {
    Candy* c = candy.get();
    if (!c) return;
    ks::Ref<CandyCutController> self(this);
    c->SetupInitCandy([self] {
        CandyCutController* controller = self.get();
        if (!controller || !controller->isActiveAndEnabled()) return;
        Needle* n = controller->needle.get();
        if (!n) {
            controller->StartCut();
            return;
        }
        n->InitPos([self] {
            if (auto* cc = self.get(); cc && cc->isActiveAndEnabled()) cc->StartCut();
        });
    });
}

// Opens play. isStarted is the switch that Needle::IsActiveCutting tests: until it is set the
// needle idles, wherever the pointer stands.
void CandyCutController::StartCut() {
    isStarted = true;
    if (ks::GameObject* bar = forceBar.get()) bar->SetActive(true);
    if (ks::GameObject* hint = tutorialObj.get()) hint->SetActive(true);
    if (CharacterManager* crowd = CharacterManager::Instance.get())
        crowd->SetActiveAllCharacter(false);
    StartCountdownPlayGame();
}

void CandyCutController::StartCountdownPlayGame() {
    GameManager* gm = gameManager.get();
    if (!gm) return;
    ks::Ref<CandyCutController> self(this);
    // This callback is the time-out path. Needle::Lose sets isLose, which stops the cutting and,
    // through IsAttemptOver, the pointer; this controller's own Lose takes down the bar and the
    // hint.
    gm->CountdownPlayGame([self] {
        if (GameManager* g = GameManager::Instance.get()) g->ShowLose();
        CandyCutController* c = self.get();
        if (Needle* n = c ? c->needle.get() : nullptr) n->Lose();
        if (c) c->Lose();
        if (SoundManager* sound = SoundManager::Instance.get())
            sound->PlaySingleSoundFx(SingleSoundFx::Shoot, false);
    });
}

// Reached from the countdown and from the needle's last crack. It only hides things; the lost
// state itself is the needle's isLose.
void CandyCutController::Lose() {
    if (ks::GameObject* bar = forceBar.get()) bar->SetActive(false);
    // A hint still up because no tap came would otherwise stand over the lose popup.
    if (ks::GameObject* hint = tutorialObj.get()) hint->SetActive(false);
}

// ---- the force-bar pointer -------------------------------------------------------------------

bool CandyCutController::IsPointerStepSkipped() const {
    // Before a candy is in place there is nothing to cut and no bar to read.
    return !candy || IsAttemptOver();
}

// Reads candy without a check, so it may be called only while a candy is set; IsPointerStepSkipped
// ensures this by testing candy first. Several flags are asked because the endings set different
// ones: BreakAll sets isBreakAll, the end of the outline isWin, a time-out isLose.
bool CandyCutController::IsAttemptOver() const {
    if (candy->isBreakAll) return true;
    if (const Needle* n = needle.get(); n && (n->isWin || n->isLose)) return true;
    const GameManager* gm = gameManager.get();
    return gm && (gm->isGameOver || gm->isWin);
}

// One frame of the pointer: a tap opens or extends a push, the pointer then moves along the push
// or sinks towards startPoint, and posInForceBar is taken from where it ends up. Pushes and the
// bar value use world x only.
void CandyCutController::StepForceBarPointer() {
    if (IsPointerStepSkipped()) return;
    ks::Transform* pointer = triangle.get();
    const ks::Transform* start = startPoint.get();
    const ks::Transform* end = endPoint.get();
    if (!pointer || !start || !end) return;
    const float startX = start->position().x;
    const float endX = end->position().x;
    const ks::Input* input = world().FindService<ks::Input>();
    const bool tapped = input && input->GetTapDown();
    if (tapped) {
        // A push under way ends at its own target: the new step starts from there, not from
        // where the pointer happens to be.
        const float from = pushing_ ? pushToX_ : pointer->position().x;
        // On a bar from x 0 to 10 with offsetX 2, a tap at 3 aims at 5. A second tap while the
        // pointer passes 4 aims at 7, not 6, and the push starts afresh from 4 with its full time.
        // A tap at 9 is held at 10. std::clamp needs its lower bound first, hence min and max.
        pushToX_ = std::clamp(from + offsetX, std::min(startX, endX), std::max(startX, endX));
        pushFromX_ = pointer->position().x;
        pushElapsed_ = 0;
        pushing_ = true;
        if (ks::GameObject* hint = tutorialObj.get(); hint && hint->activeSelf())
            hint->SetActive(false);
    }
    pointer->SetPosition(NextPointerPosition(pointer->position(), start->position()));
    const float span = endX - startX;
    // Read after the move, so the needle gets the pointer's new place. With the start at 2 and the
    // end at 10, a pointer at 4 gives 2 / 8 = 0.25. A bar of no length gives 0 instead of a
    // division by zero.
    posInForceBar = span != 0 ? std::abs(pointer->position().x - startX) / span : 0;
}

// Besides working out the place, this advances the push's clock, so it must be called once a frame
// and not used as a plain query.
ks::Vec3 CandyCutController::NextPointerPosition(ks::Vec3 at, ks::Vec3 startPos) {
    // Sinks back by a distance per frame.
    if (!pushing_) return ks::math::MoveTowards(at, startPos, speedBackStart);
    // The push eases out over its time, as the game's moves do, and starts on the tap's own
    // frame, so the frame of a tap never shows the pointer lower than the frame before.
    pushElapsed_ += world().time().deltaTime();
    // Halfway through the 0.3 second push, at 0.15, t is 0.5. The cap makes a long frame end on
    // the target instead of beyond it. pushing_ is cleared in that same frame, so sinking begins
    // with the next one.
    const float t = std::min(1.0f, pushElapsed_ / kTapMoveSeconds);
    if (t >= 1) pushing_ = false;
    at.x = pushFromX_ + (pushToX_ - pushFromX_) * ks::EvaluateEase(ks::Ease::Default, t);
    return at;
}

// ---- the win presentation --------------------------------------------------------------------

void CandyCutController::SettingWin(ks::Vec3 candyPosWin, ks::Vec3 candyAngleWin, float duration) {
    // The close-up is the candy's: the bar and the hint would fill the screen in front of it.
    if (ks::GameObject* bar = forceBar.get()) bar->SetActive(false);
    if (ks::GameObject* hint = tutorialObj.get()) hint->SetActive(false);
    Candy* c = candy.get();
    ks::GameObject* body = c ? c->core.get() : nullptr;
    if (!body) return;
    // Move and turn run together over the same time. The spin starts only when the turn has ended,
    // so that the two never set the body's rotation against each other.
    ks::Tweens::LocalMove(body->transform(), candyPosWin, duration);
    ks::Ref<CandyCutController> self(this);
    ks::Tweens::LocalRotate(body->transform(), candyAngleWin, duration)
        .OnComplete([self, candyAngleWin, duration] {
            if (auto* cc = self.get(); cc && cc->isActiveAndEnabled())
                cc->StartRoutine(cc->RotateCandy(candyAngleWin, duration));
        });
}

ks::Routine CandyCutController::RotateCandy(ks::Vec3 candyAngleWin, float /*duration*/) {
    float timer = 0;
    while (timer < kWinSpinSeconds) {
        co_await ks::Wait::FixedStep();
        // Fetched again after each wait, because the candy can be destroyed between two steps; the
        // routine then ends quietly.
        Candy* c = candy.get();
        ks::GameObject* body = c ? c->core.get() : nullptr;
        if (!body) co_return;
        body->transform().RotateSelf(ks::Vec3(kWinSpinDegreesPerStep, 0, 0));
        timer += world().time().deltaTime();
    }
    // The spin stops at whatever angle its steps add up to, so a last short tween brings the body
    // back to the exact win angle.
    Candy* c = candy.get();
    if (ks::GameObject* body = c ? c->core.get() : nullptr)
        ks::Tweens::LocalRotate(body->transform(), candyAngleWin, kWinSettleSeconds);
}

KS_REFLECT(CandyCutController) {
    using C = CandyCutController;
    t.Field("gameManager", &C::gameManager);
    t.Field("selectPopupAnim", &C::selectPopupAnim);
    t.Field("spawnCandyPos", &C::spawnCandyPos);
    t.Field("cmCam", &C::cmCam);
    t.Field("followOffsetCut", &C::followOffsetCut);
    t.Field("eulerAngleCut", &C::eulerAngleCut);
    t.Field("fovCut", &C::fovCut);
    t.Field("candy", &C::candy);
    t.Field("startPoint", &C::startPoint);
    t.Field("endPoint", &C::endPoint);
    t.Field("triangle", &C::triangle);
    t.Field("offsetX", &C::offsetX);
    t.Field("speedBackStart", &C::speedBackStart);
    t.Field("needle", &C::needle);
    t.Field("posInForceBar", &C::posInForceBar);
    t.Field("isStarted", &C::isStarted);
    t.Field("forceBar", &C::forceBar);
    t.Field("totalPlayTime", &C::totalPlayTime);
    t.Field("tutorialObj", &C::tutorialObj);
    t.Field("followOffsetCandyMode", &C::followOffsetCandyMode);
    t.Field("angleEulerCandyMode", &C::angleEulerCandyMode);
    t.Field("fovCandyMode", &C::fovCandyMode);
    // Registered through its getter alone, as the flag itself is private.
    t.Property("candyChosen", &C::IsCandyChosen);
    t.Method("OrderCharacter", &C::OrderCharacter);
    t.Method("SelectCandy", &C::SelectCandy);
    t.Method("StartCandyCutCallback", &C::StartCandyCutCallback);
    t.Method("StartCountdownPlayGame", &C::StartCountdownPlayGame);
    t.Method("Lose", &C::Lose);
    t.Method("SettingWin", &C::SettingWin);
}
