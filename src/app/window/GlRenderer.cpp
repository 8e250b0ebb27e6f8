// The OpenGL device of the window host: a lit colour shader for meshes, one batched buffer for
// particles and trails, one batched textured-quad shader for the UI.
#include "app/window/GlRenderer.h"
#include "app/window/CandySprites.h"
#include "app/window/EmbeddedFont.h"
#include "app/window/ShaderProgram.h"
#include "app/window/SpriteIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <system_error>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "look/SkyBackdrop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/HumanBodyRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalReviewService.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// A vertex array over one buffer of interleaved float attributes, numbered from 0 in order.
struct FloatAttribute {
    // size counts floats and offset counts bytes from the start of the vertex; the pair feeds
    // glVertexAttribPointer unchanged.
    GLint size;
    size_t offset;
};
// The position in the list becomes the attribute location, so the list must follow the shader's
// layout numbers: three entries fill locations 0, 1 and 2. Both the vertex array and its buffer
// are left bound on return.
void MakeVertexArray(GLuint& vao, GLuint& vbo, GLsizei stride,
                     std::initializer_list<FloatAttribute> attributes) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    // Bound before the loop, because glVertexAttribPointer records whichever buffer is bound to
    // GL_ARRAY_BUFFER at the time of the call.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    GLuint index = 0;
    for (const FloatAttribute& a : attributes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, a.size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(a.offset));
        ++index;
    }
}

// Bodies are written so that "#version 300 es" plus precision lines would compile them too.
// Per instance (constant for the effects buffer): model matrix, material colour, normal matrix.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in mat3 iNormal;
layout(location = 11) in vec2 aUv;
layout(location = 12) in vec4 iDash;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
out float vDashed;
out float vDash;
void main() {
    vNormal = iNormal * aNormal;
    vColor = iColor * aColor;
    vDashed = iDash.x;
    vDash = aUv.y * iDash.y + iDash.z;
    gl_Position = uViewProj * (iModel * vec4(aPos, 1.0));
}
)";
// A dash repeat of 4 at v = 0.3 gives 1.2, whose fraction 0.2 is drawn; at v = 0.4 it gives 1.6,
// and 0.6 is past 0.55, so that pixel is discarded. With uLit at 0 the colour passes through
// untouched, which emissive meshes and effects rely on.
const char* kMeshFs = R"(
in vec3 vNormal;
in vec4 vColor;
in float vDashed;
in float vDash;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    // The dash texture: each repeat is a dash over the first part and a gap after it.
    if (vDashed > 0.5 && fract(vDash) > 0.55) discard;
    vec4 c = vColor;
    if (uLit != 0) {
        float len = length(vNormal);
        vec3 n = len > 0.0001 ? vNormal / len : vec3(0.0, 1.0, 0.0);
        // Both faces take the light: procedural meshes are not all wound the same way.
        float d = abs(dot(n, -uLightDir));
        c.rgb *= uAmbient + (vec3(1.0) - uAmbient) * d;
    }
    fragColor = c;
}
)";
// Positions arrive in logical screen pixels and uProj takes them to clip space; z is fixed at 0,
// so draw order alone decides what covers what.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";
// The texel is multiplied by the vertex colour, so white text and the white texel take on exactly
// the colour the quad was given.
const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

// The engine's projection is left-handed with depth 0..1; OpenGL clips depth to -1..1.
const ks::Mat4 kDepthToGl = [] {
    // glm indexes by column, then row, so this builds z' = 2z - w. After the divide, depth 0
    // becomes -1, 0.5 becomes 0 and 1 stays 1.
    ks::Mat4 m(1.0f);
    m[2][2] = 2.0f;
    m[3][2] = -1.0f;
    return m;
}();

// The share of light a surface keeps when edge-on to the light. The shader adds the rest by angle:
// at d = 0.5 a face gets 0.55 + 0.45 * 0.5 = 0.775 of its colour.
constexpr float kAmbient = 0.55f;
// Opened only when the build embedded no font.
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The direction the light travels, mostly downwards. It must have unit length, since the shader
// uses the dot product with it directly as a brightness.
const ks::Vec3 kLightDir = glm::normalize(ks::Vec3(-0.35f, -1.0f, 0.45f));
// The one texture a mesh material can name: dashes along the mesh's v, repeated as often as
// the material's texture scale says (a path mesh's v runs 0..1 along its whole path).
constexpr const char* kDashTexture = "Dash";

// (dashed, repeats, offset) for the mesh shader; solid unless the material names the dashes.
ks::Vec3 DashOf(const ks::Material* material) {
    // The first component is the switch the shader tests against 0.5, so with 0 there the repeats
    // and offset have no effect.
    if (!material || material->textureName != kDashTexture) return ks::Vec3(0, 1, 0);
    // Only the y parts of the scale and offset are used, as the dashes run along v alone.
    return ks::Vec3(1, material->textureScale.y, material->textureOffset.y);
}

}  // namespace

namespace {

// The icons and the candies' pictures, packed into the UI atlas together; the candies a little
// smaller, as their tiles show them.
std::vector<SpriteBitmap> UiSprites(int iconPixels) {
    // Touches no OpenGL state, which is what lets PaintSpritesAhead run it on another thread.
    std::vector<SpriteBitmap> sprites = DrawSpriteIcons(iconPixels);
    // Multiplying before dividing keeps the integer result close: an icon size of 128 would give
    // candies of 96. The bitmaps are moved out of the temporary list, so their pixels need not be
    // copied.
    for (SpriteBitmap& candy : DrawCandySprites(iconPixels * 3 / 4))
        sprites.push_back(std::move(candy));
    return sprites;
}

}  // namespace

// Starts the painting on its own thread, so it can overlap other start-up work; the constructor
// collects the result. A future from std::async waits for its task when destroyed, so dropping
// this one unused still takes as long as the painting.
GlRenderer::SpritePainting GlRenderer::PaintSpritesAhead() {
    try {
        return std::async(std::launch::async, UiSprites, kIconPixels);
    } catch (const std::system_error&) {
        return {};  // no thread to spare: the renderer paints them itself
    }
}

