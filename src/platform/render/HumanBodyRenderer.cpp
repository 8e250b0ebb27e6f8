/*
 * Supplies what drawing a person needs: the bone matrices, a colour for each body slot and the
 * digits on the suit. Bones also stamps the current frame, which seenLately reads back to tell
 * whether the body is being drawn.
 */
#include "platform/render/HumanBodyRenderer.h"

#include "platform/animation/SkeletonAnimator.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace ks {

void HumanBodyRenderer::Hold(const BoneMatrices& bones) {
    // Copied, so the caller's matrices may change afterwards without moving the held body.
    heldBones_ = bones;
    held_ = true;
}

void HumanBodyRenderer::Release() {
    held_ = false;
}

bool HumanBodyRenderer::seenLately() const {
    // The stamp starts at -2, so in frame 0 the gap is 2 and a body not yet asked for counts as
    // unseen.
    return world().time().frameCount() - seenFrame_ <= 1;
}

const BoneMatrices& HumanBodyRenderer::Bones() {
    // Stamped before the held pose returns, so a held body counts as seen too.
    seenFrame_ = world().time().frameCount();
    if (held_) return heldBones_;
    if (SkeletonAnimator* s = skeleton.get()) return s->Bones();
    // Evaluated once, on first need, and shared by the bodies with neither a held pose nor a
    // skeleton.
    static const BoneMatrices standing = [] {
        BoneMatrices b{};
        Skeleton::Evaluate(SkeletonPose(), b);
        return b;
    }();
    return standing;
}

Color HumanBodyRenderer::SlotColor(BodySlot slot) const {
    switch (slot) {
        case BodySlot::Suit:
            return sharedMaterial ? sharedMaterial->color : Color::White();
        case BodySlot::Skin:
            return skinColor;
        case BodySlot::Hair:
            return hairColor;
        case BodySlot::Shoe:
            return shoeColor;
        case BodySlot::Mark:
            return markColor;
    }
    return Color::White();
}

int HumanBodyRenderer::Digits(int (&out)[3]) const {
    const Text* label = numberLabel.get();
    if (!label) return 0;
    int n = 0;
    // Other characters are skipped. For "1234" the array holds 1, 2, 3 when the 4 arrives, shifts
    // to 2, 3 and ends as 2, 3, 4. Entries past the returned count are left unwritten.
    for (char ch : label->text) {
        if (ch < '0' || ch > '9') continue;
        if (n == 3) {
            // More than three digits: keep the last three.
            out[0] = out[1];
            out[1] = out[2];
            n = 2;
        }
        out[n++] = ch - '0';
    }
    return n;
}

KS_REFLECT(HumanBodyRenderer) {
    using R = HumanBodyRenderer;
    t.Field("skeleton", &R::skeleton);
    t.Field("skinColor", &R::skinColor);
    t.Field("hairColor", &R::hairColor);
    t.Field("shoeColor", &R::shoeColor);
    t.Field("markColor", &R::markColor);
    t.Field("cap", &R::cap);
    t.Field("numberLabel", &R::numberLabel);
}

}  // namespace ks
