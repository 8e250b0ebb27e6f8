// HumanMesh: the low-poly person every contestant is drawn as, one rigid piece per bone of the
// humanoid skeleton: hips, belly and chest in the suit, neck, a head with a face, hair or a cap,
// sleeves, hands, trouser legs, shoes; and the suit's number as block digits on the back. The
// pieces are shared by every body, so a crowd draws each in one instanced call. A body far off
// is drawn with fewer and plainer pieces: blocks for the chest, the head and the legs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/animation/Skeleton.h"
#include "platform/render/Mesh.h"

namespace ks {

// Which of a body's colours a piece takes.
enum class BodySlot : uint8_t { Suit, Skin, Hair, Shoe, Mark };

// How much of a body is drawn, by how large it shows on screen.
enum class BodyDetail : uint8_t { Full, Far, Tiny };

struct BodyPiece {
    HumanBone bone = HumanBone::Pelvis;
    std::shared_ptr<Mesh> mesh;
    Mat4 offset{1.0f};  // from the bone's frame to the piece's
    BodySlot slot = BodySlot::Suit;
    std::shared_ptr<Mesh> far;  // its stand-in far off; none: not drawn far off
    bool tiny = false;          // drawn (as `far`) even when the body is a few pixels tall

    // The mesh to draw at `detail`, or null.
    [[nodiscard]] const Mesh* MeshAt(BodyDetail detail) const;
    [[nodiscard]] const std::shared_ptr<Mesh>& MeshPtrAt(BodyDetail detail) const;
};

class HumanMesh {
  public:
    // The pieces of a body with hair, or with a cap instead.
    static const std::vector<BodyPiece>& Pieces(bool cap);
    // The block digit 0..9, about 0.09 tall, flat in the xy plane facing -z (read from behind
    // the body); null for other values.
    static const std::shared_ptr<Mesh>& Digit(int digit);
    // Where the number's digits sit on the chest bone's back: `count` digits, the `index`th
    // from the reader's left.
    static Mat4 DigitPlace(int index, int count);
};

}  // namespace ks
