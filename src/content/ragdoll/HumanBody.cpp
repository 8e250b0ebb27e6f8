/*
 * Gives a contestant its skeleton, its drawn body and, if asked, the limp behaviour, then colors
 * the body from a hash of its name. The clip set is registered first, because the skeleton refers
 * to it by name only. Components already on the model are reused, while the renderer is added to
 * the suit on each call.
 */
#include "content/ragdoll/HumanBody.h"

#include <array>
#include <cstdint>
#include <string>

#include "content/ragdoll/HumanClips.h"
#include "content/ragdoll/LimpBody.h"
#include "platform/animation/SkeletonAnimator.h"
#include "platform/core/GameObject.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/render/HumanBodyRenderer.h"

namespace {

constexpr std::array<ks::Color, 5> kSkins = {{{0.96f, 0.80f, 0.66f, 1},
                                              {0.88f, 0.68f, 0.52f, 1},
                                              {0.72f, 0.52f, 0.38f, 1},
                                              {0.55f, 0.38f, 0.26f, 1},
                                              {0.40f, 0.27f, 0.19f, 1}}};
constexpr std::array<ks::Color, 5> kHair = {{{0.12f, 0.08f, 0.05f, 1},
                                             {0.30f, 0.19f, 0.10f, 1},
                                             {0.62f, 0.45f, 0.22f, 1},
                                             {0.08f, 0.08f, 0.09f, 1},
                                             {0.55f, 0.25f, 0.12f, 1}}};
constexpr std::array<ks::Color, 3> kShoes = {
    {{0.12f, 0.12f, 0.14f, 1}, {0.92f, 0.92f, 0.92f, 1}, {0.35f, 0.22f, 0.15f, 1}}};
constexpr ks::Color kPlayerCap{1.0f, 0.86f, 0.1f, 1};

// FNV-1a: a stable spread of looks over the contestants' names.
uint32_t Hash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

// Takes one choice off the hash like a digit: the remainder selects, and the quotient stays in h
// for the next pick. With h = 1234, skin is 1234 % 5 = 4 leaving 246, hair 246 % 5 = 1 leaving 49,
// shoes 49 % 3 = 1 leaving 16. The options must not be empty.
template <class A>
const ks::Color& Pick(const A& options, uint32_t& h) {
    const auto& c = options[h % options.size()];
    h /= static_cast<uint32_t>(options.size());
    return c;
}

}  // namespace

ks::HumanBodyRenderer* DressAsHuman(ks::GameObject& model, ks::GameObject& suit,
                                    std::string_view name, bool player, bool limpWhenShot) {
    RegisterHumanClips();
    auto* skeleton = model.GetComponent<ks::SkeletonAnimator>();
    if (!skeleton) {
        skeleton = model.AddComponent<ks::SkeletonAnimator>();
        skeleton->clipSet = std::string(kHumanClips);
    }
    auto* body = suit.AddComponent<ks::HumanBodyRenderer>();
    body->skeleton = skeleton;
    uint32_t h = Hash(name);
    body->skinColor = Pick(kSkins, h);
    body->hairColor = Pick(kHair, h);
    body->shoeColor = Pick(kShoes, h);
    body->cap = (h % 3) == 0;
    // These overrides come after the picks, so the player keeps the skin its name gives.
    if (player) {
        body->cap = true;
        body->hairColor = kPlayerCap;
        body->shoeColor = kShoes[1];
    }
    if (!limpWhenShot) return body;
    auto* limp = model.GetComponent<LimpBody>();
    if (!limp) limp = model.AddComponent<LimpBody>();
    limp->body = body;
    return body;
}
