/*
 * Builds a few cracked-glass meshes up front, then shows them in turn. Crack takes the next copy
 * in the ring, stands it where the panel is and starts its clock; Update ages the copies that
 * show, and Burst swaps a finished one for shards and sound. Whether a copy is busy is read from
 * its object's active state, so there is no separate flag to keep in step.
 */
#include "look/GlassCracks.h"

#include <cmath>

#include "audiofx/EffectClips.h"
#include "audiofx/ObjectPooling.h"
#include "audiofx/SoundManager.h"
#include "look/PaintedMesh.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace {

constexpr ks::Color kPane{0.80f, 0.90f, 0.96f, 1};
constexpr ks::Color kSplinter{0.16f, 0.20f, 0.26f, 1};
constexpr ks::Color kGlint{1, 1, 1, 1};
constexpr int kRays = 9;

}  // namespace

void GlassCracks::Awake() {
    const ks::Vec3 half = panelSize * 0.5f;
    for (int c = 0; c < kCopies; ++c) {
        PaintedMesh mesh;
        // The pane as the panel stands: its top face at the panel's origin.
        mesh.Box(ks::Vec3(0, -half.y, 0), panelSize, kPane);
        // Splinters running out from near the middle, each broken once along its way, with a
        // bright edge beside the dark line so the crack reads at any light.
        const float top = 0.004f;
        // The hub strays at most a quarter of the half size from the middle: up to 0.225 either
        // way on a 1.8 panel.
        const ks::Vec3 hub((Scatter(c, 3) - 0.5f) * half.x * 0.5f, 0,
                           (Scatter(c, 5) - 0.5f) * half.z * 0.5f);
        for (int r = 0; r < kRays; ++r) {
            // Rays start in 40 degree slots and wander over the first 0.6 of their slot: ray 0
            // falls within 0 to 24 degrees, ray 1 within 40 to 64, so neighbours stay at least 16
            // degrees apart.
            const float angle =
                (static_cast<float>(r) + Scatter(c * kRays + r, 7) * 0.6f) * 6.2831853f / kRays;
            const float reach = half.x * (0.55f + 0.45f * Scatter(c * kRays + r, 11));
            const float bend = (Scatter(c * kRays + r, 13) - 0.5f) * 0.5f;
            float from = 0;
            for (int leg = 0; leg < 2; ++leg) {
                const float a = angle + (leg == 1 ? bend : 0);
                const float length = reach * 0.5f;
                const ks::Vec3 dir(std::cos(a), 0, std::sin(a));
                // The second leg starts where the first ended, along the unbent angle, so the bend
                // leaves no gap.
                const ks::Vec3 start = hub + ks::Vec3(std::cos(angle), 0, std::sin(angle)) * from;
                const ks::Vec3 mid = start + dir * (length * 0.5f);
                // Box turns its x axis to (cos yaw, 0, -sin yaw), so the angle is negated to lay
                // the box along dir.
                const float yaw = -a * 57.29578f;
                mesh.Box(ks::Vec3(mid.x, top, mid.z), ks::Vec3(length, 0.006f, 0.03f), kSplinter,
                         yaw);
                mesh.Box(ks::Vec3(mid.x + 0.02f * dir.z, top + 0.001f, mid.z - 0.02f * dir.x),
                         ks::Vec3(length * 0.8f, 0.004f, 0.012f), kGlint, yaw);
                from += length;
            }
        }
        ks::GameObject* copy = mesh.Attach(world(), "CrackedGlass", &gameObject());
        copy->SetActive(false);
        copies_[static_cast<size_t>(c)].object = copy;
    }
}

void GlassCracks::Crack(const ks::Transform& panel) {
    Copy& copy = copies_[static_cast<size_t>(next_)];
    next_ = (next_ + 1) % kCopies;
    // A copy still cracking is needed again only when panels break faster than they burst.
    if (copy.object && copy.object->activeSelf()) Burst(copy);
    // Burst reads the copy's position, so it has to run before this move or the old shards would
    // appear at the new panel.
    if (ks::GameObject* o = copy.object.get()) {
        o->transform().SetPosition(panel.position());
        o->transform().SetEulerAngles(panel.eulerAngles());
        o->SetActive(true);
    }
    copy.age = 0;
    if (auto* sound = SoundManager::Instance.get())
        sound->PlaySingleSoundFx(EffectClips::GlassCrack(), false);
}

int GlassCracks::cracking() const {
    int n = 0;
    for (const Copy& c : copies_)
        if (c.object && c.object->activeSelf()) ++n;
    return n;
}

void GlassCracks::Update() {
    const float dt = world().time().deltaTime();
    for (Copy& c : copies_) {
        if (!c.object || !c.object->activeSelf()) continue;
        c.age += dt;
        // At 60 frames a second the default 0.14 s runs out on the ninth update, at 0.15 s.
        if (c.age >= crackSeconds) Burst(c);
    }
}

void GlassCracks::OnDisable() {
    // The mode put away mid-crack: the copies go without a burst, as the panels went.
    for (Copy& c : copies_)
        if (ks::GameObject* o = c.object.get()) o->SetActive(false);
}

void GlassCracks::Burst(Copy& copy) {
    ks::GameObject* o = copy.object.get();
    if (!o) return;
    const ks::Vec3 at = o->transform().position();
    o->SetActive(false);
    // The pool and the sound are tested separately, so a missing one does not silence the other.
    if (auto* pools = ObjectPooling::Instance.get()) pools->AssignGlassBreakEffect(at);
    if (auto* sound = SoundManager::Instance.get())
        sound->PlaySingleSoundFx(SingleSoundFx::GlassBreak, false);
}

KS_REFLECT(GlassCracks) {
    t.Field("crackSeconds", &GlassCracks::crackSeconds);
    t.Field("panelSize", &GlassCracks::panelSize);
    t.Method("cracking", &GlassCracks::cracking);
}
