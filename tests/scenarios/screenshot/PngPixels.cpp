// PNG decoding through Debian's libstb, loaded at run time so the test program needs no extra
// link line.
#include "PngPixels.h"

#include <dlfcn.h>

#include <cmath>
#include <unordered_set>

namespace ks::test {

bool PngPixels::Load(const std::string& file, std::string& error) {
    void* stb = dlopen("libstb.so", RTLD_NOW);
    // The unversioned name normally comes with a development package; a machine with just the
    // runtime library is served by the versioned one.
    if (!stb) stb = dlopen("libstb.so.0", RTLD_NOW);
    if (!stb) {
        error = "libstb is not installed";
        return false;
    }
    using LoadFn = unsigned char* (*)(const char*, int*, int*, int*, int);
    using FreeFn = void (*)(void*);
    auto load = reinterpret_cast<LoadFn>(dlsym(stb, "stbi_load"));
    auto release = reinterpret_cast<FreeFn>(dlsym(stb, "stbi_image_free"));
    if (!load || !release) {
        error = "libstb has no PNG decoder";
        return false;
    }
    int channels = 0;
    // The last argument asks for four bytes per pixel whatever the file holds; `channels` receives
    // the file's own count.
    unsigned char* px = load(file.c_str(), &width, &height, &channels, 4);
    if (!px) {
        error = "not a PNG: " + file;
        return false;
    }
    rgba.assign(px, px + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    release(px);
    return true;
}

size_t PngPixels::DistinctColours() const {
    std::unordered_set<uint32_t> colours;
    // Alpha stays out of the key. With `i + 3 < size` an empty image takes no rounds, where `size
    // - 3` would wrap around.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        colours.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    return colours.size();
}

size_t PngPixels::CountShaded(Color surface) const {
    const float s[3] = {surface.r * 255, surface.g * 255, surface.b * 255};
    const float ss = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    size_t count = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const float p[3] = {float(rgba[i]), float(rgba[i + 1]), float(rgba[i + 2])};
        // The brightness that best explains the pixel, then how far the hue is off.
        const float k = (p[0] * s[0] + p[1] * s[1] + p[2] * s[2]) / ss;
        if (k < 0.45f || k > 1.15f) continue;
        float off = 0;
        for (int c = 0; c < 3; ++c) off += std::fabs(p[c] - k * s[c]);
        // For a surface of (1, 0.5, 0), s is (255, 127.5, 0). Pixel (128, 64, 0) gives k = 0.50
        // and off near 0, so it counts; grey (100, 100, 100) gives k = 0.47 but off = 20 + 40 +
        // 100 = 160, so it does not.
        if (off <= 18) ++count;
    }
    return count;
}

}  // namespace ks::test