// Takes sprites that may still be in the making. The order matters: OpenGL resources first, then
// the font, then the atlas, which needs both the font and the finished sprites.
GlRenderer::GlRenderer(SpritePainting sprites) {
    // An empty future is replaced by a deferred one, which paints on this thread when get() is
    // called below. If the resources fail first, that work is never done.
    if (!sprites.valid()) sprites = std::async(std::launch::deferred, UiSprites, kIconPixels);
    CreateResources();
    // Without working shaders no font is opened and no atlas built; ok_ stays the sign that the
    // renderer cannot draw.
    if (!ok_) return;
    if (StartText()) {
        const EmbeddedFont embedded = EmbeddedFont::Get();
        // A size of zero is what EmbeddedFont::Get returns in a build that names no font file.
        if (embedded.size == 0) {
            ks::Log::Warning("no font built in; labels use " + std::string(kSystemFont));
            font_ = TTF_OpenFont(kSystemFont, kFontPixels);
        } else {
            // The bytes live as long as the program, so the stream need not copy them.
            SDL_RWops* rw = SDL_RWFromConstMem(embedded.data, static_cast<int>(embedded.size));
            // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening
            // fails, so rw is not freed here.
            font_ = rw ? TTF_OpenFontRW(rw, 1, kFontPixels) : nullptr;
        }
        // Checked once for both ways of opening. Failing here is not fatal: font_ stays null and
        // Label then returns null for any text.
        if (!font_)
            ks::Log::Error(std::string("text disabled: the font does not open: ") + TTF_GetError());
    }
    // Runs even when font_ is null, so the pictures are still handed to the atlas. get() waits for
    // the painting if it is still going and may be called only once on a future.
    atlas_.Build(font_, sprites.get());
}

// Opens exactly the font file named, with no fallback to the embedded or system font, and paints
// the sprites on the calling thread.
GlRenderer::GlRenderer(const std::string& fontFile) {
    CreateResources();
    if (!ok_) return;
    if (StartText()) {
        font_ = TTF_OpenFont(fontFile.c_str(), kFontPixels);
        if (!font_)
            ks::Log::Error("text disabled: cannot open the font '" + fontFile +
                           "' (install fonts-dejavu-core): " + TTF_GetError());
    }
    atlas_.Build(font_, UiSprites(kIconPixels));
}

// TTF_Init returns 0 on success. When SDL_ttf already runs it is not started again, so a second
// renderer does not raise its start count.
bool GlRenderer::StartText() {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    ks::Log::Error(std::string("text disabled: SDL_ttf does not start: ") + TTF_GetError());
    return false;
}

// Needs a current OpenGL context. ok_ is set as the very last step, so an early return leaves the
// renderer marked unusable.
void GlRenderer::CreateResources() {
    meshProgram_ = LinkProgram(kMeshVs, kMeshFs);
    uiProgram_ = LinkProgram(kUiVs, kUiFs);
    if (!meshProgram_ || !uiProgram_) return;
    uViewProj_ = glGetUniformLocation(meshProgram_, "uViewProj");
    uLit_ = glGetUniformLocation(meshProgram_, "uLit");
    uLightDir_ = glGetUniformLocation(meshProgram_, "uLightDir");
    uAmbient_ = glGetUniformLocation(meshProgram_, "uAmbient");
    uUiProj_ = glGetUniformLocation(uiProgram_, "uProj");
    uUiTex_ = glGetUniformLocation(uiProgram_, "uTex");

    // Position, normal and colour land on locations 0 to 2 of the mesh shader, so effects share
    // its program. The per-instance inputs have no arrays here; DrawFx supplies them as constants.
    MakeVertexArray(fxVao_, fxVbo_, sizeof(FxVertex),
                    {{3, 0}, {3, offsetof(FxVertex, nx)}, {4, offsetof(FxVertex, r)}});
    MakeVertexArray(uiVao_, uiVbo_, sizeof(UiVertex),
                    {{2, 0}, {2, offsetof(UiVertex, u)}, {4, offsetof(UiVertex, r)}});
    // Unbinds the UI's vertex array so that later setup of attributes cannot alter it.
    glBindVertexArray(0);
    glGenBuffers(1, &instanceVbo_);
    // The cache is given the name of the instance buffer, so the buffer has to be generated first.
    meshes_ = std::make_unique<GpuMeshCache>(instanceVbo_);

    // A single white texel: multiplied by the vertex colour it gives a plain coloured quad. UiQuad
    // swaps it for the atlas's white block once the atlas is ready.
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and a texture without them would be incomplete
    // and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Starting room for 4096 vertices, or 682 quads of six; the vectors grow past that and keep
    // their capacity between frames.
    fxVertices_.reserve(4096);
    uiVertices_.reserve(4096);
    // The sky and the shadows are dressing: the scene still draws without them.
    if (!sky_.Create()) ks::Log::Warning("the sky is not drawn: its shader does not build");
    if (!shadows_.Create()) ks::Log::Warning("no shadows: their shader does not build");
    ok_ = true;
}

// The OpenGL context must still be current here, since nearly every step deletes an object in it.
GlRenderer::~GlRenderer() {
    // Goes before the instance buffer is deleted, because the cache was built around that buffer.
    meshes_.reset();
    glDeleteBuffers(1, &instanceVbo_);
    // A label whose rendering failed may hold no texture; glDeleteTextures ignores the name 0.
    for (auto& [key, label] : labels_) glDeleteTextures(1, &label.texture);
    if (font_) TTF_CloseFont(font_);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &fxVbo_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteVertexArrays(1, &fxVao_);
    glDeleteVertexArrays(1, &uiVao_);
    if (meshProgram_) glDeleteProgram(meshProgram_);
    if (uiProgram_) glDeleteProgram(uiProgram_);
}

