#include "platform/render/HumanMesh.h"

#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Shapes.h"

namespace ks {

namespace {

Mat4 At(const Vec3& p) {
    return glm::translate(Mat4(1.0f), p);
}

// A mesh whose every vertex carries `c`, so pieces of fixed colour survive a merge.
std::shared_ptr<Mesh> Tinted(std::shared_ptr<Mesh> m, const Color& c) {
    std::vector<Color> colors(m->vertices().size(), c);
    m->SetColors(colors);
    return m;
}

std::shared_ptr<Mesh> Merge(const char* name, const std::vector<CombineInstance>& parts) {
    auto m = std::make_shared<Mesh>(name);
    m->CombineMeshes(parts);
    return m;
}

// A flat mark on the face, facing +z.
Mat4 FacingFront(const Vec3& at) {
    return glm::rotate(At(at), glm::radians(180.0f), Vec3(0, 1, 0));
}

// The head with its face looking down +z: skin, dark eyes, a mouth. Skin takes the body's skin
// colour; the face's marks stay dark whatever it is.
std::shared_ptr<Mesh> HeadMesh() {
    const Color eye{0.08f, 0.08f, 0.1f, 1};
    const Color mouth{0.55f, 0.18f, 0.2f, 1};
    auto skull = Tinted(Shapes::Sphere(0.115f, 8, 6), Color::White());
    auto eyeMesh = Tinted(Shapes::Quad(Vec2(0.03f, 0.035f)), eye);
    auto mouthMesh = Tinted(Shapes::Quad(Vec2(0.06f, 0.014f)), mouth);
    return Merge("HumanHead", {{skull.get(), Mat4(1.0f)},
                               {eyeMesh.get(), FacingFront(Vec3(-0.042f, 0.02f, 0.112f))},
                               {eyeMesh.get(), FacingFront(Vec3(0.042f, 0.02f, 0.112f))},
                               {mouthMesh.get(), FacingFront(Vec3(0, -0.045f, 0.108f))}});
}

// Hair: a cap of the skull's back and top, longer behind.
std::shared_ptr<Mesh> HairMesh() {
    auto back = Shapes::Sphere(0.122f, 8, 6);
    auto fringe = Shapes::Box(Vec3(0.2f, 0.05f, 0.06f));
    return Merge("HumanHair",
                 {{back.get(), glm::scale(At(Vec3(0, 0.025f, -0.018f)), Vec3(1, 0.95f, 0.95f))},
                  {fringe.get(), At(Vec3(0, 0.085f, 0.07f))}});
}

// A cap: a shallow crown and a brim over the eyes.
std::shared_ptr<Mesh> CapMesh() {
    auto crown = Shapes::Cylinder(0.125f, 0.08f, 8);
    auto brim = Shapes::Box(Vec3(0.2f, 0.015f, 0.12f));
    return Merge("HumanCap", {{crown.get(), At(Vec3(0, 0.085f, -0.005f))},
                              {brim.get(), At(Vec3(0, 0.06f, 0.14f))}});
}

std::vector<BodyPiece> MakePieces(bool cap) {
    using B = HumanBone;
    auto hips = Shapes::Box(Vec3(0.3f, 0.16f, 0.19f));
    auto belly = Shapes::Box(Vec3(0.28f, 0.2f, 0.17f));
    auto chest = Shapes::Box(Vec3(0.36f, 0.25f, 0.2f));
    auto neck = Shapes::Cylinder(0.045f, 0.1f, 5);
    auto upperArm = Shapes::Capsule(0.052f, 0.3f, 6, 2);
    auto lowerArm = Shapes::Capsule(0.045f, 0.28f, 6, 2);
    auto hand = Shapes::Sphere(0.05f, 5, 3);
    auto thigh = Shapes::Capsule(0.075f, 0.44f, 6, 2);
    auto shin = Shapes::Capsule(0.06f, 0.43f, 6, 2);
    auto shoe = Shapes::Box(Vec3(0.11f, 0.075f, 0.24f));
    // Far off: blocks. The chest block reaches down over the belly and hips.
    auto farChest = Shapes::Box(Vec3(0.34f, 0.55f, 0.2f));
    auto farHead = Shapes::Box(Vec3(0.22f, 0.25f, 0.22f));
    auto farLeg = Shapes::Box(Vec3(0.13f, 0.44f, 0.13f));
    static const auto head = HeadMesh();
    static const auto hair = HairMesh();
    static const auto capMesh = CapMesh();

    std::vector<BodyPiece> p;
    auto add = [&p](B bone, const std::shared_ptr<Mesh>& mesh, const Vec3& at, BodySlot slot,
                    std::shared_ptr<Mesh> far = nullptr, bool tiny = false) {
        p.push_back({bone, mesh, At(at), slot, std::move(far), tiny});
    };
    add(B::Pelvis, hips, Vec3(0, -0.03f, 0), BodySlot::Suit);
    add(B::Spine, belly, Vec3(0, 0.1f, 0), BodySlot::Suit);
    // The far chest block hangs from the chest's top down to the hips.
    p.push_back({B::Chest, chest, At(Vec3(0, 0.12f, 0)), BodySlot::Suit, nullptr, false});
    p.push_back({B::Chest, nullptr, At(Vec3(0, -0.03f, 0)), BodySlot::Suit, farChest, true});
    add(B::Neck, neck, Vec3(0, 0.03f, 0), BodySlot::Skin);
    add(B::Head, head, Vec3(0, 0.11f, 0.01f), BodySlot::Skin, farHead, true);
    add(B::Head, cap ? capMesh : hair, Vec3(0, 0.11f, 0.01f), BodySlot::Hair);
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        add(left ? B::UpperArmL : B::UpperArmR, upperArm, Vec3(0, -0.14f, 0), BodySlot::Suit);
        add(left ? B::LowerArmL : B::LowerArmR, lowerArm, Vec3(0, -0.13f, 0), BodySlot::Skin);
        add(left ? B::HandL : B::HandR, hand, Vec3(0, -0.04f, 0), BodySlot::Skin);
        add(left ? B::UpperLegL : B::UpperLegR, thigh, Vec3(0, -0.2f, 0), BodySlot::Suit, farLeg);
        add(left ? B::LowerLegL : B::LowerLegR, shin, Vec3(0, -0.2f, 0), BodySlot::Suit, farLeg);
        add(left ? B::FootL : B::FootR, shoe, Vec3(0, -0.05f, 0.04f), BodySlot::Shoe);
    }
    return p;
}

// Segments of a block digit: a, b, c, d, e, f, g as on a seven-segment display.
constexpr std::array<uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                               0x6D, 0x7D, 0x07, 0x7F, 0x6F};

