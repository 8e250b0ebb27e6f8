// Shelf packing of the glyph cells into one RGBA texture; cells are white with the glyph's
// coverage in alpha, so a label's colour is the vertex colour.
#include "app/window/GlyphAtlas.h"

#include <cstring>
#include <vector>

#include "platform/log/Log.h"

namespace {

constexpr int kPadding = 2;  // texels between cells, so linear filtering never bleeds

bool InAtlas(uint32_t c) {
    return (c >= 32 && c < 127) || (c >= 160 && c < 256);
}

}  // namespace

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool GlyphAtlas::Build(TTF_Font* font) {
    if (!font) return false;
    font_ = font;
    lineSkip_ = TTF_FontLineSkip(font);
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4, 0);
    // The white block sits in the first corner; its centre is sampled for solid quads.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memset(&pixels[(static_cast<size_t>(y) * kSize + x) * 4], 255, 4);
    whiteU_ = whiteV_ = 2.0f / kSize;
    int penX = 4 + kPadding, penY = 0, shelf = 4;
    const SDL_Color white{255, 255, 255, 255};
    for (uint32_t c = 0; c < glyphs_.size(); ++c) {
        if (!InAtlas(c) || !TTF_GlyphIsProvided32(font, c)) continue;
        Glyph& g = glyphs_[c];
        int minx, maxx, miny, maxy;
        if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &g.advance) != 0) continue;
        SDL_Surface* cell = TTF_RenderGlyph32_Blended(font, c, white);
        if (!cell) continue;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(cell, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(cell);
        if (!rgba) continue;
        if (penX + rgba->w > kSize) {
            penX = 0;
            penY += shelf + kPadding;
            shelf = 0;
        }
        if (penY + rgba->h > kSize || rgba->w > kSize) {
            SDL_FreeSurface(rgba);
            ks::Log::Warning("glyph atlas full; the remaining glyphs use label textures");
            break;
        }
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(&pixels[(static_cast<size_t>(penY + y) * kSize + penX) * 4],
                        static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                        static_cast<size_t>(rgba->w) * 4);
        g.width = rgba->w;
        g.height = rgba->h;
        g.u0 = static_cast<float>(penX) / kSize;
        g.v0 = static_cast<float>(penY) / kSize;
        g.u1 = static_cast<float>(penX + rgba->w) / kSize;
        g.v1 = static_cast<float>(penY + rgba->h) / kSize;
        g.present = true;
        penX += rgba->w + kPadding;
        if (rgba->h > shelf) shelf = rgba->h;
        SDL_FreeSurface(rgba);
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

int GlyphAtlas::Kerning(uint32_t previous, uint32_t next) const {
    return font_ && previous ? TTF_GetFontKerningSizeGlyphs32(font_, previous, next) : 0;
}

uint32_t GlyphAtlas::NextCodePoint(const char*& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    uint32_t c = s[0];
    int extra = 0;
    if (c < 0x80) {
        extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
        c &= 0x1F, extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
        c &= 0x0F, extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
        c &= 0x07, extra = 3;
    } else {
        ++text;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            text += i;
            return 0xFFFD;
        }
        c = (c << 6) | (s[i] & 0x3F);
    }
    text += extra + 1;
    return c;
}
