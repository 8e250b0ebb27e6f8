// OffscreenGl: an OpenGL 3.3 core context with no visible window, for pictures of a headless
// run. It is opened on first use: a hidden SDL window (SDL's offscreen driver unless the
// environment picks another) carries the context, and each frame is drawn into a framebuffer
// object of the game's screen size, so the window's own size never matters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/window/GlApi.h"

struct SDL_Window;
class GlRenderer;

namespace ks {
class World;
}

class OffscreenGl {
  public:
    OffscreenGl();
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    // Draws the world's current frame at its logical screen size and reads it back as RGBA
    // rows from the top. False with `error` set when there is no context or nothing to read;
    // a context that cannot be made is tried once and then reported with the same error.
    bool Capture(ks::World& world, int& width, int& height, std::vector<uint8_t>& rgba,
                 std::string& error);

  private:
    bool Open(std::string& error);
    bool FitFramebuffer(int width, int height, std::string& error);
    void Close();

    bool tried_ = false;
    std::string openError_;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<GlRenderer> renderer_;
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    int fbWidth_ = 0, fbHeight_ = 0;
    GLint maxSize_ = 0;
};