// Must come first in a frame: it sets the viewport and screen sizes that DrawScene, DrawUi and
// ReadPixels work from, and advances the frame number that dates meshes and labels.
void GlRenderer::BeginFrame(ks::World& world, int drawableWidth, int drawableHeight) {
    ++frame_;
    drawCalls_ = 0;
    drawableWidth_ = drawableWidth;
    drawableHeight_ = drawableHeight;
    auto& input = world.Service<ks::Input>();
    // The logical screen size, in which the UI is laid out; it may differ from the drawable's size
    // in real pixels, and FitViewport reconciles the two.
    screenWidth_ = static_cast<float>(input.screenWidth());
    screenHeight_ = static_cast<float>(input.screenHeight());
    viewport_ = FitViewport(drawableWidth, drawableHeight, screenWidth_, screenHeight_);

    // Letterbox bars, then the game's own background inside the viewport.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0, 0, 0, 1);
    // glClear ignores the viewport but obeys the scissor, so the scissor has to be off here for
    // the bars to be cleared too.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // viewport_.y counts from the top and OpenGL from the bottom. With a drawable 1000 high and a
    // viewport of height 700 at y = 100, this gives 1000 - 100 - 700 = 200.
    const int glY = drawableHeight - viewport_.y - viewport_.height;
    glViewport(viewport_.x, glY, viewport_.width, viewport_.height);
    glScissor(viewport_.x, glY, viewport_.width, viewport_.height);
    glEnable(GL_SCISSOR_TEST);
    // Used when the world has no live camera.
    ks::Color bg{0.19f, 0.3f, 0.47f, 1};
    if (ks::Camera* camera = SceneCamera(world)) bg = camera->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    // With the scissor on, this clear stays inside the viewport and leaves the black bars alone.
    // The scissor remains on until EndFrame, so nothing drawn later spills onto them.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// One walk over the world fills all the lists of the frame. With scene false only effects, labels
// and canvases are refreshed; the mesh lists and shadows keep their old content, so they must not
// be drawn after such a call.
void GlRenderer::Gather(ks::World& world, bool scene) {
    // Lets DrawUi see that this frame's lists are ready and skip a second walk.
    gatheredFrame_ = frame_;
    fxSources_.clear();
    worldLabels_.clear();
    canvases_.clear();
    if (scene) {
        opaque_.clear();
        transparent_.clear();
        shadows_.Clear();
    }
    world.ForEachObject([this, scene](ks::GameObject& o) { GatherObject(o, scene); });
}

// Each component is told apart by its reflected type (a few pointer compares up its bases)
// rather than by a dynamic_cast for every kind the frame looks for; the kinds are unrelated, so
// a component is at most one of them, and the first of each kind on an object is the one used,
// as GetComponent would give it.
void GlRenderer::GatherObject(ks::GameObject& object, bool scene) {
    if (!object.activeInHierarchy()) return;
    // The type descriptions are looked up once and kept, so the loop below only compares.
    static const ks::TypeInfo& kRenderer = ks::Renderer::StaticType();
    static const ks::TypeInfo& kParticles = ks::ParticleSystem::StaticType();
    static const ks::TypeInfo& kTrail = ks::TrailRenderer::StaticType();
    static const ks::TypeInfo& kText = ks::Text::StaticType();
    static const ks::TypeInfo& kCanvas = ks::Canvas::StaticType();
    static const ks::TypeInfo& kRect = ks::RectTransform::StaticType();
    ks::ParticleSystem* particles = nullptr;
    ks::TrailRenderer* trail = nullptr;
    ks::Text* text = nullptr;
    ks::Canvas* canvas = nullptr;
    bool rect = false;
    for (const auto& component : object.components()) {
        ks::Component* c = component.get();
        // A destroyed component can still sit in the list until it is removed.
        if (c->IsDestroyed()) continue;
        const ks::TypeInfo& type = c->Type();
        if (type.IsA(kRenderer)) {
            // Renderers are handled on the spot and every one on the object counts, while the
            // other kinds keep only the first found. Without a scene they are skipped, as their
            // depth and detail depend on a camera.
            if (scene) CollectRenderer(object, *static_cast<ks::Renderer*>(c));
        } else if (type.IsA(kParticles)) {
            if (!particles) particles = static_cast<ks::ParticleSystem*>(c);
        } else if (type.IsA(kTrail)) {
            if (!trail) trail = static_cast<ks::TrailRenderer*>(c);
        } else if (type.IsA(kText)) {
            if (!text) text = static_cast<ks::Text*>(c);
        } else if (type.IsA(kCanvas)) {
            if (!canvas) canvas = static_cast<ks::Canvas*>(c);
        } else if (type.IsA(kRect)) {
            rect = true;
        }
    }
    // Tested after the loop, not inside it, so a disabled first trail is not replaced by a second
    // one on the same object.
    if (trail && !trail->enabled()) trail = nullptr;
    if (particles || trail) fxSources_.push_back({particles, trail});
    // A text without a rectangle is a label in the world, drawn over the scene.
    if (text && text->enabled() && !rect) worldLabels_.push_back(text);
    // The lists hold plain pointers, so they are good only for the frame they were gathered in.
    if (canvas && canvas->enabled()) {
        // A nested canvas is drawn with its parent's tree.
        for (ks::GameObject* p = object.ParentObject(); p; p = p->ParentObject())
            if (p->GetComponent<ks::Canvas>()) return;
        // Only outermost canvases get this far, which keeps DrawCanvasTree from drawing a nested
        // one twice.
        canvases_.push_back(canvas);
    }
}

// Turns one renderer into at most one DrawItem, or hands a human body to CollectBody, which makes
// one per piece. It reads view_ and lods_, so DrawScene has to set both before gathering.
void GlRenderer::CollectRenderer(ks::GameObject& object, ks::Renderer& renderer) {
    if (!renderer.enabled()) return;
    // Points at the component's own shared pointer, which avoids a copy and its reference count
    // for every renderer in the frame.
    const std::shared_ptr<ks::Mesh>* mesh = nullptr;
    bool body = false;  // a contestant's body: drawn lighter when far off
    if (auto* human = dynamic_cast<ks::HumanBodyRenderer*>(&renderer)) {
        CollectBody(*human, object.transform().localToWorldMatrix());
        return;
    }
    if (auto* skinned = dynamic_cast<ks::SkinnedMeshRenderer*>(&renderer)) {
        mesh = &skinned->sharedMesh;
        body = true;
    } else if (dynamic_cast<ks::MeshRenderer*>(&renderer)) {
        if (auto* filter = object.GetComponent<ks::MeshFilter>()) mesh = &filter->sharedMesh;
    }
    // Covers a renderer of an unknown kind, a MeshRenderer without a filter, a filter without a
    // mesh and a mesh without triangles.
    if (!mesh || !*mesh || (*mesh)->triangleCount() == 0) return;
    // The shared material (or the renderer's own instance, which sharedMaterial then holds).
    const ks::Material* material = renderer.sharedMaterial.get();
    // Without a material the mesh is drawn white, lit, solid and opaque.
    const ks::Color color = material ? material->color : ks::Color::White();
    // A colour with alpha 0.5 makes the item transparent even when the material's flag is off;
    // from 0.999 upwards the alpha counts as opaque.
    const bool transparent = material && (material->transparent || color.a < 0.999f);
    if (transparent && color.a <= 0.001f) return;
    DrawItem item{meshes_->Upload(*mesh, frame_),
                  object.transform().localToWorldMatrix(),
                  color,
                  material && material->emissive,
                  0,
                  DashOf(material)};
    if (body) item.mesh = lods_.Pick(*meshes_, *mesh, item.mesh, item.model, frame_);
    if (!item.mesh) return;
    if (body) shadows_.Add(**mesh, item.model);
    const ks::Vec3 centre(item.model[3]);
    // Depth along the view direction, growing away from the camera, measured at the object's
    // origin and not at the middle of its mesh. The transparent items are sorted by it.
    item.depth = (view_ * glm::vec4(centre, 1.0f)).z;
    (transparent ? transparent_ : opaque_).push_back(item);
}

// Draws a body as separate rigid pieces, each placed by its bone, with one level of detail for the
// whole body. All pieces go to the opaque list, whatever the alpha of their colours.
void GlRenderer::CollectBody(ks::HumanBodyRenderer& body, const ks::Mat4& model) {
    // Bodies stand about 1.8 tall from their feet; the sphere round one is centred at the hips.
    constexpr float kBodyRadius = 1.0f;
    // 0.9 is half of the 1.8 height. At scale 2 the model matrix puts the centre 1.8 above the
    // feet, and the radius becomes 2.
    const ks::Vec3 centre(model * glm::vec4(0, 0.9f, 0, 1));
    // The length of the model's y axis stands for the scale in all directions.
    const float scale = glm::length(ks::Vec3(model[1]));
    const float pixels = lods_.Pixels(centre, kBodyRadius * scale);
    // Pixels is negative for a sphere outside the view; the body then adds neither pieces nor
    // shadow.
    if (pixels < 0) return;
    const ks::Material* material = body.sharedMaterial.get();
    const bool emissive = material && material->emissive;
    const float depth = (view_ * glm::vec4(centre, 1.0f)).z;
    // Below these radii on screen (drawable pixels) the far blocks, then only chest and head.
    constexpr float kFarPixels = 50, kTinyPixels = 12, kNumberPixels = 80;
    // Say a unit spans 900 pixels at distance 1 and the body has scale 1: at distance 10 it
    // measures 90 and gets full detail, at 30 it measures 30 and gets the far pieces, at 100 it
    // measures 9 and gets the tiny ones.
    const ks::BodyDetail detail = pixels >= kFarPixels    ? ks::BodyDetail::Full
                                  : pixels >= kTinyPixels ? ks::BodyDetail::Far
                                                          : ks::BodyDetail::Tiny;
    const ks::BoneMatrices& bones = body.Bones();
    // The shadow follows the hips, so a body lying where it fell keeps its shadow under it.
    constexpr float kShadowRadius = 0.3f;
    // Column 3 of a bone matrix is the bone's position relative to the body, and the model matrix
    // takes it into the world.
    const ks::Vec3 hips(model * bones[static_cast<size_t>(ks::HumanBone::Pelvis)][3]);
    // The height passed is that of the body's origin at the feet, not that of the hips.
    shadows_.AddPerson(hips, model[3].y, kShadowRadius * scale);
    for (const ks::BodyPiece& piece : body.pieces()) {
        const std::shared_ptr<ks::Mesh>& mesh = piece.MeshPtrAt(detail);
        // A piece without a mesh at this level of detail is simply left out.
        if (!mesh) continue;
        // The matrices apply from right to left: the piece's offset within its bone, then the bone
        // within the body, then the body within the world. The zero dash vector means solid.
        DrawItem item{meshes_->Upload(mesh, frame_),
                      model * bones[static_cast<size_t>(piece.bone)] * piece.offset,
                      body.SlotColor(piece.slot),
                      emissive,
                      depth,
                      ks::Vec3(0)};
        if (item.mesh) opaque_.push_back(item);
    }
    // Numbers are drawn only on bodies close enough to read them; at 900 pixels per unit and scale
    // 1, the limit of 80 falls at distance 11.25.
    if (pixels < kNumberPixels) return;
    int digits[3];
    // digits has room for three, so the count returned must not exceed that; a count of 0 draws no
    // number.
    const int count = body.Digits(digits);
    // The digits hang on the chest bone, so they move with the upper body.
    const ks::Mat4 chest = model * bones[static_cast<size_t>(ks::HumanBone::Chest)];
    for (int i = 0; i < count; ++i) {
        DrawItem item{meshes_->Upload(ks::HumanMesh::Digit(digits[i]), frame_),
                      chest * ks::HumanMesh::DigitPlace(i, count),
                      body.SlotColor(ks::BodySlot::Mark),
                      emissive,
                      depth,
                      ks::Vec3(0)};
        if (item.mesh) opaque_.push_back(item);
    }
}

// Draws neighbouring items that share a mesh and lighting in one instanced call. The mesh program
// and its view uniforms must already be set, and items must be in their final order when
// transparent.
void GlRenderer::DrawItems(std::vector<DrawItem>& items, bool transparent) {
    if (items.empty()) return;
    // Opaque items may be reordered freely because the depth test sorts them out: A B A B becomes
    // two calls. Transparent ones must stay farthest first, so the same sequence takes four.
    if (!transparent)
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            // The order of the pointers means nothing in itself; it only brings equal meshes
            // together.
            return a.mesh != b.mesh ? a.mesh < b.mesh : a.emissive < b.emissive;
        });
    instances_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        MeshInstance& m = instances_[i];
        std::memcpy(m.model, glm::value_ptr(item.model), sizeof m.model);
        // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
        // halves the normal's x. The shader restores the length.
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
        std::memcpy(m.normal, glm::value_ptr(normal), sizeof m.normal);
        m.color[0] = item.color.r, m.color[1] = item.color.g, m.color[2] = item.color.b;
        // The opaque pass does not blend, so its alpha would go straight into the frame; 1 keeps
        // the frame opaque.
        m.color[3] = transparent ? item.color.a : 1.0f;
        m.dash[0] = item.dash.x, m.dash[1] = item.dash.y, m.dash[2] = item.dash.z, m.dash[3] = 0;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // All instances go up in one buffer before the first draw. Giving the buffer new storage each
    // time lets draws already issued from the old content finish undisturbed.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
                 instances_.data(), GL_STREAM_DRAW);
    // Matches neither 0 nor 1, so the first run sets the uniform whatever was left in it, for
    // instance by DrawFx.
    int lit = -1;
    for (size_t start = 0; start < items.size();) {
        size_t end = start + 1;
        // Extends the run while mesh and lighting stay the same; items[start, end) becomes one
        // draw call.
        while (end < items.size() && items[end].mesh == items[start].mesh &&
               items[end].emissive == items[start].emissive)
            ++end;
        const int wantLit = items[start].emissive ? 0 : 1;
        if (wantLit != lit) glUniform1i(uLit_, lit = wantLit);
        glBindVertexArray(items[start].mesh->vao);
        // OpenGL 3.3 cannot start a draw at a later instance, so the instance attributes are
        // pointed at the run's first entry instead. They belong to the vertex array, hence the
        // bind just before.
        meshes_->PointInstances(start);
        glDrawElementsInstanced(GL_TRIANGLES, items[start].mesh->indexCount, GL_UNSIGNED_INT,
                                nullptr, static_cast<GLsizei>(end - start));
        ++drawCalls_;
        start = end;
    }
}

