// Each icon is painted layer by layer: a shape is a signed distance in icon units (0..1 across,
// y down), and its coverage of a texel (distance within half a texel of the edge) gives the
// antialiased edge. Every icon sits on the same dark rounded plate, so it reads on sand, glass
// and the dimmed popups alike.
#include "app/window/SpriteIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/glm.hpp>

namespace {

using P = glm::vec2;
using Shape = std::function<float(P)>;

// Channels run from 0 to 1 and the colour is not multiplied by alpha; Painter::Over depends on
// that when it blends.
struct Rgba {
    float r, g, b, a;
};

// Also painted over white to cut details out of it. At 0.92 alpha a little of the white stays: red
// comes to 0.15 * 0.92 + 1 * 0.08, about 0.22.
constexpr Rgba kPlate{0.15f, 0.17f, 0.25f, 0.92f};
constexpr Rgba kInk{1, 1, 1, 1};
// Shared by the crossed-out icons and the red lamp of the app icon, so a change here shows in
// both.
constexpr Rgba kOff{0.95f, 0.28f, 0.28f, 1};
constexpr Rgba kGreen{0.22f, 0.72f, 0.34f, 1};

// ---- distances ----------------------------------------------------------------------------

float Circle(P p, P c, float r) {
    // Negative inside, zero on the edge, positive outside. Fill and the min and max combinations
    // below rely on this sign in every shape.
    return glm::length(p - c) - r;
}

// `half` is the full half-size with the rounding included: the radius is taken off first and added
// back at the end. The second term supplies the negative distance inside the box.
float RoundBox(P p, P c, P half, float r) {
    const P q = glm::abs(p - c) - half + P(r);
    return glm::length(glm::max(q, P(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A thick line with round ends, `r` being half its width. The clamp holds the nearest point
// between the ends; `a` and `b` must differ, or the division is zero by zero.
float Segment(P p, P a, P b, float r) {
    const P pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// A ring of radius `r` and width `w` around `c`, only within `halfAngle` radians of +x, with
// round ends.
float Arc(P p, P c, float r, float w, float halfAngle) {
    const P d = p - c;
    // Within the angle the nearest part of the ring lies straight along the radius; beyond it, the
    // nearer of the two ends counts, which makes the round caps.
    if (std::abs(std::atan2(d.y, d.x)) <= halfAngle) return std::abs(glm::length(d) - r) - w * 0.5f;
    const P end(std::cos(halfAngle) * r, std::sin(halfAngle) * r);
    const float toEnd = std::min(glm::length(d - end), glm::length(d - P(end.x, -end.y)));
    return toEnd - w * 0.5f;
}

// A closed polygon (either winding), exact distance.
float Polygon(P p, const std::vector<P>& v) {
    // Distances stay squared through the loop, so a single square root at the end is enough.
    float d = glm::dot(p - v[0], p - v[0]);
    float sign = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const P e = v[j] - v[i], w = p - v[i];
        const P b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Flips the sign for each edge that a horizontal line from the point crosses, so an odd
        // count means inside. One comparison includes equality and the other does not, so a corner
        // shared by two edges is not counted twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

// ---- painting -----------------------------------------------------------------------------

class Painter {
  public:
    // The picture starts fully transparent, and whatever no shape covers stays so.
    explicit Painter(int size) : size_(size), px_(static_cast<size_t>(size) * size, {0, 0, 0, 0}) {}

    // Lays `colour` over the picture where `shape` is inside.
    void Fill(const Shape& shape, Rgba colour) {
        const float texel = 1.0f / static_cast<float>(size_);
        for (int y = 0; y < size_; ++y) {
            for (int x = 0; x < size_; ++x) {
                // Samples at texel centres, hence the half.
                const P p((static_cast<float>(x) + 0.5f) * texel,
                          (static_cast<float>(y) + 0.5f) * texel);
                // Dividing by the texel size turns the distance into texels: 0 on the edge gives
                // half cover, a quarter texel inside gives 0.75, and half a texel or more outside
                // gives none.
                const float cover = std::clamp(0.5f - shape(p) / texel, 0.0f, 1.0f);
                if (cover > 0) Over(px_[static_cast<size_t>(y) * size_ + x], colour, cover);
            }
        }
    }

    // Clamps before rounding to bytes, so the plate's alpha of 0.92 becomes 235.
    SpriteBitmap Finish(std::string name) const {
        SpriteBitmap out{std::move(name), size_, size_, {}};
        out.rgba.reserve(px_.size() * 4);
        for (const Rgba& c : px_)
            for (float v : {c.r, c.g, c.b, c.a})
                out.rgba.push_back(
                    static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
        return out;
    }

  private:
    // Source-over blending for straight alpha. The sum is divided by the resulting alpha, so white
    // at half cover on an empty texel stays pure white with alpha 0.5 rather than turning grey.
    // The early return avoids dividing by zero.
    static void Over(Rgba& dst, Rgba src, float cover) {
        const float a = src.a * cover;
        const float outA = a + dst.a * (1 - a);
        if (outA <= 0) return;
        auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / outA; };
        dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
    }

    int size_;
    std::vector<Rgba> px_;
};

// Has to be painted before the symbol, since later fills cover earlier ones.
void Plate(Painter& p) {
    p.Fill([](P q) { return RoundBox(q, P(0.5f), P(0.47f), 0.2f); }, kPlate);
}

// ---- the icons ----------------------------------------------------------------------------

void Speaker(Painter& p) {
    const std::vector<P> body = {{0.20f, 0.40f}, {0.33f, 0.40f}, {0.50f, 0.25f},
                                 {0.50f, 0.75f}, {0.33f, 0.60f}, {0.20f, 0.60f}};
    // Subtracting from the distance grows the outline by 0.015 and rounds its corners.
    p.Fill([&body](P q) { return Polygon(q, body) - 0.015f; }, kInk);
}

SpriteBitmap SoundOn(int size) {
    Painter p(size);
    Plate(p);
    Speaker(p);
    // Both waves are centred on the speaker's mouth at x 0.5 and open about 46 degrees to either
    // side; with their width they cover radii 0.09 to 0.15 and 0.21 to 0.27.
    p.Fill([](P q) { return Arc(q, P(0.50f, 0.5f), 0.12f, 0.06f, 0.8f); }, kInk);
    p.Fill([](P q) { return Arc(q, P(0.50f, 0.5f), 0.24f, 0.06f, 0.8f); }, kInk);
    return p.Finish("SoundOn");
}

SpriteBitmap SoundOff(int size) {
    Painter p(size);
    Plate(p);
    Speaker(p);
    p.Fill(
        [](P q) {
            // The smaller of two distances joins the shapes. Filling the cross in one go blends
            // the crossing only once.
            return std::min(Segment(q, P(0.60f, 0.40f), P(0.80f, 0.60f), 0.035f),
                            Segment(q, P(0.60f, 0.60f), P(0.80f, 0.40f), 0.035f));
        },
        kOff);
    return p.Finish("SoundOff");
}

void Phone(Painter& p) {
    p.Fill([](P q) { return RoundBox(q, P(0.5f), P(0.15f, 0.27f), 0.05f); }, kInk);
    // Screen and button are plate-coloured layers over the white body, so they must come after it.
    p.Fill([](P q) { return RoundBox(q, P(0.5f, 0.47f), P(0.105f, 0.18f), 0.015f); }, kPlate);
    p.Fill([](P q) { return Circle(q, P(0.5f, 0.705f), 0.025f); }, kPlate);
}

SpriteBitmap VibrateOn(int size) {
    Painter p(size);
    Plate(p);
    Phone(p);
    p.Fill(
        [](P q) {
            // Starts well outside, so the first bar replaces it. The bars stand at x 0.26 and 0.16
            // on the left and 0.74 and 0.84 on the right, clear of the phone's sides at 0.35 and
            // 0.65.
            float d = 1;
            for (float side : {-1.0f, 1.0f}) {
                const float near = 0.5f + side * 0.24f, far = 0.5f + side * 0.34f;
                d = std::min(d, Segment(q, P(near, 0.38f), P(near, 0.62f), 0.025f));
                d = std::min(d, Segment(q, P(far, 0.43f), P(far, 0.57f), 0.025f));
            }
            return d;
        },
        kInk);
    return p.Finish("VibrateOn");
}

SpriteBitmap VibrateOff(int size) {
    Painter p(size);
    Plate(p);
    Phone(p);
    // A plate-coloured border keeps the slash apart from the phone beneath it.
    p.Fill([](P q) { return Segment(q, P(0.22f, 0.22f), P(0.78f, 0.78f), 0.07f); }, kPlate);
    // Same line but narrower, leaving 0.03 of the border on each side.
    p.Fill([](P q) { return Segment(q, P(0.22f, 0.22f), P(0.78f, 0.78f), 0.04f); }, kOff);
    return p.Finish("VibrateOff");
}

// A wrench: the development tools.
SpriteBitmap DevelopMode(int size) {
    Painter p(size);
    Plate(p);
    p.Fill(
        [](P q) {
            const float handle = Segment(q, P(0.30f, 0.70f), P(0.56f, 0.44f), 0.065f);
            const float head = Circle(q, P(0.62f, 0.38f), 0.17f);
            // The jaw is a round notch plus a slot that runs out through the head's upper right.
            const float jaw = std::min(Circle(q, P(0.70f, 0.30f), 0.075f),
                                       Segment(q, P(0.70f, 0.30f), P(0.84f, 0.16f), 0.075f));
            const float hole = Circle(q, P(0.30f, 0.70f), 0.028f);
            // Taking the larger of one distance and the negated other cuts the second shape out of
            // the first: handle and head joined, less the jaw and the hole.
            return std::max(std::min(handle, head), -std::min(jaw, hole));
        },
        kInk);
    return p.Finish("DevelopMode");
}

// The on-state badge of a toggle.
SpriteBitmap Check(int size) {
    Painter p(size);
    // No plate here, so the corners around the disc stay transparent.
    p.Fill([](P q) { return Circle(q, P(0.5f), 0.46f); }, kGreen);
    p.Fill(
        [](P q) {
            // The strokes share the point (0.43, 0.67), where their round ends form the corner of
            // the tick.
            return std::min(Segment(q, P(0.28f, 0.52f), P(0.43f, 0.67f), 0.06f),
                            Segment(q, P(0.43f, 0.67f), P(0.73f, 0.35f), 0.06f));
        },
        kInk);
    return p.Finish("Check");
}

// A gear: the settings panel.
SpriteBitmap Settings(int size) {
    Painter p(size);
    Plate(p);
    p.Fill(
        [](P q) {
            const P d = q - P(0.5f);
            // Eight teeth: the ring's radius steps out where the angle falls on a tooth.
            const float angle = std::atan2(d.y, d.x);
            // The cosine peaks eight times a turn; the threshold above zero makes each tooth
            // narrower than the gap beside it.
            const float tooth = std::cos(angle * 8.0f) > 0.3f ? 0.27f : 0.21f;
            const float body = glm::length(d) - tooth;
            return std::max(body, -Circle(q, P(0.5f), 0.09f));
        },
        kInk);
    return p.Finish("Settings");
}

// Two bars: the pause panel.
SpriteBitmap Pause(int size) {
    Painter p(size);
    Plate(p);
    p.Fill(
        [](P q) {
            // The bars cover x 0.31 to 0.45 and 0.55 to 0.69, even about the centre.
            return std::min(RoundBox(q, P(0.38f, 0.5f), P(0.07f, 0.22f), 0.03f),
                            RoundBox(q, P(0.62f, 0.5f), P(0.07f, 0.22f), 0.03f));
        },
        kInk);
    return p.Finish("Pause");
}

// A raised open hand, palm out: stop (the red light).
SpriteBitmap Hand(int size) {
    Painter p(size);
    Plate(p);
    p.Fill(
        [](P q) {
            float d = RoundBox(q, P(0.5f, 0.60f), P(0.17f, 0.15f), 0.07f);
            const float fingers[4][2] = {
                {0.37f, 0.30f}, {0.46f, 0.24f}, {0.55f, 0.25f}, {0.64f, 0.31f}};
            for (const auto& f : fingers)
                d = std::min(d, Segment(q, P(f[0], 0.55f), P(f[0], f[1]), 0.045f));
            return std::min(d, Segment(q, P(0.34f, 0.66f), P(0.22f, 0.50f), 0.05f));
        },
        kInk);
    return p.Finish("Hand");
}

// A figure in mid-stride: go (the green light).
SpriteBitmap Runner(int size) {
    Painter p(size);
    Plate(p);
    p.Fill(
        [](P q) {
            float d = Circle(q, P(0.58f, 0.22f), 0.075f);
            d = std::min(d, Segment(q, P(0.55f, 0.33f), P(0.47f, 0.55f), 0.05f));   // body
            d = std::min(d, Segment(q, P(0.54f, 0.36f), P(0.68f, 0.46f), 0.035f));  // front arm
            d = std::min(d, Segment(q, P(0.68f, 0.46f), P(0.74f, 0.36f), 0.035f));
            d = std::min(d, Segment(q, P(0.54f, 0.36f), P(0.38f, 0.42f), 0.035f));  // back arm
            d = std::min(d, Segment(q, P(0.38f, 0.42f), P(0.31f, 0.34f), 0.035f));
            d = std::min(d, Segment(q, P(0.47f, 0.55f), P(0.62f, 0.66f), 0.04f));  // front leg
            d = std::min(d, Segment(q, P(0.62f, 0.66f), P(0.60f, 0.82f), 0.04f));
            d = std::min(d, Segment(q, P(0.47f, 0.55f), P(0.38f, 0.70f), 0.04f));  // back leg
            return std::min(d, Segment(q, P(0.38f, 0.70f), P(0.24f, 0.74f), 0.04f));
        },
        kInk);
    return p.Finish("Runner");
}

// A gold coin with a raised rim and a star: the coin counter and the coins flying to it. No
// plate: it flies over the scene on its own.
SpriteBitmap Coin(int size) {
    Painter p(size);
    p.Fill([](P q) { return Circle(q, P(0.5f), 0.44f); }, {0.78f, 0.52f, 0.10f, 1});
    p.Fill([](P q) { return Circle(q, P(0.5f), 0.36f); }, {1.0f, 0.80f, 0.22f, 1});
    std::vector<P> star;
    for (int i = 0; i < 10; ++i) {
        const float a = -1.5708f + 0.6283f * static_cast<float>(i);
        const float r = i % 2 ? 0.10f : 0.24f;
        star.emplace_back(0.5f + r * std::cos(a), 0.5f + r * std::sin(a));
    }
    p.Fill([&star](P q) { return Polygon(q, star); }, {0.86f, 0.60f, 0.12f, 1});
    return p.Finish("Coin");
}

}  // namespace

std::vector<SpriteBitmap> DrawSpriteIcons(int pixels) {
    pixels = std::max(pixels, 16);
    std::vector<SpriteBitmap> icons;
    for (auto draw : {SoundOn, SoundOff, VibrateOn, VibrateOff, DevelopMode, Check, Settings, Pause,
                      Hand, Runner, Coin})
        icons.push_back(draw(pixels));
    return icons;
}

SpriteBitmap DrawAppIcon(int pixels) {
    pixels = std::max(pixels, 16);
    Painter p(pixels);
    // A signal lamp on its dark housing: a red light over a green one.
    p.Fill([](P q) { return RoundBox(q, P(0.5f), P(0.44f), 0.18f); }, {0.93f, 0.24f, 0.45f, 1});
    // The housing goes over the coloured background and under both lamps, so this order matters.
    p.Fill([](P q) { return RoundBox(q, P(0.5f), P(0.22f, 0.36f), 0.12f); }, kPlate);
    p.Fill([](P q) { return Circle(q, P(0.5f, 0.33f), 0.13f); }, kOff);
    // The lamps mirror each other about the centre: they end at y 0.46 and start at 0.54, leaving
    // a gap of 0.08.
    p.Fill([](P q) { return Circle(q, P(0.5f, 0.67f), 0.13f); }, kGreen);
    return p.Finish("AppIcon");
}
