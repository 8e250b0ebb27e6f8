/*
 * Paints each candy picture pixel by pixel on the CPU, with no graphics context. DrawCandySprites
 * runs Draw once per shape, and Draw measures each pixel's distance to the disc's middle and to
 * the outline, then turns those distances into soft-edged coverage for rim, line and alpha.
 * Positions run from 0 to 1 across the picture, so the proportions hold at any size.
 */
#include "app/window/CandySprites.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "content/candy/CandyShapes.h"

namespace {

struct Rgb {
    float r, g, b;
};

constexpr Rgb kCandy{0.88f, 0.66f, 0.33f};
constexpr Rgb kRim{0.70f, 0.48f, 0.20f};
constexpr Rgb kLine{0.38f, 0.20f, 0.08f};

// Clamping h keeps the nearest point between the ends; a segment of no length gives the distance
// to a.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float len = glm::dot(ba, ba);
    const float h = len > 0 ? std::clamp(glm::dot(pa, ba) / len, 0.0f, 1.0f) : 0;
    return glm::length(pa - ba * h);
}

SpriteBitmap Draw(const CandyShape& shape, int size) {
    SpriteBitmap out{"Candy" + shape.name, size, size, {}};
    out.rgba.resize(static_cast<size_t>(size) * size * 4);
    // The outline fitted into the middle of the disc, +z up the picture.
    float extent = 0.001f;
    // The largest coordinate lands 0.28 from the middle: with an extent of 2, the point (2, 2)
    // goes to (0.78, 0.22). The small starting extent avoids dividing by zero.
    for (const ks::Vec2& v : shape.outline)
        extent = std::max({extent, std::abs(v.x), std::abs(v.y)});
    std::vector<glm::vec2> line;
    line.reserve(shape.outline.size());
    for (const ks::Vec2& v : shape.outline)
        line.emplace_back(0.5f + v.x / extent * 0.28f, 0.5f - v.y / extent * 0.28f);
    const float texel = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const glm::vec2 p((static_cast<float>(x) + 0.5f) * texel,
                              (static_cast<float>(y) + 0.5f) * texel);
            const float r = glm::length(p - glm::vec2(0.5f));
            // Coverage ramps over one texel: at size 100 it is 1 at r = 0.465, 0.5 at 0.47 and 0
            // at 0.475.
            const float disc = std::clamp((0.47f - r) / texel + 0.5f, 0.0f, 1.0f);
            float d = 1;
            // Only consecutive points are joined, and with fewer than two d stays 1, which leaves
            // no ink.
            for (size_t i = 0; i + 1 < line.size(); ++i)
                d = std::min(d, SegmentDistance(p, line[i], line[i + 1]));
            const float ink = std::clamp((0.022f - d) / texel + 0.5f, 0.0f, 1.0f);
            const float rim = std::clamp((r - 0.41f) / texel + 0.5f, 0.0f, 1.0f);
            Rgb c{kCandy.r + (kRim.r - kCandy.r) * rim, kCandy.g + (kRim.g - kCandy.g) * rim,
                  kCandy.b + (kRim.b - kCandy.b) * rim};
            // Ink goes on after the rim blend, so the line covers either colour.
            c = {c.r + (kLine.r - c.r) * ink, c.g + (kLine.g - c.g) * ink,
                 c.b + (kLine.b - c.b) * ink};
            uint8_t* px = &out.rgba[(static_cast<size_t>(y) * size + x) * 4];
            px[0] = static_cast<uint8_t>(std::lround(c.r * 255));
            px[1] = static_cast<uint8_t>(std::lround(c.g * 255));
            px[2] = static_cast<uint8_t>(std::lround(c.b * 255));
            // Only alpha carries the disc's edge; pixels outside keep the rim colour.
            px[3] = static_cast<uint8_t>(std::lround(disc * 255));
        }
    return out;
}

}  // namespace

std::vector<SpriteBitmap> DrawCandySprites(int pixels) {
    pixels = std::max(pixels, 16);
    std::vector<SpriteBitmap> sprites;
    for (const CandyShape& shape : CandyShapes()) sprites.push_back(Draw(shape, pixels));
    return sprites;
}
