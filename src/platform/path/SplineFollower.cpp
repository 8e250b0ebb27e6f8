// SplineFollower: advances by distance, not by curve parameter, so the object keeps its speed
// on every stretch of an unevenly drawn path.
#include "platform/path/SplineFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace ks {

KS_REFLECT(SplineFollower) {
    t.Field("spline", &SplineFollower::spline);
    t.Field("follow", &SplineFollower::follow);
    t.Field("followSpeed", &SplineFollower::followSpeed);
    t.Field("rotationOffset", &SplineFollower::rotationOffset);
    t.Field("applyRotation", &SplineFollower::applyRotation);
    t.Field("onEndReached", &SplineFollower::onEndReached);
    t.Property("percent", &SplineFollower::percent,
               static_cast<void (SplineFollower::*)(double)>(&SplineFollower::SetPercent));
    t.Property("distance", &SplineFollower::distance,
               static_cast<void (SplineFollower::*)(double)>(&SplineFollower::SetDistance));
    t.Property("endReached", &SplineFollower::endReached);
    t.Method("SetPercent",
             static_cast<void (SplineFollower::*)(double)>(&SplineFollower::SetPercent));
    t.Method("SetPercent",
             static_cast<void (SplineFollower::*)(double, bool)>(&SplineFollower::SetPercent));
    t.Method("SetDistance",
             static_cast<void (SplineFollower::*)(double)>(&SplineFollower::SetDistance));
    t.Method("SetDistance",
             static_cast<void (SplineFollower::*)(double, bool)>(&SplineFollower::SetDistance));
    t.Method("PlaceOnPath", &SplineFollower::PlaceOnPath);
}

void SplineFollower::SetPercent(double percent, bool fireEvents) {
    if (std::isnan(percent)) {
        Log::Warning("SplineFollower on '" + gameObject().name() + "': percent NaN read as 0");
        percent = 0;
    }
    const SplinePath* path = spline.get();
    if (path && path->closed() && (percent < 0 || percent > 1) && std::isfinite(percent))
        percent -= std::floor(percent);
    Move(std::clamp(percent, 0.0, 1.0), fireEvents);
}

double SplineFollower::distance() const {
    const SplinePath* path = spline.get();
    return path ? percent_ * path->length() : 0.0;
}

void SplineFollower::SetDistance(double distance, bool fireEvents) {
    const SplinePath* path = spline.get();
    const double len = path ? path->length() : 0.0;
    // With no length every distance is the start.
    SetPercent(len > 0 ? distance / len : 0.0, fireEvents);
}

void SplineFollower::Move(double percent, bool fireEvents) {
    percent_ = percent;
    PlaceOnPath();
    const SplinePath* path = spline.get();
    const bool atEnd = path && !path->closed() && percent_ >= 1.0;
    if (!atEnd) {
        endReached_ = false;
        return;
    }
    if (endReached_) return;
    // Marked before the call, so a callback that moves the follower sees a consistent state.
    endReached_ = true;
    if (fireEvents && onEndReached) onEndReached();
}

void SplineFollower::PlaceOnPath() {
    const SplinePath* path = spline.get();
    if (!path) return;
    const SplineSample s = path->Evaluate(percent_);
    if (!applyRotation) {
        transform().SetPosition(s.position);
        return;
    }
    // Facing keeps the path object's up, so a follower on a tilted outline leans with it.
    const Quat facing = math::LookRotation(s.direction, path->transform().up());
    transform().SetPositionAndRotation(s.position, facing * math::FromEuler(rotationOffset));
}

void SplineFollower::Update() {
    if (!follow) return;
    const SplinePath* path = spline.get();
    if (!path) return;
    const double len = path->length();
    if (len <= 0) return;  // a degenerate path has warned already; nowhere to go
    const double step = static_cast<double>(followSpeed) * world().time().deltaTime() / len;
    double next = percent_ + step;
    if (path->closed())
        next -= std::floor(next);
    else
        next = std::clamp(next, 0.0, 1.0);
    Move(next, true);
}

}  // namespace ks
