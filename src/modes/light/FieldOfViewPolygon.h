// The referee's vision scanner: a fan of rays rebuilt each frame into the cone mesh; every
// moving contestant a ray reaches is shot. One scan opens, narrows and swings the cone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/RayFan.h"

namespace ks {
class Mesh;
class MeshFilter;
class PhysicsWorld;
class Transform;
}  // namespace ks
class AdminController;
class CharacterBase;

class FieldOfViewPolygon : public ks::Component {
    KS_COMPONENT(FieldOfViewPolygon, ks::Component)

  public:
    struct ViewCastInfo {
        KS_RECORD(ViewCastInfo)
        bool hit = false;
        ks::Vec3 point{0};
        float dst = 0;
        float angle = 0;
    };
    struct EdgeInfo {
        KS_RECORD(EdgeInfo)
        ks::Vec3 pointA{0};
        ks::Vec3 pointB{0};
    };

    float viewRadius = 0;
    float viewAngle = 0;
    uint32_t targetMask = 0;
    uint32_t obstacleMask = 0;
    std::vector<ks::Ref<ks::Transform>> visibleTargets;
    float meshResolution = 0;
    int edgeResolveIterations = 0;
    float edgeDstThreshold = 0;
    float maskCutawayDst = 0.1f;
    ks::Ref<ks::MeshFilter> viewMeshFilter;
    std::shared_ptr<ks::Mesh> viewMesh;
    ks::Ref<AdminController> adminController;
    float initAngle = 160;
    float minPrepareScanAngle = 20;
    float maxPrepareScanAngle = 30;
    float minScaleDownScanner = 2;
    float maxScaleDownScanner = 3.5f;
    float minScanRightLeft = 2;
    float maxScanRightLeft = 2.5f;
    int minAngleRightLeft = 10;
    int maxAngleRightLeft = 30;

    void Start() override;
    void LateUpdate() override;

    void StartScan();
    void ResetState();
    void DrawFieldOfView();
    ViewCastInfo ViewCast(float globalAngle);
    EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast);
    ks::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal);
    void SetStateInit();
    void SetStatePrepareScan();
    void HeadScanTo();

    // The cone mesh as the inspector shows it: its triangle count.
    [[nodiscard]] int ViewMeshTriangleCount() const;
    // Rays cast by the last DrawFieldOfView (edge searches included).
    [[nodiscard]] int lastRayCount() const { return lastRayCount_; }

  private:
    // Room in the buffers and the mesh for a fan of `stepCount` steps, grown by doubling.
    void ReserveFan(int stepCount);
    ks::Routine DelaySetStatePrepareScaleScan();
    void SecondSwing();

    // Reused every frame so that drawing allocates nothing once warmed up.
    std::vector<ks::Vec3> viewPoints_;
    std::vector<ks::Vec3> vertices_;
    std::vector<int> triangles_;
    size_t reservedPoints_ = 0;  // fan points the buffers and the mesh have room for
    const ks::Mesh* reservedMesh_ = nullptr;
    int lastRayCount_ = 0;
    ks::PhysicsWorld* physics_ = nullptr;  // the world's service, looked up once
    ks::RayFan fan_;                       // the rays of one draw share its origin and plane
    const ks::GameObject* struckObject_ = nullptr;  // the last object a ray of this draw struck
    CharacterBase* struckCharacter_ = nullptr;      // and its contestant, if it is one
    ks::Vec3 drawOrigin_{0};
    bool drawing_ = false;
};
