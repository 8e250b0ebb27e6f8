#include "content/candy/CandyShapes.h"

#include <cmath>
#include <numbers>

namespace {

using ks::Vec2;

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

Vec2 Polar(float radius, float degrees) {
    return {radius * std::cos(degrees * kDeg), radius * std::sin(degrees * kDeg)};
}

// Corners joined by straight edges, `between` extra points on each edge so that the smooth path
// stays close to the straight line; closed back onto the first corner.
std::vector<Vec2> Polygon(const std::vector<Vec2>& corners, int between) {
    std::vector<Vec2> points;
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = corners[i];
        const Vec2 b = corners[(i + 1) % n];
        for (int k = 0; k <= between; ++k)
            points.push_back(a +
                             (b - a) * (static_cast<float>(k) / static_cast<float>(between + 1)));
    }
    points.push_back(corners[0]);
    return points;
}

std::vector<Vec2> Circle() {
    std::vector<Vec2> points;
    constexpr int kSteps = 16;
    for (int i = 0; i <= kSteps; ++i)
        points.push_back(Polar(0.45f, -90.0f + 360.0f * static_cast<float>(i) / kSteps));
    return points;
}

std::vector<Vec2> Triangle() {
    // Starts at the middle of the bottom edge, nearest the force bar.
    const Vec2 left = Polar(0.52f, 210), top = Polar(0.52f, 90), right = Polar(0.52f, 330);
    const Vec2 bottom = (left + right) * 0.5f;
    std::vector<Vec2> points = Polygon({bottom, left, top, right}, 2);
    return points;
}

std::vector<Vec2> Star() {
    std::vector<Vec2> corners;
    for (int i = 0; i < 10; ++i)
        corners.push_back(Polar(i % 2 == 0 ? 0.23f : 0.5f, -90.0f + 36.0f * static_cast<float>(i)));
    return Polygon(corners, 1);
}

std::vector<Vec2> Umbrella() {
    std::vector<Vec2> points;
    // The canopy from its left rim over the top to its right rim.
    for (int i = 0; i <= 8; ++i) {
        const float a = 180.0f - 22.5f * static_cast<float>(i);
        points.push_back({0.5f * std::cos(a * kDeg), 0.05f + 0.42f * std::sin(a * kDeg)});
    }
    // Scallops back to the handle, the handle down and up, scallops on to the left rim.
    const Vec2 rest[] = {{0.375f, 0.0f},  {0.25f, 0.05f},  {0.125f, 0.0f},   {0.04f, 0.04f},
                         {0.04f, -0.2f},  {0.04f, -0.42f}, {-0.04f, -0.42f}, {-0.04f, -0.2f},
                         {-0.04f, 0.04f}, {-0.125f, 0.0f}, {-0.25f, 0.05f},  {-0.375f, 0.0f},
                         {-0.5f, 0.05f}};
    for (const Vec2& p : rest) points.push_back(p);
    return points;
}

}  // namespace

const std::vector<CandyShape>& CandyShapes() {
    static const std::vector<CandyShape> shapes = {
        {"Circle", Circle()},
        {"Triangle", Triangle()},
        {"Star", Star()},
        // Above the scallops, where the canopy and the whole handle are in sight.
        {"Umbrella", Umbrella(), ks::Vec2(0, 0.2f)}};
    return shapes;
}
