// The vision scanner: each frame a fan of rays against the obstacle layers becomes the cone
// mesh and shoots every moving contestant it reaches; one scan opens, narrows and swings it.
#include "modes/light/FieldOfViewPolygon.h"

#include <cmath>

#include "audiofx/SoundManager.h"
#include "characters/CharacterBase.h"
#include "modes/light/AdminController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/routines/Routine.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/tween/Tweens.h"

namespace {

// Two activities meet in viewAngle: the scan's tweens change it over time, and each LateUpdate
// reads it to cast rays and rebuild the cone. Drawing passes from DrawFieldOfView through
// ViewCast, which also kills moving contestants, to FindEdge where neighbouring rays disagree, and
// ends in the mesh. A scan runs from StartScan through a timed wait to HeadScanTo and SecondSwing,
// then reports back to the referee. The scan's tweens carry the game object's instance id, so
// ResetState can stop them together.
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

void PlayScanSound() {
    if (SoundManager* sound = SoundManager::Instance.get())
        sound->PlaySingleSoundFx(SingleSoundFx::StartScan, false);
}

}  // namespace

// One mesh is created here and refilled by each draw; the filter is given the same object, so it
// need not be set again.
void FieldOfViewPolygon::Start() {
    viewMesh = std::make_shared<ks::Mesh>("View Mesh");
    if (ks::MeshFilter* filter = viewMeshFilter.get()) filter->SetMesh(viewMesh);
}

// Detection is part of drawing: contestants are shot by the rays cast for the cone, so leaving out
// a draw also leaves out that frame's check.
void FieldOfViewPolygon::LateUpdate() {
    DrawFieldOfView();
}

int FieldOfViewPolygon::ViewMeshTriangleCount() const {
    return viewMesh ? viewMesh->triangleCount() : 0;
}

// ---- rays -----------------------------------------------------------------------------------

ks::Vec3 FieldOfViewPolygon::DirFromAngle(float angleInDegrees, bool angleIsGlobal) {
    if (!angleIsGlobal) angleInDegrees += transform().eulerAngles().y;
    const float a = angleInDegrees * kDegToRad;
    return {std::sin(a), 0.0f, std::cos(a)};
}

// Casts one ray and reports where it ended. During a draw it goes through the prepared fan; a call
// from outside a draw asks the physics world directly. Both kinds add to lastRayCount_, and so do
// the rays of FindEdge.
FieldOfViewPolygon::ViewCastInfo FieldOfViewPolygon::ViewCast(float globalAngle) {
    ++lastRayCount_;
    const ks::Vec3 dir = DirFromAngle(globalAngle, true);
    // Inside a draw the origin is the one taken when the draw began; the scanner does not move
    // while it casts.
    const ks::Vec3 origin = drawing_ ? drawOrigin_ : transform().position();
    if (!physics_) physics_ = &world().Service<ks::PhysicsWorld>();
    ks::RaycastHit hit;
    ViewCastInfo info;
    info.angle = globalAngle;
    const bool struck = drawing_ ? fan_.Cast(dir, globalAngle, viewRadius, hit)
                                 : physics_->Raycast(origin, dir, viewRadius, obstacleMask, hit);
    if (struck) {
        if (hit.gameObject) {
            // Neighbouring rays mostly strike the same object: within one draw its contestant
            // is looked up once, until a shot may have changed it.
            if (!drawing_ || hit.gameObject != struckObject_) {
                // Outside a draw nothing is remembered, so a later call cannot rely on a
                // contestant looked up for an earlier one.
                struckObject_ = drawing_ ? hit.gameObject : nullptr;
                struckCharacter_ = hit.gameObject->GetComponent<CharacterBase>();
            }
            if (CharacterBase* c = struckCharacter_; c && c->Moving()) {
                // Forgetting the object before the shot makes the next ray that strikes it look
                // its contestant up again, rather than use a pointer that Death may have made
                // stale.
                struckObject_ = nullptr;
                c->Death(true);
            }
        }
        // A struck object bounds the cone whether or not it is a contestant, and also when the ray
        // has just killed it.
        info.hit = true;
        info.point = hit.point;
        info.dst = hit.distance;
        return info;
    }
    // A miss still yields a point, at full radius, so the cone's outer rim is drawn from the same
    // data as its obstructed parts.
    info.hit = false;
    info.point = origin + dir * viewRadius;
    info.dst = viewRadius;
    return info;
}

