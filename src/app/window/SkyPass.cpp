/*
 * Draws the sky by turning each uncovered pixel back into a world-space view ray and colouring it
 * by the ray's direction. Create builds the program, looks up its uniforms and makes the vertex
 * array; Draw uploads the colours and the inverted camera matrix and issues one triangle, or does
 * nothing without a program. The opaque scene's depth must already be in the buffer, since the
 * depth test decides which pixels are shaded.
 */
#include "app/window/SkyPass.h"

#include <glm/gtc/type_ptr.hpp>

#include "app/window/ShaderProgram.h"
#include "look/SkyBackdrop.h"

namespace {

// The triangle covers the screen from its three corners alone; no vertex buffer is needed.
const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec4 uCloud;       // colour, cover
uniform vec3 uCloudShape;  // scale, drift x, drift z
uniform vec3 uSun;
out vec4 fragColor;

// An arithmetic hash: llvmpipe runs this per pixel, where a sine would cost several times more.
float Hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x),
               mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
}
float Clouds(vec2 p) {
    float sum = 0.0, amp = 0.55;
    for (int i = 0; i < 3; ++i) {
        sum += Noise(p) * amp;
        p = p * 2.03 + vec2(17.0, 5.0);
        amp *= 0.5;
    }
    return sum;
}
void main() {
    vec4 nearP = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farP = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    float up = dir.y;
    vec3 c;
    if (up < 0.0) {
        c = mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
    } else {
        c = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.6));
        // A cloud layer high above: its point along the ray, drifting.
        vec2 layer = dir.xz / max(up, 0.06) * 120.0;
        float n = Clouds((layer + uCloudShape.yz) * uCloudShape.x);
        float cover = clamp(uCloud.w, 0.0, 1.0);
        float cloud = smoothstep(1.0 - cover * 0.75 - 0.1, 1.0 - cover * 0.75 + 0.25, n);
        cloud *= smoothstep(0.0, 0.25, up);  // thinning into the haze at the horizon
        c = mix(c, uCloud.rgb, cloud * 0.85);
    }
    float sun = max(dot(dir, normalize(uSun)), 0.0);
    c += vec3(1.0, 0.9, 0.7) * (pow(sun, 64.0) * 0.6 + pow(sun, 8.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace

// Must run while the GL context is current.
SkyPass::~SkyPass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

bool SkyPass::Create() {
    program_ = LinkProgram(kSkyVs, kSkyFs);
    if (!program_) return false;
    uInvViewProj_ = glGetUniformLocation(program_, "uInvViewProj");
    uZenith_ = glGetUniformLocation(program_, "uZenith");
    uHorizon_ = glGetUniformLocation(program_, "uHorizon");
    uGround_ = glGetUniformLocation(program_, "uGround");
    uCloud_ = glGetUniformLocation(program_, "uCloud");
    uCloudShape_ = glGetUniformLocation(program_, "uCloudShape");
    uSun_ = glGetUniformLocation(program_, "uSun");
    // Core profile draws only with a vertex array bound, even one without attributes.
    glGenVertexArrays(1, &vao_);
    return true;
}

void SkyPass::Draw(const SkyBackdrop& sky, const ks::Mat4& viewProj, float seconds) {
    if (!program_) return;
    const ks::Mat4 inverse = glm::inverse(viewProj);
    glUseProgram(program_);
    // glm stores matrices by column, as GL expects, so no transpose is asked for.
    glUniformMatrix4fv(uInvViewProj_, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3f(uZenith_, sky.zenithColor.r, sky.zenithColor.g, sky.zenithColor.b);
    glUniform3f(uHorizon_, sky.horizonColor.r, sky.horizonColor.g, sky.horizonColor.b);
    glUniform3f(uGround_, sky.groundColor.r, sky.groundColor.g, sky.groundColor.b);
    glUniform4f(uCloud_, sky.cloudColor.r, sky.cloudColor.g, sky.cloudColor.b, sky.cloudCover);
    const float drift = seconds * sky.cloudSpeed;
    glUniform3f(uCloudShape_, sky.cloudScale, drift, drift * 0.4f);
    glUniform3f(uSun_, sky.sunDirection.x, sky.sunDirection.y, sky.sunDirection.z);
    // Drawn after the opaque scene at the far plane: only the pixels nothing covers run the
    // shader, which on a software rasteriser is most of its cost saved.
    glEnable(GL_DEPTH_TEST);
    // The triangle lies at depth 1, the usual cleared value, so a strict less-than would reject it
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Depth writes must come back on, because clearing the depth buffer obeys this mask too. The
    // less-or-equal test and the disabled blending stay set for whatever draws next.
    glDepthMask(GL_TRUE);
}
