// HumanMesh: the low-poly person every contestant is drawn as, one rigid piece per bone of the
// humanoid skeleton: hips, belly and chest in the suit, neck, a head with a face, hair or a cap,
// sleeves, hands, trouser legs, shoes; and the suit's number as block digits on the back and the
// chest. The pieces are shared by every body, so a crowd draws each in one instanced call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/animation/Skeleton.h"
#include "platform/render/Mesh.h"

namespace ks {

// Which of a body's colours a piece takes.
enum class BodySlot : uint8_t { Suit, Skin, Hair, Shoe, Mark };

struct BodyPiece {
    HumanBone bone = HumanBone::Pelvis;
    std::shared_ptr<Mesh> mesh;
    Mat4 offset{1.0f};  // from the bone's frame to the piece's
    BodySlot slot = BodySlot::Suit;
    bool detail = true;  // dropped when the body shows only a few pixels tall
};

class HumanMesh {
  public:
    // The pieces of a body with hair, or with a cap instead.
    static const std::vector<BodyPiece>& Pieces(bool cap);
    // The block digit 0..9, about 0.09 tall, in the xy plane facing -z; null for other values.
    static const std::shared_ptr<Mesh>& Digit(int digit);
    // Where the number's digits sit on the chest bone: the back, seen from behind, and the
    // chest, seen from the front. `count` digits, the `index`th from the reader's left.
    static Mat4 DigitPlace(bool back, int index, int count);
};

}  // namespace ks