ks::Camera* GlRenderer::SceneCamera(ks::World& world) {
    if (ks::Camera* main = ks::Camera::Main(world)) return main;
    // A scene whose camera lacks the main tag is still drawn, from its first live camera.
    ks::Camera* found = nullptr;
    world.ForEachObject([&found](ks::GameObject& o) {
        // The walk goes on over all objects, so this test keeps the first camera found and skips
        // the rest cheaply.
        if (found || !o.activeInHierarchy()) return;
        if (auto* c = o.GetComponent<ks::Camera>(); c && c->enabled()) found = c;
    });
    return found;
}

// Draws in a fixed order: opaque meshes, sky, shadows, transparent meshes, effects. BeginFrame
// must have run, as the viewport height enters the level of detail.
void GlRenderer::DrawScene(ks::World& world) {
    ks::Camera* camera = SceneCamera(world);
    haveCamera_ = camera != nullptr;
    if (!camera) {
        // Labels and canvases are still gathered for DrawUi, though haveCamera_ then keeps the
        // world labels from being drawn.
        Gather(world, false);
        return;
    }
    // Everything from here to SetView must be done before Gather, which measures depth, visibility
    // and detail with this frame's camera.
    view_ = camera->viewMatrix();
    // Applied from right to left: world to view, view to the engine's clip space, then the depth
    // range OpenGL expects.
    viewProj_ = kDepthToGl * camera->projectionMatrix() * view_;
    const ks::Transform& ct = camera->gameObject().transform();
    cameraPosition_ = ct.position();
    cameraRight_ = ct.right();
    cameraUp_ = ct.up();
    cameraTanHalfFov_ = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    // How many pixels one unit spans at distance 1: a viewport 1000 high with a 90 degree field of
    // view has a half-angle tangent of 1, giving 500.
    lods_.SetView(cameraPosition_,
                  static_cast<float>(viewport_.height) / (2.0f * cameraTanHalfFov_), viewProj_);

    Gather(world, true);

    glUseProgram(meshProgram_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniform3f(uLightDir_, kLightDir.x, kLightDir.y, kLightDir.z);
    glUniform3f(uAmbient_, kAmbient, kAmbient, kAmbient);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Meshes are not all wound the same way, so culling would drop faces that ought to show.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // The opaque meshes fill the depth buffer that the later passes are tested against.
    DrawItems(opaque_, false);
    if (const SkyBackdrop* sky = SkyBackdrop::Current.get()) {
        // The frame number divided by 60 serves as time in seconds, so the sky moves by frames
        // drawn: frame 120 gives 2.0.
        sky_.Draw(*sky, viewProj_, static_cast<float>(frame_) / 60.0f);
        ++drawCalls_;
        // The sky draws with its own shader, and the meshes still to come need theirs back.
        glUseProgram(meshProgram_);
    }
    shadows_.Draw(viewProj_);
    if (shadows_.count() > 0) {
        ++drawCalls_;
        glUseProgram(meshProgram_);
    }

    // Farthest first, so nearer glass blends over what lies behind it.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    // Blending on and depth writing off, with the depth test still on: solid things hide glass and
    // particles, but these never hide one another.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(transparent_, true);
    DrawFx();
    // Writing must be on again before the next BeginFrame, since glClear leaves the depth buffer
    // untouched while the mask is off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // Once every 600 frames, about ten seconds at 60 frames a second.
    if (frame_ % 600 == 0) PurgeUnused();
}

// The normal only fills its slot in the vertex, as effects are drawn unlit.
void GlRenderer::PushFx(const ks::Vec3& p, const ks::Color& c) {
    fxVertices_.push_back({p.x, p.y, p.z, 0, 1, 0, c.r, c.g, c.b, c.a});
}

// Appends triangles in world space for either source; both pointers may be null.
void GlRenderer::CollectFx(ks::ParticleSystem* ps, ks::TrailRenderer* trail) {
    if (ps) {
        const ks::Particle* p = ps->particles();
        for (int i = 0; i < ps->particleCount(); ++i) {
            // Camera-facing quads, all particles of the frame in one buffer.
            const float h = p[i].size * 0.5f;
            // Half the particle's size along the camera's right and up axes, so the quad is size
            // wide and faces the view.
            const ks::Vec3 r = cameraRight_ * h, u = cameraUp_ * h, c = p[i].position;
            PushFx(c - r - u, p[i].color), PushFx(c + r - u, p[i].color),
                PushFx(c + r + u, p[i].color);
            // The second triangle shares the diagonal from lower left to upper right with the
            // first.
            PushFx(c - r - u, p[i].color), PushFx(c + r + u, p[i].color),
                PushFx(c - r + u, p[i].color);
        }
    }
    if (!trail) return;
    const int n = trail->positionCount();
    auto lerp = [](ks::Color x, ks::Color y, float t) {
        return ks::Color{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                         x.a + (y.a - x.a) * t};
    };
    // With fewer than two points the loop does not run, so the divisions by n - 1 never see zero.
    for (int i = 0; i + 1 < n; ++i) {
        // Oldest point first: width and colour run from the end values to the start values.
        const float f0 = static_cast<float>(i) / static_cast<float>(n - 1);
        // With five points, segment 1 runs from 0.25 to 0.5 along the trail.
        const float f1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        const ks::Vec3 a = trail->GetPosition(i), b = trail->GetPosition(i + 1);
        // A ribbon facing the camera: core profile has no wide lines.
        ks::Vec3 side = glm::cross(b - a, a - cameraPosition_);
        // side is perpendicular to both the segment and the line of sight. A segment of no length,
        // or one pointing straight at the eye, has no such direction and is skipped instead of
        // dividing by nearly zero.
        const float len = glm::length(side);
        if (len < 1e-6f) continue;
        side /= len;
        const ks::Color c0 = lerp(trail->endColor, trail->startColor, f0);
        const ks::Color c1 = lerp(trail->endColor, trail->startColor, f1);
        // Halved because the ribbon extends this far to each side: widths of 0 at the end and 0.4
        // at the start give 0.05 at a quarter of the way.
        const float w0 = (trail->endWidth + (trail->startWidth - trail->endWidth) * f0) * 0.5f;
        const float w1 = (trail->endWidth + (trail->startWidth - trail->endWidth) * f1) * 0.5f;
        PushFx(a - side * w0, c0), PushFx(a + side * w0, c0), PushFx(b + side * w1, c1);
        PushFx(a - side * w0, c0), PushFx(b + side * w1, c1), PushFx(b - side * w1, c1);
    }
}

// Expects the mesh program, blending and depth state that DrawScene has set up.
void GlRenderer::DrawFx() {
    fxVertices_.clear();
    for (const FxSource& fx : fxSources_) CollectFx(fx.particles, fx.trail);
    if (fxVertices_.empty()) return;
    // Need not be put back, as DrawItems sets the uniform anew on its first run.
    glUniform1i(uLit_, 0);
    glBindVertexArray(fxVao_);
    // The effects' vertex array has no instance arrays, so the shader reads these inputs from the
    // current constant values, which have to be set before the draw.
    GpuMeshCache::ConstantInstance();
    glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fxVertices_.size() * sizeof(FxVertex)),
                 fxVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(fxVertices_.size()));
    ++drawCalls_;
}

