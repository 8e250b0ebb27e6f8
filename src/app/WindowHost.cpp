// The window host: an SDL2 window with an OpenGL 3.3 core context, real time at 60 frames per
// second, mouse, touch, keyboard and gamepad input, the audio device, screenshots.
#include "app/WindowHost.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/DevCrowd.h"
#include "app/WindowHostIcon.h"
#include "app/WindowHostPlacement.h"
#include "app/window/GlRenderer.h"
#include "app/window/InspectorOverlay.h"
#include "app/window/LineReader.h"
#include "app/window/Overlays.h"
#include "app/window/PngFile.h"
#include "content/GameScene.h"
#include "content/GameStorage.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/automation/ControlProtocol.h"
#include "platform/automation/ProtocolOps.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalReviewService.h"
#include "platform/services/Services.h"
#include "platform/storage/SettingsService.h"
#include "platform/ui/WindowState.h"

namespace {

constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;
constexpr double kFrameSeconds = 1.0 / 60.0;
// A stall longer than this (a dragged window, a debugger) counts as one long frame, not a
// burst of catch-up physics.
constexpr double kMaxFrameSeconds = 0.1;
// While the protocol has nothing to say the window is redrawn at about this pace.
constexpr int kIdlePollMs = 16;
// Marks a focus change sent through the protocol's `windowEvent` (data2 of the window event),
// which a controlled run applies although it ignores the window system's own focus changes.
constexpr Sint32 kSentFocusMark = 0x4b53;

bool MapKey(SDL_Scancode code, ks::Key& out) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        out = static_cast<ks::Key>(static_cast<int>(ks::Key::A) + (code - SDL_SCANCODE_A));
        return true;
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        out = static_cast<ks::Key>(static_cast<int>(ks::Key::Digit1) + (code - SDL_SCANCODE_1));
        return true;
    }
    switch (code) {
        case SDL_SCANCODE_0:
            out = ks::Key::Digit0;
            return true;
        case SDL_SCANCODE_SPACE:
            out = ks::Key::Space;
            return true;
        case SDL_SCANCODE_ESCAPE:
            out = ks::Key::Escape;
            return true;
        case SDL_SCANCODE_RETURN:
            out = ks::Key::Enter;
            return true;
        case SDL_SCANCODE_LEFT:
            out = ks::Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            out = ks::Key::Right;
            return true;
        case SDL_SCANCODE_UP:
            out = ks::Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            out = ks::Key::Down;
            return true;
        case SDL_SCANCODE_F1:
            out = ks::Key::F1;
            return true;
        case SDL_SCANCODE_F11:
            out = ks::Key::F11;
            return true;
        case SDL_SCANCODE_F12:
            out = ks::Key::F12;
            return true;
        case SDL_SCANCODE_TAB:
            out = ks::Key::Tab;
            return true;
        case SDL_SCANCODE_BACKSPACE:
            out = ks::Key::Backspace;
            return true;
        default:
            return false;
    }
}

// The gamepad's buttons as the game knows them; false for the rest.
bool MapPadButton(uint8_t button, ks::PadButton& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            out = ks::PadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = ks::PadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = ks::PadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = ks::PadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = ks::PadButton::Up;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = ks::PadButton::Down;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = ks::PadButton::Left;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = ks::PadButton::Right;
            return true;
        default:
            return false;
    }
}

// SDL falls back to a display-less driver when the display named by DISPLAY or
// WAYLAND_DISPLAY does not open, and the game would then run where nobody sees it. Unless a
// driver was asked for by name (SDL_VIDEODRIVER), only a window system's driver will do.
bool OnTheAskedDisplay() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name == "x11" || name == "wayland") return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr,
                 "knockout: cannot open the display %s%s%s (SDL chose the '%s' video driver "
                 "instead); check DISPLAY, or run with --headless\n",
                 display && *display ? display : "", display && *display && wayland ? " / " : "",
                 wayland ? wayland : "", name.c_str());
    return false;
}

class WindowHost {
  public:
    explicit WindowHost(const AppOptions& options)
        : options_(options), world_(ks::WorldConfig{options.seed}) {}
    ~WindowHost();
    int Run();

