// The TrueType face built into the program (DejaVu Sans, see assets/fonts), so the window host
// draws text on a machine without the font package.
#pragma once

#include <cstddef>

struct EmbeddedFont {
    const unsigned char* data = nullptr;
    size_t size = 0;

    // Empty when the build did not embed a font.
    static EmbeddedFont Get();
};
