/*
 * Keeps each pose relative to the parent and works out world values by walking up the parent chain
 * on every call, with no cached matrix. The world setters convert into the parent's space and pass
 * through the local setters, which refuse non-finite input and raise version_. A transform sits
 * either in its parent's child list or, without a parent, in the world's root list, so parent_ and
 * list membership must change together. SetParent does both and then has World wake or hide the
 * object if its new place calls for it.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace ks {

KS_REFLECT(Transform) {
    t.Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("position", &Transform::position, &Transform::SetPosition)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .Property("forward", &Transform::forward)
        .Property("childCount", &Transform::childCount)
        .Property("siblingIndex", &Transform::GetSiblingIndex, &Transform::SetSiblingIndex);
}

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

static bool Finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A NaN kept here would spread through localToWorldMatrix to every descendant. A refused value
// leaves both the pose and version_ as they were.
void Transform::SetLocalPosition(const Vec3& p) {
    if (!math::IsFinite(p)) {
        Log::Warning("Transform: refused a non-finite position");
        return;
    }
    localPosition_ = p;
    ++version_;
}

void Transform::SetLocalRotation(const Quat& q) {
    if (!Finite(q)) {
        Log::Warning("Transform: refused a non-finite rotation");
        return;
    }
    // mat4_cast and the products in rotation() expect a unit quaternion, so any length the caller
    // passes is taken out here.
    localRotation_ = glm::normalize(q);
    ++version_;
}

void Transform::SetLocalScale(const Vec3& s) {
    // Refuses without a log line, unlike position and rotation; zero and negative factors pass.
    if (!math::IsFinite(s)) return;
    localScale_ = s;
    ++version_;
}

Mat4 Transform::localToWorldMatrix() const {
    // The rightmost factor acts first: scale, then rotate, then move. With scale 2, no rotation
    // and position (5,0,0), the local point (1,0,0) lands on (7,0,0).
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vec3& p) {
    // Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as local x = 2.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse must stand on the left; quaternion
    // products do not commute.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * glm::vec4(local, 1));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * glm::vec4(world, 1));
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 dir = target - position();
    if (math::Length(dir) < 1e-6f) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

void Transform::RotateSelf(const Vec3& eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    SetLocalRotation(localRotation_ * math::FromEuler(eulerDegrees));
}

void Transform::DetachFromParent() {
    auto& list = parent_ ? parent_->children_ : gameObject().world().roots_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The walk starts at newParent itself, so parenting to oneself is refused too. A cycle would
    // leave the recursive world getters without an end.
    for (Transform* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::Warning("Transform: cannot parent '" + gameObject().name() +
                         "' under its own descendant");
            return;
        }
    }
    // Read before detaching, because these getters go through the old parent_.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(this);
    else
        gameObject().world().roots_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1);
        // World scale 6 under a parent scale of 2 gives local 3; an axis where the parent's scale
        // is 0 gets 0 instead of a division by zero.
        localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    ++version_;
    // Taking a place under a shown or hidden parent changes what is active.
    GameObject& o = gameObject();
    bool parentActive = !newParent || newParent->gameObject().activeInHierarchy();
    // An object that is not live yet is left alone; World::Activate settles its state when
    // construction ends.
    if (o.live_) {
        if (o.activeSelf_ && parentActive && !o.activeInHierarchy_)
            o.world().OnObjectActiveChanged(o);
        else if (o.activeInHierarchy_ && !parentActive)
            o.world().Deactivate(o);
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : gameObject().world().roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : gameObject().world().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, so size() counts only the other siblings: with four in the list,
    // index 9 becomes 3, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(1u << 30));
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        // Each level follows only the first live child of that name and never backtracks: if two
        // children are called "a" and only the second holds "b", "a/b" gives null.
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject().name() == seg && !c->gameObject().IsDestroyed()) {
                next = c;
                break;
            }
        cur = next;
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace ks
