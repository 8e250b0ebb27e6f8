// SplineFollower: carries its object along a SplinePath at a speed in world units per second,
// facing the path's direction, and reports once when it reaches the end of an open path.
#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/path/SplinePath.h"

namespace ks {

class SplineFollower : public Component {
    KS_COMPONENT(SplineFollower, Component)

  public:
    SplineFollower() = default;

    Ref<SplinePath> spline;
    bool follow = false;    // moves each frame while set
    float followSpeed = 1;  // world units per second of scaled time; negative runs backwards
    // Euler degrees applied after facing the path direction, about the facing frame's own axes.
    Vec3 rotationOffset{0};
    bool applyRotation = true;  // off: only the position follows the path
    // Runs once when following reaches the end of an open path; again only after the follower
    // has been moved off the end.
    std::function<void()> onEndReached;

    // Fraction of the path's length, 0 to 1. Setting it places the object at once.
    [[nodiscard]] double percent() const { return percent_; }
    void SetPercent(double percent) { SetPercent(percent, false); }
    // With `fireEvents` a move onto the end of an open path runs onEndReached.
    void SetPercent(double percent, bool fireEvents);
    // World units from the start of the path.
    [[nodiscard]] double distance() const;
    void SetDistance(double distance) { SetDistance(distance, false); }
    void SetDistance(double distance, bool fireEvents);
    [[nodiscard]] bool endReached() const { return endReached_; }
    // Puts the object where the path is at the current percent, facing along it.
    void PlaceOnPath();

    void Update() override;

  private:
    void Move(double percent, bool fireEvents);

    double percent_ = 0;
    bool endReached_ = false;
};

}  // namespace ks
