// Geometry sharing by content: a mesh is hashed on its first upload and joins an identical
// geometry when there is one. Later changes to that mesh move it to a private geometry, so a
// shared one is never rewritten under other meshes.
#include "app/window/GpuMeshCache.h"

#include <algorithm>
#include <cstring>

#include "platform/render/Mesh.h"

namespace {

// One packed vertex is 12 floats, or 48 bytes: position at float 0, normal at 3, colour at 6, uv
// at 10. Pack writes this layout and Create describes it to OpenGL, so the two must change
// together.
constexpr GLsizei kVertexFloats = 12;  // position, normal, colour, uv
constexpr GLuint kVertexUv = 11;
// A 4x4 matrix takes four attribute slots and a 3x3 matrix three, so the model fills 3 to 6, the
// colour 7 and the normal matrix 8 to 10.
constexpr GLuint kInstanceModel = 3, kInstanceColor = 7, kInstanceNormal = 8, kInstanceDash = 12;

// Takes the running hash as `h`, so several buffers can be chained into one value.
uint64_t Fnv1a(uint64_t h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

GpuMeshCache::~GpuMeshCache() {
    for (auto& g : pool_) {
        glDeleteVertexArrays(1, &g->vao);
        glDeleteBuffers(1, &g->vbo);
        glDeleteBuffers(1, &g->ebo);
    }
}

// Fills the scratch vectors that PackedHash and Fill read afterwards, so no other mesh may be
// packed in between.
void GpuMeshCache::Pack(const ks::Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& c = mesh.colors();
    const auto& uv = mesh.uv();
    // An attribute array counts only when it has one entry per vertex; otherwise the vertices get
    // a default: normal up, colour white, uv zero.
    const bool hasN = n.size() == v.size(), hasC = c.size() == v.size();
    const bool hasUv = uv.size() == v.size();
    vertices_.resize(v.size() * kVertexFloats);
    for (size_t i = 0; i < v.size(); ++i) {
        float* o = &vertices_[i * kVertexFloats];
        o[0] = v[i].x, o[1] = v[i].y, o[2] = v[i].z;
        const ks::Vec3 nn = hasN ? n[i] : ks::Vec3(0, 1, 0);
        o[3] = nn.x, o[4] = nn.y, o[5] = nn.z;
        const ks::Color cc = hasC ? c[i] : ks::Color::White();
        o[6] = cc.r, o[7] = cc.g, o[8] = cc.b, o[9] = cc.a;
        const ks::Vec2 t = hasUv ? uv[i] : ks::Vec2(0);
        o[10] = t.x, o[11] = t.y;
    }
    const auto& t = mesh.triangles();
    indices_.resize(t.size());
    for (size_t i = 0; i < t.size(); ++i) indices_[i] = static_cast<unsigned>(t[i]);
}

uint64_t GpuMeshCache::PackedHash() const {
    uint64_t h = 14695981039346656037ull;
    // The lengths go in first, so the same bytes split differently between vertices and indices
    // are hashed as different input.
    const uint64_t sizes[2] = {vertices_.size(), indices_.size()};
    h = Fnv1a(h, sizes, sizeof sizes);
    h = Fnv1a(h, vertices_.data(), vertices_.size() * sizeof(float));
    return Fnv1a(h, indices_.data(), indices_.size() * sizeof(unsigned));
}

// Makes the vertex array and its attribute layout but loads no data and leaves `users` at 0;
// Upload does the filling and counting.
GpuGeometry* GpuMeshCache::Create(bool shared, uint64_t hash) {
    auto g = std::make_unique<GpuGeometry>();
    g->shared = shared;
    g->hash = hash;
    glGenVertexArrays(1, &g->vao);
    glGenBuffers(1, &g->vbo);
    glGenBuffers(1, &g->ebo);
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    // The vertex array remembers this binding, which is why Fill reaches the right index buffer
    // just by binding the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
    const GLsizei stride = kVertexFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(kVertexUv);
    glVertexAttribPointer(kVertexUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(10 * sizeof(float)));
    // Covers attributes 3 to 10; divisor 1 advances them once per instance instead of once per
    // vertex.
    for (GLuint a = kInstanceModel; a < kInstanceNormal + 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glEnableVertexAttribArray(kInstanceDash);
    glVertexAttribDivisor(kInstanceDash, 1);
    // This rebinds GL_ARRAY_BUFFER to the instance buffer, so it must follow the pointers above,
    // which capture the buffer bound when they are set.
    PointInstances(0);
    glBindVertexArray(0);
    pool_.push_back(std::move(g));
    return pool_.back().get();
}

void GpuMeshCache::Fill(GpuGeometry& g) {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
                 vertices_.data(), g.shared ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices_.size() * sizeof(unsigned)), indices_.data(),
                 g.shared ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices_.size());
}

// Drops one user and frees the geometry with the last one. Null is accepted because a new Entry
// has no geometry yet.
void GpuMeshCache::Release(GpuGeometry* g) {
    if (!g || --g->users > 0) return;
    // Left in the map, the hash would lead a later Upload of the same content to a freed geometry.
    if (g->shared) shared_.erase(g->hash);
    glDeleteVertexArrays(1, &g->vao);
    glDeleteBuffers(1, &g->vbo);
    glDeleteBuffers(1, &g->ebo);
    // This destroys the struct itself, so `g` must not be touched afterwards.
    std::erase_if(pool_, [g](const auto& p) { return p.get() == g; });
}

// An unchanged mesh returns at once, without packing or hashing. Otherwise the mesh refills its
// private geometry, leaves a shared one for a private one, or, when it is new here, joins or
// creates a shared one by content hash. The pointer is valid until the geometry's last user is
// released.
GpuGeometry* GpuMeshCache::Upload(const std::shared_ptr<ks::Mesh>& mesh, uint64_t frame) {
    auto [it, fresh] = entries_.try_emplace(mesh.get());
    Entry& e = it->second;
    e.lastUsed = frame;
    // A new mesh at a freed one's address must not inherit its upload.
    const bool sameOwner = !fresh && !e.owner.expired() && e.owner.lock() == mesh;
    if (sameOwner && e.version == mesh->version()) return e.geometry;
    Pack(*mesh);
    if (sameOwner && !e.geometry->shared) {
        Fill(*e.geometry);  // a run-time mesh refilled in place
    } else if (sameOwner) {
        // Its data changed: it leaves the shared geometry for one of its own.
        Release(e.geometry);
        e.geometry = Create(false, 0);
        e.geometry->users = 1;
        Fill(*e.geometry);
    } else {
        // An entry left by a dead mesh at this address still counts as a user of its old geometry,
        // so that use ends here.
        Release(e.geometry);
        const uint64_t hash = PackedHash();
        auto found = shared_.find(hash);
        if (found != shared_.end()) {
            e.geometry = found->second;
        } else {
            e.geometry = Create(true, hash);
            shared_.emplace(hash, e.geometry);
            Fill(*e.geometry);
        }
        ++e.geometry->users;
    }
    // Held weakly, so the cache does not keep a mesh alive.
    e.owner = mesh;
    e.version = mesh->version();
    return e.geometry;
}

// `frame` must come from the same counter as Upload's, and not lie behind it: the subtraction is
// unsigned and would wrap. With idleFrames 600, a mesh last used in frame 100 goes at frame 701,
// not 700.
void GpuMeshCache::Purge(uint64_t frame, uint64_t idleFrames) {
    purge_.clear();
    for (auto& [mesh, e] : entries_)
        if (frame - e.lastUsed > idleFrames || e.owner.expired()) purge_.push_back(mesh);
    // Erasing is a second pass because it would invalidate the iterator of the loop above.
    for (const ks::Mesh* m : purge_) {
        Release(entries_[m].geometry);
        entries_.erase(m);
    }
}

void GpuMeshCache::PointInstances(size_t firstInstance) const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = sizeof(MeshInstance);
    // Instances are 33 floats, 132 bytes, apart. For firstInstance 2 the base is 264, and the
    // colour, after the 64-byte model, is read from byte 328.
    const size_t base = firstInstance * sizeof(MeshInstance);
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(kInstanceModel + col, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, model) +
                                                      col * 4 * sizeof(float)));
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
    for (GLuint col = 0; col < 3; ++col)
        glVertexAttribPointer(kInstanceNormal + col, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, normal) +
                                                      col * 3 * sizeof(float)));
    glVertexAttribPointer(kInstanceDash, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(MeshInstance, dash)));
}

// These values are context state, read by a vertex array that leaves the attribute disabled. The
// dash starts with 0 for solid, and uv is set too although it is per vertex.
void GpuMeshCache::ConstantInstance() {
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttrib4f(kInstanceModel + col, col == 0, col == 1, col == 2, col == 3);
    glVertexAttrib4f(kInstanceColor, 1, 1, 1, 1);
    for (GLuint col = 0; col < 3; ++col)
        glVertexAttrib3f(kInstanceNormal + col, col == 0, col == 1, col == 2);
    glVertexAttrib4f(kInstanceDash, 0, 1, 0, 0);
    glVertexAttrib2f(kVertexUv, 0, 0);
}