// Narrows down, by halving, the angle at which the view changes between two neighbouring rays.
// From 10 and 12 degrees it tries 11, then 10.5 or 11.5; four rounds leave a gap of 0.125 degrees.
// It returns the last point found on each side.
FieldOfViewPolygon::EdgeInfo FieldOfViewPolygon::FindEdge(ViewCastInfo minViewCast,
                                                          ViewCastInfo maxViewCast) {
    float lo = minViewCast.angle;
    float hi = maxViewCast.angle;
    // Zero stands for a side on which no trial ray landed, and the caller leaves such a point out.
    // With no iterations both stay zero.
    ks::Vec3 pointLo{0};
    ks::Vec3 pointHi{0};
    for (int i = 0; i < edgeResolveIterations; ++i) {
        const float angle = (lo + hi) / 2.0f;
        const ViewCastInfo cast = ViewCast(angle);
        // Trials are compared with the first ray, not with the previous trial, so lo stays on the
        // first ray's side of the change. Two misses agree in distance, as both report viewRadius.
        const bool sameDst = std::fabs(minViewCast.dst - cast.dst) <= edgeDstThreshold;
        if (cast.hit == minViewCast.hit && sameDst) {
            lo = angle;
            pointLo = cast.point;
        } else {
            hi = angle;
            pointHi = cast.point;
        }
    }
    EdgeInfo edge;
    edge.pointA = pointLo;
    edge.pointB = pointHi;
    return edge;
}

// ---- cone -----------------------------------------------------------------------------------

void FieldOfViewPolygon::DrawFieldOfView() {
    // Counts, points and arrays start empty for each draw; clearing the vectors keeps their
    // capacity, so a steady cone does not allocate again.
    lastRayCount_ = 0;
    viewPoints_.clear();
    vertices_.clear();
    triangles_.clear();
    // Halves round to even, as the default floating-point rounding mode does.
    const int stepCount = static_cast<int>(std::nearbyint(viewAngle * meshResolution));
    ReserveFan(stepCount);
    // The origin and the drawing flag must be set before the first ViewCast, which picks its
    // origin and its way of casting from them. The remembered object is dropped because it belongs
    // to an earlier draw.
    drawOrigin_ = transform().position();
    drawing_ = true;
    struckObject_ = nullptr;
    // A cone too narrow for one step, such as viewAngle 0 at the start of a scan, casts no rays:
    // nobody is shot and the mesh ends up empty.
    if (stepCount > 0) {
        // The step is worked out from the rounded count, so the rays span viewAngle exactly: 10.3
        // degrees at resolution 1 gives 10 steps of 1.03 degrees. The loop includes both ends and
        // thus casts 11 rays.
        const float stepAngleSize = viewAngle / static_cast<float>(stepCount);
        const float yaw = transform().eulerAngles().y;
        if (!physics_) physics_ = &world().Service<ks::PhysicsWorld>();
        // Every ray of this draw, edge searches included, lies between the fan's two ends.
        fan_.Begin(*physics_, drawOrigin_, yaw - viewAngle / 2.0f, yaw + viewAngle / 2.0f,
                   viewRadius, obstacleMask);
        ViewCastInfo oldCast;
        for (int i = 0; i <= stepCount; ++i) {
            const float angle = yaw - viewAngle / 2.0f + stepAngleSize * static_cast<float>(i);
            const ViewCastInfo cast = ViewCast(angle);
            if (i > 0) {
                const bool dstExceeded = std::fabs(oldCast.dst - cast.dst) > edgeDstThreshold;
                // An edge is searched where one ray hit and the other missed, or where both hit at
                // clearly different distances, as when a near object stands before a far wall. Two
                // misses need no search.
                if (oldCast.hit != cast.hit || (oldCast.hit && cast.hit && dstExceeded)) {
                    const EdgeInfo edge = FindEdge(oldCast, cast);
                    // Edge points go in before the current ray's point, which keeps the list in
                    // order of angle; the triangles below join neighbours in that order.
                    if (edge.pointA != ks::Vec3(0)) viewPoints_.push_back(edge.pointA);
                    if (edge.pointB != ks::Vec3(0)) viewPoints_.push_back(edge.pointB);
                }
            }
            viewPoints_.push_back(cast.point);
            oldCast = cast;
        }
    }

    // From here on ViewCast must not use the fan, which is closed on the next line.
    drawing_ = false;
    fan_.End();

    // One inverse for the whole fan rather than one per point.
    const ks::Mat4 toLocal = transform().worldToLocalMatrix();
    // The apex is the scanner's own position, the zero of its local space. Rim points are brought
    // into that space and moved maskCutawayDst along local Z; the apex is not moved.
    vertices_.push_back(ks::Vec3(0));
    for (const ks::Vec3& p : viewPoints_)
        vertices_.push_back(ks::Vec3(toLocal * glm::vec4(p, 1)) + ks::Vec3(0, 0, maskCutawayDst));
    const int vertexCount = static_cast<int>(vertices_.size());
    // Joins the apex to each pair of neighbouring rim points: four vertices give (0, 1, 2) and (0,
    // 2, 3). With fewer than three vertices the loop does not run.
    for (int k = 0; k + 3 <= vertexCount; ++k) {
        triangles_.push_back(0);
        triangles_.push_back(k + 1);
        triangles_.push_back(k + 2);
    }

    if (ks::Mesh* mesh = viewMesh.get()) {
        // This draw may have fewer points than the last, so the old triangles go first; otherwise
        // they could refer to vertices that the new array lacks.
        mesh->Clear();
        mesh->SetVertices(vertices_);
        mesh->SetTriangles(triangles_);
        mesh->RecalculateNormals();
    }
}

