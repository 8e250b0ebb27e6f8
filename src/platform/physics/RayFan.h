// RayFan: many rays from one point in the horizontal plane, as a view cone casts them. The
// colliders the fan's sector can reach are gathered once from the broadphase and sorted into
// narrow wedges by the angles they cover, so each ray only looks at the few in its wedge rather
// than walking the whole broadphase tree. Every cast answers exactly what
// PhysicsWorld::Raycast would at that moment; rays the fan cannot take go to Raycast itself.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

struct btBroadphaseProxy;
struct btDbvtNode;

namespace ks {

class PhysicsWorld;

class RayFan {
  public:
    // Wedges the sector is cut into; a ray looks at the colliders of its own wedge only.
    static constexpr int kWedges = 256;

    // A fan from `origin`, its rays turning from `fromYaw` to `toYaw` degrees (a yaw of a points
    // along (sin a, 0, cos a)), at most `radius` long, seeing the layers of `layerMask`. What it
    // gathers stays good until the world steps or a body or collider comes, goes or changes;
    // it is gathered again then, by the first cast that finds it stale.
    void Begin(PhysicsWorld& world, const Vec3& origin, float fromYaw, float toYaw, float radius,
               uint32_t layerMask);
    // As world.Raycast(origin, direction, maxDistance, layerMask, hit).
    bool Cast(const Vec3& direction, float maxDistance, RaycastHit& hit);
    // The same for a direction made as (sin a, 0, cos a) from the yaw a in degrees, which then
    // finds its wedge without working the angle out again.
    bool Cast(const Vec3& direction, float yawDegrees, float maxDistance, RaycastHit& hit);
    void End() { world_ = nullptr; }

    // Colliders gathered by the last gathering (for tests and benchmarks).
    [[nodiscard]] int candidateCount() const { return static_cast<int>(candidates_.size()); }

  private:
    struct Candidate {
        btBroadphaseProxy* proxy;
        const btDbvtNode* leaf;
    };
    void Gather();
    void Collect(const btDbvtNode* root);
    void Sort();
    // The wedges [first, last] a leaf's volume may meet; false when the fan cannot reach it.
    bool WedgesOf(const btDbvtNode& leaf, int& first, int& last) const;
    // The wedge of a yaw in radians, or -1 outside the sector.
    [[nodiscard]] int WedgeOfYaw(float radians) const;
    bool CastInWedge(const Vec3& direction, int wedge, float maxDistance, RaycastHit& hit);
    // The wedge of an angle measured from the fan's start, 0..span.
    [[nodiscard]] int WedgeAt(float angleInFan) const;

    PhysicsWorld* world_ = nullptr;
    Vec3 origin_{0};
    float startRadians_ = 0;
    float spanRadians_ = 0;
    float radius_ = 0;
    uint32_t mask_ = 0;
    uint64_t epoch_ = 0;
    bool gathered_ = false;
    Vec3 boundsMin_{0};
    Vec3 boundsMax_{0};

    // Reused from fan to fan, so a warmed-up fan allocates nothing.
    std::vector<const btDbvtNode*> stack_;
    std::vector<Candidate> candidates_;
    std::vector<int> wedgeFirst_;  // per candidate: its first and last wedge
    std::vector<int> wedgeLast_;
    std::vector<int> wedgeStart_;  // kWedges + 1 offsets into wedgeItems_
    std::vector<int> wedgeItems_;  // candidate indexes, wedge by wedge, in broadphase order
};

}  // namespace ks
