#include "content/candy/CandyPieces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/render/Mesh.h"

namespace {

using ks::Vec2;
using ks::Vec3;

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
// The shape's cracks and the ring's are turned apart, so that no crack runs straight through.
constexpr float kShapeFirstCrack = 30;
constexpr float kRingFirstCrack = 0;
constexpr float kSame = 1e-6f;

Vec2 Direction(float degrees) {
    return {std::cos(degrees * kDeg), std::sin(degrees * kDeg)};
}

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// How far along the ray from `from` in `dir` it first crosses the outline; 0 when it does not.
float OutlineHit(const std::vector<Vec2>& outline, Vec2 from, Vec2 dir) {
    float best = std::numeric_limits<float>::max();
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = outline[i];
        const Vec2 q = outline[(i + 1) % n];
        const Vec2 edge = q - p;
        const float denom = Cross(dir, edge);
        if (std::abs(denom) < kSame) continue;
        const Vec2 rel = p - from;
        const float t = Cross(rel, edge) / denom;
        const float s = Cross(rel, dir) / denom;
        if (t > kSame && s >= -kSame && s <= 1 + kSame) best = std::min(best, t);
    }
    return best == std::numeric_limits<float>::max() ? 0.0f : best;
}

// How far along the ray from `from` (inside the rim) in `dir` it reaches the rim.
float RimHit(Vec2 from, Vec2 dir, float radius) {
    const float b = glm::dot(from, dir);
    const float c = glm::dot(from, from) - radius * radius;
    return -b + std::sqrt(std::max(0.0f, b * b - c));
}

// The angle of `p` seen from `from`, in degrees past `start`, in [0, 360).
float AnglePast(Vec2 p, Vec2 from, float start) {
    const Vec2 d = p - from;
    const float a = std::atan2(d.y, d.x) / kDeg - start;
    return a - 360.0f * std::floor(a / 360.0f);
}

// The ray angles a piece from `from` to `to` degrees is sampled at: both ends, every outline
// corner between them, and enough even steps that no stretch is longer than `maxStep`.
std::vector<float> SampleAngles(const std::vector<Vec2>& outline, Vec2 centre, float from, float to,
                                float maxStep) {
    std::vector<float> angles;
    const float span = to - from;
    const int steps = std::max(1, static_cast<int>(std::ceil(span / std::max(maxStep, 0.5f))));
    for (int i = 0; i <= steps; ++i)
        angles.push_back(from + span * static_cast<float>(i) / static_cast<float>(steps));
    for (const Vec2& p : outline) {
        const float past = AnglePast(p, centre, from);
        if (past > 1e-3f && past < span - 1e-3f) angles.push_back(from + past);
    }
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end(),
                             [](float a, float b) { return std::abs(a - b) < 1e-3f; }),
                 angles.end());
    return angles;
}

std::vector<Vec2> WithoutClosingPoint(std::vector<Vec2> outline) {
    if (outline.size() > 1 && glm::distance(outline.front(), outline.back()) < kSame)
        outline.pop_back();
    return outline;
}

void AddPieces(std::vector<CandyPiece>& pieces, const std::vector<Vec2>& outline,
               const CandyPieceCuts& cuts, int count, float firstCrack, bool ring) {
    if (count < 1) return;
    const float step = 360.0f / static_cast<float>(count);
    for (int k = 0; k < count; ++k) {
        const float from = firstCrack + step * static_cast<float>(k);
        CandyPiece piece;
        piece.midDegrees = from + step * 0.5f;
        for (float angle :
             SampleAngles(outline, cuts.centre, from, from + step, cuts.maxStepDegrees)) {
            const Vec2 dir = Direction(angle);
            const Vec2 onOutline = cuts.centre + dir * OutlineHit(outline, cuts.centre, dir);
            if (ring) {
                piece.inner.push_back(onOutline);
                piece.outer.push_back(cuts.centre +
                                      dir * RimHit(cuts.centre, dir, cuts.discRadius));
            } else {
                piece.inner.push_back(cuts.centre);
                piece.outer.push_back(onOutline);
            }
        }
        pieces.push_back(std::move(piece));
    }
}

// ---- the slab ----------------------------------------------------------------------------------

struct SlabBuilder {
    std::vector<Vec3> v;
    std::vector<Vec3> n;
    std::vector<Vec2> uv;
    std::vector<int> tri;

