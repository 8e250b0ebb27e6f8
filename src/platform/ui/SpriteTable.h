// SpriteTable: the pixel sizes of the sprites content registers by name, so that an image can
// take its sprite's native size.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace ks {

class SpriteTable : public WorldService {
  public:
    explicit SpriteTable(World&) {}

    // A non-positive or non-finite size is refused with a warning.
    void Register(std::string name, Vec2 size);
    // False, and `size` untouched, for an unknown sprite.
    bool Find(std::string_view name, Vec2& size) const;

  private:
    std::unordered_map<std::string, Vec2> sizes_;
};

}  // namespace ks