// Makes room ahead of a draw. For 60 steps the bound is 61 rays plus 120 edge points, 181 in all,
// which with the apex makes 182 vertices and 180 triangles, or 540 indices.
void FieldOfViewPolygon::ReserveFan(int stepCount) {
    // A fan of this many steps has at most one point per ray and two edge points per step.
    const size_t points = 3 * static_cast<size_t>(std::max(stepCount, 0)) + 1;
    ks::Mesh* mesh = viewMesh.get();
    // A different mesh has not been shown the large arrays, so it goes through the growth again
    // even when the vectors are big enough.
    if (points <= reservedPoints_ && mesh == reservedMesh_) return;
    // At least doubling keeps a slowly widening cone from growing the arrays frame after frame:
    // with 181 reserved, a need for 200 reserves 362.
    reservedPoints_ = std::max(points, 2 * reservedPoints_);
    reservedMesh_ = mesh;
    viewPoints_.reserve(reservedPoints_);
    vertices_.assign(reservedPoints_ + 1, ks::Vec3(0));
    triangles_.assign(3 * (reservedPoints_ - 1), 0);
    if (mesh) {
        // The mesh keeps the room of its largest arrays: show it the largest fan once, so that
        // a cone that widens during a sweep finds room already. The real fan follows at once.
        mesh->SetVertices(vertices_);
        mesh->SetTriangles(triangles_);
        mesh->RecalculateNormals();
    }
    vertices_.clear();
    triangles_.clear();
}

// ---- one scan -------------------------------------------------------------------------------

void FieldOfViewPolygon::StartScan() {
    SetStateInit();
    gameObject().SetActive(true);
    StartRoutine(DelaySetStatePrepareScaleScan());
}

// Opens the cone from nothing to initAngle in half a second. The tween writes viewAngle, which the
// next draw picks up by itself.
void FieldOfViewPolygon::SetStateInit() {
    viewAngle = 0;
    ks::Tweens::Field(*this, &FieldOfViewPolygon::viewAngle, initAngle, 0.5f)
        .SetEase(ks::Ease::OutCubic)
        .SetId(gameObject().GetInstanceID());
}

// Holds for a random number of seconds between the two ScaleDownScanner fields, counted from the
// start of the scan, so the half-second opening is part of it.
ks::Routine FieldOfViewPolygon::DelaySetStatePrepareScaleScan() {
    co_await ks::Wait::Seconds(world().random().Range(minScaleDownScanner, maxScaleDownScanner));
    SetStatePrepareScan();
    HeadScanTo();
}

// Takes the cone to a random scanning width over one second. HeadScanTo is called right after it,
// so the width changes while the head is already swinging.
void FieldOfViewPolygon::SetStatePrepareScan() {
    const float target = world().random().Range(minPrepareScanAngle, maxPrepareScanAngle);
    ks::Tweens::Field(*this, &FieldOfViewPolygon::viewAngle, target, 1.0f)
        .SetEase(ks::Ease::OutCubic)
        .SetId(gameObject().GetInstanceID());
}

// Swings the scanner's parent rather than the scanner itself; the cone follows because each draw
// reads the scanner's yaw. A swing of 40 with side -1 targets a Y angle of -40. Without a parent
// it stops after the sound, so the referee is not called back.
void FieldOfViewPolygon::HeadScanTo() {
    ks::Random& random = world().random();
    const int swing = random.Range(minAngleRightLeft, maxAngleRightLeft - 1);
    const int side = random.Bool() ? 1 : -1;
    PlayScanSound();
    ks::Transform* pivot = transform().parent();
    if (!pivot) return;
    const float duration = random.Range(0.7f, 1.5f);
    ks::Ref<FieldOfViewPolygon> self(this);
    ks::Tweens::LocalRotate(*pivot, ks::Vec3(0, static_cast<float>(side * swing), 0), duration)
        .SetId(gameObject().GetInstanceID())
        .OnComplete([self] {
            if (FieldOfViewPolygon* f = self.get()) f->SecondSwing();
        });
}

