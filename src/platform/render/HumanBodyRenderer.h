// HumanBodyRenderer: draws a person posed by a SkeletonAnimator: the HumanMesh pieces on its
// bones, the suit in the renderer's material (so a material swapped in, the dead one, say,
// dresses the suit), skin, hair or cap and shoes in the body's own colours, and the number a
// label shows printed on the suit. A body may be held in a pose of its own instead (a limp body
// lying where its rig fell).
#pragma once

#include <string_view>

#include "platform/animation/Skeleton.h"
#include "platform/core/Ref.h"
#include "platform/render/HumanMesh.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace ks {

class SkeletonAnimator;
class Text;

class HumanBodyRenderer : public SkinnedMeshRenderer {
    KS_COMPONENT(HumanBodyRenderer, SkinnedMeshRenderer)

  public:
    HumanBodyRenderer() = default;

    Ref<SkeletonAnimator> skeleton;
    Color skinColor{0.93f, 0.76f, 0.62f, 1};
    Color hairColor{0.2f, 0.13f, 0.08f, 1};
    Color shoeColor{0.12f, 0.12f, 0.14f, 1};
    Color markColor = Color::White();
    bool cap = false;
    // The label whose digits the suit shows (the contestant's number); none: a plain suit.
    Ref<Text> numberLabel;

    // Holds the body in `bones` (in the body's space) until Release; the skeleton is ignored.
    void Hold(const BoneMatrices& bones);
    void Release();
    [[nodiscard]] bool held() const { return held_; }
    // The bones to draw this frame: the held pose, else the skeleton's, else standing. Asking
    // counts as being looked at.
    const BoneMatrices& Bones();
    // Someone asked for the bones in this frame or the one before: the body is on screen.
    [[nodiscard]] bool seenLately() const;

    [[nodiscard]] const std::vector<BodyPiece>& pieces() const { return HumanMesh::Pieces(cap); }
    [[nodiscard]] Color SlotColor(BodySlot slot) const;
    // Up to three digits of the number label, most significant first; returns how many.
    int Digits(int (&out)[3]) const;

  private:
    BoneMatrices heldBones_{};
    bool held_ = false;
    int64_t seenFrame_ = -2;
};

}  // namespace ks
