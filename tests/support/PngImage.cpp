// Debian's libstb carries the PNG decoder too; it is loaded at run time so the test program
// needs no extra link line.
#include "support/PngImage.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace ks::test {

bool PngImage::Load(const std::string& file, std::string& error) {
    void* stb = dlopen("libstb.so", RTLD_NOW);
    // The unversioned name normally comes with the development package; the second name finds the
    // library where just the runtime package is installed.
    if (!stb) stb = dlopen("libstb.so.0", RTLD_NOW);
    if (!stb) {
        error = "libstb is not installed";
        return false;
    }
    using Decode = unsigned char* (*)(const char*, int*, int*, int*, int);
    using Release = void (*)(void*);
    auto decode = reinterpret_cast<Decode>(dlsym(stb, "stbi_load"));
    auto release = reinterpret_cast<Release>(dlsym(stb, "stbi_image_free"));
    if (!decode || !release) {
        error = "libstb has no PNG decoder";
        return false;
    }
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, and the offsets in the other methods rely
    // on four bytes per pixel.
    unsigned char* px = decode(file.c_str(), &width_, &height_, &channels, 4);
    if (!px) {
        error = "not a PNG: " + file;
        return false;
    }
    // The pixels are copied so that the buffer can go back at once through the library's own
    // release function, which matches how it was allocated.
    rgba_.assign(px, px + static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    release(px);
    return true;
}

Rgb PngImage::At(int x, int y) const {
    // Has to come before the clamping, which would otherwise get an upper bound of -1, below its
    // lower one.
    if (rgba_.empty()) return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 4];
    return {p[0], p[1], p[2]};
}

// Packs red, green and blue into one number, so (255, 128, 0) becomes 0xFF8000. Alpha is left out:
// pixels differing only in transparency count as one colour.
size_t PngImage::DistinctColours() const {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < rgba_.size(); i += 4)
        colours.insert(uint32_t(rgba_[i]) << 16 | uint32_t(rgba_[i + 1]) << 8 | rgba_[i + 2]);
    return colours.size();
}

double PngImage::ShareNear(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const {
    // Clamps to the width and height themselves, not one less, because the upper bounds are
    // exclusive. A region wholly outside the image becomes empty and gives 0.
    x0 = std::clamp(x0, 0, width_), x1 = std::clamp(x1, 0, width_);
    y0 = std::clamp(y0, 0, height_), y1 = std::clamp(y1, 0, height_);
    long long near = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = At(x, y);
            ++all;
            if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                std::abs(p.b - colour.b) <= tolerance)
                ++near;
        }
    return all ? static_cast<double>(near) / static_cast<double>(all) : 0.0;
}

size_t PngImage::CountShaded(Color surface) const {
    const float s[3] = {surface.r * 255, surface.g * 255, surface.b * 255};
    const float ss = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    size_t count = 0;
    for (size_t i = 0; i + 3 < rgba_.size(); i += 4) {
        const float p[3] = {float(rgba_[i]), float(rgba_[i + 1]), float(rgba_[i + 2])};
        // The brightness that best explains the pixel, then how far the hue is off.
        const float k = (p[0] * s[0] + p[1] * s[1] + p[2] * s[2]) / ss;
        if (k < 0.45f || k > 1.15f) continue;
        float off = 0;
        for (int c = 0; c < 3; ++c) off += std::fabs(p[c] - k * s[c]);
        if (off <= 18) ++count;
    }
    return count;
}

}  // namespace ks::test