    int Add(Vec3 p, Vec3 normal) {
        v.push_back(p);
        n.push_back(normal);
        uv.emplace_back(p.x, p.z);
        return static_cast<int>(v.size()) - 1;
    }
    // One flat triangle facing `normal`, skipped when it has no area.
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal) {
        const Vec3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < kSame) return;
        if (glm::dot(face, normal) < 0) std::swap(b, c);
        tri.insert(tri.end(), {Add(a, normal), Add(b, normal), Add(c, normal)});
    }
};

}  // namespace

Vec2 CandyPiece::Centre() const {
    Vec2 sum(0);
    float area = 0;
    for (size_t i = 0; i + 1 < outer.size(); ++i) {
        const Vec2 quad[4] = {inner[i], outer[i], outer[i + 1], inner[i + 1]};
        for (int t = 0; t < 2; ++t) {
            const Vec2 a = quad[0], b = quad[1 + t], c = quad[2 + t];
            const float w = std::abs(Cross(b - a, c - a));
            sum += (a + b + c) * (w / 3.0f);
            area += w;
        }
    }
    return area > 0 ? sum / area : (outer.empty() ? Vec2(0) : outer.front());
}

std::vector<Vec2> CandyPiece::Boundary() const {
    std::vector<Vec2> points(outer.begin(), outer.end());
    points.insert(points.end(), inner.rbegin(), inner.rend());
    std::vector<Vec2> out;
    for (const Vec2& p : points)
        if (out.empty() || glm::distance(out.back(), p) > kSame) out.push_back(p);
    while (out.size() > 1 && glm::distance(out.front(), out.back()) <= kSame) out.pop_back();
    return out;
}

float CandyPiece::Area() const {
    const std::vector<Vec2> b = Boundary();
    float twice = 0;
    for (size_t i = 0; i < b.size(); ++i) twice += Cross(b[i], b[(i + 1) % b.size()]);
    return twice;
}

std::vector<CandyPiece> CutCandy(const std::vector<Vec2>& outlineIn, const CandyPieceCuts& cuts) {
    const std::vector<Vec2> outline = WithoutClosingPoint(outlineIn);
    std::vector<CandyPiece> pieces;
    if (outline.size() < 3) return pieces;
    AddPieces(pieces, outline, cuts, cuts.shapePieces, kShapeFirstCrack, false);
    AddPieces(pieces, outline, cuts, cuts.ringPieces, kRingFirstCrack, true);
    return pieces;
}

float PieceYaw(const CandyPiece& piece) {
    // A yaw of a points along (sin a, cos a) in x and z; the ray at angle m along (cos m, sin m).
    return 90.0f - piece.midDegrees;
}

std::shared_ptr<ks::Mesh> PieceMesh(const CandyPiece& piece, float height) {
    const Vec2 centre = piece.Centre();
    const float yaw = PieceYaw(piece) * kDeg;
    const float cosYaw = std::cos(yaw), sinYaw = std::sin(yaw);
    // From the candy's plane into the turned object's space: the inverse of the yaw.
    auto at = [&](Vec2 p, float y) {
        const Vec2 d = p - centre;
        return Vec3(d.x * cosYaw - d.y * sinYaw, y, d.x * sinYaw + d.y * cosYaw);
    };
    SlabBuilder b;
    const Vec3 up(0, 1, 0);
    for (size_t i = 0; i + 1 < piece.outer.size(); ++i) {
        const Vec2 quad[4] = {piece.inner[i], piece.outer[i], piece.outer[i + 1],
                              piece.inner[i + 1]};
        for (int t = 0; t < 2; ++t) {
            b.Triangle(at(quad[0], height), at(quad[1 + t], height), at(quad[2 + t], height), up);
            b.Triangle(at(quad[0], 0), at(quad[1 + t], 0), at(quad[2 + t], 0), -up);
        }
    }
    const std::vector<Vec2> edge = piece.Boundary();
    const float turn = piece.Area() >= 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < edge.size(); ++i) {
        const Vec2 p = edge[i];
        const Vec2 q = edge[(i + 1) % edge.size()];
        const Vec2 d = q - p;
        const float len = glm::length(d);
        if (len < kSame) continue;
        // Outward of an anticlockwise boundary is to the right of each edge.
        const Vec3 out(turn * d.y / len, 0, -turn * d.x / len);
        b.Triangle(at(p, 0), at(q, 0), at(q, height), out);
        b.Triangle(at(p, 0), at(q, height), at(p, height), out);
    }
    auto mesh = std::make_shared<ks::Mesh>("CandyPiece");
    mesh->SetVertices(b.v);
    mesh->SetTriangles(b.tri);
    mesh->SetNormals(b.n);
    mesh->SetUVs(b.uv);
    return mesh;
}
