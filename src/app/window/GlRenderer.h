// GlRenderer: the window host's OpenGL 3.3 core device. It draws the scene's mesh renderers,
// particles and trails from Camera::Main, then the canvases, world-space labels and the host's
// overlays, all inside the letterboxed game viewport.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/window/BlobShadows.h"
#include "app/window/CrowdLods.h"
#include "app/window/GlApi.h"
#include "app/window/GlyphAtlas.h"
#include "app/window/GpuMeshCache.h"
#include "app/window/LabelLayout.h"
#include "app/window/Overlays.h"
#include "app/window/SkyPass.h"
#include "platform/core/Math.h"
#include "platform/render/RenderDevice.h"

namespace ks {
class HumanBodyRenderer;
class Mesh;
class Renderer;
class Canvas;
class Camera;
class GameObject;
class Text;
class Image;
class ParticleSystem;
class TrailRenderer;
struct Rect;
}  // namespace ks

class GlRenderer final : public ks::RenderDevice {
  public:
    // The UI atlas's pictures (icons, candies) take a while to paint and need no context: a host
    // starts painting them on a worker before it opens its window, and hands them over here.
    using SpritePainting = std::future<std::vector<SpriteBitmap>>;
    static SpritePainting PaintSpritesAhead();

    // Needs a current OpenGL 3.3 context. Labels use the font built into the program (or,
    // in a build without one, the system's DejaVu Sans). Without `sprites` under way, paints them.
    explicit GlRenderer(SpritePainting sprites = {});
    // As above with `fontFile` as the TrueType face for every label; without it labels are
    // skipped (one error line says why).
    explicit GlRenderer(const std::string& fontFile);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    [[nodiscard]] bool ok() const { return ok_; }

    void BeginFrame(ks::World& world, int drawableWidth, int drawableHeight) override;
    void DrawScene(ks::World& world) override;
    void DrawUi(ks::World& world) override;
    void EndFrame() override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;

    // The game viewport in drawable pixels, from the top-left (for pointer mapping).
    [[nodiscard]] const Viewport& viewport() const { return viewport_; }
    [[nodiscard]] int drawCallsLastFrame() const { return drawCalls_; }

  private:
    struct DrawItem {
        GpuGeometry* mesh;
        ks::Mat4 model;
        ks::Color color;
        bool emissive;
        float depth;    // view distance, for sorting the transparent ones
        ks::Vec3 dash;  // (dashed, repeats, offset) along the mesh's v
    };
    struct TextTexture {
        std::string text;
        GLuint texture = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    struct UiVertex {
        float x, y, u, v, r, g, b, a;
    };
    struct FxVertex {
        float x, y, z, nx, ny, nz, r, g, b, a;
    };

    // Shaders, buffers and the white texture; `ok_` tells whether they all came up.
    void CreateResources();
    bool StartText();
    ks::Camera* SceneCamera(ks::World& world);
    // One walk of the world a frame finds all the frame draws: with `scene`, the meshes and
    // bodies (for the camera set up), and always the effects, the world labels and the canvases.
    void Gather(ks::World& world, bool scene);
    void GatherObject(ks::GameObject& object, bool scene);
    void CollectRenderer(ks::GameObject& object, ks::Renderer& renderer);
    // A person: its pieces on its bones, culled and thinned out by its size on screen.
    void CollectBody(ks::HumanBodyRenderer& body, const ks::Mat4& model);
    // Runs of items sharing a geometry and a lighting mode become one instanced call; opaque
    // items are sorted into such runs first, transparent ones keep their far-to-near order.
    void DrawItems(std::vector<DrawItem>& items, bool transparent);
    void DrawFx();
    void CollectFx(ks::ParticleSystem* particles, ks::TrailRenderer* trail);
    void PushFx(const ks::Vec3& p, const ks::Color& c);
    void PurgeUnused();

    // UI: quads are batched until the texture changes.
    void UiQuad(float x0, float y0, float x1, float y1, ks::Color c, GLuint texture, float u0 = 0,
                float v0 = 0, float u1 = 1, float v1 = 1);
    void UiFlush();
    // A cached label texture; re-rendered only when the string changes.
    TextTexture* Label(const void* key, const char* text);
    // Draws `text` with its cap height about `pixelHeight`, aligned in [x0, x1] and centred
    // vertically on `cy`; screen pixels of the logical screen.
    void UiText(const void* key, const char* text, float x0, float x1, float cy, float pixelHeight,
                ks::Color color, int align);
    // The same from the glyph atlas, in the running batch; false when a glyph is missing.
    bool AtlasText(const char* text, float x0, float x1, float cy, float pixelHeight,
                   ks::Color color, int align);
    // Width in font pixels of the line starting at `text` (up to a newline or the end), or -1
    // when the atlas lacks one of its glyphs.
    int AtlasLineWidth(const char* text) const;
    // The pixel height of a label drawn `textScale` times larger (the player's large text),
    // shrunk as far as needed, but never below `pixelHeight`, for its widest line to fit `width`.
    float ScaledTextHeight(const char* text, float pixelHeight, float textScale, float width) const;
    // An image's rectangle, with its sprite's picture from the atlas when it names one.
    void UiImage(const ks::Image& image, const ks::Rect& r);
    void DrawCanvasTree(ks::GameObject& object);
    void DrawWorldLabels(ks::World& world);
    void DrawOverlays(ks::World& world);

    bool ok_ = false;
    GLuint meshProgram_ = 0, uiProgram_ = 0;
    GLint uViewProj_ = -1, uLit_ = -1, uLightDir_ = -1, uAmbient_ = -1;
    GLint uUiProj_ = -1, uUiTex_ = -1;
    GLuint fxVao_ = 0, fxVbo_ = 0;
    GLuint instanceVbo_ = 0;
    std::unique_ptr<GpuMeshCache> meshes_;
    CrowdLods lods_;
    SkyPass sky_;
    BlobShadows shadows_;
    LabelLayout labelLayout_;
    std::vector<MeshInstance> instances_;
    GLuint uiVao_ = 0, uiVbo_ = 0;
    GLuint whiteTexture_ = 0;
    TTF_Font* font_ = nullptr;
    GlyphAtlas atlas_;
    static constexpr int kFontPixels = 64;
    static constexpr int kIconPixels = 128;  // icons are drawn about this size on the canvas

    Viewport viewport_;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    float screenWidth_ = 1080, screenHeight_ = 1920;
    uint64_t frame_ = 0;
    int drawCalls_ = 0;
    ks::Mat4 view_{1.0f}, viewProj_{1.0f};
    ks::Vec3 cameraPosition_{0}, cameraRight_{1, 0, 0}, cameraUp_{0, 1, 0};
    float cameraTanHalfFov_ = 0.577f;
    bool haveCamera_ = false;

    std::unordered_map<const void*, TextTexture> labels_;
    std::vector<DrawItem> opaque_, transparent_;
    std::vector<FxVertex> fxVertices_;
    std::vector<UiVertex> uiVertices_;
    GLuint uiBatchTexture_ = 0;
    // What the frame's walk found besides the meshes, in walk order.
    struct FxSource {
        ks::ParticleSystem* particles;
        ks::TrailRenderer* trail;
    };
    std::vector<FxSource> fxSources_;
    std::vector<ks::Text*> worldLabels_;
    std::vector<ks::Canvas*> canvases_;
    uint64_t gatheredFrame_ = ~uint64_t{0};
    std::vector<uint8_t> pixels_;
    char scratch_[96] = {};
};
