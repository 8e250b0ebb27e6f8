// Shelf packing of the sprite icons and the glyph cells into one RGBA texture; glyph cells are
// white with the glyph's coverage in alpha, so a label's colour is the vertex colour.
#include "app/window/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/log/Log.h"

namespace {

constexpr int kPadding = 2;  // texels between cells, so linear filtering never bleeds

bool InAtlas(uint32_t c) {
    return (c >= 32 && c < 127) || (c >= 160 && c < 256);
}

// Cells go left to right on shelves as tall as their tallest cell.
class ShelfPacker {
  public:
    ShelfPacker(int size, int firstX) : size_(size), penX_(firstX) {}
    // The top-left corner for a w x h cell, or false when the texture is full.
    bool Place(int w, int h, int& x, int& y) {
        if (penX_ + w > size_) {
            penX_ = 0;
            penY_ += shelf_ + kPadding;
            shelf_ = 0;
        }
        if (penY_ + h > size_ || w > size_) return false;
        x = penX_;
        y = penY_;
        penX_ += w + kPadding;
        shelf_ = std::max(shelf_, h);
        return true;
    }

  private:
    int size_, penX_, penY_ = 0, shelf_ = 4;
};

}  // namespace

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool GlyphAtlas::Build(TTF_Font* font, const std::vector<SpriteBitmap>& sprites) {
    font_ = font;
    lineSkip_ = font ? TTF_FontLineSkip(font) : 0;
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4, 0);
    // The white block sits in the first corner; its centre is sampled for solid quads.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memset(&pixels[(static_cast<size_t>(y) * kSize + x) * 4], 255, 4);
    whiteU_ = whiteV_ = 2.0f / kSize;
    ShelfPacker packer(kSize, 4 + kPadding);
    auto blit = [&pixels](int x, int y, int w, int h, const uint8_t* src, int pitch) {
        for (int row = 0; row < h; ++row)
            std::memcpy(&pixels[(static_cast<size_t>(y + row) * kSize + x) * 4], src + row * pitch,
                        static_cast<size_t>(w) * 4);
    };
    auto cell = [](int x, int y, int w, int h) {
        Glyph g;
        g.width = w;
        g.height = h;
        g.u0 = static_cast<float>(x) / kSize;
        g.v0 = static_cast<float>(y) / kSize;
        g.u1 = static_cast<float>(x + w) / kSize;
        g.v1 = static_cast<float>(y + h) / kSize;
        g.present = true;
        return g;
    };
    // Sprites first, so a font with more glyphs than room never crowds them out.
    sprites_.clear();
    for (const SpriteBitmap& s : sprites) {
        int x = 0, y = 0;
        if (s.rgba.size() != static_cast<size_t>(s.width) * s.height * 4 ||
            !packer.Place(s.width, s.height, x, y)) {
            ks::Log::Warning("UI atlas: no room for sprite '" + s.name +
                             "'; it draws as a plain quad");
            continue;
        }
        blit(x, y, s.width, s.height, s.rgba.data(), s.width * 4);
        sprites_.push_back({s.name, cell(x, y, s.width, s.height)});
    }
    const SDL_Color white{255, 255, 255, 255};
    for (uint32_t c = 0; font && c < glyphs_.size(); ++c) {
        if (!InAtlas(c) || !TTF_GlyphIsProvided32(font, c)) continue;
        int minx, maxx, miny, maxy, advance;
        if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, c, white);
        if (!rendered) continue;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) continue;
        int x = 0, y = 0;
        if (!packer.Place(rgba->w, rgba->h, x, y)) {
            SDL_FreeSurface(rgba);
            ks::Log::Warning("glyph atlas full; the remaining glyphs use label textures");
            break;
        }
        blit(x, y, rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch);
        glyphs_[c] = cell(x, y, rgba->w, rgba->h);
        glyphs_[c].advance = advance;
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

const GlyphAtlas::Glyph* GlyphAtlas::FindSprite(std::string_view name) const {
    for (const Sprite& s : sprites_)
        if (s.name == name) return &s.cell;
    return nullptr;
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