  private:
    // Makes the window, its context and the renderer from `place`. Touches no world state, so
    // the scene can be built meanwhile.
    bool Open(const WindowPlacement& place);
    // Builds the scene; uses no SDL, so it can run while the window is made.
    void LoadScene();
    // The sound device, the inspector: what needs both the window and the scene.
    void FinishOpening();
    // Real time at 60 frames per second until the window closes.
    int RunRealTime();
    // Under --control the protocol on stdin owns the clock: frames of exactly 1/60 s are run
    // only by `advance`, as in the headless host, so a scripted run with a seed is repeatable.
    int RunControlled();
    // One frame of a controlled run: the window's events, one step, the picture.
    void StepControlledFrame();
    void PumpEvents();
    void Present();
    void HandleEvent(const SDL_Event& e);
    void HandleKey(const SDL_KeyboardEvent& key, bool down);
    // Pushes the SDL events a protocol `windowEvent` describes into SDL's own queue, so they
    // take the path a real key, button or focus change takes.
    bool SendWindowEvent(const ks::Json& request, std::string& error);
    // Follows the game's wishes on the window (full screen, quit) once per frame.
    void FollowWindowState();
    void Pointer(bool down, float windowX, float windowY);
    // Presses on the host's own overlays; true when one took the press.
    bool OverlayPress(ks::Vec2 screen);
    void SetFocus(bool focused, bool sent);
    void Render();
    bool Screenshot(const std::string& file, std::string& error);

    AppOptions options_;
    ks::World world_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    SDL_GameController* pad_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<InspectorOverlay> inspector_;
    bool quit_ = false;
    bool pointerDown_ = false;
    bool overlayHeld_ = false;  // a press that began on an overlay stays off the game
    int screenshotCount_ = 0;
    std::vector<uint8_t> shot_;
};

WindowHost::~WindowHost() {
    world_.Service<ks::AudioMixer>().SetOutput(nullptr);
    inspector_.reset();
    renderer_.reset();
    if (pad_) SDL_GameControllerClose(pad_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool WindowHost::Open(const WindowPlacement& place) {
    // Painted while the window and its context are made.
    GlRenderer::SpritePainting sprites = GlRenderer::PaintSpritesAhead();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "knockout: no video: %s\n", SDL_GetError());
        return false;
    }
    if (!OnTheAskedDisplay()) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("Knockout Season", place.x, place.y, place.width, place.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::fprintf(stderr, "knockout: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    SetWindowIcon(window_);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::fprintf(stderr, "knockout: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // A controlled run is paced by its protocol, not by the display.
    SDL_GL_SetSwapInterval(options_.control ? 0 : 1);
    renderer_ = std::make_unique<GlRenderer>(std::move(sprites));
    if (!renderer_->ok()) {
        std::fprintf(stderr, "knockout: the renderer does not start\n");
        return false;
    }
    return true;
}

void WindowHost::FinishOpening() {
    // Silence (with the device's own log line) when no audio device opens.
    if (auto device = ks::SdlAudioOutput::Open())
        world_.Service<ks::AudioMixer>().SetOutput(std::move(device));
    inspector_ = std::make_unique<InspectorOverlay>(world_, window_, context_);
}

void WindowHost::LoadScene() {
    options_.launch.headless = false;
    options_.launch.services.headless = false;
    options_.launch.services.seed = options_.seed;
    world_.Service<ks::Input>().SetScreenSize(options_.launch.screenWidth,
                                              options_.launch.screenHeight);
    auto& services = world_.Service<ks::Services>();
    services.Configure(options_.launch.services);
    if (auto* review = dynamic_cast<ks::LocalReviewService*>(&services.review()))
        review->SetUseDialog(true);
    world_.Service<ks::ProtocolOps>().Register(
        "screenshot", [this](const ks::Json& request, ks::Json& answer, std::string& error) {
            if (!request.contains("file") || !request["file"].is_string()) {
                error = "screenshot needs a \"file\" string";
                return false;
            }
            const std::string file = request["file"].get<std::string>();
            Render();
            if (!Screenshot(file, error)) return false;
            answer["file"] = file;
            return true;
        });
    world_.Service<ks::ProtocolOps>().Register(
        "windowEvent", [this](const ks::Json& request, ks::Json&, std::string& error) {
            return SendWindowEvent(request, error);
        });
    // What the last frame cost the renderer, for benchmarks and checks of the batching.
    world_.Service<ks::ProtocolOps>().Register(
        "renderStats", [this](const ks::Json&, ks::Json& answer, std::string&) {
            answer["drawCalls"] = renderer_->drawCallsLastFrame();
            return true;
        });
    LoadGameScene(world_, options_.launch);
    if (options_.crowd > 0) DevCrowd::Grow(world_, options_.crowd);
}

void WindowHost::SetFocus(bool focused, bool sent) {
    // The protocol alone decides what happens to a controlled run, so the window system's own
    // focus changes (a window manager, a test's display) are ignored there. The game opens its
    // pause panel when the focus goes.
    if (options_.control && !sent) return;
    world_.Service<ks::Input>().SetFocused(focused);
}

// A string field of a protocol request, or `fallback` when it is absent or not a string.
std::string StringField(const ks::Json& request, const char* name, const char* fallback) {
    const auto it = request.find(name);
    return it != request.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool WindowHost::SendWindowEvent(const ks::Json& request, std::string& error) {
    const std::string kind = StringField(request, "event", "");
    const std::string phase = StringField(request, "phase", "press");
    if (phase != "down" && phase != "up" && phase != "press") {
        error = "windowEvent: phase must be down, up or press";
        return false;
    }
    SDL_Event e{};
    if (kind == "key") {
        const std::string name = StringField(request, "key", "");
        const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
        if (code == SDL_SCANCODE_UNKNOWN) {
            error = "windowEvent: unknown key '" + name + "' (SDL's names: Space, Return, ...)";
            return false;
        }
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        const auto alt = request.find("alt");
        const bool withAlt = alt != request.end() && alt->is_boolean() && alt->get<bool>();
        e.key.keysym.mod = withAlt ? KMOD_LALT : KMOD_NONE;
        e.key.windowID = SDL_GetWindowID(window_);
        for (const bool down : {true, false}) {
            if ((down && phase == "up") || (!down && phase == "down")) continue;
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&e);
        }
        return true;
    }
    if (kind == "pad") {
        const std::string name = StringField(request, "button", "");
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
        if (button == SDL_CONTROLLER_BUTTON_INVALID) {
            error =
                "windowEvent: unknown pad button '" + name + "' (a, b, start, leftshoulder, ...)";
            return false;
        }
        e.cbutton.button = static_cast<Uint8>(button);
        for (const bool down : {true, false}) {
            if ((down && phase == "up") || (!down && phase == "down")) continue;
            e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&e);
        }
        return true;
    }
    if (kind == "focus") {
        if (!request.contains("focused") || !request["focused"].is_boolean()) {
            error = "windowEvent: focus needs \"focused\": true or false";
            return false;
        }
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_);
        e.window.event = request["focused"].get<bool>() ? SDL_WINDOWEVENT_FOCUS_GAINED
                                                        : SDL_WINDOWEVENT_FOCUS_LOST;
        e.window.data2 = kSentFocusMark;
        SDL_PushEvent(&e);
        return true;
    }
    error = "windowEvent: event must be key, pad or focus";
    return false;
}

