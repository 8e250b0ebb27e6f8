// The light mode in the window host under SDL's offscreen driver, driven through the control
// protocol with a fixed seed: screenshots at the tutorial, a green light, a red light with the
// vision cone open, and the lose popup, each checked for what it must show. With
// KS_KEEP_SHOTS set the pictures stay in the temporary folder for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "WindowGameTest.h"
#include "support/PngImage.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kCamera = "World/Main Camera";
constexpr const char* kScanner = "World/AdminController/ScannerPivot/FieldOfViewPolygon";
constexpr const char* kLosePopup = "Canvas/WinLoseParent/LosePopup";
constexpr const char* kLamps[] = {"LeftLight0",  "LeftLight1",  "LeftLight2",
                                  "RightLight0", "RightLight1", "RightLight2"};
// The lose popup's colour as the scene sets it (0.35, 0.1, 0.15).
constexpr Rgb kLosePopupColour{89, 25, 38};
constexpr Rgb kPlayButtonColour{51, 191, 77};  // (0.2, 0.75, 0.3)
constexpr Rgb kConeColour{255, 242, 102};      // (1, 0.95, 0.4)

double Distance(Rgb a, Rgb b) {
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

class LightModeWindow : public WindowGameTest {
  protected:
    void SetUp() override { Launch("light-window", 7); }

    // How many of the six lamps show `isColour` where they are drawn.
    int LampsShowing(const PngImage& image, bool (*isColour)(Rgb)) {
        int count = 0;
        for (const char* lamp : kLamps) {
            const Json position =
                Get(std::string("World/AdminController/") + lamp, "position", "Transform");
            int x = 0, y = 0;
            if (Project(position, image, x, y) && isColour(image.At(x, y))) ++count;
        }
        return count;
    }

    // The play camera follows the player and leaves the referee beyond the top of the screen,
    // so the lamps are photographed from a camera placed before the doll. The camera rig puts
    // the camera back on the next frame; a screenshot draws without stepping.
    PngImage RefereeShot(const std::string& name) {
        Ok({{"op", "set"},
            {"path", kCamera},
            {"component", "Transform"},
            {"field", "position"},
            {"value", {0, 4, 22}}});
        Ok({{"op", "set"},
            {"path", kCamera},
            {"component", "Transform"},
            {"field", "eulerAngles"},
            {"value", {5, 0, 0}}});
        return Shot(name);
    }

    // Steps a few frames at a time until `done` holds, for at most `seconds`.
    template <class Done>
    bool AdvanceUntil(Done done, double seconds) {
        for (int frames = 0; frames < seconds * 60; frames += 6) {
            if (done()) return true;
            Frames(6);
        }
        return done();
    }

    // A canvas child of a full-screen parent: its rectangle in screenshot pixels.
    void CanvasRect(const std::string& path, const PngImage& image, int& x0, int& y0, int& x1,
                    int& y1) {
        const Json pos = Get(path, "anchoredPosition", "RectTransform");
        const Json size = Get(path, "sizeDelta", "RectTransform");
        const double canvas = Get("Canvas", "scaleFactor", "Canvas").get<double>();
        const double s = image.width() / screenWidth_;
        const double cx = screenWidth_ * 0.5 + pos[0].get<double>() * canvas;
        const double cy = screenHeight_ * 0.5 - pos[1].get<double>() * canvas;
        const double hw = size[0].get<double>() * canvas * 0.5,
                     hh = size[1].get<double>() * canvas * 0.5;
        x0 = static_cast<int>((cx - hw) * s), x1 = static_cast<int>((cx + hw) * s);
        y0 = static_cast<int>((cy - hh) * s), y1 = static_cast<int>((cy + hh) * s);
    }
};

bool IsGreen(Rgb c) {
    return c.g > 90 && c.r < 60 && c.b < 60;
}
bool IsRed(Rgb c) {
    return c.r > 90 && c.g < 60 && c.b < 60;
}

TEST_F(LightModeWindow, EachMomentShowsWhatItMust) {
    Frames(30);

    // Tutorial: the scene under the overlay, its PLAY button and its hint in the built-in font.
    {
        SCOPED_TRACE("tutorial");
        const PngImage shot = Shot("tutorial");
        ASSERT_EQ(shot.width(), 540);
        EXPECT_GT(shot.DistinctColours(), 50u);
        int x0, y0, x1, y1;
        CanvasRect("Canvas/TutorialText/TutorialButton", shot, x0, y0, x1, y1);
        EXPECT_GT(shot.ShareNear(x0, y0, x1, y1, kPlayButtonColour, 4), 0.5);
        CanvasRect("Canvas/TutorialText/Hint", shot, x0, y0, x1, y1);
        EXPECT_GT(shot.ShareNear(x0, y0, x1, y1, {255, 255, 255}, 16), 0.02)
            << "the hint's white text is missing";
    }

    // Green light: the tap through the tutorial starts play; all six lamps turn green.
    Ok({{"op", "click"}, {"path", "Canvas/TutorialText/TutorialButton"}});
    Frames(18);
    {
        SCOPED_TRACE("green light");
        EXPECT_FALSE(Get("Canvas/TutorialText", "activeSelf").get<bool>());
        const PngImage shot = RefereeShot("green-referee");
        EXPECT_GE(LampsShowing(shot, IsGreen), 5);
    }

    // Red light: the player stands still; wait for the cone to open wide after the warning
    // flash has faded, so nothing else tints the frame.
    {
        SCOPED_TRACE("red light");
        const bool open = AdvanceUntil(
            [&] {
                return Get(kScanner, "activeSelf").get<bool>() &&
                       Get(kScanner, "viewAngle", "FieldOfViewPolygon").get<double>() > 150 &&
                       Get("Canvas/WarningImage", "color", "Image")[3].get<double>() < 0.01;
            },
            12);
        ASSERT_TRUE(open) << "the cone never opened";
        const PngImage withCone = Shot("red");
        // The same frame without the cone's renderer: the difference is the cone alone.
        Ok({{"op", "set"},
            {"path", kScanner},
            {"component", "MeshRenderer"},
            {"field", "enabled"},
            {"value", false}});
        const PngImage without = Shot("red-no-cone");
        Ok({{"op", "set"},
            {"path", kScanner},
            {"component", "MeshRenderer"},
            {"field", "enabled"},
            {"value", true}});
        long long changed = 0, towardCone = 0;
        for (int y = 0; y < withCone.height(); ++y)
            for (int x = 0; x < withCone.width(); ++x) {
                const Rgb a = withCone.At(x, y), b = without.At(x, y);
                if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
                ++changed;
                if (Distance(a, kConeColour) < Distance(b, kConeColour)) ++towardCone;
            }
        const long long all = static_cast<long long>(withCone.width()) * withCone.height();
        EXPECT_GT(changed, all / 50) << "the cone covers too little of the course";
        EXPECT_GT(towardCone, changed * 9 / 10) << "the cone's pixels are not tinted its colour";
        EXPECT_GE(LampsShowing(RefereeShot("red-referee"), IsRed), 5);
    }

    // Lose: running under the open cone gets the player shot; the lose popup follows.
    {
        SCOPED_TRACE("lose popup");
        Ok({{"op", "joystick"}, {"x", 0}, {"y", 1}});
        const bool lost =
            AdvanceUntil([&] { return Get(kLosePopup, "activeInHierarchy").get<bool>(); }, 8);
        ASSERT_TRUE(lost) << "the lose popup never showed";
        Ok({{"op", "joystick"}, {"x", 0}, {"y", 0}});
        // The popup grows in over a fifth of a second; its band is checked at its full size.
        const bool settled = AdvanceUntil(
            [&] { return Get(kLosePopup, "localScale", "Transform")[0].get<double>() == 1.0; }, 1);
        ASSERT_TRUE(settled) << "the lose popup never reached its full size";
        const PngImage shot = Shot("lose");
        int x0, y0, x1, y1;
        CanvasRect(kLosePopup, shot, x0, y0, x1, y1);
        // The band above the title is the popup's own colour.
        const int band = (y1 - y0) / 10;
        EXPECT_GT(shot.ShareNear(x0 + 8, y0 + 4, x1 - 8, y0 + band, kLosePopupColour, 4), 0.9);
        // Outside it the scene is dimmed by the overlay.
        const Rgb corner = shot.At(x0 / 2, shot.height() / 3);
        EXPECT_LT(corner.r + corner.g + corner.b, 3 * 70);
    }
}

}  // namespace
}  // namespace ks::test
