// SpriteIcons: the pictures of the sprites the scene names (the sound and vibration icons, the
// development toggle and its check mark, the settings gear, the pause bars), drawn by code from a
// few antialiased shapes so the window host needs no image files. White parts take the image's
// colour as tint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SpriteBitmap {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows from the top
};

// Every icon the window host knows, each `pixels` square (at least 16).
std::vector<SpriteBitmap> DrawSpriteIcons(int pixels);
// The game's own icon (the window's, the desktop menu's), `pixels` square (at least 16).
SpriteBitmap DrawAppIcon(int pixels);
