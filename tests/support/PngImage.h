// PngImage: a decoded screenshot and the questions the screenshot tests ask of it: colours at a
// point, how much of a region matches a colour or shows a lit surface, how many distinct colours
// it holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ks::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class PngImage {
  public:
    // False with `error` when the file is missing or not a PNG.
    bool Load(const std::string& file, std::string& error);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    // Clamped to the image.
    [[nodiscard]] Rgb At(int x, int y) const;
    [[nodiscard]] size_t DistinctColours() const;
    // Share (0..1) of the pixels in [x0, x1) x [y0, y1) within `tolerance` of `colour` on
    // every channel.
    [[nodiscard]] double ShareNear(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const;
    // Pixels showing `surface` under some light: the same hue at 45% to 115% of its brightness.
    [[nodiscard]] size_t CountShaded(Color surface) const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
};

}  // namespace ks::test
