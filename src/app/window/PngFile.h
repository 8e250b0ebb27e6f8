// Writes the renderer's pixels to a PNG file (screenshots).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// RGBA rows from the top. False, with `error` set, when the file cannot be written.
bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);
