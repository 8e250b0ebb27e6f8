// PaintedMesh: gathers boxes, discs and balls, each with its own place and colour, into one mesh
// with vertex colours, so a whole set of scenery draws in a single call. The pieces are written
// straight into the arrays; nothing here keeps a mesh per piece.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ks {
class GameObject;
class Mesh;
class World;
}  // namespace ks

class PaintedMesh {
  public:
    // An axis box `size` centred on `centre`, turned `yawDegrees` about y.
    void Box(ks::Vec3 centre, ks::Vec3 size, ks::Color color, float yawDegrees = 0);
    // A flat disc (an ellipse with radii `radii`.x along x, `radii`.y along z) facing +y.
    void Disc(ks::Vec3 centre, ks::Vec2 radii, ks::Color color, int segments = 12);
    // A low-poly ball, squashed to `radii`.
    void Ball(ks::Vec3 centre, ks::Vec3 radii, ks::Color color, int segments = 8);
    // An upright cone (the tip `height` above `base`).
    void Cone(ks::Vec3 base, float radius, float height, ks::Color color, int segments = 8);
    // A quad from four corners, wound as given, with `normal`.
    void Quad(ks::Vec3 a, ks::Vec3 b, ks::Vec3 c, ks::Vec3 d, ks::Vec3 normal, ks::Color color);

    [[nodiscard]] bool empty() const { return vertices_.empty(); }
    [[nodiscard]] std::shared_ptr<ks::Mesh> Build(const std::string& name) const;
    // A child `name` of `parent` drawing what was gathered in one white material (the vertex
    // colours carry the look); `emissive` draws it unlit, as lamps and sky light are.
    ks::GameObject* Attach(ks::World& w, const std::string& name, ks::GameObject* parent,
                           bool emissive = false) const;

  private:
    int Vertex(ks::Vec3 p, ks::Vec3 n, ks::Color c);
    void Triangle(int a, int b, int c) { triangles_.insert(triangles_.end(), {a, b, c}); }

    std::vector<ks::Vec3> vertices_, normals_;
    std::vector<ks::Color> colors_;
    std::vector<ks::Vec2> uvs_;
    std::vector<int> triangles_;
};

// A well-spread value in [0, 1) from an index and a salt: scenery places its pieces with it,
// so the look is the same every run and the game's one random generator is never drawn from.
float Scatter(int index, int salt);
