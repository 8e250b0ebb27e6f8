// PNG output through stb_image_write (Debian's libstb carries the implementation).
#include "app/window/PngFile.h"

#include <stb/stb_image_write.h>

// Checks the size and the name before handing tightly packed rows to stb, and gives each failure
// its own message. A 2 by 2 picture needs 16 bytes; extra bytes are ignored, and success leaves
// `error` untouched.
bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no pixels to write";
        return false;
    }
    if (file.empty()) {
        error = "no file name";
        return false;
    }
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write '" + file + "'";
        return false;
    }
    return true;
}
