/*
 * Holds the trail as a ring of count_ points starting at first_, the oldest. Record drops expired
 * points from the front and adds the current position at the back, and GetPoint turns an
 * oldest-first index into a ring slot. FxSystem drives Record while the component is enabled.
 */
#include "platform/fx/TrailRenderer.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/FxSystem.h"
#include "platform/log/Log.h"

namespace ks {

KS_REFLECT(TrailRenderer) {
    t.Field("time", &TrailRenderer::time);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.Field("startWidth", &TrailRenderer::startWidth);
    t.Field("endWidth", &TrailRenderer::endWidth);
    t.Field("startColor", &TrailRenderer::startColor);
    t.Field("endColor", &TrailRenderer::endColor);
    t.Field("emitting", &TrailRenderer::emitting);
    t.Property("positionCount", &TrailRenderer::positionCount);
    t.Property("maxPoints", &TrailRenderer::maxPoints, &TrailRenderer::SetMaxPoints);
    t.Method("Clear", &TrailRenderer::Clear);
    t.Method("GetPosition", &TrailRenderer::GetPosition);
}

TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Component(other),
      time(other.time),
      minVertexDistance(other.minVertexDistance),
      startWidth(other.startWidth),
      endWidth(other.endWidth),
      startColor(other.startColor),
      endColor(other.endColor),
      emitting(other.emitting),
      ring_(other.ring_.size()) {}

void TrailRenderer::Clear() {
    first_ = 0;
    count_ = 0;
    // Lets the next Record add a point even if the object has not moved.
    hasLast_ = false;
}

void TrailRenderer::SetMaxPoints(int count) {
    ring_.assign(static_cast<size_t>(std::max(count, 2)), Point{});
    // Needed after the resize, as first_ could lie beyond a smaller ring.
    Clear();
}

// The index is not checked here. With 256 slots and first_ at 250, index 10 is slot 4.
const TrailRenderer::Point& TrailRenderer::GetPoint(int index) const {
    return ring_[static_cast<size_t>((first_ + index) % maxPoints())];
}

Vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= count_) {
        Log::Warning("TrailRenderer '" + gameObject().name() + "': no point " +
                     std::to_string(index) + " of " + std::to_string(count_));
        return transform().position();
    }
    return GetPoint(index).position;
}

void TrailRenderer::Record(double now) {
    // Comes before the emitting test, so a trail switched off still runs out. Points are in time
    // order, so the first young one ends the loop.
    while (count_ > 0 && now - GetPoint(0).time >= static_cast<double>(time)) {
        first_ = (first_ + 1) % maxPoints();
        --count_;
    }
    if (!emitting) return;
    const Vec3 here = transform().position();
    // Measured from the last recorded point, so slow motion adds up: with a minimum of 0.1 and
    // 0.04 a frame, the third frame records.
    if (hasLast_ && glm::length(here - lastRecorded_) < minVertexDistance) return;
    lastRecorded_ = here;
    hasLast_ = true;
    if (count_ == maxPoints()) {  // full: the oldest point makes room
        first_ = (first_ + 1) % maxPoints();
        --count_;
    }
    // In a full ring of 256 with first_ at 0, the step above leaves 1 and 255, so this reuses slot
    // 0.
    ring_[static_cast<size_t>((first_ + count_) % maxPoints())] = Point{here, now};
    ++count_;
}

void TrailRenderer::OnEnable() {
    world().Service<FxSystem>().Register(this);
}
// The points stay; the first Record after enabling drops those that have expired.
void TrailRenderer::OnDisable() {
    world().Service<FxSystem>().Unregister(this);
}

}  // namespace ks
