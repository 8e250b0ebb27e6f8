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
    F11,
    None
};
inline constexpr int kKeyCount = static_cast<int>(Key::None);

// Names as the protocol writes them: "A".."Z", "0".."9", "Space", "Escape", "Enter", "Left",
// "Right", "Up", "Down", "F1", "F12", "Tab", "Backspace", "F11". False (out untouched) for others.
bool ParseKey(std::string_view name, Key& out);
const char* KeyName(Key key);

// The gamepad's buttons the game listens to.
enum class PadButton : uint8_t { A, B, Start, LeftShoulder, RightShoulder, Up, Down, Left, Right };
inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Right) + 1;

// What a player does, whichever key or button did it. The first four are bound to a key the
// player may change; each also keeps fixed alternates (Tap: Enter and pad A; JumpLeft and
// JumpRight: the shoulder buttons; Pause: Escape and pad Start) so a rebinding can never lock
// the player out. Focus moves are fixed: Up / Left and the pad's up and left go back, Down /
// Right / Tab and the pad's down and right go on.
enum class Action : uint8_t { Tap, JumpLeft, JumpRight, Pause, FocusPrevious, FocusNext };
inline constexpr int kActionCount = static_cast<int>(Action::FocusNext) + 1;
inline constexpr int kBindableActionCount = static_cast<int>(Action::Pause) + 1;
// "Tap", "JumpLeft", "JumpRight", "Pause", "FocusPrevious", "FocusNext".
const char* ActionName(Action action);
// The key each bindable action has until the player changes it.
Key DefaultBinding(Action action);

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
    void SetPadButton(PadButton button, bool down);
    // Whether the window has the keyboard; a loss is seen for one frame as focusLost().
    void SetFocused(bool focused);
    // The keys and controls meant for development (the scene reload, the pause request, the
    // facing reset) act only while this is on; GetDevKeyDown reads false otherwise.
    void SetDevelopmentKeys(bool on) { developmentKeys_ = on; }
    // Binds a bindable action to a key; false (binding unchanged) for other actions and for
    // Key::None.
    bool SetBinding(Action action, Key key);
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
    [[nodiscard]] bool GetPadButtonDown(PadButton button) const;
    // A development key's press, only while development keys are on.
    [[nodiscard]] bool GetDevKeyDown(Key key) const { return developmentKeys_ && GetKeyDown(key); }
    [[nodiscard]] bool developmentKeys() const { return developmentKeys_; }
    [[nodiscard]] Key binding(Action action) const;
    // The action was started this frame by its key or one of its alternates, and nothing has
    // taken it yet.
    [[nodiscard]] bool GetActionDown(Action action) const;
    // The game's tap: the pointer went down, or the Tap action was pressed and no control took
    // it (a popup's focused button does).
    [[nodiscard]] bool GetTapDown() const { return pointerDown_ || GetActionDown(Action::Tap); }
    // A control that acted on this frame's press of `action` keeps it from everything else.
    void TakeAction(Action action);
    [[nodiscard]] bool focused() const { return focused_; }
    [[nodiscard]] bool focusLost() const { return focusLost_; }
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
    std::array<bool, kPadButtonCount> padHeld_{};
    std::array<bool, kPadButtonCount> padDown_{};
    std::array<Key, kBindableActionCount> bindings_{Key::Space, Key::Left, Key::Right, Key::Escape};
    std::array<bool, kActionCount> taken_{};
    bool focused_ = true;
    bool focusLost_ = false;
    bool developmentKeys_ = false;
    int screenWidth_ = kDefaultScreenWidth;
    int screenHeight_ = kDefaultScreenHeight;
};

}  // namespace ks
