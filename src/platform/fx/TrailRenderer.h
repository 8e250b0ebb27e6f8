// TrailRenderer: the streak behind a moving object. While emitting it records its object's
// position whenever it has moved minVertexDistance; points older than `time` seconds fade out.
// Points sit in a fixed ring, so recording never allocates once the trail is made.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ks {

class TrailRenderer : public Component {
    KS_COMPONENT(TrailRenderer, Component)

  public:
    static constexpr int kDefaultMaxPoints = 256;

    TrailRenderer() = default;
    TrailRenderer(const TrailRenderer& other);  // a copy starts without points

    float time = 0.5f;  // seconds a point lasts
    float minVertexDistance = 0.1f;
    float startWidth = 0.2f;
    float endWidth = 0;
    Color startColor = Color::White();
    Color endColor = Color::Clear();
    bool emitting = true;

    struct Point {
        Vec3 position{0};
        double time = 0;  // when it was recorded, seconds of game time
    };

    void Clear();
    [[nodiscard]] int positionCount() const { return count_; }
    // Oldest first; an index out of range reads the object's position, with a warning.
    [[nodiscard]] Vec3 GetPosition(int index) const;
    [[nodiscard]] const Point& GetPoint(int index) const;
    [[nodiscard]] int maxPoints() const { return static_cast<int>(ring_.size()); }
    // Clears the trail; at least 2.
    void SetMaxPoints(int count);

    // Drops expired points and records the current position (FxSystem calls it after
    // LateUpdate).
    void Record(double now);

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<Point> ring_ = std::vector<Point>(kDefaultMaxPoints);
    int first_ = 0;
    int count_ = 0;
    Vec3 lastRecorded_{0};
    bool hasLast_ = false;  // standing still after the points expire records nothing new
    int systemSlot_ = -1;
    friend class FxSystem;
};

}  // namespace ks