std::shared_ptr<Mesh> MakeDigit(int d) {
    constexpr float w = 0.06f, h = 0.09f, t = 0.016f;
    auto across = Shapes::Quad(Vec2(w, t));
    auto down = Shapes::Quad(Vec2(t, h * 0.5f));
    // Centres of the segments, +x to the right of a reader looking along +z.
    const std::array<Vec3, 7> at = {
        Vec3(0, h * 0.5f, 0),  Vec3(w * 0.5f, h * 0.25f, 0),   Vec3(w * 0.5f, -h * 0.25f, 0),
        Vec3(0, -h * 0.5f, 0), Vec3(-w * 0.5f, -h * 0.25f, 0), Vec3(-w * 0.5f, h * 0.25f, 0),
        Vec3(0, 0, 0)};
    std::vector<CombineInstance> parts;
    for (int s = 0; s < 7; ++s) {
        if (!(kSegments[static_cast<size_t>(d)] & (1u << s))) continue;
        const bool horizontal = s == 0 || s == 3 || s == 6;
        // A one is its two right-hand strokes, drawn down the middle of its cell.
        const Vec3 shift(d == 1 ? -w * 0.5f : 0.0f, 0, 0);
        parts.push_back(
            {horizontal ? across.get() : down.get(), At(at[static_cast<size_t>(s)] + shift)});
    }
    return Merge("HumanDigit", parts);
}

}  // namespace

const std::vector<BodyPiece>& HumanMesh::Pieces(bool cap) {
    static const std::vector<BodyPiece> withHair = MakePieces(false);
    static const std::vector<BodyPiece> withCap = MakePieces(true);
    return cap ? withCap : withHair;
}

const std::shared_ptr<Mesh>& HumanMesh::Digit(int digit) {
    static const std::array<std::shared_ptr<Mesh>, 10> digits = [] {
        std::array<std::shared_ptr<Mesh>, 10> all;
        for (int d = 0; d < 10; ++d) all[static_cast<size_t>(d)] = MakeDigit(d);
        return all;
    }();
    static const std::shared_ptr<Mesh> none;
    return digit >= 0 && digit <= 9 ? digits[static_cast<size_t>(digit)] : none;
}

Mat4 HumanMesh::DigitPlace(int index, int count) {
    constexpr float pitch = 0.075f;
    const float fromLeft =
        (static_cast<float>(index) - 0.5f * static_cast<float>(count - 1)) * pitch;
    // Read from behind (looking along +z) the reader's left is the body's -x.
    return glm::translate(Mat4(1.0f), Vec3(fromLeft, 0.13f, -0.102f));
}

const Mesh* BodyPiece::MeshAt(BodyDetail detail) const {
    return MeshPtrAt(detail).get();
}

const std::shared_ptr<Mesh>& BodyPiece::MeshPtrAt(BodyDetail detail) const {
    static const std::shared_ptr<Mesh> none;
    switch (detail) {
        case BodyDetail::Full:
            return mesh;
        case BodyDetail::Far:
            return far;
        case BodyDetail::Tiny:
            return tiny ? far : none;
    }
    return none;
}

}  // namespace ks
