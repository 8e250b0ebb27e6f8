// RenderDevice: what a host draws the world with. The window host owns one (OpenGL); the game
// never sees it, so a different device can replace it without touching a component.
#pragma once

#include <cstdint>
#include <vector>

namespace ks {

class World;

class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    // Starts a frame of `width` x `height` drawable pixels; the game's screen is letterboxed
    // inside it at the aspect of the logical screen size the world's Input holds.
    virtual void BeginFrame(World& world, int drawableWidth, int drawableHeight) = 0;
    // The scene from Camera::Main: meshes, particles, trails.
    virtual void DrawScene(World& world) = 0;
    // Every canvas on top, then the host's overlays (ads, the review dialog).
    virtual void DrawUi(World& world) = 0;
    virtual void EndFrame() = 0;

    // The game's viewport of the frame just drawn, as RGBA rows from the top; false when
    // nothing can be read.
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
};

}  // namespace ks