// Decides whether the scan ends after one swing: a draw above 5 reports to the referee at once,
// and otherwise a shorter swing follows and reports when it completes. There is no third swing.
void FieldOfViewPolygon::SecondSwing() {
    ks::Random& random = world().random();
    if (random.Range(1, 10) > 5) {
        if (AdminController* a = adminController.get()) a->EndScanToBackFaceState();
        return;
    }
    ks::Log::Error("Mid");
    // Integer half of the two limits: 20 and 60 give h = 40, so the target is drawn between -40
    // and 39, and 25 and 60 give 42. Unlike the first swing, the sign comes from the draw itself.
    const int h = (minAngleRightLeft + maxAngleRightLeft) / 2;
    const int target = random.Range(-h, h - 1);
    PlayScanSound();
    ks::Transform* pivot = transform().parent();
    if (!pivot) return;
    const float duration = random.Range(0.5f, 0.7f);
    ks::Ref<AdminController> admin = adminController;
    ks::Tweens::LocalRotate(*pivot, ks::Vec3(0, static_cast<float>(target), 0), duration)
        .SetId(gameObject().GetInstanceID())
        .OnComplete([admin] {
            if (AdminController* a = admin.get()) a->EndScanToBackFaceState();
        });
}

// Stops the pending routine as well as the tweens, since it would otherwise call HeadScanTo after
// the reset. The swing is included, although it turns the parent, because it carries this object's
// id.
void FieldOfViewPolygon::ResetState() {
    world().tweens().Kill(gameObject().GetInstanceID());
    StopAllRoutines();
    gameObject().SetActive(false);
}

KS_REFLECT(FieldOfViewPolygon) {
    using F = FieldOfViewPolygon;
    t.Field("viewRadius", &F::viewRadius);
    t.Field("viewAngle", &F::viewAngle);
    t.Field("targetMask", &F::targetMask);
    t.Field("obstacleMask", &F::obstacleMask);
    t.Field("visibleTargets", &F::visibleTargets);
    t.Field("meshResolution", &F::meshResolution);
    t.Field("edgeResolveIterations", &F::edgeResolveIterations);
    t.Field("edgeDstThreshold", &F::edgeDstThreshold);
    t.Field("maskCutawayDst", &F::maskCutawayDst);
    t.Field("viewMeshFilter", &F::viewMeshFilter);
    // Registered under the mesh's name, but what it yields is the triangle count: 0 before Start
    // has made the mesh, and again while the cone has no rays.
    t.Property("viewMesh", &F::ViewMeshTriangleCount);
    t.Field("adminController", &F::adminController);
    t.Field("initAngle", &F::initAngle);
    t.Field("minPrepareScanAngle", &F::minPrepareScanAngle);
    t.Field("maxPrepareScanAngle", &F::maxPrepareScanAngle);
    t.Field("minScaleDownScanner", &F::minScaleDownScanner);
    t.Field("maxScaleDownScanner", &F::maxScaleDownScanner);
    t.Field("minScanRightLeft", &F::minScanRightLeft);
    t.Field("maxScanRightLeft", &F::maxScanRightLeft);
    t.Field("minAngleRightLeft", &F::minAngleRightLeft);
    t.Field("maxAngleRightLeft", &F::maxAngleRightLeft);
    // Rays of the latest draw, edge searches included: 61 for 60 steps, plus edgeResolveIterations
    // for each edge searched.
    t.Property("lastRayCount", &F::lastRayCount);
    t.Method("StartScan", &F::StartScan);
    t.Method("ResetState", &F::ResetState);
    t.Method("DrawFieldOfView", &F::DrawFieldOfView);
    t.Method("ViewCast", &F::ViewCast);
    t.Method("FindEdge", &F::FindEdge);
    t.Method("DirFromAngle", &F::DirFromAngle);
    t.Method("SetStateInit", &F::SetStateInit);
    t.Method("SetStatePrepareScan", &F::SetStatePrepareScan);
    t.Method("HeadScanTo", &F::HeadScanTo);
}

// The result of ViewCast and the input of FindEdge, both registered above. On a miss, dst holds
// the view radius and point lies at the ray's far end.
KS_REFLECT_RECORD(FieldOfViewPolygon::ViewCastInfo) {
    using V = FieldOfViewPolygon::ViewCastInfo;
    t.Field("hit", &V::hit);
    t.Field("point", &V::point);
    t.Field("dst", &V::dst);
    t.Field("angle", &V::angle);
}

// Either point may be the zero vector, meaning that the search found nothing on that side; check
// for it before using the point.
KS_REFLECT_RECORD(FieldOfViewPolygon::EdgeInfo) {
    t.Field("pointA", &FieldOfViewPolygon::EdgeInfo::pointA);
    t.Field("pointB", &FieldOfViewPolygon::EdgeInfo::pointB);
}
