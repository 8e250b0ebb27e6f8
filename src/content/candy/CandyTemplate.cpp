#include "content/candy/CandyTemplate.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "content/ScenePieces.h"
#include "content/candy/CandyPieces.h"
#include "content/candy/CandyShapes.h"
#include "modes/candy/Candy.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/path/SplineMesh.h"
#include "platform/path/SplinePath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shapes.h"
#include "shared/Tags.h"

namespace {

using ks::Color;
using ks::GameObject;
using ks::Vec2;
using ks::Vec3;

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;
constexpr float kDiscHeight = 0.06f;
constexpr float kOutlineY = kDiscHeight + 0.005f;  // just above the top face
// The disc stands on strips of collider, so that a popped chunk comes to rest on its top face
// and not inside it; the strips follow the round rim to within a strip's width.
constexpr int kDiscStrips = 12;
constexpr float kCellSize = 0.08f;
constexpr float kCellHeight = 0.03f;
constexpr float kCellSpacing = 0.11f;  // along the outline, centre to centre
constexpr int kDashRepeats = 24;
// The broken candy: the shape in two, the ring around it in six, opened up along the cracks.
constexpr int kShapePieces = 2;
constexpr int kRingPieces = 6;
constexpr float kCrackGap = 0.025f;
// Degrees each piece leans towards the rim, so it settles flat with a tip; it starts just high
// enough that no corner is in the tray, since any overlap would throw so light a piece about.
constexpr float kPieceTilt = 3;
constexpr float kPieceClearance = 0.004f;

constexpr Color kCellColor{0.86f, 0.6f, 0.27f, 1};
constexpr Color kGuideColor{0.45f, 0.25f, 0.1f, 1};
constexpr Color kCutColor{1.0f, 0.95f, 0.85f, 1};

ks::SplineMesh* Trace(ks::World& w, const char* name, GameObject* parent, ks::SplinePath* path,
                      float width, Color color) {
    GameObject* o = w.CreateObject(name, parent);
    o->AddComponent<ks::MeshFilter>();
    auto material = std::make_shared<ks::Material>(name, color);
    o->AddComponent<ks::MeshRenderer>()->sharedMaterial = material;
    auto* line = o->AddComponent<ks::SplineMesh>();
    line->spline = path;
    line->width = width;
    line->SetClipRange(0, 0);
    return line;
}

ks::SplinePath* Outline(ks::World& w, const char* name, GameObject* parent, const CandyShape& shape,
                        float y) {
    GameObject* o = w.CreateObject(name, parent);
    auto* path = o->AddComponent<ks::SplinePath>();
    std::vector<Vec3> points;
    points.reserve(shape.outline.size());
    for (const Vec2& p : shape.outline) points.emplace_back(p.x, y, p.y);
    path->SetPoints(std::move(points));
    return path;
}

void Disc(ks::World& w, GameObject* core) {
    Solid(w, "Disc", core, Vec3(0, kDiscHeight * 0.5f, 0),
          ks::Shapes::Cylinder(kCandyDiscRadius, kDiscHeight, 48), kCandyColor);
    const float width = 2 * kCandyDiscRadius / kDiscStrips;
    for (int i = 0; i < kDiscStrips; ++i) {
        const float z = -kCandyDiscRadius + width * (static_cast<float>(i) + 0.5f);
        const float halfLength = std::sqrt(kCandyDiscRadius * kCandyDiscRadius - z * z);
        GameObject* strip = w.CreateObject("DiscStrip" + std::to_string(i), core);
        strip->transform().SetLocalPosition(Vec3(0, kDiscHeight * 0.5f, z));
        strip->AddComponent<ks::BoxCollider>()->SetSize(Vec3(2 * halfLength, kDiscHeight, width));
    }
}

// The chunks the needle can pop out, evenly along the outline, sunk just under the disc's top
// face: the candy looks whole until one flies out.
void Cells(ks::World& w, GameObject* core, const ks::SplinePath& path) {
    const Vec3 size(kCellSize, kCellHeight, kCellSize);
    const auto mesh = ks::Shapes::Box(size);
    const double length = path.length();
    const int count = length > 0 ? static_cast<int>(length / kCellSpacing) : 0;
    for (int i = 0; i < count; ++i) {
        const double percent = (static_cast<double>(i) + 0.5) / count;
        Vec3 at = path.EvaluatePosition(percent);
        at.y = kDiscHeight - 0.0005f - kCellHeight * 0.5f;
        GameObject* cell = Solid(w, "Cell" + std::to_string(i), core, Vec3(0), mesh, kCellColor);
        cell->transform().SetPosition(at);
        cell->SetTag(Tags::CandyCell);
        cell->AddComponent<ks::BoxCollider>()->SetSize(size);
    }
}

// The pieces of the broken candy, each where it lies in the disc, a little apart along the
// cracks and tilted so that they tumble as they settle.
void Fragments(ks::World& w, GameObject* root, Candy* candy, const CandyShape& shape) {
    CandyPieceCuts cuts;
    cuts.centre = shape.cutCentre;
    cuts.discRadius = kCandyDiscRadius;
    cuts.shapePieces = kShapePieces;
    cuts.ringPieces = kRingPieces;
    const int layer = ks::Layers::NameToLayer(kCandyPieceLayer);
    int index = 0;
    for (const CandyPiece& piece : CutCandy(shape.outline, cuts)) {
        const std::shared_ptr<ks::Mesh> mesh = PieceMesh(piece, kDiscHeight);
        const Vec2 centre = piece.Centre();
        const float m = piece.midDegrees * kRadiansPerDegree;
        const Vec2 apart = Vec2(std::cos(m), std::sin(m)) * kCrackGap;
        GameObject* o =
            Solid(w, "Fragment" + std::to_string(index++), root,
                  Vec3(centre.x + apart.x, 0.01f, centre.y + apart.y), mesh, kCandyColor);
        o->transform().SetLocalEulerAngles(Vec3(kPieceTilt, PieceYaw(piece), 0));
        if (layer >= 0) o->SetLayer(layer);
        Vec3 low, high;
        mesh->GetBounds(low, high);
        auto* box = o->AddComponent<ks::BoxCollider>();
        box->SetCenter((low + high) * 0.5f);
        box->SetSize(high - low);
        candy->breakObjs.emplace_back(o->GetComponent<ks::MeshRenderer>());
        o->SetActive(false);
    }
}

}  // namespace

