// The needle's cutting step, crack rule, win and time-out, and its reset when the mode is left.
#include "modes/candy/Needle.h"

#include <algorithm>
#include <charconv>

#include "audiofx/SoundManager.h"
#include "gameflow/GameManager.h"
#include "modes/candy/Candy.h"
#include "modes/candy/CandyCutController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/path/SplineFollower.h"
#include "platform/path/SplineMesh.h"
#include "platform/path/SplinePath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "shared/Tags.h"

namespace {
// Particles of a band: 5 in the first band and 10 more in each band above it.
int CutParticlesOfBand(int band) {
    return 5 + 10 * band;
}
}  // namespace

void Needle::Awake() {
    splineFollower = GetComponent<ks::SplineFollower>();
    anim = GetComponent<ks::Animator>();
    // The resting pose that OnDisable puts back, taken here before InitPos or the follower has
    // moved the needle.
    startPos = transform().position();
    startEuler = transform().eulerAngles();
    cutEmission = cutPs;
    if (auto* follower = splineFollower.get()) {
        ks::Ref<Needle> self(this);
        // Reaching the end of the outline is the win. The callback is stored in the follower, so
        // it holds a Ref and checks that the needle still exists.
        follower->onEndReached = [self] {
            if (auto* n = self.get()) n->ShowWin();
        };
    }
}

// ---- the cutting step ------------------------------------------------------------------------

void Needle::Update() {
    if (!IsActiveCutting()) {
        Idle();
        return;
    }
    // Runs before the band is looked up, so the cut trace is brought up to date even in a frame
    // whose pointer lies in no band. The controller is read unchecked here and in GrowCutLine
    // because IsActiveCutting has just tested it.
    GrowCutLine();
    const float p = candyCutController->posInForceBar;
    const int band = BandAt(p);
    if (band < 0) {
        Idle();
        return;
    }
    CutInBand(band, p);
}

bool Needle::IsActiveCutting() const {
    const CandyCutController* c = candyCutController.get();
    return !isWin && !isLose && c && c->isStarted;
}

// posScopes holds the band edges and must rise. A band excludes its lower edge and includes its
// upper one: with edges 0, 0.3, 0.7 and 1, the value 0.3 is in band 0 and 0.31 in band 1. 0 lies
// in none and gives -1, so a pointer resting at the start cuts nothing. Fewer than two edges give
// -1 for any value.
int Needle::BandAt(float p) const {
    const int edges = static_cast<int>(posScopes.size());
    for (int i = 0; i + 1 < edges; ++i) {
        const auto k = static_cast<size_t>(i);
        if (posScopes[k] < p && p <= posScopes[k + 1]) {
            // A band without its speed or force value is bad content: treated as no band.
            if (k >= scaleScopes.size() || k >= forceScopes.size()) return -1;
            return i;
        }
    }
    return -1;
}

// Stops the needle where it is. The force goes to zero as well, so strain does not carry over from
// one stretch of cutting to the next.
void Needle::Idle() {
    if (auto* follower = splineFollower.get()) follower->followSpeed = 0;
    if (auto* a = anim.get()) a->SetEnabled(false);
    if (auto* ps = cutPs.get(); ps && !ps->isStopped()) ps->Stop();
    forceValue = 0;
    ShowForce();
}

void Needle::GrowCutLine() {
    ks::SplineFollower* follower = splineFollower.get();
    const ks::SplinePath* path = follower ? follower->spline.get() : nullptr;
    if (!path) return;
    // Latches once the needle has left the first point of the path; until then the trace is not
    // drawn. Only OnDisable clears it.
    if (!isMoved && ks::math::Length(transform().position() - path->GetPointWorld(0)) > 0)
        isMoved = true;
    if (!isMoved) return;
    const Candy* candy = candyCutController->candy.get();
    if (ks::SplineMesh* line = candy ? candy->cutLine.get() : nullptr)
        line->SetClipRange(0, follower->percent());
}

