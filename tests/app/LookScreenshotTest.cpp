// The game's look in the window host under SDL's offscreen driver, with a fixed seed: the sky
// over the course, the course's dressing, the shadows under the contestants, the light banner in
// words and colour, and the player's elimination seen before the screen dims. Each check compares
// pixels where the feature must show. With KS_KEEP_SHOTS set the pictures stay for a look.
#include <gtest/gtest.h>

#include <string>

#include "WindowGameTest.h"
#include "support/PngImage.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kCamera = "World/Main Camera";
constexpr const char* kBanner = "Canvas/LightBanner/Banner";

int Brightness(Rgb c) {
    return c.r + c.g + c.b;
}

class LookWindow : public WindowGameTest {
  protected:
    void SetUp() override { Launch("look-window", 7); }
    void Set(const std::string& path, const char* component, const std::string& field,
             const Json& value) {
        Ok({{"op", "set"},
            {"path", path},
            {"component", component},
            {"field", field},
            {"value", value}});
    }
    std::string PathOf(const std::string& name) {
        const Json found = Ok({{"op", "find"}, {"name", name}});
        const Json objects = found.value("objects", Json::array());
        return objects.empty() ? std::string() : objects[0].value("path", "");
    }
    // The mean brightness of the 5x5 pixels around (x, y).
    static int Around(const PngImage& image, int x, int y) {
        int sum = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) sum += Brightness(image.At(x + dx, y + dy));
        return sum / 25;
    }
    template <class Done>
    bool AdvanceUntil(Done done, double seconds) {
        for (int frames = 0; frames < seconds * 60; frames += 3) {
            if (done()) return true;
            Frames(3);
        }
        return done();
    }
    std::string Light() {
        return Ok({{"op", "call"}, {"component", "LightBanner"}, {"method", "shown"}})
            .value("result", Json(""))
            .get<std::string>();
    }
    // The share of the banner's rectangle whose pixels `match`.
    template <class Match>
    double BannerShare(const PngImage& image, Match match) {
        const Json pos = Get(kBanner, "anchoredPosition", "RectTransform");
        const Json size = Get(kBanner, "sizeDelta", "RectTransform");
        const Json scale = Get(kBanner, "localScale", "Transform");
        const double canvas = Get("Canvas", "scaleFactor", "Canvas").get<double>();
        const double s = image.width() / 1080.0;
        const double cx = 540 + pos[0].get<double>() * canvas,
                     cy = 960 - pos[1].get<double>() * canvas;
        const double hw = size[0].get<double>() * scale[0].get<double>() * canvas * 0.5;
        const double hh = size[1].get<double>() * scale[1].get<double>() * canvas * 0.5;
        int hits = 0, all = 0;
        for (int y = static_cast<int>((cy - hh) * s); y < static_cast<int>((cy + hh) * s); ++y)
            for (int x = static_cast<int>((cx - hw) * s); x < static_cast<int>((cx + hw) * s);
                 ++x) {
                ++all;
                if (match(image.At(x, y))) ++hits;
            }
        return all ? static_cast<double>(hits) / all : 0;
    }
};

