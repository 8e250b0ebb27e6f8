// SplinePath: centripetal Catmull-Rom through the points (no cusps or loops where the points
// are unevenly spaced, as outlines drawn by hand are), with a distance table for arc length.
#include "platform/path/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"

namespace ks {

// A sample's percent travels with its position and direction, so a reader such as SplineMesh can
// place it along the path without a second lookup.
KS_REFLECT_RECORD(SplineSample) {
    t.Field("position", &SplineSample::position);
    t.Field("direction", &SplineSample::direction);
    t.Field("percent", &SplineSample::percent);
}

// The editable inputs are registered through their setters, not as plain fields, because a write
// that skipped the setter would leave the table built from old values. Results such as length and
// revision have a getter only.
KS_REFLECT(SplinePath) {
    t.Property("points", &SplinePath::points, &SplinePath::SetPoints);
    t.Property("closed", &SplinePath::closed, &SplinePath::SetClosed);
    t.Property("samplesPerSegment", &SplinePath::samplesPerSegment,
               &SplinePath::SetSamplesPerSegment);
    t.Property("pointCount", &SplinePath::pointCount);
    t.Property("isValid", &SplinePath::isValid);
    t.Property("length", &SplinePath::length);
    t.Property("sampleCount", &SplinePath::sampleCount);
    t.Property("revision", &SplinePath::revision);
    t.Method("GetPoint", &SplinePath::GetPoint);
    t.Method("GetPointWorld", &SplinePath::GetPointWorld);
    t.Method("SetPoint", &SplinePath::SetPoint);
    t.Method("AddPoint", &SplinePath::AddPoint);
    t.Method("Evaluate", &SplinePath::Evaluate);
    t.Method("EvaluatePosition", &SplinePath::EvaluatePosition);
    t.Method("EvaluateDirection", &SplinePath::EvaluateDirection);
    t.Method("PercentToDistance", &SplinePath::PercentToDistance);
    t.Method("DistanceToPercent", &SplinePath::DistanceToPercent);
    t.Method("GetSample", &SplinePath::GetSample);
}

namespace {

// Points closer than this are one point: the centripetal knots would divide by zero.
constexpr double kSamePoint = 1e-9;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Copies the inputs alone. The cleaned points, the tables and the revision belong to the
// original's own pose and are not carried over.
SplinePath::SplinePath(const SplinePath& other)
    : Component(other),
      points_(other.points_),
      closed_(other.closed_),
      samplesPerSegment_(other.samplesPerSegment_) {}

// ---- control points ----------------------------------------------------------------------

void SplinePath::MarkDirty() {
    // Nothing is computed here: the next read that goes through EnsureBuilt does the work, so a
    // run of edits between two reads costs one rebuild.
    dirty_ = true;
}

void SplinePath::SetPoints(std::vector<Vec3> points) {
    points_ = std::move(points);
    MarkDirty();
}

// Indexes the points as they were given, including repeats and non-finite ones that CleanPoints
// leaves out of the curve, so an index here need not match a segment number.
Vec3 SplinePath::GetPoint(int index) const {
    if (index < 0 || index >= pointCount()) {
        Log::Warning("SplinePath on '" + gameObject().name() + "': no point " +
                     std::to_string(index) + " of " + std::to_string(pointCount()));
        return Vec3(0);
    }
    return points_[static_cast<size_t>(index)];
}

// A bad index still gives a result: the local origin from GetPoint, taken through the transform.
Vec3 SplinePath::GetPointWorld(int index) const {
    return transform().TransformPoint(GetPoint(index));
}

void SplinePath::SetPoint(int index, const Vec3& localPosition) {
    if (index < 0 || index >= pointCount()) {
        Log::Warning("SplinePath on '" + gameObject().name() + "': cannot set point " +
                     std::to_string(index) + " of " + std::to_string(pointCount()));
        return;
    }
    points_[static_cast<size_t>(index)] = localPosition;
    MarkDirty();
}

void SplinePath::AddPoint(const Vec3& localPosition) {
    points_.push_back(localPosition);
    MarkDirty();
}

void SplinePath::SetClosed(bool closed) {
    // Setting the same value leaves the table and the revision alone, so a SplineMesh on this path
    // does not redraw for it.
    if (closed == closed_) return;
    closed_ = closed;
    MarkDirty();
}

void SplinePath::SetSamplesPerSegment(int samples) {
    // SampleCurve divides by this count, so it is held to at least 1. Clamping before the
    // comparison means that asking for 0 when it is already 1 changes nothing.
    samples = std::max(samples, 1);
    if (samples == samplesPerSegment_) return;
    samplesPerSegment_ = samples;
    MarkDirty();
}

// ---- the table -----------------------------------------------------------------------------

void SplinePath::EnsureBuilt() const {
    // The pose is read on every call, so a moved, turned or scaled object is noticed without
    // having to tell the path. The queries are const, yet they may refill the tables here.
    const Mat4 m = transform().localToWorldMatrix();
    const bool moved = !matrixKnown_ || m != matrix_;
    if (!dirty_ && !moved) return;
    matrix_ = m;
    dmatrix_ = glm::dmat4(m);
    matrixKnown_ = true;
    // Only changed points need the curve evaluated again, and SampleCurve reads what CleanPoints
    // leaves. A mere move goes straight to FillTable, which needs the new matrix stored above.
    if (dirty_) {
        CleanPoints();
        SampleCurve();
    }
    dirty_ = false;
    FillTable();
}

void SplinePath::CleanPoints() const {
    clean_.clear();
    int dropped = 0;
    for (const Vec3& p : points_) {
        if (!Finite(p)) {
            ++dropped;
            continue;
        }
        const glm::dvec3 d(p);
        // Compares with the last kept point only, so a path may return to an earlier place. Points
        // A, A, B, A become A, B, A on an open path; on a closed one the final A goes too, leaving
        // A, B.
        if (!clean_.empty() && glm::distance(d, clean_.back()) < kSamePoint) continue;
        clean_.push_back(d);
    }
    // A closed outline drawn with its first point repeated at the end closes by itself.
    if (closed_ && clean_.size() > 2 && glm::distance(clean_.front(), clean_.back()) < kSamePoint)
        clean_.pop_back();

    const std::string who = "SplinePath on '" + gameObject().name() + "': ";
    if (dropped > 0) Log::Warning(who + std::to_string(dropped) + " non-finite point(s) ignored");
    if (clean_.size() < 2)
        Log::Warning(who + "fewer than 2 distinct points; the path has no length");
}

int SplinePath::segmentCount() const {
    const int n = static_cast<int>(clean_.size());
    if (n < 2) return 0;
    // A closed path has one more segment, from the last point back to the first: 4 points give 4
    // segments closed and 3 open.
    return closed_ ? n : n - 1;
}

// Curve asks for one point before its segment and one after it, so index runs from -1 to n on an
// open path. At least 2 clean points are needed, which callers ensure by checking for segments
// first.
glm::dvec3 SplinePath::CleanPoint(int index) const {
    const int n = static_cast<int>(clean_.size());
    // The remainder of a negative number is negative in C++, hence the second step: with 4 points,
    // -1 becomes 3 and 5 becomes 1.
    if (closed_) return clean_[static_cast<size_t>(((index % n) + n) % n)];
    // Past the ends the path continues straight, so the first and last segments do not bend.
    if (index < 0) return 2.0 * clean_[0] - clean_[1];
    if (index >= n)
        return 2.0 * clean_[static_cast<size_t>(n - 1)] - clean_[static_cast<size_t>(n - 2)];
    return clean_[static_cast<size_t>(index)];
}

void SplinePath::Curve(double u, glm::dvec3& position, glm::dvec3& derivative) const {
    const int segments = segmentCount();
    // The whole part of u picks the segment and the rest is t. The very end belongs to the last
    // segment: with 4 segments, u = 4 gives seg 3 and t = 1. There must be at least one segment,
    // or the clamp's bounds would cross.
    const int seg = std::clamp(static_cast<int>(std::floor(u)), 0, segments - 1);
    const double t = std::clamp(u - seg, 0.0, 1.0);
    const glm::dvec3 p0 = CleanPoint(seg - 1), p1 = CleanPoint(seg), p2 = CleanPoint(seg + 1),
                     p3 = CleanPoint(seg + 2);
    // Centripetal knot intervals (square root of the chord lengths).
    const double d0 = std::max(std::sqrt(glm::distance(p0, p1)), kSamePoint);
    const double d1 = std::max(std::sqrt(glm::distance(p1, p2)), kSamePoint);
    const double d2 = std::max(std::sqrt(glm::distance(p2, p3)), kSamePoint);
    // Tangents of the non-uniform spline at p1 and p2, rescaled to this segment's 0..1.
    const glm::dvec3 m1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
    const glm::dvec3 m2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;

    const double t2 = t * t, t3 = t2 * t;
    // Cubic Hermite form: t = 0 gives exactly p1 and t = 1 exactly p2, so neighbouring segments
    // meet at the control points. The derivative is taken by t; callers use only its direction.
    position = (2 * t3 - 3 * t2 + 1) * p1 + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2 +
               (t3 - t2) * m2;
    derivative = (6 * t2 - 6 * t) * p1 + (3 * t2 - 4 * t + 1) * m1 + (-6 * t2 + 6 * t) * p2 +
                 (3 * t2 - 2 * t) * m2;
    // A vanished derivative has no direction, so the chord of the segment stands in.
    if (glm::length(derivative) < kSamePoint) derivative = p2 - p1;
}

// The curve in the path's own space, evaluated once per change of its points: a path that only
// moves (a candy sliding in) refills its world table from these without evaluating the curve.
void SplinePath::SampleCurve() const {
    const int segments = segmentCount();
    // Sized by the point count alone, so a path that only moves refills without allocating.
    const size_t entries =
        segments > 0 ? static_cast<size_t>(segments * samplesPerSegment_) + 1 : 0;
    param_.resize(entries);
    localPosition_.resize(entries);
    localDerivative_.resize(entries);
    for (size_t i = 0; i < entries; ++i) {
        // Parameters count in segments: 3 segments of 10 samples make 31 entries from 0 to 3, with
        // entry 15 at 1.5. The cast keeps the division from dropping the fraction.
        param_[i] = static_cast<double>(i) / samplesPerSegment_;
        Curve(param_[i], localPosition_[i], localDerivative_[i]);
    }
}

void SplinePath::FillTable() const {
    // Goes up for a move as well as for new points, since both change the world table that
    // SplineMesh draws from.
    ++revision_;
    const size_t entries = param_.size();
    distance_.resize(entries);
    samplePosition_.resize(entries);
    sampleDirection_.resize(entries);
    length_ = 0;
    glm::dvec3 previous(0);
    for (size_t i = 0; i < entries; ++i) {
        const glm::dvec3 world = glm::dvec3(dmatrix_ * glm::dvec4(localPosition_[i], 1.0));
        // A w of 0 leaves the translation out, as a direction must not shift with the object.
        glm::dvec3 dir = glm::dvec3(dmatrix_ * glm::dvec4(localDerivative_[i], 0.0));
        const double dirLength = glm::length(dir);
        dir = dirLength > 0 ? dir / dirLength : glm::dvec3(0, 0, 1);
        // Distances add up straight chords between world positions, so the object's scale counts
        // and more samples per segment come closer to the curve's true length. The sum is made
        // before positions are narrowed to Vec3.
        if (i > 0) length_ += glm::distance(world, previous);
        previous = world;
        distance_[i] = length_;
        samplePosition_[i] = Vec3(world);
        sampleDirection_[i] = Vec3(dir);
    }
}

// ---- evaluation ----------------------------------------------------------------------------

bool SplinePath::isValid() const {
    EnsureBuilt();
    // Both tests matter: distinct points under a transform scaled to zero still form segments but
    // have no length.
    return segmentCount() > 0 && length_ > 0;
}

double SplinePath::length() const {
    EnsureBuilt();
    return length_;
}

double SplinePath::NormalizePercent(double percent) const {
    if (std::isnan(percent)) return 0;
    // A closed path wraps, so 1.25 becomes 0.25 and -0.25 becomes 0.75, while exactly 1 stays 1.
    // An infinite value cannot wrap and reads as 0; on an open path it clamps to the nearer end.
    if (closed_ && (percent < 0 || percent > 1)) {
        if (!std::isfinite(percent)) return 0;
        percent -= std::floor(percent);
    }
    return std::clamp(percent, 0.0, 1.0);
}

// Does not build anything itself: clean_ and dmatrix_ must be current, so callers run EnsureBuilt
// first.
SplineSample SplinePath::DegenerateSample() const {
    SplineSample s;
    s.position =
        clean_.empty() ? transform().position() : Vec3(dmatrix_ * glm::dvec4(clean_.front(), 1.0));
    s.direction = transform().forward();
    return s;
}

// Evaluates the curve itself instead of blending two table entries, so a position between samples
// lies on the curve. The given percent is stored unchanged.
SplineSample SplinePath::SampleAtParameter(double u, double percent) const {
    glm::dvec3 p, d;
    Curve(u, p, d);
    SplineSample s;
    s.position = Vec3(dmatrix_ * glm::dvec4(p, 1.0));
    const glm::dvec3 dir(dmatrix_ * glm::dvec4(d, 0.0));
    const double len = glm::length(dir);
    s.direction = len > 0 ? Vec3(dir / len) : transform().forward();
    s.percent = percent;
    return s;
}

SplineSample SplinePath::Evaluate(double percent) const {
    EnsureBuilt();
    // Without a segment the table is empty and Curve has no points to work on, so this return must
    // come before the search.
    if (segmentCount() == 0 || length_ <= 0) return DegenerateSample();
    percent = NormalizePercent(percent);
    const double target = percent * length_;
    // The entry at or before the target distance, then the curve parameter between it and the
    // next entry in proportion to distance.
    auto it = std::upper_bound(distance_.begin(), distance_.end(), target);
    // At percent 1 nothing lies beyond the target, so the last entry is used and f comes out as 1.
    // For distances 0, 2, 6 with parameters 0, 0.5, 1, percent 0.5 aims at 3: hi is 2, lo is 1, f
    // is 0.25 and u is 0.625.
    const auto hi =
        std::min<size_t>(static_cast<size_t>(it - distance_.begin()), distance_.size() - 1);
    const size_t lo = hi > 0 ? hi - 1 : 0;
    const double span = distance_[hi] - distance_[lo];
    const double f = span > 0 ? std::clamp((target - distance_[lo]) / span, 0.0, 1.0) : 0.0;
    const double u = param_[lo] + (param_[hi] - param_[lo]) * f;
    return SampleAtParameter(u, percent);
}

double SplinePath::PercentToDistance(double percent) const {
    const double len = length();
    return NormalizePercent(percent) * len;
}

double SplinePath::DistanceToPercent(double distance) const {
    const double len = length();
    // Guards the division below. On a length of 8, a distance of 10 gives 1.25, which becomes 0.25
    // on a closed path and 1 on an open one.
    if (len <= 0 || std::isnan(distance)) return 0;
    return NormalizePercent(distance / len);
}

int SplinePath::sampleCount() const {
    EnsureBuilt();
    return static_cast<int>(distance_.size());
}

SplineSample SplinePath::GetSample(int index) const {
    EnsureBuilt();
    if (index < 0 || index >= static_cast<int>(distance_.size())) {
        Log::Warning("SplinePath on '" + gameObject().name() + "': no sample " +
                     std::to_string(index) + " of " + std::to_string(distance_.size()));
        return DegenerateSample();
    }
    return Samples().At(index);
}

// Hands out pointers into the path's own arrays, not copies. They hold until the next rebuild,
// which a query after an edit or a move can trigger, so take a new table instead of keeping one.
SplinePath::SampleTable SplinePath::Samples() const {
    EnsureBuilt();
    SampleTable table;
    table.positions = samplePosition_.data();
    table.directions = sampleDirection_.data();
    table.distances = distance_.data();
    table.length = length_;
    table.count = static_cast<int>(distance_.size());
    return table;
}

uint32_t SplinePath::revision() const {
    // Building first lets a pending edit or move show in the number, which SplineMesh::Refresh
    // relies on to notice it.
    EnsureBuilt();
    return revision_;
}

}  // namespace ks
