// The player as a person in the window host: a camera placed in front of the standing player
// photographs it, and the picture must show a person where one stands: the cap on top, the face's
// skin below it, the suit's chest, two suited legs with the course showing between them, and
// nothing of the suit either side of the shoulders' width at the hips. A capsule, or a body drawn
// elsewhere, fails it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "WindowGameTest.h"
#include "support/PngImage.h"

namespace ks::test {
namespace {

using Json = nlohmann::json;

constexpr const char* kCamera = "World/Main Camera";
constexpr const char* kPlayer = "World/CharacterManager/Player";
constexpr const char* kPlayerBody = "World/CharacterManager/Player/Body/Suit";

// The pixel shows `surface` under some light: its hue at 40% to 120% of its brightness.
bool Shows(Rgb p, const Json& surface) {
    const float s[3] = {surface[0].get<float>() * 255, surface[1].get<float>() * 255,
                        surface[2].get<float>() * 255};
    const float px[3] = {float(p.r), float(p.g), float(p.b)};
    const float ss = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    const float k = (px[0] * s[0] + px[1] * s[1] + px[2] * s[2]) / ss;
    if (k < 0.4f || k > 1.2f) return false;
    float off = 0;
    for (int c = 0; c < 3; ++c) off += std::fabs(px[c] - k * s[c]);
    return off <= 30;
}

class HumanBodyWindow : public WindowGameTest {
  protected:
    void SetUp() override { Launch("human-body", 11); }
    void Set(const std::string& path, const char* component, const char* field, Json value) {
        Json request = {{"op", "set"}, {"path", path}, {"field", field}, {"value", value}};
        if (component) request["component"] = component;
        Ok(request);
    }
    // Of the pixels in a small square around a point of the player (metres from its feet, +z
    // towards the camera), how many show `surface`.
    double ShareShowing(const PngImage& image, const Json& feet, float dx, float dy, float dz,
                        const Json& surface) {
        int x = 0, y = 0;
        const Json at = {feet[0].get<float>() + dx, feet[1].get<float>() + dy,
                         feet[2].get<float>() + dz};
        if (!Project(at, image, x, y)) return -1;
        int hits = 0, all = 0;
        for (int j = -2; j <= 2; ++j)
            for (int i = -2; i <= 2; ++i, ++all) hits += Shows(image.At(x + i, y + j), surface);
        return static_cast<double>(hits) / all;
    }
};

TEST_F(HumanBodyWindow, ThePlayerIsAPersonFromCapToShoes) {
    Ok({{"op", "advance"}, {"frames", 30}});
    const Json feet = Get(kPlayer, "position", "Transform");
    ASSERT_TRUE(feet.is_array());
    // The labels float in front of the body; the picture is of the body alone.
    for (const char* label : {"/Name", "/Number"})
        Set(std::string(kPlayer) + label, nullptr, "activeSelf", false);
    // Three metres in front of the player at chest height, looking back at it.
    Set(kCamera, "Transform", "position",
        {feet[0].get<float>(), feet[1].get<float>() + 1.0f, feet[2].get<float>() + 3.0f});
    Set(kCamera, "Transform", "eulerAngles", {0, 180, 0});
    const std::string file = (dir_ / "player.png").string();
    Ok({{"op", "screenshot"}, {"file", file}});
    PngImage image;
    std::string error;
    ASSERT_TRUE(image.Load(file, error)) << error;

    const Json cap = Get(kPlayerBody, "hairColor", "HumanBodyRenderer");
    const Json skin = Get(kPlayerBody, "skinColor", "HumanBodyRenderer");
    ASSERT_TRUE(Get(kPlayerBody, "cap", "HumanBodyRenderer").get<bool>());
    const Json suit = {0.98, 0.42, 0.12};  // the player's suit, as the scene dresses it
    struct Spot {
        const char* what;
        float dx, dy, dz;
        const Json* surface;
        bool shows;
    };
    const Spot spots[] = {
        {"cap", 0, 1.76f, 0.05f, &cap, true},
        {"face", 0.06f, 1.6f, 0.12f, &skin, true},
        {"chest", 0.08f, 1.3f, 0.12f, &suit, true},
        {"left leg", -0.1f, 0.55f, 0.1f, &suit, true},
        {"right leg", 0.1f, 0.55f, 0.1f, &suit, true},
        {"between the legs", 0, 0.4f, 0, &suit, false},
        {"beside the hips, left", -0.42f, 0.9f, 0, &suit, false},
        {"beside the hips, right", 0.42f, 0.9f, 0, &suit, false},
        {"above the cap", 0, 2.0f, 0, &cap, false},
    };
    for (const Spot& s : spots) {
        const double share = ShareShowing(image, feet, s.dx, s.dy, s.dz, *s.surface);
        ASSERT_GE(share, 0) << s.what << " is off the picture";
        if (s.shows)
            EXPECT_GE(share, 0.6) << s.what;
        else
            EXPECT_LE(share, 0.2) << s.what;
    }
}

}  // namespace
}  // namespace ks::test