// Frees what has not been used for a while, including labels whose text component may be long
// gone.
void GlRenderer::PurgeUnused() {
    meshes_->Purge(frame_, 600);
    shadows_.Purge();
    labelLayout_.Purge();
    for (auto it = labels_.begin(); it != labels_.end();) {
        // A label last drawn in frame 1000 is 200 frames old at the purge in frame 1200 and stays;
        // in frame 1800 it is 800 old and goes.
        if (frame_ - it->second.lastUsed > 600) {
            // The map entry holds only the texture's name, so the texture is deleted before the
            // entry is erased.
            glDeleteTextures(1, &it->second.texture);
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- UI ------------------------------------------------------------------------------------

void GlRenderer::UiFlush() {
    // Draws the pending quads with the program and vertex array bound by DrawUi. An empty batch
    // costs no draw call.
    if (uiVertices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, uiBatchTexture_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(UiVertex)),
                 uiVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVertices_.size()));
    ++drawCalls_;
    uiVertices_.clear();
}

// Adds a quad with (x0, y0) as its top left corner, in logical screen pixels. Quads collect until
// the texture changes, and are drawn in the order they were added.
void GlRenderer::UiQuad(float x0, float y0, float x1, float y1, ks::Color c, GLuint texture,
                        float u0, float v0, float u1, float v1) {
    if (c.a <= 0.001f) return;
    // Solid quads sample the atlas's white block, so they share the text's batch.
    if (texture == whiteTexture_ && atlas_.ready()) {
        // With both corners set to one point of the white block, the whole quad samples pure
        // white.
        texture = atlas_.texture();
        u0 = u1 = atlas_.whiteU();
        v0 = v1 = atlas_.whiteV();
    }
    // The pending quads belong to the old texture, so they must go out before it is replaced; that
    // also preserves the order of drawing.
    if (texture != uiBatchTexture_) {
        UiFlush();
        uiBatchTexture_ = texture;
    }
    // Clockwise on screen from the top left: a, b, d, e. The two triangles share the diagonal from
    // a to d.
    const UiVertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a},
        d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
    uiVertices_.push_back(a), uiVertices_.push_back(b), uiVertices_.push_back(d);
    uiVertices_.push_back(a), uiVertices_.push_back(d), uiVertices_.push_back(e);
}

