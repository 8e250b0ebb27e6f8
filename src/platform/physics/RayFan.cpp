// RayFan: gathering the sector's colliders in the broadphase's own order, sorting them into
// wedges, and casting a ray against its wedge's short list with the same leaf test and the same
// shape tests as the broadphase walk, so that hits and ties come out as Raycast's do.
#include "platform/physics/RayFan.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/RayWalk.h"

namespace ks {

using bullet::ToBt;

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2 * kPi;
// Slack around the sector's bounds and the angles a leaf covers: far beyond the rounding of
// the slab test, so that no leaf a ray could pass is left out of its wedge.
constexpr float kBoundsSlack = 1e-3f;
constexpr float kAngleSlack = 1e-3f;  // radians
// A leaf this close to the origin (or around it) may be met by any ray of the fan.
constexpr float kNear = 0.05f;
// Rays a little past the fan's ends (rounding of the caller's steps) still use the fan.
constexpr float kEndSlack = 1.0f * kPi / 180;

// An angle moved into [0, 2π).
float Wrap(float a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

// An angle moved into [-π, π).
float WrapSigned(float a) {
    return Wrap(a + kPi) - kPi;
}

}  // namespace

void RayFan::Begin(PhysicsWorld& world, const Vec3& origin, float fromYaw, float toYaw,
                   float radius, uint32_t layerMask) {
    world_ = &world;
    origin_ = origin;
    const float from = std::min(fromYaw, toYaw) * kPi / 180 - kEndSlack;
    const float span = std::abs(toYaw - fromYaw) * kPi / 180 + 2 * kEndSlack;
    startRadians_ = std::isfinite(from) ? Wrap(from) : 0;
    spanRadians_ = std::isfinite(span) ? std::min(span, kTwoPi) : 0;
    radius_ = std::isfinite(radius) ? std::max(radius, 0.0f) : 0;
    mask_ = layerMask;
    gathered_ = false;
}

int RayFan::WedgeAt(float angleInFan) const {
    const auto wedge = static_cast<int>(angleInFan / spanRadians_ * kWedges);
    return std::clamp(wedge, 0, kWedges - 1);
}

int RayFan::WedgeOfYaw(float radians) const {
    const float rel = Wrap(radians - startRadians_);
    if (!(rel <= spanRadians_)) return -1;
    return WedgeAt(rel);
}

bool RayFan::Cast(const Vec3& direction, float maxDistance, RaycastHit& hit) {
    return CastInWedge(direction, WedgeOfYaw(std::atan2(direction.x, direction.z)), maxDistance,
                       hit);
}

bool RayFan::Cast(const Vec3& direction, float yawDegrees, float maxDistance, RaycastHit& hit) {
    // The yaw stands for the direction's own angle to well within the wedges' slack.
    return CastInWedge(direction, WedgeOfYaw(yawDegrees * kPi / 180), maxDistance, hit);
}

bool RayFan::CastInWedge(const Vec3& direction, int wedge, float maxDistance, RaycastHit& hit) {
    if (!world_) return false;
    const float length = math::Length(direction);
    // Anything the fan was not gathered for, and every refusal, is Raycast's to answer.
    if (wedge < 0 || direction.y != 0 || !math::IsFinite(origin_) || !math::IsFinite(direction) ||
        !(length > 1e-8f) || !(maxDistance >= 0) || !(maxDistance <= radius_) ||
        !(spanRadians_ > 0))
        return world_->Raycast(origin_, direction, maxDistance, mask_, hit);
    if (!gathered_ || epoch_ != world_->rayEpoch()) Gather();

    // The ray exactly as Raycast builds it.
    const float reach = std::min(maxDistance, 1e7f);
    const Vec3 end = origin_ + direction / length * reach;
    raywalk::ClosestRay ray(ToBt(origin_), ToBt(end), mask_);
    raywalk::RayWalk walk(ray);
    const auto first = static_cast<size_t>(wedgeStart_[static_cast<size_t>(wedge)]);
    const auto last = static_cast<size_t>(wedgeStart_[static_cast<size_t>(wedge) + 1]);
    for (size_t k = first; k < last; ++k) {
        const Candidate& c = candidates_[static_cast<size_t>(wedgeItems_[k])];
        // The broadphase tree's leaf test, with the same volume and the same ray terms.
        btVector3 bounds[2] = {c.leaf->volume.Mins(), c.leaf->volume.Maxs()};
        btScalar tmin = 1;
        if (btRayAabb2(ray.m_rayFromWorld, walk.m_rayDirectionInverse, walk.m_signs, bounds, tmin,
                       0, walk.m_lambda_max))
            walk.process(c.proxy);
    }
    return raywalk::Answer(ray, reach, hit);
}

// ---- gathering ---------------------------------------------------------------------------

void RayFan::Gather() {
    epoch_ = world_->rayEpoch();
    gathered_ = true;
    candidates_.clear();
    // The sector's bounds: the origin, both ends of the arc, and every axis the arc passes.
    Vec3 lo = origin_;
    Vec3 hi = origin_;
    auto include = [&](float angle) {
        const Vec3 p = origin_ + Vec3(std::sin(angle), 0, std::cos(angle)) * radius_;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    };
    include(startRadians_);
    include(startRadians_ + spanRadians_);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const float axis = static_cast<float>(quarter) * kPi / 2;
        if (Wrap(axis - startRadians_) <= spanRadians_) include(axis);
    }
    const float slack = kBoundsSlack * (1 + radius_);
    boundsMin_ = lo - Vec3(slack);
    boundsMax_ = hi + Vec3(slack);
    // Room for every object the world holds, so that gathering allocates only when it grows.
    const auto objects = static_cast<size_t>(world_->bt_->world->getNumCollisionObjects());
    if (candidates_.capacity() < objects) candidates_.reserve(2 * objects);
    if (wedgeFirst_.capacity() < candidates_.capacity()) {
        wedgeFirst_.reserve(candidates_.capacity());
        wedgeLast_.reserve(candidates_.capacity());
    }
    if (stack_.capacity() < 256) stack_.reserve(256);
    auto& broadphase = static_cast<btDbvtBroadphase&>(*world_->bt_->broadphase);
    // The order Raycast's walk meets the leaves in: the moving set, then the resting one.
    Collect(broadphase.m_sets[0].m_root);
    Collect(broadphase.m_sets[1].m_root);
    Sort();
}

