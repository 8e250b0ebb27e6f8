/*
 * Gathers one small record per body and draws them all as instances of a single square that the
 * shaders turn into a fading disc. Add works a record out from a mesh's bounds, which it caches,
 * and AddPerson takes its measures from the caller. Draw uploads the list but leaves it filled, so
 * Clear has to come before the next frame's bodies are added. Without a successful Create, Draw
 * does nothing.
 */
#include "app/window/BlobShadows.h"

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "app/window/ShaderProgram.h"
#include "platform/render/Mesh.h"

namespace {

// A unit square in the ground plane per instance, stretched to the blob's radii.
const char* kBlobVs = R"(
layout(location = 0) in vec3 iCentre;
layout(location = 1) in vec2 iRadii;
uniform mat4 uViewProj;
out vec2 vLocal;
void main() {
    vec2 corner = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
    vLocal = corner;
    vec3 p = iCentre + vec3(corner.x * iRadii.x, 0.0, corner.y * iRadii.y);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";
// The value d is the squared distance from the middle, so the disc darkens smoothly inwards: alpha
// is 0.5 at the centre, 0.375 halfway out (d = 0.25) and 0 at the edge, where the square's corners
// are cut off.
const char* kBlobFs = R"(
in vec2 vLocal;
out vec4 fragColor;
void main() {
    float d = dot(vLocal, vLocal);
    if (d >= 1.0) discard;
    float a = (1.0 - d);
    fragColor = vec4(0.05, 0.04, 0.08, 0.5 * a);
}
)";

// Lifted off the ground so the disc never fights the floor for depth.
constexpr float kLift = 0.02f;
// The blob is a little wider than the body, as a soft shadow under a high sun is.
constexpr float kSpread = 1.8f;

}  // namespace

// Deleting needs the context still current; names left at zero make no GL call.
BlobShadows::~BlobShadows() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

bool BlobShadows::Create() {
    program_ = LinkProgram(kBlobVs, kBlobFs);
    if (!program_) return false;
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // The buffer must be bound before the attribute pointers are set, as each pointer captures the
    // buffer bound at that moment. A divisor of 1 moves both attributes on once per disc, not per
    // corner; the corners come from gl_VertexID.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Blob), nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Blob),
                          reinterpret_cast<void*>(offsetof(Blob, rx)));
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
    blobs_.reserve(1024);
    return true;
}

void BlobShadows::Add(const ks::Mesh& mesh, const ks::Mat4& model) {
    // Bounds are measured again only when the mesh's version or vertex count differs from the
    // cached one.
    Bounds& b = bounds_[&mesh];
    if (b.version != mesh.version() || b.vertexCount != mesh.vertexCount()) {
        ks::Vec3 lo, hi;
        mesh.GetBounds(lo, hi);
        b.centre = (lo + hi) * 0.5f;
        b.half = (hi - lo) * 0.5f;
        b.version = mesh.version();
        b.vertexCount = mesh.vertexCount();
    }
    b.seen = true;
    // The world box around the turned local box: each world extent sums the local half sizes
    // along the matrix's rows.
    const ks::Vec3 c(model * glm::vec4(b.centre, 1.0f));
    ks::Vec3 half(0);
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k) half[axis] += std::abs(model[k][axis]) * b.half[k];
    // A standing body with world half sizes 0.3, 0.9, 0.2 centred at height 0.9 gets its disc at
    // 0.02 with radii 0.54 and 0.36. Laid along z its half sizes become 0.3, 0.2, 0.9 and the z
    // radius grows to 1.62.
    blobs_.push_back({c.x, c.y - half.y + kLift, c.z, half.x * kSpread, half.z * kSpread});
}

void BlobShadows::AddPerson(const ks::Vec3& hips, float groundY, float radius) {
    blobs_.push_back({hips.x, groundY + kLift, hips.z, radius * kSpread, radius * kSpread});
}

void BlobShadows::Draw(const ks::Mat4& viewProj) {
    if (!program_ || blobs_.empty()) return;
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobs_.size() * sizeof(Blob)),
                 blobs_.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth writes are off so that overlapping discs blend and hide nothing drawn later. They must
    // come back on, since clearing the depth buffer obeys the same mask.
    glDepthMask(GL_FALSE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(blobs_.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Keeps entries marked by Add since the last call and clears their marks, so each must be earned
// again. The mesh pointer is only a key here and is never followed.
void BlobShadows::Purge() {
    for (auto it = bounds_.begin(); it != bounds_.end();) {
        if (!it->second.seen) {
            it = bounds_.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
    }
}
