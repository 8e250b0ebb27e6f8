// Input: keys, the primary pointer, touches, the gamepad stick and the automation joystick,
// filled by the host before each frame and read by the game during it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace ks {

enum class Key : uint8_t {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Escape,
    Enter,
    Left,
    Right,
    Up,
    Down,
    F1,
    F12,
    Tab,
    Backspace,
    None
};
inline constexpr int kKeyCount = static_cast<int>(Key::None);

// Names as the protocol writes them: "A".."Z", "0".."9", "Space", "Escape", "Enter", "Left",
// "Right", "Up", "Down", "F1", "F12", "Tab", "Backspace". False (out untouched) for others.
bool ParseKey(std::string_view name, Key& out);
const char* KeyName(Key key);

class Input : public WorldService {
  public:
    static constexpr int kMaxTouches = 10;
    static constexpr int kDefaultScreenWidth = 1080;
    static constexpr int kDefaultScreenHeight = 1920;

    struct Touch {
        int id = -1;  // -1: the slot is free
        bool held = false;
        bool began = false;  // this frame
        bool ended = false;  // this frame
        Vec2 position{0};    // screen pixels, origin top-left, y down
    };

    explicit Input(World& world);

    // ---- host side: set before the frame runs ---------------------------------------
    void SetKey(Key key, bool down);
    // The primary pointer (mouse or first finger), in screen pixels: origin top-left, y down.
    void SetPointer(bool down, Vec2 screenPixels);
    void SetTouch(int id, bool down, Vec2 screenPixels);
    // Holds a stick deflection until changed (the protocol's `joystick` op). Components are
    // clamped to -1..1 with a warning.
    void SetJoystickOverride(bool active, Vec2 value);
    void SetGamepadStick(Vec2 value);
    // Non-positive sizes are refused with a warning.
    void SetScreenSize(int width, int height);

    // ---- game side --------------------------------------------------------------------
    [[nodiscard]] bool GetKeyDown(Key key) const { return Bit(key, keyDown_); }
    [[nodiscard]] bool GetKey(Key key) const { return Bit(key, keyHeld_); }
    [[nodiscard]] bool GetKeyUp(Key key) const { return Bit(key, keyUp_); }
    [[nodiscard]] bool GetPointerDown() const { return pointerDown_; }
    [[nodiscard]] bool GetPointer() const { return pointerHeld_; }
    [[nodiscard]] bool GetPointerUp() const { return pointerUp_; }
    [[nodiscard]] Vec2 pointerPosition() const { return pointerPosition_; }
    [[nodiscard]] int screenWidth() const { return screenWidth_; }
    [[nodiscard]] int screenHeight() const { return screenHeight_; }
    [[nodiscard]] const std::array<Touch, kMaxTouches>& touches() const { return touches_; }
    // True while an override is held; `out` gets its (clamped) value.
    bool joystickOverride(Vec2& out) const;
    [[nodiscard]] Vec2 gamepadStick() const { return gamepadStick_; }
    // WASD and the arrow keys as a stick: each axis -1, 0 or 1 (diagonals are not normalised).
    [[nodiscard]] Vec2 keyboardStick() const;

    // "This frame" flags end with the frame, so a press set before a frame is seen once.
    void OnEndOfFrame(World& world) override;

  private:
    using Bits = std::array<bool, kKeyCount>;
    static bool Bit(Key key, const Bits& bits);

    Bits keyHeld_{};
    Bits keyDown_{};
    Bits keyUp_{};
    bool pointerHeld_ = false;
    bool pointerDown_ = false;
    bool pointerUp_ = false;
    Vec2 pointerPosition_{0};
    std::array<Touch, kMaxTouches> touches_{};
    bool overrideActive_ = false;
    Vec2 overrideValue_{0};
    Vec2 gamepadStick_{0};
    int screenWidth_ = kDefaultScreenWidth;
    int screenHeight_ = kDefaultScreenHeight;
};

}  // namespace ks