void Needle::CutInBand(int band, float p) {
    const auto k = static_cast<size_t>(band);
    const float scale = scaleScopes[k];
    if (auto* follower = splineFollower.get()) follower->followSpeed = baseSpeedMove * scale;
    // The burst and the particle limit get the same number, so that a limit left from a lower band
    // cannot cut the burst short. Band 2 gives 5 + 10 * 2 = 25.
    if (auto* emission = cutEmission.get()) emission->SetBurst(CutParticlesOfBand(band));
    if (auto* ps = cutPs.get()) ps->SetMaxParticles(CutParticlesOfBand(band));
    // A band with scale 0 halts the follower but leaves force, animation and particles as they
    // were.
    if (scale > 0) {
        if (auto* a = anim.get()) {
            a->SetEnabled(true);
            a->SetFloat("Speed", scale);
        }
        // A pointer lower than in the last cutting frame eases the force; one that rises or stands
        // still builds it, by the band's own amount per frame. With an amount of 2, a force of 5
        // goes to 3 or to 7, and a force of 1 eases to 0, not below.
        if (oldPosInForceBar > p)
            forceValue = std::clamp(forceValue - forceScopes[k], 0.0f, kForceCeiling);
        else
            forceValue += forceScopes[k];
        DecideBreakCandy();
        if (auto* ps = cutPs.get(); ps && !ps->isPlaying()) ps->Play();
    }
    oldPosInForceBar = p;
    ShowForce();
}

void Needle::ShowForce() {
    ks::Text* label = forceText.get();
    if (!label) return;
    // Written in place: a short number fits the label's own storage, so no frame allocates.
    char digits[32];
    // std::to_chars writes no terminator, so the text is taken up to result.ptr. If the conversion
    // fails, the label keeps its last text.
    const auto result = std::to_chars(digits, digits + sizeof digits, forceValue);
    if (result.ec != std::errc()) return;
    label->text.assign(digits, result.ptr);
}

// ---- cracks ------------------------------------------------------------------------------------

void Needle::DecideBreakCandy() {
    // Called after each change of force, but a crack happens only above the limit; a force equal
    // to it still holds.
    if (forceValue <= forceLimitToBreak) return;
    // A Rigidbody marks a cell as already popped, so a cell flies off once. The crack counts all
    // the same when there is no fresh cell to pop.
    if (ks::GameObject* cell = candyCell.get(); cell && !cell->GetComponent<ks::Rigidbody>())
        PopCell(*cell);
    breakNum += 1;
    // With maxBreakNum 3, two cracks only pop cells and the third loses. isLose makes Update idle
    // from the next frame on.
    if (breakNum == maxBreakNum) {
        isLose = true;
        CandyCutController* c = candyCutController.get();
        if (Candy* candy = c ? c->candy.get() : nullptr) candy->BreakAll();
        if (GameManager* gm = GameManager::Instance.get()) gm->ShowLose();
        if (c) c->Lose();
    }
    if (!breakClips.empty()) {
        const int last = static_cast<int>(breakClips.size()) - 1;
        const auto pick = static_cast<size_t>(world().random().Range(0, last));
        if (auto* sound = SoundManager::Instance.get())
            sound->PlaySingleSoundFx(breakClips[pick], false);
    }
    // Must follow PopCell, which takes its push from the full force. With a limit of 10 and a
    // decrease of 4, a crack at 11 leaves 7, and the next one waits until the force has climbed
    // past 10 again.
    forceValue -= forceDecreaseWhenBreak;
}

void Needle::PopCell(ks::GameObject& cell) {
    auto* body = cell.AddComponent<ks::Rigidbody>();
    if (cellMass > 0) body->SetMass(cellMass);
    const float push = forceValue / 3;
    ks::Vec3 away(0);
    const CandyCutController* c = candyCutController.get();
    if (const Candy* candy = c ? c->candy.get() : nullptr) {
        // Points from the candy to the cell, flattened before it is normalised so that the lift
        // comes from push alone. At force 9 push is 3; with cellPopOutward 0.5 the cell gets 3
        // upwards and 1.5 outwards. Without a candy it goes straight up.
        away = cell.transform().position() - candy->transform().position();
        away.y = 0;
        away = ks::math::Normalized(away);
    }
    body->AddForce(ks::Vec3(0, push, 0) + away * (push * cellPopOutward));
}

void Needle::OnTriggerEnter(ks::Collider& other) {
    // Only the cell touched last is remembered; it is the one the next crack pops.
    if (other.gameObject().CompareTag(Tags::CandyCell)) candyCell = &other.gameObject();
}

// ---- start, win, time-out ----------------------------------------------------------------------

void Needle::InitPos(std::function<void()> completeInitPosCallback) {
    ks::SplineFollower* follower = splineFollower.get();
    const ks::SplinePath* path = follower ? follower->spline.get() : nullptr;
    // With no path the needle's own place is the target, so the tween still runs and the callback
    // that opens play still comes.
    const ks::Vec3 target = path ? path->GetPointWorld(0) : transform().position();
    ks::Ref<Needle> self(this);
    ks::Tweens::Move(transform(), target, kInitPosSeconds)
        .SetId(InitPosTweenId())
        .OnComplete([self, callback = std::move(completeInitPosCallback)] {
            Needle* n = self.get();
            if (!n) return;
            // Switched on only at the outline's start and before the callback, so the follower is
            // ready when play opens. Idle keeps its speed at 0 until the pointer enters a band.
            if (auto* f = n->splineFollower.get()) f->follow = true;
            if (callback) callback();
        });
}

