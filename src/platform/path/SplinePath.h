// SplinePath: a smooth path through control points, open or closed, measured by arc length so
// that a percentage is a fraction of the distance along it. Followers and path meshes read it.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ks {

// A point on a path: where it is (world space), which way the path runs there (unit tangent,
// world space) and how far along it lies (fraction of the length, 0 to 1).
struct SplineSample {
    KS_RECORD(SplineSample)

    Vec3 position{0};
    Vec3 direction{0, 0, 1};
    double percent = 0;
};

class SplinePath : public Component {
    KS_COMPONENT(SplinePath, Component)

  public:
    // Table entries per segment between two control points; dense enough that equal steps of
    // percent stay within a fraction of a percent of equal distances on the game's outlines.
    static constexpr int kDefaultSamplesPerSegment = 32;

    SplinePath() = default;
    SplinePath(const SplinePath& other);  // copies points and settings; the table is rebuilt

    // ---- control points: in this object's local space, so moving, turning or scaling the
    // object carries the path with it ------------------------------------------------------
    [[nodiscard]] const std::vector<Vec3>& points() const { return points_; }
    void SetPoints(std::vector<Vec3> points);
    [[nodiscard]] int pointCount() const { return static_cast<int>(points_.size()); }
    // Out of range: a warning and the object's origin.
    [[nodiscard]] Vec3 GetPoint(int index) const;
    [[nodiscard]] Vec3 GetPointWorld(int index) const;
    void SetPoint(int index, const Vec3& localPosition);  // out of range: a warning, no change
    void AddPoint(const Vec3& localPosition);

    // A closed path runs from the last point back to the first.
    [[nodiscard]] bool closed() const { return closed_; }
    void SetClosed(bool closed);
    [[nodiscard]] int samplesPerSegment() const { return samplesPerSegment_; }
    void SetSamplesPerSegment(int samples);  // at least 1

    // ---- evaluation (world space; the table is rebuilt first when the points, the settings or
    // the object's pose changed) ----------------------------------------------------------
    // Fewer than two distinct finite points make a degenerate path: length 0, every percent at
    // the single point (or the object's origin), facing the object's forward.
    [[nodiscard]] bool isValid() const;
    [[nodiscard]] double length() const;
    // Percent outside 0..1 is clamped on an open path and wrapped on a closed one.
    [[nodiscard]] SplineSample Evaluate(double percent) const;
    [[nodiscard]] Vec3 EvaluatePosition(double percent) const { return Evaluate(percent).position; }
    [[nodiscard]] Vec3 EvaluateDirection(double percent) const {
        return Evaluate(percent).direction;
    }
    [[nodiscard]] double PercentToDistance(double percent) const;
    [[nodiscard]] double DistanceToPercent(double distance) const;

    // The arc-length table itself, for what lays geometry along the path.
    [[nodiscard]] int sampleCount() const;
    [[nodiscard]] SplineSample GetSample(int index) const;
    // The table at once, for what lays geometry along all of it: the object's pose is checked
    // once rather than once an entry. Good until the points, the settings or the pose change.
    struct SampleTable {
        const Vec3* positions = nullptr;
        const Vec3* directions = nullptr;
        const double* distances = nullptr;
        double length = 0;
        int count = 0;
        // The same sample GetSample(index) gives, for 0 <= index < count.
        [[nodiscard]] SplineSample At(int index) const {
            const auto i = static_cast<size_t>(index);
            SplineSample s;
            s.position = positions[i];
            s.direction = directions[i];
            s.percent = length > 0 ? distances[i] / length : 0;
            return s;
        }
    };
    [[nodiscard]] SampleTable Samples() const;
    // Grows each time the table is rebuilt, so a path mesh knows when to redraw.
    [[nodiscard]] uint32_t revision() const;

  private:
    void MarkDirty();
    void EnsureBuilt() const;
    void CleanPoints() const;
    void SampleCurve() const;
    void FillTable() const;
    [[nodiscard]] int segmentCount() const;
    [[nodiscard]] glm::dvec3 CleanPoint(int index) const;
    // Local position and derivative at curve parameter u in [0, segmentCount].
    void Curve(double u, glm::dvec3& position, glm::dvec3& derivative) const;
    [[nodiscard]] SplineSample SampleAtParameter(double u, double percent) const;
    [[nodiscard]] SplineSample DegenerateSample() const;
    [[nodiscard]] double NormalizePercent(double percent) const;

    std::vector<Vec3> points_;
    bool closed_ = false;
    int samplesPerSegment_ = kDefaultSamplesPerSegment;

    // The cache, rebuilt lazily from const accessors.
    mutable bool dirty_ = true;
    mutable bool matrixKnown_ = false;
    mutable Mat4 matrix_{1.0f};
    mutable glm::dmat4 dmatrix_{1.0};
    mutable std::vector<glm::dvec3> clean_;            // finite points without repeats
    mutable std::vector<double> param_;                // curve parameter of each table entry
    mutable std::vector<glm::dvec3> localPosition_;    // the curve at each entry, own space
    mutable std::vector<glm::dvec3> localDerivative_;  // and its derivative there
    mutable std::vector<double> distance_;  // world distance from the start to each entry
    mutable std::vector<Vec3> samplePosition_;
    mutable std::vector<Vec3> sampleDirection_;
    mutable double length_ = 0;
    mutable uint32_t revision_ = 0;
};

}  // namespace ks