void RayFan::Collect(const btDbvtNode* root) {
    if (!root) return;
    stack_.clear();
    stack_.push_back(root);
    while (!stack_.empty()) {
        const btDbvtNode* node = stack_.back();
        stack_.pop_back();
        const btVector3& mins = node->volume.Mins();
        const btVector3& maxs = node->volume.Maxs();
        if (mins.x() > boundsMax_.x || maxs.x() < boundsMin_.x || mins.y() > boundsMax_.y ||
            maxs.y() < boundsMin_.y || mins.z() > boundsMax_.z || maxs.z() < boundsMin_.z)
            continue;
        if (node->isinternal()) {
            // The tree walk's stack order: the second child comes off first.
            stack_.push_back(node->childs[0]);
            stack_.push_back(node->childs[1]);
            continue;
        }
        auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
        if (raywalk::Sees(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask_))
            candidates_.push_back({proxy, node});
    }
}

void RayFan::Sort() {
    const size_t n = candidates_.size();
    wedgeFirst_.resize(n);
    wedgeLast_.resize(n);
    wedgeStart_.assign(kWedges + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        int first = 0;
        int last = -1;
        if (!WedgesOf(*candidates_[i].leaf, first, last)) last = first - 1;
        wedgeFirst_[i] = first;
        wedgeLast_[i] = last;
        for (int w = first; w <= last; ++w) ++wedgeStart_[static_cast<size_t>(w) + 1];
    }
    for (size_t w = 0; w < kWedges; ++w) wedgeStart_[w + 1] += wedgeStart_[w];
    // Ample room when it grows: a crowd walking up to the eye covers ever more wedges, and the
    // list should stop growing soon after the first sweeps.
    const auto items = static_cast<size_t>(wedgeStart_[kWedges]);
    if (wedgeItems_.capacity() < items) wedgeItems_.reserve(std::max<size_t>(4 * items, 8192));
    wedgeItems_.resize(items);
    // Filled in candidate order, so each wedge keeps the broadphase's order.
    for (size_t i = 0; i < n; ++i) {
        for (int w = wedgeFirst_[i]; w <= wedgeLast_[i]; ++w) {
            int& at = wedgeStart_[static_cast<size_t>(w)];
            wedgeItems_[static_cast<size_t>(at++)] = static_cast<int>(i);
        }
    }
    // The fill moved every start to the next wedge's start: move them back.
    for (size_t w = kWedges; w > 0; --w) wedgeStart_[w] = wedgeStart_[w - 1];
    wedgeStart_[0] = 0;
}

bool RayFan::WedgesOf(const btDbvtNode& leaf, int& first, int& last) const {
    const btVector3& mins = leaf.volume.Mins();
    const btVector3& maxs = leaf.volume.Maxs();
    first = 0;
    last = kWedges - 1;
    if (origin_.x >= mins.x() - kNear && origin_.x <= maxs.x() + kNear &&
        origin_.z >= mins.z() - kNear && origin_.z <= maxs.z() + kNear)
        return true;  // around the origin: any ray may meet it
    // The angles of the leaf's four corners seen from the origin, about the one of its centre;
    // from outside a rectangle they span less than half a turn.
    const float cx = 0.5f * (mins.x() + maxs.x()) - origin_.x;
    const float cz = 0.5f * (mins.z() + maxs.z()) - origin_.z;
    const float centre = std::atan2(cx, cz);
    float lo = 0;
    float hi = 0;
    for (int corner = 0; corner < 4; ++corner) {
        const float x = ((corner & 1) ? maxs.x() : mins.x()) - origin_.x;
        const float z = ((corner & 2) ? maxs.z() : mins.z()) - origin_.z;
        const float rel = WrapSigned(std::atan2(x, z) - centre);
        lo = std::min(lo, rel);
        hi = std::max(hi, rel);
    }
    lo += centre - kAngleSlack;
    hi += centre + kAngleSlack;
    // Where that arc falls in the fan, once as it is and once a turn earlier, since the fan's
    // start may fall inside it.
    const float width = hi - lo;
    const float at = Wrap(lo - startRadians_);
    float from = spanRadians_ + 1;
    float to = -1;
    for (const float s : {at, at - kTwoPi}) {
        const float a = std::max(s, 0.0f);
        const float b = std::min(s + width, spanRadians_);
        if (a > b) continue;
        from = std::min(from, a);
        to = std::max(to, b);
    }
    if (to < from) return false;
    first = WedgeAt(from);
    last = WedgeAt(to);
    return true;
}

}  // namespace ks