// Gives the texture holding a whole text, rendered by SDL_ttf. The key says whose label it is, and
// a key reused with another text renders again into the same texture. Null when there is no font,
// no text or the rendering fails.
GlRenderer::TextTexture* GlRenderer::Label(const void* key, const char* text) {
    if (!font_ || !text || !*text) return nullptr;
    TextTexture& label = labels_[key];
    label.lastUsed = frame_;
    // An unchanged text costs only this comparison; lastUsed is already stamped, which keeps the
    // entry from being purged.
    if (label.texture && label.text == text) return &label;
    label.text = text;
    SDL_Color white{255, 255, 255, 255};
    // A wrap width of 0 breaks lines only at newlines. Rendered in white, so the quad's colour
    // tints it and a change of colour needs no new texture.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font_, text, white, 0);
    if (!rendered) return nullptr;
    // On a little-endian machine this format lies in memory as the bytes R, G, B, A, which is what
    // GL_RGBA with unsigned bytes reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    if (!label.texture) glGenTextures(1, &label.texture);
    glBindTexture(GL_TEXTURE_2D, label.texture);
    // Rows of a surface may be padded; the pitch is in bytes and OpenGL wants pixels, hence the
    // division by 4.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
    // Back to the default, or later texture uploads would be read with this label's row length.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering from mixing in the opposite edge of the texture at the
    // border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    label.width = rgba->w;
    label.height = rgba->h;
    SDL_FreeSurface(rgba);
    uiBatchTexture_ = 0;  // the batch's texture binding was just changed
    return &label;
}

// Draws text centred vertically on cy; align 0 starts it at x0, 2 ends it at x1 and anything else
// centres it between them. The key matters only when the text needs a texture of its own.
void GlRenderer::UiText(const void* key, const char* text, float x0, float x1, float cy,
                        float pixelHeight, ks::Color color, int align) {
    if (color.a <= 0.001f || pixelHeight <= 0.5f || !text || !*text) return;
    // The atlas refuses when it is not ready or lacks a glyph of the text; the whole text is then
    // rendered as one label.
    if (AtlasText(text, x0, x1, cy, pixelHeight, color, align)) return;
    // Flush first: rendering a new label rebinds textures under the pending batch.
    UiFlush();
    TextTexture* label = Label(key, text);
    if (!label || label->height == 0) return;
    // Labels are rendered at kFontPixels and scaled by the quad, so one texture serves every size
    // on screen.
    const float scale = pixelHeight / static_cast<float>(kFontPixels);
    const float w = static_cast<float>(label->width) * scale;
    const float h = static_cast<float>(label->height) * scale;
    // When x0 and x1 are equal, centring gives x0 - w / 2, which is how world labels are placed on
    // a point.
    float left = align == 0 ? x0 : (align == 2 ? x1 - w : (x0 + x1 - w) * 0.5f);
    const float top = cy - h * 0.5f;
    UiQuad(left, top, left + w, top + h, color, label->texture);
}

// Width of the line starting at text, in font pixels before scaling, up to a newline or the end.
// Returns -1 as soon as a glyph is missing, so callers must tell that from an empty line's 0.
int GlRenderer::AtlasLineWidth(const char* text) const {
    int width = 0;
    uint32_t previous = 0;
    for (const char* p = text; *p;) {
        // NextCodePoint moves p past the character it reads, which is why the loop has no step of
        // its own.
        const uint32_t c = GlyphAtlas::NextCodePoint(p);
        if (c == '\n') break;
        const GlyphAtlas::Glyph* g = atlas_.Find(c);
        if (!g) return -1;
        width += atlas_.Kerning(previous, c) + g->advance;
        previous = c;
    }
    return width;
}

// Enlarges text by textScale as far as the given width allows, and never below its own height.
// With height 40 and scale 1.5 the wish is 60: if 50 fits the answer is 50, and if only 30 fits it
// is 40.
float GlRenderer::ScaledTextHeight(const char* text, float pixelHeight, float textScale,
                                   float width) const {
    const float wanted = pixelHeight * textScale;
    if (textScale <= 1 || !atlas_.ready()) return wanted;
    int widest = 0;
    for (const char* p = text;;) {
        // The widest line decides for the whole text; a line with a missing glyph counts as -1 and
        // so never wins.
        widest = std::max(widest, AtlasLineWidth(p));
        p = std::strchr(p, '\n');
        if (!p) break;
        ++p;
    }
    // Nothing could be measured, so there is no width to fit; this also guards the division below.
    if (widest <= 0) return wanted;
    const float fits = width * static_cast<float>(kFontPixels) / static_cast<float>(widest);
    return std::max(pixelHeight, std::min(wanted, fits));
}

