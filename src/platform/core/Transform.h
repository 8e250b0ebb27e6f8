// Transform: position, rotation and scale of a scene object relative to its parent, and the
// hierarchy itself (parent, children in sibling order). World values are derived on demand.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ks {

class Transform final : public Component {
    KS_COMPONENT(Transform, Component)

  public:
    Transform() = default;
    Transform(const Transform& other);  // copies the pose, not the place in the hierarchy

    // ---- local pose -------------------------------------------------------------------
    [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    [[nodiscard]] Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    [[nodiscard]] Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::FromEuler(e)); }
    [[nodiscard]] Vec3 localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);

    // ---- world pose -------------------------------------------------------------------
    [[nodiscard]] Vec3 position() const;
    void SetPosition(const Vec3& p);
    [[nodiscard]] Quat rotation() const;
    void SetRotation(const Quat& q);
    [[nodiscard]] Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(math::FromEuler(e)); }
    [[nodiscard]] Vec3 lossyScale() const;
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    [[nodiscard]] Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    [[nodiscard]] Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    [[nodiscard]] Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    [[nodiscard]] Mat4 localToWorldMatrix() const;
    [[nodiscard]] Mat4 worldToLocalMatrix() const;
    [[nodiscard]] Vec3 TransformPoint(const Vec3& local) const;
    [[nodiscard]] Vec3 InverseTransformPoint(const Vec3& world) const;
    [[nodiscard]] Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }

    // Turns forward towards `target`, keeping up as close to `worldUp` as possible.
    void LookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));
    void Translate(const Vec3& delta) { SetPosition(position() + delta); }
    // Rotates by Euler angles about the object's own axes.
    void RotateSelf(const Vec3& eulerDegrees);

    // ---- hierarchy --------------------------------------------------------------------
    [[nodiscard]] Transform* parent() const { return parent_; }
    // With `worldPositionStays` the world pose is kept; otherwise the local pose is.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // A descendant by a '/'-separated path of names, or null.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Transform* ancestor) const;
    [[nodiscard]] Transform* root();

    // Grows on every change of this transform's own pose or parent; physics uses it to tell a
    // teleport from its own write-back.
    [[nodiscard]] uint32_t version() const { return version_; }

  private:
    friend class World;
    friend class GameObject;
    void DetachFromParent();

    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint32_t version_ = 0;
};

}  // namespace ks
