// The canvas in the window host's pictures: the settings icons are pictures (not plain squares)
// and follow their setting, the message popup opens over the lose popup and takes its tap,
// popups grow in, and the floating stick shows only under the finger. KS_KEEP_SHOTS keeps the
// pictures.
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

// The sound icon's rectangle on the 1080x1920 screen: top-right settings panel, upper button.
constexpr int kIconX0 = 900, kIconY0 = 50, kIconX1 = 1050, kIconY1 = 200;
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kIconPlate{39, 46, 68};   // the icons' dark plate over the sky
constexpr Rgb kIconOff{242, 71, 71};    // the red mark of an "off" icon
constexpr Rgb kOkButton{51, 191, 77};   // (0.2, 0.75, 0.3)
constexpr int kOkX = 340, kOkY = 1150;  // the message popup's OK, left of the centre

class CanvasLook : public WindowGameTest {
  protected:
    void SetUp() override { Launch("canvas-look", 3); }
    void Seconds(double s) { Ok({{"op", "advance"}, {"seconds", s}}); }
    void Pointer(const char* phase, int x, int y) {
        Ok({{"op", "pointer"}, {"phase", phase}, {"x", x}, {"y", y}});
        Ok({{"op", "advance"}, {"frames", 2}});
    }
    bool Active(const std::string& name, const std::string& path) {
        const Json found = Ok({{"op", "find"}, {"name", name}});
        for (const Json& o : found.value("objects", Json::array()))
            if (o.value("path", "") == path) return o.value("active", false);
        ADD_FAILURE() << "no object at " << path;
        return false;
    }
    // Canvas pixels of the 1080-wide screen to the picture's pixels (the window is smaller).
    static int Px(const PngImage& image, int canvas) { return canvas * image.width() / 1080; }
    double Share(const PngImage& image, int x0, int y0, int x1, int y1, Rgb colour,
                 int tolerance) const {
        return image.ShareNear(Px(image, x0), Px(image, y0), Px(image, x1), Px(image, y1), colour,
                               tolerance);
    }
    double IconShare(const PngImage& image, Rgb colour, int tolerance) const {
        return Share(image, kIconX0, kIconY0, kIconX1, kIconY1, colour, tolerance);
    }
};

TEST_F(CanvasLook, SoundIconIsAPictureThatFollowsItsSetting) {
    Seconds(0.5);
    const PngImage on = Shot("sound-on");
    // A plain white square would be all white: the picture is a dark plate with a white speaker.
    EXPECT_GT(IconShare(on, kIconPlate, 14), 0.3);
    EXPECT_GT(IconShare(on, kWhite, 30), 0.05);
    EXPECT_LT(IconShare(on, kIconOff, 40), 0.001);

    Ok({{"op", "click"}, {"path", "Canvas/SettingsPanel/SoundButton"}});
    Seconds(0.2);
    const PngImage off = Shot("sound-off");
    EXPECT_GT(IconShare(off, kIconOff, 40), 0.01) << "the muted icon shows no red mark";
    EXPECT_GT(IconShare(off, kIconPlate, 14), 0.3) << "the muted icon lost its size";
}

TEST_F(CanvasLook, MessagePopupOpensOverTheLosePopupAndTakesTheTap) {
    Seconds(0.5);
    Ok({{"op", "call"},
        {"component", "GameManager"},
        {"method", "ShowLose"},
        {"args", Json::array()}});
    Seconds(2.5);
    ASSERT_TRUE(Active("LosePopup", "Canvas/WinLoseParent/LosePopup"));
    Ok({{"op", "call"},
        {"component", "GameManager"},
        {"method", "ShowConfirmToClose"},
        {"args", {"No video ads right now"}}});
    Seconds(0.5);
    const PngImage shot = Shot("message-over-lose");
    EXPECT_GT(Share(shot, kOkX - 100, kOkY - 40, kOkX + 100, kOkY + 40, kOkButton, 25), 0.6)
        << "the OK button is hidden under the lose popup";

    Pointer("down", kOkX, kOkY);
    Pointer("up", kOkX, kOkY);
    Seconds(0.6);
    EXPECT_FALSE(Active("ConfirmPopup", "Canvas/ConfirmPopup")) << "the tap on OK was lost";
    EXPECT_TRUE(Active("LosePopup", "Canvas/WinLoseParent/LosePopup"));
}

// The message popup (900 x 600 at the centre) grows in: on its first frame its top band is still
// the scene behind it, a fifth of a second later the popup's own colour; it does so on the real
// clock, so it also comes in over a game the pause has stopped.
TEST_F(CanvasLook, PopupsGrowInOnTheRealClock) {
    constexpr Rgb kMessagePlate{38, 38, 51};  // (0.15, 0.15, 0.2) at 0.95 over the scene
    const auto band = [&](const PngImage& image) {
        return Share(image, 110, 668, 970, 712, kMessagePlate, 14);
    };
    const auto scale = [&] {
        return Ok({{"op", "get"},
                   {"path", "Canvas/ConfirmPopup"},
                   {"component", "Transform"},
                   {"field", "localScale"}})
            .value("value", Json::array({0}))[0]
            .get<double>();
    };
    const auto show = [&] {
        Ok({{"op", "call"},
            {"component", "GameManager"},
            {"method", "ShowConfirmToClose"},
            {"args", {"No video ads right now"}}});
        Ok({{"op", "advance"}, {"frames", 1}});
    };
    Seconds(0.5);
    show();
    EXPECT_LT(scale(), 0.95);
    EXPECT_LT(band(Shot("message-opening")), 0.3) << "the popup showed at full size at once";
    Seconds(0.3);
    EXPECT_DOUBLE_EQ(scale(), 1.0);
    EXPECT_GT(band(Shot("message-open")), 0.9) << "the popup did not reach its full size";

    Pointer("down", kOkX, kOkY);
    Pointer("up", kOkX, kOkY);
    Seconds(0.6);
    ASSERT_FALSE(Active("ConfirmPopup", "Canvas/ConfirmPopup"));
    Ok({{"op", "call"}, {"component", "PausePanel"}, {"method", "Open"}, {"args", Json::array()}});
    show();
    EXPECT_LT(scale(), 0.95);
    Seconds(0.3);
    EXPECT_EQ(Ok({{"op", "clock"}}).value("timeScale", -1.0), 0.0) << "the pause let go";
    EXPECT_DOUBLE_EQ(scale(), 1.0) << "the popup waits for the paused clock";
}

TEST_F(CanvasLook, FloatingStickShowsOnlyUnderTheFinger) {
    Seconds(0.5);
    Ok({{"op", "click"}, {"path", "Canvas/TutorialText/TutorialButton"}});
    Seconds(4);  // the countdown, then the race
    const std::string background = "Canvas/Joystick/Background";
    EXPECT_FALSE(Active("Background", background)) << "the stick is drawn at rest";
    Pointer("down", 540, 1500);
    EXPECT_TRUE(Active("Background", background));
    Pointer("up", 540, 1500);
    EXPECT_FALSE(Active("Background", background));
}

}  // namespace
}  // namespace ks::test
