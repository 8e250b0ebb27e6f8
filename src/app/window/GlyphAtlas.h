// GlyphAtlas: every Latin-1 glyph of the UI font rendered once into one texture, with a white
// block for solid quads and the sprite icons, so the canvas, its images and every label (name
// tags and numbers of a whole crowd included) go out in a single textured batch instead of a
// draw call per label.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/window/GlApi.h"
#include "app/window/SpriteIcons.h"

class GlyphAtlas {
  public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture rectangle
        int width = 0, height = 0;             // of the rendered cell, pixels
        int advance = 0;
        bool present = false;
    };

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Packs `sprites` and renders the glyphs with `font` (needs a current OpenGL context).
    // Without a font the atlas holds the white block and the sprites only, and every label
    // falls back to a texture of its own.
    bool Build(TTF_Font* font, const std::vector<SpriteBitmap>& sprites);
    [[nodiscard]] bool ready() const { return texture_ != 0; }
    [[nodiscard]] GLuint texture() const { return texture_; }
    // Texture coordinates of the white block, for untextured quads in the same batch.
    [[nodiscard]] float whiteU() const { return whiteU_; }
    [[nodiscard]] float whiteV() const { return whiteV_; }
    [[nodiscard]] int lineSkip() const { return lineSkip_; }

    // The glyph for a code point, or null when the atlas lacks it.
    [[nodiscard]] const Glyph* Find(uint32_t codePoint) const {
        return codePoint < glyphs_.size() && glyphs_[codePoint].present ? &glyphs_[codePoint]
                                                                        : nullptr;
    }
    // The texture rectangle of a sprite by name, or null when the atlas lacks it.
    [[nodiscard]] const Glyph* FindSprite(std::string_view name) const;
    // Pixels between the pens of two neighbouring glyphs, beyond the first one's advance.
    [[nodiscard]] int Kerning(uint32_t previous, uint32_t next) const;

    // Decodes one UTF-8 code point at `text`, moving it on; a malformed byte reads as U+FFFD.
    static uint32_t NextCodePoint(const char*& text);

  private:
    static constexpr int kSize = 1024;
    TTF_Font* font_ = nullptr;
    GLuint texture_ = 0;
    float whiteU_ = 0, whiteV_ = 0;
    int lineSkip_ = 0;
    std::array<Glyph, 256> glyphs_{};
    struct Sprite {
        std::string name;
        Glyph cell;
    };
    std::vector<Sprite> sprites_;  // a handful: looked up by a linear scan
};
