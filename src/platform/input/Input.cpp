/*
 * Turns the host's raw key, pointer, touch and pad reports into two kinds of state: what is held
 * now, which lasts until the host changes it, and what changed this frame, which OnEndOfFrame
 * wipes. The setters raise a change flag only when the new state differs from the held one, so
 * they must run before the game reads the frame. Actions sit on top of these flags, joining a
 * rebindable key with fixed alternates and a per-action mark that hides a press once something has
 * used it.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/Log.h"

namespace ks {

namespace {

// Indexed by Key; the letters and digits are filled in by KeyName.
constexpr const char* kNamedKeys[] = {"Space", "Escape", "Enter", "Left", "Right",     "Up",
                                      "Down",  "F1",     "F12",   "Tab",  "Backspace", "F11"};
constexpr int kFirstNamed = static_cast<int>(Key::Space);
// 36 letters and digits plus 12 names make 48 keys. This checks only the count: the names must
// also follow the order of the enum, since both ParseKey and KeyName turn a position in the table
// into a key.
static_assert(kFirstNamed + std::size(kNamedKeys) == kKeyCount, "every key has a name");

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kDigits[] = "0123456789";
// One-character names as C strings, kept alive for KeyName.
constexpr char kSingleNames[36][2] = {
    {'A', 0}, {'B', 0}, {'C', 0}, {'D', 0}, {'E', 0}, {'F', 0}, {'G', 0}, {'H', 0}, {'I', 0},
    {'J', 0}, {'K', 0}, {'L', 0}, {'M', 0}, {'N', 0}, {'O', 0}, {'P', 0}, {'Q', 0}, {'R', 0},
    {'S', 0}, {'T', 0}, {'U', 0}, {'V', 0}, {'W', 0}, {'X', 0}, {'Y', 0}, {'Z', 0}, {'0', 0},
    {'1', 0}, {'2', 0}, {'3', 0}, {'4', 0}, {'5', 0}, {'6', 0}, {'7', 0}, {'8', 0}, {'9', 0}};

// Sets `clamped` when the value had to change and never resets it, so one flag can gather the
// result of both axes. Infinities become 0 like NaN, not 1 or -1, because the finite test comes
// first.
float ClampAxis(float v, bool& clamped) {
    if (!std::isfinite(v)) {
        clamped = true;
        return 0;
    }
    const float c = std::clamp(v, -1.0f, 1.0f);
    if (c != v) clamped = true;
    return c;
}

constexpr const char* kActionNames[] = {"Tap",   "JumpLeft",      "JumpRight",
                                        "Pause", "FocusPrevious", "FocusNext"};
static_assert(std::size(kActionNames) == kActionCount, "every action has a name");

size_t Index(PadButton b) {
    return static_cast<size_t>(b);
}

}  // namespace

const char* ActionName(Action action) {
    const auto i = static_cast<size_t>(action);
    return i < std::size(kActionNames) ? kActionNames[i] : "None";
}

Key DefaultBinding(Action action) {
    switch (action) {
        case Action::Tap:
            return Key::Space;
        case Action::JumpLeft:
            return Key::Left;
        case Action::JumpRight:
            return Key::Right;
        case Action::Pause:
            return Key::Escape;
        // The focus moves have no rebindable key; GetActionDown lists theirs directly.
        default:
            return Key::None;
    }
}

bool ParseKey(std::string_view name, Key& out) {
    if (name.size() == 1) {
        const char c = name[0];
        // The length of 26 leaves the string's terminator out of the search. Matching is
        // case-sensitive: "C" gives offset 2 and so Key::C, while "c" falls through and is
        // refused.
        if (const char* p = std::char_traits<char>::find(kLetters, 26, c)) {
            out = static_cast<Key>(p - kLetters);
            return true;
        }
        if (const char* p = std::char_traits<char>::find(kDigits, 10, c)) {
            // Digit0 is 26 in the enum, so "7" becomes 33, Key::Digit7.
            out = static_cast<Key>(static_cast<int>(Key::Digit0) + (p - kDigits));
            return true;
        }
        return false;
    }
    for (size_t i = 0; i < std::size(kNamedKeys); ++i) {
        if (name == kNamedKeys[i]) {
            out = static_cast<Key>(kFirstNamed + static_cast<int>(i));
            return true;
        }
    }
    return false;
}

const char* KeyName(Key key) {
    const int i = static_cast<int>(key);
    if (i >= 0 && i < kFirstNamed) return kSingleNames[i];
    if (i >= kFirstNamed && i < kKeyCount) return kNamedKeys[i - kFirstNamed];
    return "None";
}

Input::Input(World&) {}

bool Input::Bit(Key key, const Bits& bits) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount && bits[static_cast<size_t>(i)];
}

void Input::SetKey(Key key, bool down) {
    const int i = static_cast<int>(key);
    if (i < 0 || i >= kKeyCount) return;
    const auto k = static_cast<size_t>(i);
    // A repeated down for a key already held raises nothing. A press and release within one frame
    // leave both change flags set with keyHeld_ false, so GetKeyDown still sees a tap that GetKey
    // misses.
    if (down && !keyHeld_[k]) keyDown_[k] = true;
    if (!down && keyHeld_[k]) keyUp_[k] = true;
    keyHeld_[k] = down;
}

void Input::SetPointer(bool down, Vec2 screenPixels) {
    if (!std::isfinite(screenPixels.x) || !std::isfinite(screenPixels.y)) {
        Log::Warning("Input: pointer position is not a number; ignored");
        return;
    }
    pointerPosition_ = screenPixels;
    if (down && !pointerHeld_) pointerDown_ = true;
    if (!down && pointerHeld_) pointerUp_ = true;
    pointerHeld_ = down;
}

void Input::SetTouch(int id, bool down, Vec2 screenPixels) {
    Touch* slot = nullptr;
    for (Touch& t : touches_)
        if (t.id == id) slot = &t;
    if (!slot && down) {
        // Takes the first free slot; the `!slot` test stops later free ones from replacing it. The
        // slot is reset before use so that no flags or position from an earlier touch remain.
        for (Touch& t : touches_)
            if (t.id < 0 && !slot) slot = &t;
        if (!slot) {
            Log::Warning("Input: more than " + std::to_string(kMaxTouches) +
                         " touches; touch ignored");
            return;
        }
        *slot = Touch{};
        slot->id = id;
    }
    if (!slot) return;  // an up for a touch never seen
    slot->position = screenPixels;
    if (down && !slot->held) slot->began = true;
    if (!down && slot->held) slot->ended = true;
    slot->held = down;
}

// Switching the override off stores zero whatever value came with it, and joystickOverride then
// leaves its `out` untouched.
void Input::SetJoystickOverride(bool active, Vec2 value) {
    bool clamped = false;
    const Vec2 v{ClampAxis(value.x, clamped), ClampAxis(value.y, clamped)};
    if (clamped) Log::Warning("Input: joystick value clamped to -1..1");
    overrideActive_ = active;
    overrideValue_ = active ? v : Vec2(0);
}

void Input::SetGamepadStick(Vec2 value) {
    // ClampAxis needs the flag, but it is dropped here: unlike the joystick override, a stick
    // value out of range is corrected without a warning.
    bool clamped = false;
    gamepadStick_ = {ClampAxis(value.x, clamped), ClampAxis(value.y, clamped)};
}

void Input::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Warning("Input: screen size " + std::to_string(width) + "x" + std::to_string(height) +
                     " refused; keeping " + std::to_string(screenWidth_) + "x" +
                     std::to_string(screenHeight_));
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

// Only presses are latched for the pad; a release just clears the held state, which lets the next
// press count as new.
void Input::SetPadButton(PadButton button, bool down) {
    const size_t i = Index(button);
    if (i >= padHeld_.size()) return;
    if (down && !padHeld_[i]) padDown_[i] = true;
    padHeld_[i] = down;
}

bool Input::GetPadButtonDown(PadButton button) const {
    const size_t i = Index(button);
    return i < padDown_.size() && padDown_[i];
}

void Input::SetFocused(bool focused) {
    // Stays set even if focus returns before the frame ends, so a brief loss is still noticed.
    if (!focused && focused_) focusLost_ = true;
    focused_ = focused;
}

bool Input::SetBinding(Action action, Key key) {
    const auto i = static_cast<size_t>(action);
    // bindings_ covers only the first four actions, so the size test is what turns the focus moves
    // away.
    if (i >= bindings_.size() || key == Key::None) return false;
    bindings_[i] = key;
    return true;
}

Key Input::binding(Action action) const {
    const auto i = static_cast<size_t>(action);
    return i < bindings_.size() ? bindings_[i] : Key::None;
}

// Checks the taken mark first, then the bound key, then the fixed alternates. With Tap rebound to
// F1, F1, Enter and pad A all start it, but Space no longer does. One key can start several
// actions at once: by default Left is both JumpLeft and FocusPrevious.
bool Input::GetActionDown(Action action) const {
    const auto i = static_cast<size_t>(action);
    if (i >= taken_.size() || taken_[i]) return false;
    if (i < bindings_.size() && GetKeyDown(bindings_[i])) return true;
    switch (action) {
        case Action::Tap:
            return GetKeyDown(Key::Enter) || GetPadButtonDown(PadButton::A);
        case Action::JumpLeft:
            return GetPadButtonDown(PadButton::LeftShoulder);
        case Action::JumpRight:
            return GetPadButtonDown(PadButton::RightShoulder);
        case Action::Pause:
            return GetKeyDown(Key::Escape) || GetPadButtonDown(PadButton::Start);
        case Action::FocusPrevious:
            return GetKeyDown(Key::Up) || GetKeyDown(Key::Left) ||
                   GetPadButtonDown(PadButton::Up) || GetPadButtonDown(PadButton::Left);
        case Action::FocusNext:
            return GetKeyDown(Key::Down) || GetKeyDown(Key::Right) || GetKeyDown(Key::Tab) ||
                   GetPadButtonDown(PadButton::Down) || GetPadButtonDown(PadButton::Right);
    }
    return false;
}

// Marks this action alone, so another action started by the same key stays readable. Readers that
// ran earlier in the frame have already seen the press, so the control that takes it must come
// before them.
void Input::TakeAction(Action action) {
    const auto i = static_cast<size_t>(action);
    if (i < taken_.size()) taken_[i] = true;
}

bool Input::joystickOverride(Vec2& out) const {
    if (!overrideActive_) return false;
    out = overrideValue_;
    return true;
}

// Opposite keys cancel to 0, and holding both D and Right still gives 1, not 2.
Vec2 Input::keyboardStick() const {
    Vec2 v{0};
    if (GetKey(Key::D) || GetKey(Key::Right)) v.x += 1;
    if (GetKey(Key::A) || GetKey(Key::Left)) v.x -= 1;
    if (GetKey(Key::W) || GetKey(Key::Up)) v.y += 1;
    if (GetKey(Key::S) || GetKey(Key::Down)) v.y -= 1;
    return v;
}

void Input::OnEndOfFrame(World&) {
    keyDown_.fill(false);
    keyUp_.fill(false);
    pointerDown_ = false;
    pointerUp_ = false;
    padDown_.fill(false);
    taken_.fill(false);
    focusLost_ = false;
    for (Touch& t : touches_) {
        t.began = false;
        // An ended touch keeps its slot until here so that the game can read its id and last
        // position during the frame in which it ended.
        if (t.ended) t = Touch{};  // the slot is free from the next frame
    }
}

}  // namespace ks
