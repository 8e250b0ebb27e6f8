/*
 * Stores sizes by name; registering a name again replaces its earlier size.
 */
#include "platform/ui/SpriteTable.h"

#include <cmath>

#include "platform/log/Log.h"

namespace ks {

void SpriteTable::Register(std::string name, Vec2 size) {
    // The negated comparison also rejects NaN, for which size > 0 is false.
    if (!(size.x > 0) || !(size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
        Log::Warning("SpriteTable: sprite '" + name + "' needs a positive size; refused");
        return;
    }
    sizes_[std::move(name)] = size;
}

bool SpriteTable::Find(std::string_view name, Vec2& size) const {
    auto it = sizes_.find(std::string(name));
    if (it == sizes_.end()) return false;
    size = it->second;
    return true;
}

}  // namespace ks