TEST_F(LookWindow, SkyCourseShadowsBannerAndElimination) {
    Frames(30);
    Ok({{"op", "click"}, {"path", "Canvas/TutorialText/TutorialButton"}});
    Frames(6);

    // The sky: a camera looking up sees a gradient, deeper blue overhead than at the horizon,
    // and clouds (many colours), not the camera's one background colour.
    {
        SCOPED_TRACE("sky");
        Set("Canvas", "Canvas", "enabled", false);
        Set(kCamera, "Transform", "position", {0, 40, -40});
        Set(kCamera, "Transform", "eulerAngles", {-35, 0, 0});
        const PngImage sky = Shot("sky");
        Set("Canvas", "Canvas", "enabled", true);
        const Rgb top = sky.At(sky.width() / 2, 20),
                  low = sky.At(sky.width() / 2, sky.height() - 120);
        EXPECT_GT(top.b, top.r + 60) << "overhead is blue";
        EXPECT_LT(top.r, low.r - 25) << "the horizon is paler than the zenith";
        EXPECT_GT(sky.DistinctColours(), 200u) << "clouds and the gradient give many shades";
    }

    // The dressing: the course's scenery changes a large part of the picture.
    {
        SCOPED_TRACE("dressing");
        const std::string dressing = PathOf("Dressing");
        ASSERT_FALSE(dressing.empty()) << "the course has no dressing";
        Frames(1);  // the rig puts the camera back
        const PngImage with = Shot("dressed");
        Set(dressing, "MeshRenderer", "enabled", false);
        const PngImage without = Shot("bare");
        Set(dressing, "MeshRenderer", "enabled", true);
        long long changed = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                const Rgb a = with.At(x, y), b = without.At(x, y);
                if (a.r != b.r || a.g != b.g || a.b != b.b) ++changed;
            }
        EXPECT_GT(changed, static_cast<long long>(with.width()) * with.height() / 5);
    }

    // The shadows: the sand right behind the player's feet is darker than the sand a body's
    // length further back.
    {
        SCOPED_TRACE("shadow");
        const std::string player = PathOf("Player");
        ASSERT_FALSE(player.empty());
        const Json p = Get(player, "position", "Transform");
        Set("Canvas", "Canvas", "enabled", false);
        const PngImage shot = Shot("shadow");
        Set("Canvas", "Canvas", "enabled", true);
        const double x = p[0].get<double>(), z = p[2].get<double>();
        int sx, sy, fx, fy;
        ASSERT_TRUE(Project(Json::array({x, 0.0, z - 0.4}), shot, sx, sy));
        ASSERT_TRUE(Project(Json::array({x, 0.0, z - 2.0}), shot, fx, fy));
        EXPECT_LT(Around(shot, sx, sy), Around(shot, fx, fy) * 9 / 10)
            << "no darker ground under the player";
    }

    // The banner: the light in words and a shape, green then red.
    {
        SCOPED_TRACE("banner");
        ASSERT_TRUE(AdvanceUntil([&] { return Light() == "Green"; }, 4));
        EXPECT_EQ(Get("Canvas/LightBanner/Banner/Label", "text", "Text"), "GREEN LIGHT");
        EXPECT_EQ(Get("Canvas/LightBanner/Banner/Icon", "sprite", "Image"), "Runner");
        const PngImage green = Shot("banner-green");
        EXPECT_GT(BannerShare(green, [](Rgb c) { return c.g > c.r + 50 && c.g > c.b + 30; }), 0.4);
        EXPECT_GT(BannerShare(green, [](Rgb c) { return Brightness(c) > 700; }), 0.01)
            << "the white runner and words";
        ASSERT_TRUE(AdvanceUntil([&] { return Light() == "Red"; }, 8));
        EXPECT_EQ(Get("Canvas/LightBanner/Banner/Label", "text", "Text"), "RED LIGHT");
        EXPECT_EQ(Get("Canvas/LightBanner/Banner/Icon", "sprite", "Image"), "Hand");
        Frames(12);
        const PngImage red = Shot("banner-red");
        EXPECT_GT(BannerShare(red, [](Rgb c) { return c.r > c.g + 60 && c.r > c.b + 60; }), 0.4);
    }

    // The elimination: running under the red light gets the player shot; as the shot lands the
    // screen flashes while the overlay is still clear, and it dims only afterwards.
    {
        SCOPED_TRACE("elimination");
        Ok({{"op", "joystick"}, {"x", 0}, {"y", 1}});
        ASSERT_TRUE(AdvanceUntil([&] { return Get("", "isDeath", "PlayerBase").get<bool>(); }, 10));
        Ok({{"op", "joystick"}, {"x", 0}, {"y", 0}});
        EXPECT_TRUE(Get("Canvas/ShotFeedback/HitFlash", "activeSelf").get<bool>());
        const PngImage hit = Shot("hit");
        EXPECT_LT(Get("Canvas/WinLoseParent", "color", "Image")[3].get<double>(), 0.01)
            << "the screen must not dim as the shot lands";
        Frames(60);
        EXPECT_GT(Get("Canvas/WinLoseParent", "color", "Image")[3].get<double>(), 0.5)
            << "the screen dims after the moment";
        const Rgb corner = hit.At(hit.width() / 2, hit.height() * 2 / 3);
        EXPECT_GT(Brightness(corner), 3 * 150) << "the flash lightens the frame";
    }
}

}  // namespace
}  // namespace ks::test
