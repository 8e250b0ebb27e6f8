// GlyphAtlas: every Latin-1 glyph of the UI font rendered once into one texture, with a white
// block for solid quads, so the canvas, its images and every label (name tags and numbers of a
// whole crowd included) go out in a single textured batch instead of a draw call per label.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <array>
#include <cstdint>

#include "app/window/GlApi.h"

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

    // Renders the glyphs with `font` (needs a current OpenGL context); false leaves the atlas
    // empty and every label on its own texture.
    bool Build(TTF_Font* font);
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
};
