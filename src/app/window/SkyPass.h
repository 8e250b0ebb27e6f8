// SkyPass: paints the sky behind the scene in one full-screen triangle at the far plane, after
// the opaque meshes, so only the pixels they leave uncovered run its shader. Each pixel looks up
// its own view ray, so the horizon, the clouds and the sun stay put while the camera moves.
#pragma once

#include "app/window/GlApi.h"
#include "platform/core/Math.h"

class SkyBackdrop;

class SkyPass {
  public:
    SkyPass() = default;
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // Needs a current context; false when the shader does not build (the sky is then skipped).
    bool Create();
    // `viewProj` takes world space to OpenGL clip space; `seconds` drifts the clouds.
    void Draw(const SkyBackdrop& sky, const ks::Mat4& viewProj, float seconds);

  private:
    GLuint program_ = 0, vao_ = 0;
    GLint uInvViewProj_ = -1, uZenith_ = -1, uHorizon_ = -1, uGround_ = -1, uCloud_ = -1,
          uCloudShape_ = -1, uSun_ = -1;
};