void WindowHost::FollowWindowState() {
    auto& state = world_.Service<ks::WindowState>();
    if (state.quitRequested) quit_ = true;
    const bool is = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (state.fullscreenWanted != is &&
        SDL_SetWindowFullscreen(window_,
                                state.fullscreenWanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        ks::Log::Host(ks::LogLevel::Warning,
                      std::string("full screen not changed: ") + SDL_GetError());
        state.fullscreenWanted = is;  // asked once, not every frame
    }
    const bool now = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (now != state.fullscreen) {
        state.fullscreen = now;
        WindowPlacement::SaveFullscreen(world_.Service<ks::SettingsService>().store(), now);
    }
}

bool WindowHost::OverlayPress(ks::Vec2 p) {
    auto& input = world_.Service<ks::Input>();
    const OverlayLayout layout(static_cast<float>(input.screenWidth()),
                               static_cast<float>(input.screenHeight()));
    auto& services = world_.Service<ks::Services>();
    if (auto* ads = dynamic_cast<ks::LocalAdNetwork*>(&services.ads())) {
        const ks::AdOverlay& o = ads->overlay();
        if (o.kind != ks::AdOverlayKind::None) {
            if (layout.closeButton.Contains(p)) {
                // A rewarded video whose countdown ran out was watched to its end.
                if (o.kind == ks::AdOverlayKind::Rewarded && o.secondsLeft <= 0)
                    ads->ViewerWatch();
                else
                    ads->ViewerClose();
            } else {
                ads->ViewerClick();
            }
            return true;
        }
    }
    auto* review = dynamic_cast<ks::LocalReviewService*>(&services.review());
    if (review && review->dialogRequested()) {
        for (int i = 0; i < 5; ++i)
            if (layout.stars[i].Contains(p)) review->DismissDialog(i + 1);
        if (layout.notNow.Contains(p)) review->DismissDialog(0);
        return true;
    }
    return false;
}

void WindowHost::Pointer(bool down, float windowX, float windowY) {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // High-DPI: window coordinates are points, the viewport is in drawable pixels.
    const ks::Vec2 drawable(windowX * static_cast<float>(dw) / static_cast<float>(ww),
                            windowY * static_cast<float>(dh) / static_cast<float>(wh));
    auto& input = world_.Service<ks::Input>();
    const Viewport v = FitViewport(dw, dh, static_cast<float>(input.screenWidth()),
                                   static_cast<float>(input.screenHeight()));
    const ks::Vec2 screen = DrawableToScreen(v, drawable, static_cast<float>(input.screenWidth()),
                                             static_cast<float>(input.screenHeight()));
    if (down && !pointerDown_ && OverlayPress(screen)) overlayHeld_ = true;
    if (!down) pointerDown_ = false;
    if (overlayHeld_) {
        if (!down) overlayHeld_ = false;
        return;
    }
    if (down) pointerDown_ = true;
    input.SetPointer(down, screen);
}

void WindowHost::HandleKey(const SDL_KeyboardEvent& event, bool down) {
    ks::Key key;
    if (!MapKey(event.keysym.scancode, key)) return;
    auto& state = world_.Service<ks::WindowState>();
    // F11 and Alt+Enter are the window's: the game never sees them as a tap.
    const bool altEnter = key == ks::Key::Enter && (event.keysym.mod & KMOD_ALT) != 0;
    if (key == ks::Key::F11 || altEnter) {
        if (down) state.fullscreenWanted = !state.fullscreenWanted;
        return;
    }
    world_.Service<ks::Input>().SetKey(key, down);
    if (down && key == ks::Key::F1 && inspector_ && options_.launch.dev) inspector_->Toggle();
    if (down && key == ks::Key::F12) {
        char name[64];
        std::snprintf(name, sizeof name, "knockout-%03d.png", ++screenshotCount_);
        std::string error;
        if (Screenshot(name, error))
            ks::Log::Host(ks::LogLevel::Info, std::string("screenshot written to ") + name);
        else
            ks::Log::Host(ks::LogLevel::Warning, "screenshot not taken: " + error);
    }
}

void WindowHost::HandleEvent(const SDL_Event& e) {
    auto& input = world_.Service<ks::Input>();
    // The overlay's toggle always reaches the host; the rest goes to the overlay first while
    // it is shown.
    const bool toggle = e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F1;
    if (!toggle && inspector_ && inspector_->HandleEvent(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                SetFocus(false, e.window.data2 == kSentFocusMark);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                SetFocus(true, e.window.data2 == kSentFocusMark);
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!e.key.repeat) HandleKey(e.key, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.state & SDL_BUTTON_LMASK)
                Pointer(true, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                Pointer(e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x),
                        static_cast<float>(e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // The first finger also arrives as mouse events (SDL's default), which drive the
            // primary pointer; every finger is a touch.
            const float sw = static_cast<float>(input.screenWidth());
            const float sh = static_cast<float>(input.screenHeight());
            int dw = 1, dh = 1;
            SDL_GL_GetDrawableSize(window_, &dw, &dh);
            const Viewport v = FitViewport(dw, dh, sw, sh);
            const ks::Vec2 screen = DrawableToScreen(
                v, {e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)}, sw,
                sh);
            input.SetTouch(static_cast<int>(e.tfinger.fingerId % 1000000), e.type != SDL_FINGERUP,
                           screen);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && SDL_GameControllerFromInstanceID(e.cdevice.which) == pad_) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                input.SetGamepadStick({0, 0});
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            ks::PadButton button;
            if (MapPadButton(e.cbutton.button, button))
                input.SetPadButton(button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (pad_ && (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                         e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                const float x =
                    SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
                const float y =
                    SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
                // The stick's y grows downwards; the game's up is positive.
                input.SetGamepadStick({std::clamp(x, -1.0f, 1.0f), std::clamp(-y, -1.0f, 1.0f)});
            }
            break;
        default:
            break;
    }
}

void WindowHost::Render() {
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    renderer_->BeginFrame(world_, dw, dh);
    renderer_->DrawScene(world_);
    renderer_->DrawUi(world_);
    renderer_->EndFrame();
}

bool WindowHost::Screenshot(const std::string& file, std::string& error) {
    int w = 0, h = 0;
    if (!renderer_->ReadPixels(w, h, shot_)) {
        error = "the frame cannot be read";
        return false;
    }
    return WritePng(file, w, h, shot_, error);
}

void WindowHost::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void WindowHost::Present() {
    if (inspector_) inspector_->Draw();
    SDL_GL_SwapWindow(window_);
}

int WindowHost::Run() {
    // The store first: the window opens where the player left it.
    OpenGameStorage(world_, options_.launch);
    ks::SettingsStore& store = world_.Service<ks::SettingsService>().store();
    const WindowPlacement place = WindowPlacement::Restore(store, kWindowWidth, kWindowHeight);
    auto& state = world_.Service<ks::WindowState>();
    state.hasWindow = true;
    state.fullscreenWanted = place.fullscreen;
    // The scene is built on a worker while the window, its context and the renderer are made
    // (most of that wait is the graphics driver's own start-up). The two share nothing until
    // both are done: the window side touches no world state, the scene side no SDL.
    std::exception_ptr loadFailed;
    std::thread loader([this, &loadFailed] {
        try {
            LoadScene();
        } catch (...) {
            loadFailed = std::current_exception();
        }
    });
    const bool opened = Open(place);
    loader.join();
    if (loadFailed) std::rethrow_exception(loadFailed);
    if (!opened) return 1;
    FinishOpening();
    const int code = options_.control ? RunControlled() : RunRealTime();
    WindowPlacement::Save(world_.Service<ks::SettingsService>().store(), window_);
    return code;
}

int WindowHost::RunRealTime() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    bool shotTaken = false;
    long long framesRun = 0;
    while (!quit_) {
        // A run given a length (--frames, --seconds) ends there, as a headless one does; a
        // scheduled screenshot still comes first.
        const bool lengthReached =
            (options_.frames >= 0 && framesRun >= options_.frames) ||
            (options_.seconds >= 0 && world_.time().unscaledTime() + 1e-9 >= options_.seconds);
        if (lengthReached && options_.screenshotAfter < 0) break;
        PumpEvents();
        if (quit_) break;
        const uint64_t now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / frequency;
        last = now;
        dt = std::clamp(dt, 0.0, kMaxFrameSeconds);
        world_.Step(dt);
        FollowWindowState();
        Render();
        if (!shotTaken && options_.screenshotAfter >= 0 &&
            world_.time().unscaledTime() + 1e-9 >= options_.screenshotAfter) {
            shotTaken = true;
            std::string error;
            if (!Screenshot(options_.screenshotFile, error)) {
                std::fprintf(stderr, "knockout: screenshot not taken: %s\n", error.c_str());
                return 1;
            }
            ks::Log::Host(ks::LogLevel::Info, "screenshot written to " + options_.screenshotFile);
            return 0;
        }
        Present();
        ++framesRun;
        // Without vsync (offscreen, some drivers) the frame is paced by hand.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        if (spent < kFrameSeconds)
            SDL_Delay(static_cast<uint32_t>((kFrameSeconds - spent) * 1000.0));
    }
    return 0;
}

void WindowHost::StepControlledFrame() {
    PumpEvents();
    world_.Step(ks::ControlProtocol::kFrameSeconds);
    FollowWindowState();
    Render();
    Present();
}

int WindowHost::RunControlled() {
    ks::ControlProtocol protocol(world_, [this] { StepControlledFrame(); });
    LineReader in(STDIN_FILENO);
    std::string line;
    // The first picture, before any request.
    Render();
    Present();
    while (!quit_ && !protocol.quitRequested() && !in.ended()) {
        PumpEvents();
        in.Poll(kIdlePollMs);
        bool answered = false;
        while (!protocol.quitRequested() && in.Next(line)) {
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            const std::string answer = protocol.Handle(line);
            // A reader that went away ends the run quietly.
            if (std::fwrite(answer.data(), 1, answer.size(), stdout) != answer.size() ||
                std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0)
                return 0;
            answered = true;
        }
        // Between requests the window still shows the frame and answers its events.
        if (!answered) {
            Render();
            Present();
        }
    }
    return 0;
}

}  // namespace

int RunWindowHost(const AppOptions& options) {
    WindowHost host(options);
    return host.Run();
}