GameObject* BuildCandy(ks::World& w, const CandyShape& shape) {
    GameObject* root = w.CreateObject("Candy" + shape.name);
    auto* candy = root->AddComponent<Candy>();
    candy->eulerAngleWin = kCandyFaceWin;
    candy->needleAngle = Vec3(0);
    candy->needleoffsetY = 0;
    candy->tillingY = kDashRepeats;

    // The body: its disc rests on the tray, the outline and the chunks lie in its top face.
    GameObject* core = w.CreateObject("Core", root);
    Disc(w, core);
    candy->core = core;

    ks::SplinePath* outline = Outline(w, "Outline", core, shape, kOutlineY);
    candy->splineComputer = outline;
    candy->antLine = Trace(w, "AntLine", core, outline, 0.025f, kGuideColor);
    candy->antLine->GetComponent<ks::MeshRenderer>()->sharedMaterial->textureName = "Dash";
    // The cut trace rides its own copy of the outline a hair higher, so it draws over the guide.
    ks::SplinePath* cutPath = Outline(w, "CutPath", core, shape, kOutlineY + 0.004f);
    candy->cutLine = Trace(w, "CutLine", core, cutPath, 0.035f, kCutColor);
    Cells(w, core, *outline);
    Fragments(w, root, candy, shape);
    return root;
}