void Needle::ShowWin() {
    if (isWin) return;
    // Set before the camera moves, so cutting and the force bar stop at once, while the win screen
    // waits for the move to finish.
    isWin = true;
    ks::Ref<Needle> self(this);
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->SettingCameraView(
            followOffsetWin, eulerAngleWin, fovWin,
            [self] {
                if (auto* n = self.get()) n->CompleteMoveCameraWin();
            },
            kWinCameraSeconds);
    }
    CandyCutController* c = candyCutController.get();
    // Given the same duration as the camera move, so the candy arrives in its close-up together
    // with the camera.
    if (const Candy* candy = c ? c->candy.get() : nullptr)
        c->SettingWin(candyPosWin, candy->eulerAngleWin, kWinCameraSeconds);
}

void Needle::CompleteMoveCameraWin() {
    if (GameManager* gm = GameManager::Instance.get()) gm->ShowWin();
}

void Needle::Lose() {
    isLose = true;
}

void Needle::PlayCutPs() {
    if (auto* ps = cutPs.get()) ps->Play();
}

// ---- leaving the mode --------------------------------------------------------------------------

void Needle::OnDisable() {
    // A move to the outline still under way would otherwise switch the follower on later.
    world().tweens().Kill(InitPosTweenId());
    if (auto* follower = splineFollower.get()) {
        follower->SetDistance(0, false);
        follower->follow = false;
        follower->followSpeed = 0;
    }
    // The pose is put back after the follower has been rewound and switched off, so that the
    // resting place has the last word.
    transform().SetPosition(startPos);
    transform().SetEulerAngles(startEuler);
    isLose = false;
    isMoved = false;
    isWin = false;
    if (auto* a = anim.get()) a->SetEnabled(false);
    oldPosInForceBar = 0;
    breakNum = 0;
}

int Needle::InitPosTweenId() const {
    // One id per game object, so killing this move leaves the tweens of other objects running.
    return gameObject().GetInstanceID();
}

KS_REFLECT(Needle) {
    using N = Needle;
    t.Field("splineFollower", &N::splineFollower);
    t.Field("baseSpeedMove", &N::baseSpeedMove);
    t.Field("anim", &N::anim);
    t.Field("candyCutController", &N::candyCutController);
    t.Field("scaleScopes", &N::scaleScopes);
    t.Field("posScopes", &N::posScopes);
    t.Field("forceScopes", &N::forceScopes);
    t.Field("cutPs", &N::cutPs);
    t.Field("isMoved", &N::isMoved);
    t.Field("isWin", &N::isWin);
    t.Field("isLose", &N::isLose);
    t.Field("forceValue", &N::forceValue);
    t.Field("forceLimitToBreak", &N::forceLimitToBreak);
    t.Field("forceDecreaseWhenBreak", &N::forceDecreaseWhenBreak);
    t.Field("oldPosInForceBar", &N::oldPosInForceBar);
    t.Field("startPos", &N::startPos);
    t.Field("startEuler", &N::startEuler);
    t.Field("cutEmission", &N::cutEmission);
    t.Field("forceText", &N::forceText);
    t.Field("candyCell", &N::candyCell);
    t.Field("breakNum", &N::breakNum);
    t.Field("maxBreakNum", &N::maxBreakNum);
    t.Field("breakClips", &N::breakClips);
    t.Field("followOffsetWin", &N::followOffsetWin);
    t.Field("eulerAngleWin", &N::eulerAngleWin);
    t.Field("fovWin", &N::fovWin);
    t.Field("candyPosWin", &N::candyPosWin);
    t.Field("candyAngleWin", &N::candyAngleWin);
    t.Field("cellMass", &N::cellMass);
    t.Field("cellPopOutward", &N::cellPopOutward);
    t.Method("DecideBreakCandy", &N::DecideBreakCandy);
    t.Method("ShowWin", &N::ShowWin);
    t.Method("CompleteMoveCameraWin", &N::CompleteMoveCameraWin);
    t.Method("Lose", &N::Lose);
    t.Method("PlayCutPs", &N::PlayCutPs);
    t.Method("BandAt", &N::BandAt);
}