// Draws the text glyph by glyph from the atlas, so it batches with other atlas quads. Returns
// false, with nothing drawn, when the atlas cannot show all of it.
bool GlRenderer::AtlasText(const char* text, float x0, float x1, float cy, float pixelHeight,
                           ks::Color color, int align) {
    if (!atlas_.ready()) return false;
    int lines = 1;
    for (const char* p = text; *p; ++p) lines += *p == '\n';
    // Every line is checked before anything is drawn, so a refused text leaves no half.
    for (const char* p = text;;) {
        if (AtlasLineWidth(p) < 0) return false;
        p = std::strchr(p, '\n');
        if (!p) break;
        ++p;
    }
    const float scale = pixelHeight / static_cast<float>(kFontPixels);
    const float lineHeight = static_cast<float>(atlas_.lineSkip()) * scale;
    // Centres the block of lines on cy: three lines of height 20 around 100 start at 70.
    float top = cy - lineHeight * static_cast<float>(lines) * 0.5f;
    for (const char* p = text;;) {
        const float w = static_cast<float>(AtlasLineWidth(p)) * scale;
        float x = align == 0 ? x0 : (align == 2 ? x1 - w : (x0 + x1 - w) * 0.5f);
        uint32_t previous = 0;
        while (*p && *p != '\n') {
            const uint32_t c = GlyphAtlas::NextCodePoint(p);
            // Cannot be null here, because the check of every line above has already found each
            // glyph.
            const GlyphAtlas::Glyph* g = atlas_.Find(c);
            x += static_cast<float>(atlas_.Kerning(previous, c)) * scale;
            UiQuad(x, top, x + static_cast<float>(g->width) * scale,
                   top + static_cast<float>(g->height) * scale, color, atlas_.texture(), g->u0,
                   g->v0, g->u1, g->v1);
            // The pen moves by the advance, not by the width of the quad, matching how
            // AtlasLineWidth measured the line.
            x += static_cast<float>(g->advance) * scale;
            previous = c;
        }
        // The inner loop stops at a newline or at the end; only the end finishes the text.
        if (!*p) break;
        ++p;  // the newline
        top += lineHeight;
    }
    return true;
}

// Draws an image filled from the left by fillAmount, as a sprite from the atlas or as a plain
// rectangle.
void GlRenderer::UiImage(const ks::Image& image, const ks::Rect& r) {
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    // A rectangle from 100 to 300 with a fill of 0.25 ends at 150.
    const float x1 = r.min.x + (r.max.x - r.min.x) * fill;
    // A sprite the atlas lacks (or none) leaves the plain coloured rectangle.
    const GlyphAtlas::Glyph* sprite =
        image.sprite.empty() ? nullptr : atlas_.FindSprite(image.sprite);
    if (!sprite) {
        UiQuad(r.min.x, r.min.y, x1, r.max.y, image.color, whiteTexture_);
        return;
    }
    // Filled from the left, the picture is cut rather than squeezed.
    const float u1 = sprite->u0 + (sprite->u1 - sprite->u0) * fill;
    // The right edge and its texture coordinate are cut by the same fraction, so the visible part
    // keeps its proportions.
    UiQuad(r.min.x, r.min.y, x1, r.max.y, image.color, atlas_.texture(), sprite->u0, sprite->v0, u1,
           sprite->v1);
}

// Draws an object before its children, so children appear on top. An inactive object hides its
// whole subtree.
void GlRenderer::DrawCanvasTree(ks::GameObject& object) {
    if (!object.activeInHierarchy()) return;
    auto* rect = object.GetComponent<ks::RectTransform>();
    // An object without a rectangle draws nothing itself, but its children are still visited
    // below.
    if (rect) {
        for (const auto& component : object.components()) {
            if (component->IsDestroyed() || !component->enabled()) continue;
            if (auto* image = dynamic_cast<ks::Image*>(component.get())) {
                UiImage(*image, rect->screenRect());
            } else if (auto* text = dynamic_cast<ks::Text*>(component.get())) {
                const ks::Rect r = rect->screenRect();
                const ks::Canvas* canvas = rect->canvas();
                const float scale = canvas ? canvas->scaleFactor() : 1.0f;
                const int align = text->alignment == ks::TextAlignment::Left
                                      ? 0
                                      : (text->alignment == ks::TextAlignment::Right ? 2 : 1);
                // Within a canvas the font size is in canvas units, so it is scaled to screen
                // pixels and then fitted to the rectangle's width; without one it is taken as
                // pixels.
                const float height =
                    canvas ? ScaledTextHeight(text->text.c_str(), text->fontSize * scale,
                                              canvas->textScale, r.max.x - r.min.x)
                           : text->fontSize;
                // The component's address serves as the label key, so each text keeps its own
                // texture if it needs one.
                UiText(text, text->text.c_str(), r.min.x, r.max.x, (r.min.y + r.max.y) * 0.5f,
                       height, text->color, align);
            }
        }
    }
    // Siblings are drawn in order, so a later one covers an earlier one.
    for (size_t i = 0; i < object.ChildCount(); ++i) DrawCanvasTree(object.ChildAt(i));
}

// Projects each world label to the screen, lets the layout arrange them all together, then draws
// the result. It needs the camera values DrawScene stored this frame.
void GlRenderer::DrawWorldLabels(ks::World& world) {
    if (!haveCamera_) return;
    labelLayout_.Begin();
    for (ks::Text* text : worldLabels_) {
        const ks::GameObject& o = text->gameObject();
        const glm::vec4 clip = viewProj_ * glm::vec4(o.transform().position(), 1.0f);
        // clip.w is the distance along the view direction. At or behind the eye the divide below
        // would blow up or mirror the label into view.
        if (clip.w <= 0.01f) continue;
        // Takes -1..1 to 0..screenWidth_: a value of 0.5 on a screen 1080 wide lands at 810. The
        // next line does the same for y, flipped, since the UI counts downwards.
        const float sx = (clip.x / clip.w * 0.5f + 0.5f) * screenWidth_;
        const float sy = (0.5f - clip.y / clip.w * 0.5f) * screenHeight_;
        // fontSize is hundredths of a world unit; its height on screen shrinks with distance.
        const float worldHeight = text->fontSize * 0.01f;
        // A fontSize of 30 is 0.3 units; at distance 5 with a half-angle tangent of 0.5 the view
        // is 5 units high, so on a screen 1000 high the label is 60 pixels tall.
        const float px = worldHeight / (2.0f * clip.w * cameraTanHalfFov_) * screenHeight_;
        const int fontWidth = AtlasLineWidth(text->text.c_str());
        // When the atlas lacks a glyph, the width is estimated at 0.6 of the height for each byte
        // of the text.
        const float width = fontWidth >= 0 ? static_cast<float>(fontWidth) * px / kFontPixels
                                           : 0.6f * px * static_cast<float>(text->text.size());
        // Only the bots' tags give way; the player's and every other label (the force
        // reading over the candy) always show.
        const ks::GameObject* owner = o.ParentObject();
        // The last value is true for a label that must always show: one without a parent, or whose
        // parent is not tagged Bot.
        labelLayout_.Add({text, sx, sy, width, px, clip.w, !owner || !owner->CompareTag("Bot")});
    }
    // Uses unscaled time, so slowing or pausing the game does not change the time step the layout
    // gets.
    labelLayout_.Layout(world.time().unscaledDeltaTime());
    for (const LabelLayout::Label& l : labelLayout_.labels()) {
        if (l.alpha <= 0.01f) continue;
        // The key is the text pointer handed to Add above, returned as an untyped pointer.
        const auto* text = static_cast<const ks::Text*>(l.key);
        ks::Color c = text->color;
        c.a *= l.alpha;
        UiText(text, text->text.c_str(), l.x, l.x, l.y, l.height, c, 1);
    }
}

