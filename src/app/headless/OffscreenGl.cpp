// The headless host's offscreen OpenGL device: a hidden window for the context, a framebuffer
// object for the pixels, and the window host's renderer to draw them.
#include "app/headless/OffscreenGl.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "app/window/GlRenderer.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"

namespace {

// The context's window is never shown and never drawn into; any size will do.
constexpr int kCarrierSize = 16;

}  // namespace

OffscreenGl::OffscreenGl() = default;
OffscreenGl::~OffscreenGl() {
    Close();
}

// Undoes as much of Open as was done, in reverse order. Each step tests its own handle and resets
// it, so this works after an Open that failed halfway, and a second call does nothing.
void OffscreenGl::Close() {
    if (context_) {
        // GL deletes act on the current context, so ours must be current before the renderer and
        // the framebuffer objects go, and the context itself goes last.
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        renderer_.reset();
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (colour_) glDeleteRenderbuffers(1, &colour_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
        framebuffer_ = colour_ = depth_ = 0;
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // SDL counts the starts of a subsystem, so this gives back only the start made by Open.
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

// On failure this returns with whatever it has made so far still in place; Capture then calls
// Close to release it.
bool OffscreenGl::Open(std::string& error) {
    // No X server is needed: SDL's offscreen driver reaches the GL driver through EGL. A
    // driver the caller chose is kept.
    setenv("SDL_VIDEODRIVER", "offscreen", /*overwrite=*/0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video driver: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("Knockout Season (offscreen)", 0, 0, kCarrierSize, kCarrierSize,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
        error = std::string("no window for the context: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // The driver's limit can be asked for only once a context is current; FitFramebuffer checks
    // each size against it.
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize_);
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->ok()) {
        error = "the renderer does not start";
        return false;
    }
    return true;
}

// Leaves a framebuffer of exactly this size bound. The first call creates the objects, a call with
// the same size only binds, and a new size gives the existing renderbuffers new storage: 720x1280
// twice and then 1080x1920 allocates twice.
bool OffscreenGl::FitFramebuffer(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the screen has no pixels";
        return false;
    }
    if (width > maxSize_ || height > maxSize_) {
        error = "the screen " + std::to_string(width) + "x" + std::to_string(height) +
                " is larger than the offscreen limit of " + std::to_string(maxSize_);
        return false;
    }
    if (framebuffer_ && width == fbWidth_ && height == fbHeight_) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return true;
    }
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colour_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Attached again after each resize, which is harmless as the names stay the same, and then
    // checked, since completeness depends on the new storage.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete";
        // Forgets the size so that the next call cannot take the short path and bind an incomplete
        // framebuffer; zero never matches because sizes of zero are refused above.
        fbWidth_ = fbHeight_ = 0;
        return false;
    }
    fbWidth_ = width;
    fbHeight_ = height;
    return true;
}

bool OffscreenGl::Capture(ks::World& world, int& width, int& height, std::vector<uint8_t>& rgba,
                          std::string& error) {
    // Opening is attempted once per object. The error is kept in `openError_`, so later calls
    // repeat it without starting SDL again or logging another warning.
    if (!tried_) {
        tried_ = true;
        if (!Open(openError_)) {
            Close();
            ks::Log::Warning("offscreen screenshots are off: " + openError_);
        }
    }
    // A set renderer is the sign that Open succeeded: Close resets it after any failure, including
    // one where the renderer was made but was not ok.
    if (!renderer_) {
        error = openError_;
        return false;
    }
    // Another context may have become current since the last capture, and the GL calls below must
    // reach this one.
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    auto& input = world.Service<ks::Input>();
    const int w = input.screenWidth(), h = input.screenHeight();
    // Must come before the drawing, because it binds the framebuffer that the frame goes into.
    if (!FitFramebuffer(w, h, error)) return false;
    renderer_->BeginFrame(world, w, h);
    renderer_->DrawScene(world);
    renderer_->DrawUi(world);
    renderer_->EndFrame();
    if (!renderer_->ReadPixels(width, height, rgba)) {
        error = "the offscreen frame cannot be read";
        return false;
    }
    return true;
}
