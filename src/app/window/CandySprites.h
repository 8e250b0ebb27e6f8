// CandySprites: a picture of each candy for its choice tile ("CandyCircle", "CandyStar", ...):
// the round candy with its outline pressed in, drawn from the same outlines the candies are
// stamped with, so a tile shows exactly the shape the player will cut.
#pragma once

#include <vector>

#include "app/window/SpriteIcons.h"

// One sprite a candy, `pixels` square (at least 16).
std::vector<SpriteBitmap> DrawCandySprites(int pixels);