void GlRenderer::DrawOverlays(ks::World& world) {
    // Text sizes are given for a screen 1080 wide; at a width of 540, u is 0.5 and a size of 80
    // becomes 40.
    const float w = screenWidth_, h = screenHeight_, u = w / 1080.0f;
    const OverlayLayout layout(w, h);
    auto& services = world.Service<ks::Services>();
    if (auto* ads = dynamic_cast<ks::LocalAdNetwork*>(&services.ads())) {
        const ks::AdOverlay& o = ads->overlay();
        if (o.bannerVisible && o.bannerLoaded) {
            const ks::Rect& b = layout.banner;
            UiQuad(b.min.x, b.min.y, b.max.x, b.max.y, o.bannerBackground, whiteTexture_);
            // Only the address matters: it is a lasting label key for a text that has no component
            // behind it.
            static const char kBanner = 0;
            UiText(&kBanner, "Ad banner", b.min.x, b.max.x, b.center().y, 48 * u,
                   {0.85f, 0.85f, 0.85f, 1}, 1);
        }
        if (o.kind != ks::AdOverlayKind::None) {
            UiQuad(0, 0, w, h, {0.07f, 0.07f, 0.1f, 0.97f}, whiteTexture_);
            static const char kTitle = 0, kCountdown = 0, kClose = 0;
            const bool rewarded = o.kind == ks::AdOverlayKind::Rewarded;
            UiText(&kTitle, rewarded ? "Rewarded video" : "Advertisement", 0, w, h * 0.42f, 80 * u,
                   ks::Color::White(), 1);
            if (rewarded) {
                // Rounded up, so 0.2 seconds left still reads 1 and the countdown never shows 0.
                if (o.secondsLeft > 0)
                    std::snprintf(scratch_, sizeof scratch_, "Reward in %d s",
                                  static_cast<int>(std::ceil(o.secondsLeft)));
                else
                    std::snprintf(scratch_, sizeof scratch_, "Reward earned - close to collect");
                UiText(&kCountdown, scratch_, 0, w, h * 0.52f, 56 * u, {1, 0.85f, 0.3f, 1}, 1);
            }
            const ks::Rect& c = layout.closeButton;
            UiQuad(c.min.x, c.min.y, c.max.x, c.max.y, {0.3f, 0.3f, 0.35f, 1}, whiteTexture_);
            UiText(&kClose, "X", c.min.x, c.max.x, c.center().y, 80 * u, ks::Color::White(), 1);
        }
    }
    auto* review = dynamic_cast<ks::LocalReviewService*>(&services.review());
    if (review && review->dialogRequested()) {
        UiQuad(0, 0, w, h, {0, 0, 0, 0.55f}, whiteTexture_);
        const ks::Rect& d = layout.dialog;
        UiQuad(d.min.x, d.min.y, d.max.x, d.max.y, {0.97f, 0.97f, 0.97f, 1}, whiteTexture_);
        // An array of five gives each star a key of its own; with a shared key the digits would
        // keep replacing one another's label.
        static const char kAsk = 0, kStars[5] = {}, kNotNow = 0;
        UiText(&kAsk, "Enjoying the game?", d.min.x, d.max.x, d.min.y + 140 * u, 64 * u,
               {0.1f, 0.1f, 0.15f, 1}, 1);
        for (int i = 0; i < 5; ++i) {
            const ks::Rect& s = layout.stars[i];
            UiQuad(s.min.x, s.min.y, s.max.x, s.max.y, {1, 0.78f, 0.2f, 1}, whiteTexture_);
            // Builds the one-character strings 1 to 5, each with its closing zero.
            const char digit[2] = {static_cast<char>('1' + i), 0};
            UiText(&kStars[i], digit, s.min.x, s.max.x, s.center().y, 72 * u, {0.25f, 0.15f, 0, 1},
                   1);
        }
        const ks::Rect& n = layout.notNow;
        UiQuad(n.min.x, n.min.y, n.max.x, n.max.y, {0.85f, 0.85f, 0.88f, 1}, whiteTexture_);
        UiText(&kNotNow, "Not now", n.min.x, n.max.x, n.center().y, 52 * u, {0.2f, 0.2f, 0.25f, 1},
               1);
    }
}

// Draws world labels, then canvases, then overlays. With the depth test off, whatever comes later
// covers what came before.
void GlRenderer::DrawUi(ks::World& world) {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_);
    // Logical screen pixels, y down, to clip space.
    const ks::Mat4 proj = glm::ortho(0.0f, screenWidth_, screenHeight_, 0.0f, -1.0f, 1.0f);
    glUniformMatrix4fv(uUiProj_, 1, GL_FALSE, glm::value_ptr(proj));
    glUniform1i(uUiTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    // No texture has the name 0, so the first quad always sets the batch texture, whatever the
    // scene left bound.
    uiBatchTexture_ = 0;
    uiVertices_.clear();

    // A frame drawn without its scene still finds its labels and canvases.
    if (gatheredFrame_ != frame_) Gather(world, false);
    DrawWorldLabels(world);

    // Lower sortingOrder first, so higher ones end up on top. A stable sort keeps canvases of
    // equal order as gathered, so they do not swap places between frames.
    std::stable_sort(
        canvases_.begin(), canvases_.end(),
        [](const ks::Canvas* a, const ks::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (ks::Canvas* canvas : canvases_) DrawCanvasTree(canvas->gameObject());
    DrawOverlays(world);
    // Sends out the last batch, which no further change of texture would have flushed.
    UiFlush();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// Lifts the restriction to the game's viewport that BeginFrame set, so work after the frame can
// reach the whole drawable.
void GlRenderer::EndFrame() {
    glDisable(GL_SCISSOR_TEST);
}

// Copies the game's viewport, without the bars, as RGBA with the top row first. Returns false
// without touching the outputs when the renderer is unusable or has no drawable height from
// BeginFrame.
bool GlRenderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!ok_ || drawableHeight_ <= 0) return false;
    width = viewport_.width;
    height = viewport_.height;
    const size_t row = static_cast<size_t>(width) * 4;
    pixels_.resize(row * static_cast<size_t>(height));
    rgba.resize(pixels_.size());
    // Rows are packed without padding, matching the row size computed above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport_.x, drawableHeight_ - viewport_.y - viewport_.height, width, height,
                 GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    // OpenGL reads bottom row first.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row],
                    &pixels_[static_cast<size_t>(height - 1 - y) * row], row);
    // Blending leaves arbitrary alpha in the frame; 255 makes the picture fully opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // glGetError reports an error recorded earlier as well, so false does not always mean that the
    // reading itself failed.
    return glGetError() == GL_NO_ERROR;
}
