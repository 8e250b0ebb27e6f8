// Reads a PNG back for the screenshot scenarios and answers the questions they ask of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ks::test {

struct PngPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top

    // False with `error` set when the file is missing or no PNG.
    bool Load(const std::string& file, std::string& error);
    [[nodiscard]] size_t DistinctColours() const;
    // Pixels showing `surface` under some light: the same hue at 45% to 115% of its brightness.
    [[nodiscard]] size_t CountShaded(Color surface) const;
};

}  // namespace ks::test
